#include "data/MyDataModule.h"

#include "data/GlobalConfig.h"
#include "data/GlobalVar.h"
#include "data/InstanceLock.h"
#include "data/Languages.h"
#include "data/MoneyFormat.h"
#include "data/PrivateFiles.h"
#include "data/Schema.h"
#include "data/SecretKeyStore.h"
#include "data/SecretProtect.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "data/VersionCheck.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr const char *kDefaultDbPassword = "vadrok";

// A database made by this version before an index joined the schema gets it
// now (an older one gets it from the upgrade). Creating one takes a moment
// once; afterwards this only finds them there. Without an index the program
// is slower, not wrong, so a failure only goes to the log.
void addMissingIndexes(Db &db) {
  try {
    CreateSchemaIndexes(db, /*skipUnfit=*/true);
  } catch (const std::exception &e) {
    qWarning() << "indexes not created:" << e.what();
  }
}

// Made before QSettings first writes the file, which keeps the rights of the
// file it replaces. A file that cannot be made private is still used.
void makeIniPrivate(const QString &path) {
  try {
    CreatePrivateFileIfMissing(path);
    MakeFilePrivate(path);
  } catch (const std::exception &e) {
    qWarning() << "the INI could not be made private:" << e.what();
  }
}

// Files of an older version were created with the umask's rights.
void makeDatabasePrivate(const QString &path) {
  for (const QString &file : {path, path + "-wal", path + "-shm"}) {
    try {
      MakeFilePrivate(file);
    } catch (const std::exception &e) {
      qWarning() << "the database could not be made private:" << e.what();
    }
  }
}

} // namespace

QString ResolveAppPath() {
  QString path = qEnvironmentVariable("TSYMANAGER_HOME");
  if (path.isEmpty())
    path = QCoreApplication::applicationDirPath();
  path = QDir::cleanPath(QDir(path).absolutePath());
  return path.endsWith('/') ? path : path + '/';
}

