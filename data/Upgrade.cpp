#include "data/Upgrade.h"

#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/GlobalVar.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/RightsFile.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/UpgradeSteps.h"
#include "data/VersionCheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <vector>

namespace {

QStringList storedVersions(Db &db) {
  Query query(db, "Select Versions from Versions");
  QStringList versions;
  while (query.next())
    versions << query.value(0).toString();
  return versions;
}

void showProgress(const UpgradeHooks &hooks, const QString &text, int ms) {
  if (hooks.showProgress)
    hooks.showProgress(text, ms);
}

void removeSafetyCopy(const QString &safetyCopy) {
  QFile::remove(safetyCopy);
  RemoveDatabaseSideFiles(safetyCopy);
}

// A copy of the closed database file, byte for byte, so that putting it back
// gives exactly the file there was. Opening and closing the file first
// proves the key and folds the write-ahead log into the file itself.
void makeSafetyCopy(const QString &dbFile, const QString &safetyCopy, const QByteArray &key) {
  {
    Db check;
    check.open(dbFile, key, /*create=*/false);
  }
  ReplaceDatabaseFile(dbFile, safetyCopy);
}

// The safety copy goes back in place of the database file, then away.
void putBack(const QString &safetyCopy, const QString &dbFile) {
  ReplaceDatabaseFile(safetyCopy, dbFile);
  removeSafetyCopy(safetyCopy);
}

void reopen(TMyDataModule &module) {
  try {
    module.db();
  } catch (const std::exception &e) {
    qWarning() << "the local database could not be opened again:" << e.what();
  }
}

// What the upgrade takes from the rights file. The file is read on a
// connection of its own that only reads: a shipped file may lie in a
// read-only folder, and its pages may be of either size (Db.h).
struct RightsFileContents {
  bool readable = false;
  struct Right {
    QVariant id, pid, code, text;
  };
  std::vector<Right> rights;
  QMap<QString, QByteArray> templates;
};

RightsFileContents readRightsFile(const QString &file, const QByteArray &key) {
  RightsFileContents contents;
  Db rightsFile;
  rightsFile.openReadOnly(file, key);
  Query rights(rightsFile, "Select ID, PID, QuanXian, Text From QuanXian Order By ID");
  while (rights.next())
    contents.rights.push_back({rights.value(0), rights.value(1), rights.value(2), rights.value(3)});
  Query files(rightsFile, "Select CValue From MyFiles Where CName = :CName");
  for (const QString &name : {kDaoGouTongJiTemplate, kJieSuanTongJiTemplate})
    if (files.bind(":CName", name).next())
      contents.templates.insert(name, files.value(0).toByteArray());
  contents.readable = true;
  return contents;
}

RightsFileContents rightsFileContents(const QString &file, const QByteArray &key) {
  if (!QFileInfo::exists(file))
    return {};
  try {
    return readRightsFile(file, key);
  } catch (const std::exception &e) {
    qWarning() << "the rights file cannot be read:" << e.what();
    return {};
  }
}

// The rights file's tree replaces the local one, and the administrator gets
// all of it. A failure leaves the local rights as they were.
void importRights(Db &db, const RightsFileContents &file) {
  try {
    Transaction rights(db);
    Query(db, "Delete From QuanXian").exec();
    Query insert(db, "Insert Into QuanXian (ID, PID, QuanXian, Text) Values (:ID, :PID, :QuanXian, :Text)");
    for (const auto &right : file.rights)
      insert.bind(":ID", right.id)
          .bind(":PID", right.pid)
          .bind(":QuanXian", right.code)
          .bind(":Text", right.text)
          .exec();
    GrantAdminAllRights(db);
    rights.commit();
  } catch (const std::exception &e) {
    qWarning() << "rights not imported:" << e.what();
  }
}

void saveTemplate(const RightsFileContents &file, const QString &name) {
  if (!file.readable)
    throw std::runtime_error("the rights file cannot be read");
  if (!file.templates.contains(name))
    return;
  const QString folder = AppPath + "Files/baobiao/";
  const QByteArray contents = file.templates.value(name);
  QSaveFile out(folder + name);
  if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size() ||
      !out.commit())
    throw std::runtime_error(("cannot write " + folder + name).toStdString());
}

// Runs after the commit. Returns kTemplateFailedText for each template
// that could not be saved.
QStringList extractTemplates(const RightsFileContents &file, const QStringList &names) {
  QStringList failures;
  for (const QString &name : names) {
    try {
      saveTemplate(file, name);
    } catch (const std::exception &e) {
      qWarning() << "report template" << name << e.what();
      failures << kTemplateFailedText;
    }
  }
  return failures;
}

void rekey(Db &db, const QByteArray &key) {
  try {
    db.rekey(key);
  } catch (const std::exception &e) {
    qWarning() << "database not re-keyed:" << e.what();
  }
}

