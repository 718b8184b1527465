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

namespace {

// A large shop opened at a new version may fill kept tables from years of
// rows first (at its opening, or at the end of its upgrade). That work runs
// beside the start-up's events while the upgrade's progress window says
// what is being made: nothing else of the program reads the database yet
// (no window, timer or upload thread), so the connection is free to lend.
class OpeningWorkShown {
public:
  OpeningWorkShown() { SetOpeningProgressNotice(ShowOpeningProgress); }
  ~OpeningWorkShown() { SetOpeningProgressNotice({}); }
  OpeningWorkShown(const OpeningWorkShown &) = delete;
  OpeningWorkShown &operator=(const OpeningWorkShown &) = delete;

private:
  OpeningWorkBeside beside_;
};

} // namespace

ProgramSteps::ProgramSteps() = default;

ProgramSteps::~ProgramSteps() { freeDataModule(); }

bool ProgramSteps::createDataModule() {
  dataModule_ = std::make_unique<TMyDataModule>(ResolveAppPath());
  dataModule_->useKeyring(MakeDesktopKeyring());
  MyDataModule = dataModule_.get();
  bool connected = true;
  try {
    const OpeningWorkShown shown;
    dataModule_->DataModuleCreate();
  } catch (const std::exception &error) {
    ShowCommandError(error, "local database:", kLocalDbConnectFailed);
    connected = false;
  }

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

void ProgramSteps::upgradeDB(int mode) {
  const OpeningWorkShown shown;
  UpgradeDB(mode);
}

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