TMyDataModule::TMyDataModule(const QString &appPath, QObject *parent) : QObject(parent), appPath_(appPath) {
  if (!appPath_.endsWith('/'))
    appPath_ += '/';
  AppPath = appPath_;
  const QString iniPath = appPath_ + "TSYManager.ini";
  makeIniPrivate(iniPath);
  ini_ = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

void TMyDataModule::useKeyring(std::unique_ptr<Keyring> keyring) { keyring_ = std::move(keyring); }

TMyDataModule::~TMyDataModule() {
  try {
    ini_->sync();
    db_.close();
  } catch (...) {
    // Nothing can be done about a failing close at the end of the process.
  }
  if (MyDataModule == this)
    MyDataModule = nullptr;
}

void TMyDataModule::DataModuleCreate() {
  loadSecretKey();
  try {
    DBFileName = appPath_ + "data/TSYData.mdb";
    OpenLocalDB(DBFileName);
    ::LoadGlobalConfig(db_, *ini_, secretKey_);
  } catch (const std::exception &e) {
    db_.close();
    // Whatever stopped it, the program has no database to work on.
    throw DbError(DbError::Kind::Open, 0, QStringLiteral("local database: ") + QString::fromUtf8(e.what()));
  }
}

QByteArray TMyDataModule::localDBPassword() const {
  return ini_->value(SettingKey::IniLocalDBPassword.name, QString::fromLatin1(kDefaultDbPassword))
      .toString()
      .toUtf8();
}

void TMyDataModule::OpenLocalDB(const QString &fileName) {
  LocalConnStr = fileName;
  db_.close();
  const bool isNew = !QFileInfo::exists(fileName);
  if (isNew)
    QDir().mkpath(QFileInfo(fileName).absolutePath());
  else
    makeDatabasePrivate(fileName);
  db_.open(fileName, localDBPassword(), /*create=*/isNew, Db::Cache::Main);
  TakeInstanceLock(fileName);
  if (!HasSchema(db_))
    CreateSchema(db_);
  else if (CompareDbVersion(db_) == DbVersionState::Same)
    addMissingIndexes(db_);
}

Db &TMyDataModule::db() {
  if (!db_.isOpen()) {
    if (LocalConnStr.isEmpty())
      throw DbError(DbError::Kind::Usage, 0, "the local database has not been opened");
    db_.open(LocalConnStr, localDBPassword(), false, Db::Cache::Main);
  }
  return db_;
}

void TMyDataModule::loadSecretKey() {
  secretKey_ = LoadSecretKey(*ini_, keyring_.get(), SecretKeyEntryName(appPath_), kKeyringStartLimitMs);
  secretKeyLoaded_ = true;
}

const QByteArray &TMyDataModule::secretKey() {
  if (!secretKeyLoaded_)
    loadSecretKey();
  return secretKey_;
}

QString TMyDataModule::protectSecret(const QString &plain) {
  if (!plain.isEmpty() && secretKey().isEmpty())
    throw SecretKeyMissing();
  return ProtectSecret(secretKey(), plain);
}

QString TMyDataModule::unprotectSecret(const QString &stored) { return UnprotectSecret(secretKey(), stored); }

void TMyDataModule::ApplyRuntimeConfig() {
  Db &local = db();
  const int languageIndex =
      ::GetConfigInt(local, SettingKey::Languages.name, SettingKey::Languages.defaultValue);
  ChangeSettings([languageIndex](ShopSettings &s) { s.LanguageIndex = languageIndex; });
  ApplyMoneyFormat(local, MoneyFormatOf(CurrentSettings()->JingDu));

  if (CurrentSettings()->UseDuLiDB) {
    auto text = [&local](const SettingKey::Text &key) {
      return ::GetConfigStr(local, key.name, QString::fromUtf8(key.defaultValue));
    };
    const QString dbName = text(SettingKey::NetDBName);
    const QString dbId = text(SettingKey::NetDBID);
    const QString dbPwd = unprotectSecret(text(SettingKey::NetDBPwd));
    const QString ip = ::GetConfigStr(local, SettingKey::Ip.name, QString());
    ChangeSettings([&](ShopSettings &s) {
      s.NetDBName = dbName;
      s.NetDBID = dbId;
      s.NetDBPwd = dbPwd;
      s.NetDBIP = ip;
    });
  } else {
    UsePublicQueryServer();
  }
  emit runtimeConfigApplied();
}

// The maker's public query server: its login lives in the program INI, not
// in the program, and is empty until the shop is given one.
QString TMyDataModule::publicQueryServerAddress() const {
  return ini_->value(SettingKey::IniPublicDBIP.name).toString();
}

void TMyDataModule::UsePublicQueryServer() {
  const QString dbId = ini_->value(SettingKey::IniPublicDBID.name).toString();
  const QString dbPwd = unprotectSecret(ini_->value(SettingKey::IniPublicDBPwd.name).toString());
  const QString ip = ::GetConfigStr(db(), SettingKey::Ip.name, publicQueryServerAddress());
  ChangeSettings([&](ShopSettings &s) {
    s.NetDBID = dbId;
    s.NetDBName = dbId;
    s.NetDBPwd = dbPwd;
    s.NetDBIP = ip;
  });
}

// ---- accessors on the data module's connection

namespace {
Db &moduleDb() {
  if (!MyDataModule)
    throw DbError(DbError::Kind::Usage, 0, "the data module does not exist");
  return MyDataModule->db();
}
} // namespace

QString GetConfigStr(const QString &name, const QString &def) { return GetConfigStr(moduleDb(), name, def); }
int GetConfigInt(const QString &name, int def) { return GetConfigInt(moduleDb(), name, def); }
double GetConfigFloat(const QString &name, double def) { return GetConfigFloat(moduleDb(), name, def); }
bool GetConfigBool(const QString &name, bool def) { return GetConfigBool(moduleDb(), name, def); }
void SetConfigStr(const QString &name, const QString &value) { SetConfigStr(moduleDb(), name, value); }
void SetConfigBool(const QString &name, bool value) { SetConfigBool(moduleDb(), name, value); }

// What the windows remember of themselves (sizes, panels), often as they
// close: a failure is no work of the operator's, and it is logged.
void SetConfigInt(const QString &name, int value) {
  try {
    SetConfigInt(moduleDb(), name, value);
  } catch (const std::exception &e) {
    qWarning() << "remembering" << name << e.what();
  }
}

void LoadGlobalConfig() { LoadGlobalConfig(moduleDb(), MyDataModule->ini(), MyDataModule->secretKey()); }

QString Lang(const QString &text) { return Lang(moduleDb(), text); }