// The steps above the stored version, the rights import and the new version
// number: one transaction, so a file is never left half upgraded. Returns
// the report templates that could not be saved.
QStringList upgradeToCurrent(Db &db, int stored, int mode, const UpgradeHooks &hooks, const QByteArray &key) {
  const QString rightsFile = AppPath + kRightsFileName;
  const RightsFileContents rights = rightsFileContents(rightsFile, key);

  UpgradeContext context(db);
  context.fromVersion = stored;
  context.moneyFormat = ShopMoneyFormat(db);
  context.pinyin = hooks.pinyin;
  context.progress = hooks.showProgress;
  context.extractTemplates = mode == 1 && QFileInfo::exists(rightsFile);

  Transaction upgrade(db);
  RunUpgradeSteps(context, kProgramVersionScaled);
  CreateSchemaIndexes(db, /*skipUnfit=*/true);
  if (rights.readable)
    importRights(db, rights);
  Query(db, "Update Versions set Versions = :Versions")
      .bind(":Versions", QString::fromLatin1(kProgramVersion))
      .exec();
  upgrade.commit();

  const QStringList templateFailures = extractTemplates(rights, context.templatesWanted);
  if (context.rekeyWanted)
    rekey(db, key);
  return templateFailures;
}

} // namespace

QString SafetyCopyPath(const QString &dbFile) {
  return QFileInfo(dbFile).absolutePath() + QStringLiteral("/TSYData_Bak.mdb");
}

void GrantAdminAllRights(Db &db) {
  QString rights = QStringLiteral("_");
  Query codes(db, "Select QuanXian From QuanXian Order By ID");
  while (codes.next())
    rights += codes.value(0).toString() + u'_';
  Query(db, "Update Users Set QuanXian = :QuanXian Where ID = 1").bind(":QuanXian", rights).exec();
}

QStringList RunUpgradeDB(TMyDataModule &module, int mode, const UpgradeHooks &hooks) {
  const QString dbFile = DBFileName;
  const QString safetyCopy = SafetyCopyPath(dbFile);
  const QByteArray key = module.localDBPassword();
  ConnectionPauseGuard pause;
  bool progressShown = false;
  QStringList notices;
  try {
    module.closeLocalDB();
    if (mode == 1) {
      try {
        makeSafetyCopy(dbFile, safetyCopy, key);
      } catch (const std::exception &e) {
        // Nothing has been touched yet: the file stays as it is.
        pause.resumeNow();
        reopen(module);
        throw UpgradeError(kUpgradeFailedText, std::string("no safety copy: ") + e.what());
      }
    }

    Db &db = module.db();
    const QStringList versions = storedVersions(db);
    if (versions.size() == 1) {
      const auto stored = ScaledVersion(versions.front());
      if (!stored)
        throw DbError(DbError::Kind::Sql, 0, "unreadable version: " + versions.front());
      if (*stored > kProgramVersionScaled) {
        // A restore brought in a file of a newer program: the file before the
        // restore comes back.
        module.closeLocalDB();
        putBack(safetyCopy, dbFile);
        pause.resumeNow();
        reopen(module);
        throw UpgradeError(kDbNewerText, "the database is of version " + versions.front().toStdString());
      }
      progressShown = true;
      showProgress(hooks, QStringLiteral("正在升级数据库，请稍等。。。"), 100);
      notices = upgradeToCurrent(db, *stored, mode, hooks, key);
      showProgress(hooks, QStringLiteral("数据库升级完成！"), 200);
      progressShown = false;
      if (hooks.closeProgress)
        hooks.closeProgress();
    }

    module.closeLocalDB();
    Db &upgraded = module.db();
    if (mode == 0) {
      SetConfigStr(upgraded, SettingKey::HasClearTestData.name, QStringLiteral("true"));
      module.ini().setValue(SettingKey::IniHasLogin.name, true);
      module.ini().sync();
    }
    removeSafetyCopy(safetyCopy);
    AddRiZhi(upgraded, QStringLiteral("数据库已经升级成功，当前版本：") + QLatin1String(kProgramVersion) +
                           QStringLiteral(" 操作人：") + CurrentSession().userUid);
    if (mode == 0 && hooks.restart)
      hooks.restart();
  } catch (const UpgradeError &) {
    throw;
  } catch (const std::exception &e) {
    qWarning() << "upgrade failed:" << e.what();
    module.closeLocalDB();
    try {
      if (QFileInfo::exists(safetyCopy))
        putBack(safetyCopy, dbFile);
    } catch (const std::exception &copyError) {
      qWarning() << "the safety copy could not be put back:" << copyError.what();
    }
    pause.resumeNow();
    if (progressShown && hooks.closeProgress)
      hooks.closeProgress();
    reopen(module);
    throw UpgradeError(kUpgradeFailedText, std::string("upgrade failed: ") + e.what());
  }
  return notices;
}
