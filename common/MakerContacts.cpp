/*
 * Reads the maker's contact settings from the INI's "Config" group.
 */
#include "common/MakerContacts.h"

#include <QSettings>

namespace {

// Trimmed; a missing key gives an empty string.
QString setting(const QSettings &ini, const char *key) {
  return ini.value(QStringLiteral("Config/") + QLatin1String(key)).toString().trimmed();
}

} // namespace

MakerContacts ReadMakerContacts(const QSettings &ini) {
  return {setting(ini, "HomePage"),
          setting(ini, "SupportPhone"),
          {setting(ini, "SalesQQ1"), setting(ini, "SalesQQ2")},
          {setting(ini, "SupportQQ1"), setting(ini, "SupportQQ2")}};
}
