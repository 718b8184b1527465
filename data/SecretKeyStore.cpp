#include "data/SecretKeyStore.h"

#include "data/Keyring.h"
#include "data/SecretProtect.h"

#include <QDebug>
#include <QDir>
#include <QSettings>

namespace {

const QString kIniKey = QStringLiteral("Config/SecretKey");
// Set once the key has moved to the keyring.
const QString kInKeyringMark = QStringLiteral("Config/SecretKeyInKeyring");

// Keys travel as base64 text, in the INI as in the keyring.
QString textOf(const QByteArray &key) { return QString::fromLatin1(key.toBase64()); }

QByteArray keyOf(const QString &text) {
  const QByteArray key = QByteArray::fromBase64(text.toLatin1());
  return IsSecretKey(key) ? key : QByteArray();
}

QByteArray iniKey(QSettings &ini) { return keyOf(ini.value(kIniKey).toString()); }

bool movedToKeyring(QSettings &ini) { return ini.value(kInKeyringMark).toString() == QLatin1String("-1"); }

void syncIni(QSettings &ini) {
  ini.sync();
  if (ini.status() != QSettings::NoError)
    qWarning() << "the INI could not be written:" << ini.fileName();
}

void keepInIni(QSettings &ini, const QByteArray &key) {
  ini.setValue(kIniKey, textOf(key));
  ini.remove(kInKeyringMark);
  syncIni(ini);
}

// Only after the keyring has given the key back.
void leaveIni(QSettings &ini) {
  ini.remove(kIniKey);
  ini.setValue(kInKeyringMark, QStringLiteral("-1"));
  syncIni(ini);
}

// Writes the key and reads it back: true when the keyring now holds it.
bool storeInKeyring(KeyringSession &keyring, const QString &entry, const QByteArray &key) {
  if (keyring.write(entry, textOf(key)).status != KeyringAnswer::Ok)
    return false;
  const KeyringAnswer back = keyring.read(entry);
  return back.status == KeyringAnswer::Ok && keyOf(back.secret) == key;
}

} // namespace

SecretKeyMissing::SecretKeyMissing()
    : OperationError(
          QStringLiteral("系统密钥环没有应答，暂时无法保存密码！请在桌面会话中重新启动本程序后再试。")) {}

QString SecretKeyEntryName(const QString &programFolder) {
  return QStringLiteral("SecretKey ") + QDir::cleanPath(QDir(programFolder).absolutePath());
}

QByteArray SecretKey(QSettings &ini) {
  QByteArray key = iniKey(ini);
  if (key.isEmpty()) {
    key = NewSecretKey();
    keepInIni(ini, key);
  }
  return key;
}

QByteArray LoadSecretKey(QSettings &ini, Keyring *keyring, const QString &entryName, int limitMs) {
  if (!keyring)
    return SecretKey(ini);
  KeyringSession session(*keyring, limitMs);
  const QByteArray inIni = iniKey(ini);
  const KeyringAnswer found = session.read(entryName);
  const QByteArray inKeyring = found.status == KeyringAnswer::Ok ? keyOf(found.secret) : QByteArray();

  if (!inKeyring.isEmpty()) {
    // A copy left by a move cut off before its end goes; the INI notes
    // where the key is.
    if (inIni == inKeyring || (inIni.isEmpty() && !movedToKeyring(ini)))
      leaveIni(ini);
    else if (!inIni.isEmpty())
      // Nothing is thrown away: passwords may have been protected under it.
      qWarning() << "the INI holds a key of stored passwords other than the keyring's; the keyring's is used";
    return inKeyring;
  }

  if (found.status == KeyringAnswer::Ok || found.status == KeyringAnswer::NotFound) {
    QByteArray key = inIni;
    if (key.isEmpty()) {
      if (movedToKeyring(ini))
        qWarning() << "the key of stored passwords is gone from the keyring; they must be typed again";
      key = NewSecretKey();
    }
    if (storeInKeyring(session, entryName, key))
      leaveIni(ini);
    else
      keepInIni(ini, key);
    return key;
  }

  // No keyring in this session, or none that answered in time.
  if (!inIni.isEmpty())
    return inIni;
  if (movedToKeyring(ini)) {
    qWarning()
        << "the keyring that holds the key of stored passwords did not answer; they cannot be read now";
    return {};
  }
  return SecretKey(ini);
}
