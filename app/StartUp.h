#pragma once
// The order in which the program comes up and goes down. Each step is a
// virtual call so the order itself can be tested with scripted steps.

#include <QString>

class Db;

class StartUpSteps {
public:
  virtual ~StartUpSteps() = default;

  // Creates the data module: INI, local database, global settings, skin.
  // False when the database could not be opened (already reported).
  virtual bool createDataModule() = 0;
  virtual Db &database() = 0;
  virtual void setApplicationTitle() = 0;
  // Offers the periodic compaction of the database.
  virtual void checkCompactReminder() = 0;
  virtual void loadGlobalConfig() = 0;
  // Brings an older database up to the program's version (mode 1).
  virtual void upgradeDB(int mode) = 0;
  // Shows the login without a modal loop and waits for its result:
  // 1 logged in, -1 cancelled.
  virtual int runLogin() = 0;
  // Creates the main window and runs the message loop; returns its exit code.
  virtual int runMainWindow() = 0;
  virtual void freeDataModule() = 0;
};

// The program folder (ResolveAppPath) made ready before anything is written
// there: one that does not exist yet is made owner-only (data/PrivateFiles.h),
// as the INI, the database and the log it will hold are, and the program's
// log is written there from the start's first line on. Returns the folder.
// main() calls it first, once the application exists.
QString PrepareProgramFolder();

// Runs start-up, the program and shutdown; returns the process exit code.
int RunProgram(StartUpSteps &steps);

// The version check of start-up: an older database is upgraded, a newer one
// is reported, anything else passes.
void CheckDBVersion(StartUpSteps &steps);

// A second copy of the program on the same database starts with this
// warning (it may go on: the tills refuse to share an operator's sale).
// True when it was shown. The data module has taken this copy's own lock
// on the database by then.
bool WarnIfAnotherCopyRuns(const QString &database);
inline const QString kAnotherCopyRuns =
    QStringLiteral("本软件已经在运行（另一个程序正在使用同一个数据库），同时运行两个可能造成数据混乱！");

// An update that the updater could not install left a note (UpdateInstall.h):
// the operator is told once, at the next start. True when he was.
bool TellOfUpdateNotInstalled(const QString &programFolder);
inline const QString kUpdateNotInstalled =
    QStringLiteral("上次的软件升级没有完成：有文件不能替换，所有文件都已恢复为原来的版本。\n"
                   "下载的文件已经保留，下次检查到更新时会再次升级，不用重新下载。");
