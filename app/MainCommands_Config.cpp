// The main window's settings commands: the settings window "系统配置" with
// what follows a save, and the translations "多语言配置选项".
#include "app/Form_Main.h"
#include "app/MainBackground.h"
#include "app/SyncThreadControl.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "ui/common/CommandError.h"
#include "ui/system/Form_Config.h"
#include "ui/system/Form_LanguagesConfig.h"
#include "ui/system/TrayIcon.h"

#include <QDebug>
#include <QFileInfo>
#include <QStringList>

// The online-query server the upload reaches.
QStringList OnlineQueryServer() { return {NetDBIP, NetDBName, NetDBID, NetDBPwd}; }

void TForm_Main::wireConfigCommands() {
  connectCommand("N_Config", [this] { N_ConfigClick(); });
  connectCommand("N_LanguagesConfig", [this] {
    TForm_LanguagesConfig dialog(this);
    dialog.exec();
  });
}

void TForm_Main::N_ConfigClick() {
  const QStringList serverBefore = OnlineQueryServer();
  bool saved = false;
  {
    TForm_Config dialog(this);
    saved = dialog.exec() == QDialog::Accepted;
  }
  // Whatever the window ended with: the globals follow the settings as
  // stored, also where the window's tests and network boxes changed them.
  if (!RunCommand("reloading the settings:", [] {
        LoadGlobalConfig();
        MyDataModule->ApplyRuntimeConfig();
      }))
    return;
  if (!saved)
    return;

  if (QFileInfo::exists(BGPIC))
    RzBackground_Main->loadBackground(BGPIC);
  try {
    followOnlineQuery(serverBefore);
  } catch (const std::exception &e) {
    qWarning() << "the upload after the settings:" << e.what();
    SyncThread->stopAndJoin();
  }
}

void TForm_Main::followOnlineQuery(const QStringList &serverBefore) {
  if (tray_)
    tray_->setUseNetQuery(UseNetQuery);
  if (UseNetQuery) {
    // A thread keeps the server it was made with.
    if (OnlineQueryServer() != serverBefore)
      SyncThread->stopAndJoin();
    connectOnlineAccount();
  } else {
    SyncThread->pause();
  }
}
