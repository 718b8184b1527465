#pragma once
// The schema upgrade: brings the database file of an older program version up
// to this one, under a safety copy that goes back in place of the file when
// anything fails. Start-up runs it on an older file (mode 1); the restore of a
// backup runs it on the restored file (mode 0), after making the safety copy
// itself.

#include "data/OperationError.h"

#include <QString>
#include <QStringList>

#include <functional>

class Db;
class TMyDataModule;

// What the upgrade needs from the windows layer above the data module.
struct UpgradeHooks {
  std::function<QString(const QString &)> pinyin;            // search code of a goods name
  std::function<void(const QString &, int ms)> showProgress; // opens the progress window when needed
  std::function<void()> closeProgress;
  std::function<void()> restart; // start the program again, end this one
};

// Mode 1 (start-up): makes its own safety copy and may extract report
// templates from the rights file. Mode 0 (after a restore): relies on the
// restore's safety copy; on success sets "HasClearTestData" and the INI's
// HasLogin and restarts the program. Every other connection of the program
// is paused for the run and resumed on every way out.
//
// A failure, or a file of a newer program, puts the safety copy back,
// opens the connection again and throws an UpgradeError saying
// kUpgradeFailedText or kDbNewerText. An upgrade that went through returns
// what the operator is still to be told: kTemplateFailedText for each report
// template that could not be saved.
QStringList RunUpgradeDB(TMyDataModule &module, int mode, const UpgradeHooks &hooks);

// The upgrade did not happen; the database is the file there was before.
class UpgradeError : public OperationError {
public:
  using OperationError::OperationError;
};

// The safety copy beside a database file: "TSYData_Bak.mdb" in its folder.
QString SafetyCopyPath(const QString &dbFile);

// Gives the built-in administrator (Users.ID 1) every right in QuanXian.
void GrantAdminAllRights(Db &db);

inline const QString kUpgradeFailedText = QStringLiteral("数据库升级失败，请联系技术人员~");
inline const QString kDbNewerText =
    QStringLiteral("数据库的版本较新，软件的版本较老，不能通用！请安装新版本的软件！");
inline const QString kTemplateFailedText = QStringLiteral("报表保存失败，请联系Orvane索取！");
