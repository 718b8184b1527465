#include "app/StartUp.h"

#include "common/PartialFiles.h"
#include "data/GlobalVar.h"
#include "data/InstanceLock.h"
#include "data/MyDataModule.h"
#include "data/PrivateFiles.h"
#include "data/ProgramLog.h"
#include "data/Prompts.h"
#include "data/VersionCheck.h"
#include "updates/UpdateInstall.h"

#include <QCoreApplication>
#include <QDebug>

QString PrepareProgramFolder() {
  const QString folder = ResolveAppPath();
  QString notMade;
  try {
    CreatePrivateFolderIfMissing(folder);
  } catch (const std::exception &e) {
    // The database cannot be opened there either: start-up tells the
    // operator so.
    notMade = QString::fromUtf8(e.what());
  }
  InstallProgramLog(folder);
  qInfo().noquote() << "the program starts in" << folder;
  if (!notMade.isEmpty())
    qWarning().noquote() << "the program folder could not be made:" << notMade;
  return folder;
}

void CheckDBVersion(StartUpSteps &steps) {
  switch (CompareDbVersion(steps.database())) {
  case DbVersionState::Older:
    steps.upgradeDB(1);
    break;
  case DbVersionState::Newer:
    ShowTiShiIcon(QStringLiteral("服务器端软件必须升级了！"), TiShi_IconError);
    break;
  case DbVersionState::Same:
  case DbVersionState::Unknown:
    break;
  }
}

bool WarnIfAnotherCopyRuns(const QString &database) {
  if (!OtherProgramHoldsDatabase(database))
    return false;
  ShowTiShiIcon(kAnotherCopyRuns, TiShi_IconError);
  return true;
}

bool TellOfUpdateNotInstalled(const QString &programFolder) {
  const std::optional<UpdateFailure> failure = TakeUpdateFailure(programFolder);
  if (!failure)
    return false;
  qWarning() << "the last update was not installed:" << failure->reason;
  ShowTiShiIcon(kUpdateNotInstalled, TiShi_IconError);
  return true;
}

int RunProgram(StartUpSteps &steps) {
  if (!steps.createDataModule()) {
    // Nothing after this point can work without the database.
    steps.freeDataModule();
    return 1;
  }
  // A copy of the program killed while it wrote a file beside a user's one
  // left that half-written file there; none is being written now, unless
  // another copy runs.
  if (!OtherProgramHoldsDatabase(DBFileName))
    RemovePartialFiles();
  steps.setApplicationTitle();
  // The updater leaves its note beside the program file it updates.
  TellOfUpdateNotInstalled(QCoreApplication::applicationDirPath());
  steps.checkCompactReminder();
  steps.loadGlobalConfig();
  CheckDBVersion(steps);

  if (steps.runLogin() != 1) {
    steps.freeDataModule();
    return 0;
  }

  int exitCode = 0;
  try {
    exitCode = steps.runMainWindow();
  } catch (const std::exception &e) {
    qWarning() << "fatal:" << e.what();
    ShowTiShiIcon(QStringLiteral("软件在运行过程中遇到异常需要退出！"), TiShi_IconError);
    exitCode = 1;
  }
  steps.freeDataModule();
  return exitCode;
}
