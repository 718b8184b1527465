#include "app/ProgramSteps.h"

#include "app/CompactReminder.h"
#include "app/Form_Main.h"
#include "app/TSYApplication.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/OpeningWork.h"
#include "data/SettingKeys.h"
#include "data/ShopSettings.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_Login.h"
#include "ui/settlement/Form_BeiYongJin.h"
#include "ui/system/Skins.h"
#include "ui/system/TrayIcon.h"
#include "ui/system/UpgradeDB.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>

ProgramSteps::ProgramSteps() = default;

ProgramSteps::~ProgramSteps() { freeDataModule(); }

bool ProgramSteps::createDataModule() {
  dataModule_ = std::make_unique<TMyDataModule>(ResolveAppPath());
  dataModule_->useKeyring(MakeDesktopKeyring());
  MyDataModule = dataModule_.get();
  bool connected = true;
  // A large shop opened at a new version may fill kept tables from years of
  // rows first: the upgrade's progress window says so meanwhile.
  const UpgradeHooks progress = ProgramUpgradeHooks();
  SetOpeningNotice([progress](const QString &text) {
    if (text.isEmpty())
      progress.closeProgress();
    else
      progress.showProgress(text, 100);
  });
  try {
    dataModule_->DataModuleCreate();
  } catch (const std::exception &error) {
    ShowCommandError(error, "local database:", kLocalDbConnectFailed);
    connected = false;
  }
  SetOpeningNotice({});

  tray_ = std::make_unique<TrayIcon>();
  QObject::connect(dataModule_.get(), &TMyDataModule::runtimeConfigApplied, tray_.get(),
                   [this] { tray_->setUseNetQuery(CurrentSettings()->UseNetQuery); });
  if (!connected)
    return false;

  try {
    ApplySkin(GetConfigInt(SettingKey::Skins.name, SettingKey::Skins.defaultValue));
  } catch (const std::exception &e) {
    qWarning() << "skin:" << e.what();
  }
  WarnIfAnotherCopyRuns(DBFileName);
  return true;
}

Db &ProgramSteps::database() { return dataModule_->db(); }

void ProgramSteps::setApplicationTitle() { ApplicationTitle = QStringLiteral("OrvaneTessaly经营管理系统"); }

void ProgramSteps::checkCompactReminder() { CheckCompactReminder(*dataModule_); }

void ProgramSteps::loadGlobalConfig() {
  try {
    LoadGlobalConfig();
  } catch (const std::exception &e) {
    // The globals read before the failing key keep their new values.
    qWarning() << "LoadGlobalConfig:" << e.what();
  }
}

void ProgramSteps::upgradeDB(int mode) { UpgradeDB(mode); }

int ProgramSteps::runLogin() {
  // The shift windows live above the login's library: the login opens the
  // float dialog through this opener when the operator needs a new shift.
  SetFloatDialogOpener([](QWidget *parent) { return TForm_BeiYongJin::Execute(parent); });
  return RunStartUpLogin();
}

int ProgramSteps::runMainWindow() {
  mainWindow_ = std::make_unique<TForm_Main>(tray_.get());
  // Fills the screen also where no window manager maximises it.
  if (QScreen *screen = mainWindow_->screen())
    mainWindow_->setGeometry(screen->availableGeometry());
  mainWindow_->showMaximized();
  mainWindow_->activateWindow();
  const int code = QApplication::exec();
  auto *app = dynamic_cast<TSYApplication *>(QCoreApplication::instance());
  return app && app->failed() ? 1 : code;
}

void ProgramSteps::freeDataModule() {
  mainWindow_.reset();
  tray_.reset();
  if (MyDataModule == dataModule_.get())
    MyDataModule = nullptr;
  dataModule_.reset();
}
