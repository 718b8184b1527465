#include "app/ProgramSteps.h"

#include "app/Form_Main.h"
#include "app/TSYApplication.h"
#include "common/Skins.h"
#include "common/TrayIcon.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"

#include <QApplication>
#include <QDebug>

ProgramSteps::ProgramSteps() = default;

ProgramSteps::~ProgramSteps() { freeDataModule(); }

bool ProgramSteps::createDataModule() {
  dataModule_ = std::make_unique<TMyDataModule>(ResolveAppPath());
  MyDataModule = dataModule_.get();
  const bool connected = dataModule_->DataModuleCreate();

  tray_ = std::make_unique<TrayIcon>();
  QObject::connect(dataModule_.get(), &TMyDataModule::runtimeConfigApplied, tray_.get(),
                   [this] { tray_->setUseNetQuery(UseNetQuery); });
  if (!connected)
    return false;

  try {
    ApplySkin(GetConfigInt("Skins", 0));
  } catch (const std::exception &e) {
    qWarning() << "skin:" << e.what();
  }
  return true;
}

Db &ProgramSteps::database() { return dataModule_->db(); }

void ProgramSteps::setApplicationTitle() {
  QApplication::setApplicationDisplayName(QStringLiteral("OrvaneTessaly经营管理系统"));
}

void ProgramSteps::checkCompactReminder() {
  // The compaction reminder arrives with the database maintenance.
}

void ProgramSteps::loadGlobalConfig() {
  try {
    LoadGlobalConfig();
  } catch (const std::exception &e) {
    // The globals read before the failing key keep their new values.
    qWarning() << "LoadGlobalConfig:" << e.what();
  }
}

void ProgramSteps::upgradeDB(int) {
  // This build cannot upgrade an older database yet; say so rather than run
  // on a schema the program does not know.
  ShowTiShi(QStringLiteral("数据库升级失败，请联系技术人员~"));
}

int ProgramSteps::runLogin() {
  // Until the login window exists the program starts without an operator;
  // the runtime settings are applied as a login would.
  dataModule_->ApplyRuntimeConfig();
  return 1;
}

int ProgramSteps::runMainWindow() {
  mainWindow_ = std::make_unique<TForm_Main>();
  mainWindow_->show();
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
