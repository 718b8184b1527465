/*
 * Turns a stored address, database name, login and password into RemoteSettings. PortSeparator
 * finds where a port starts. ServerSettingsFrom keeps that port only when it parses as 1 to 65535,
 * then strips the brackets of an IPv6 host. OnlineQueryServerSettings feeds it the current
 * settings snapshot.
 */
#include "sync/ServerSettings.h"

#include "data/ShopSettings.h"

namespace {

// "host:port", "host,port", "[v6]:port": the position of the separator
// before a port, or -1.
qsizetype PortSeparator(const QString &address) {
  // A comma wins over any colon, so "[::1],5433" splits at the comma.
  const qsizetype comma = address.lastIndexOf(u',');
  if (comma >= 0)
    return comma;
  const qsizetype colon = address.lastIndexOf(u':');
  if (colon < 0)
    return -1;
  if (address.startsWith(u'['))
    return address.at(colon - 1) == u']' ? colon : -1;
  // A bare IPv6 address has more than one colon and no port.
  return address.indexOf(u':') == colon ? colon : -1;
}

} // namespace

RemoteSettings ServerSettingsFrom(const QString &address, const QString &dbName, const QString &user,
                                  const QString &password) {
  RemoteSettings settings;
  QString host = address.trimmed();
  const qsizetype separator = PortSeparator(host);
  if (separator >= 0) {
    bool ok = false;
    const int port = host.mid(separator + 1).trimmed().toInt(&ok);
    // A port that is not a number or is out of range, as in "host:70000", leaves the whole text as
    // the host.
    if (ok && port > 0 && port < 65536) {
      settings.port = port;
      host.truncate(separator);
    }
  }
  if (host.startsWith(u'[') && host.endsWith(u']'))
    host = host.mid(1, host.size() - 2);
  settings.host = host.trimmed();
  settings.dbName = dbName.trimmed();
  settings.user = user.trimmed();
  settings.password = password;
  return settings;
}

RemoteSettings OnlineQueryServerSettings() {
  const auto settings = CurrentSettings();
  return ServerSettingsFrom(settings->NetDBIP, settings->NetDBName, settings->NetDBID, settings->NetDBPwd);
}
