#pragma once
// The data module: the program folder and INI file, the local database
// connection, the settings accessors on it and the runtime settings applied
// at login. Created first at start-up and freed last.

#include "data/Db.h"
#include "data/Keyring.h"

#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>

class TMyDataModule : public QObject {
  Q_OBJECT
public:
  // Opens the program INI, a file of its owner only (an existing one is
  // made so: it holds the database key).
  explicit TMyDataModule(const QString &appPath, QObject *parent = nullptr);
  ~TMyDataModule() override;

  // The keyring that keeps the key of stored passwords; set by the program
  // before DataModuleCreate. Without one the key stays in the INI.
  void useKeyring(std::unique_ptr<Keyring> keyring);

  // Loads the key of stored passwords (from the keyring, waiting for it at
  // most kKeyringStartLimitMs), opens the local database (a new database is
  // created with its schema), then loads the global settings. On failure
  // the connection is closed, the settings keep their values and a DbError
  // is thrown that says the database cannot be used (isUnusable); start-up
  // tells the operator kLocalDbConnectFailed and ends.
  void DataModuleCreate();

  // Opens the database file with the key LocalDBPassword; an existing file
  // and its -wal and -shm lose the rights of group and others. Raises on
  // failure.
  void OpenLocalDB(const QString &fileName);

  // The local connection. A handler whose transaction failed may close it;
  // the next access opens it again.
  Db &db();
  bool isConnected() const { return db_.isOpen(); }
  void closeLocalDB() { db_.close(); }

  QSettings &ini() { return *ini_; }

  // The database key: INI section "Config", key "LocalDBPassword".
  QByteArray localDBPassword() const;

  // Language, money format, tray state and the online-query server settings.
  void ApplyRuntimeConfig();
  // The online-query server globals take the public server's login
  // (program INI) and the address "IP", the public one while none is set.
  void UsePublicQueryServer();
  // The public server's address (program INI, "Config/PublicDBIP").
  QString publicQueryServerAddress() const;

  // The store's protected form of passwords, under this installation's key
  // (SecretKeyStore.h; loaded on first use when DataModuleCreate has not).
  // protectSecret raises SecretKeyMissing when the keyring that holds the
  // key did not answer; unprotectSecret then gives "".
  QString protectSecret(const QString &plain);
  QString unprotectSecret(const QString &stored);
  const QByteArray &secretKey();

signals:
  // ApplyRuntimeConfig ran; the tray follows UseNetQuery.
  void runtimeConfigApplied();

private:
  void loadSecretKey();

  QString appPath_;
  std::unique_ptr<QSettings> ini_;
  std::unique_ptr<Keyring> keyring_;
  QByteArray secretKey_;
  bool secretKeyLoaded_ = false;
  Db db_;
};

inline const QString kLocalDbConnectFailed = QStringLiteral("本地数据库连接失败~");

// The one data module of the process (null before start-up creates it).
inline TMyDataModule *MyDataModule = nullptr;

// The program folder with a trailing '/': TSYMANAGER_HOME when set, else the
// executable's folder.
QString ResolveAppPath();

// The settings accessors on the data module's connection.
QString GetConfigStr(const QString &name, const QString &defaultValue);
int GetConfigInt(const QString &name, int defaultValue);
double GetConfigFloat(const QString &name, double defaultValue);
bool GetConfigBool(const QString &name, bool defaultValue);
void SetConfigStr(const QString &name, const QString &value);
void SetConfigInt(const QString &name, int value);
void SetConfigBool(const QString &name, bool value);
void LoadGlobalConfig();
QString Lang(const QString &text);
