// The main window's commands after which the upload follows the settings:
// the settings window "系统配置" with what follows a save, the connection
// test, and uploading everything again.
#include "app/Form_Main.h"
#include "app/MainBackground.h"
#include "app/SyncThreadControl.h"
#include "data/MyDataModule.h"
#include "data/ShopSettings.h"
#include "ui/common/CommandError.h"
#include "ui/sync/Form_NetLogin.h"
#include "ui/sync/Form_NetTest.h"
#include "ui/sync/Form_ReSyncBeginDt.h"
#include "ui/system/Form_Config.h"
#include "ui/system/TrayIcon.h"

#include <QDebug>
#include <QFileInfo>
#include <QStringList>

// The online-query server the upload reaches.
QStringList OnlineQueryServer() {
  const auto settings = CurrentSettings();
  return {settings->NetDBIP, settings->NetDBName, settings->NetDBID, settings->NetDBPwd};
}

void TForm_Main::wireConfigCommands() {
  connectCommand("N_Config", [this] { N_ConfigClick(); });
  // After a connection test the upload follows the online query as after
  // the settings; nothing of it stops the command.
  connectCommand("N_NetTest", [this] {
    const QStringList serverBefore = OnlineQueryServer();
    TForm_NetTest test(this);
    if (test.exec() != QDialog::Accepted)
      return;
    try {
      followOnlineQuery(serverBefore);
    } catch (const std::exception &e) {
      ShowCommandError(e, "after the connection test:");
    }
  });
  // The date first, then the account it uploads for.
  connectCommand("N_ReTrans", [this] {
    TForm_ReSyncBeginDt date(this);
    if (date.exec() != QDialog::Accepted)
      return;
    TForm_NetLogin login(this);
    if (login.exec() != QDialog::Accepted)
      return;
    try {
      SyncThread->requestReUpload();
    } catch (const std::exception &e) {
      ShowCommandError(e, "uploading again:");
    }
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

  if (QFileInfo::exists(CurrentSettings()->BGPIC))
    RzBackground_Main->loadBackground(CurrentSettings()->BGPIC);
  try {
    followOnlineQuery(serverBefore);
  } catch (const std::exception &e) {
    qWarning() << "the upload after the settings:" << e.what();
    SyncThread->stopAndJoin();
  }
}

void TForm_Main::followOnlineQuery(const QStringList &serverBefore) {
  if (tray_)
    tray_->setUseNetQuery(CurrentSettings()->UseNetQuery);
  if (CurrentSettings()->UseNetQuery) {
    // A thread keeps the server it was made with.
    if (OnlineQueryServer() != serverBefore)
      SyncThread->stopAndJoin();
    connectOnlineAccount();
  } else {
    SyncThread->pause();
  }
}
