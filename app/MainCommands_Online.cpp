// The main window's commands for the shop's online account: the connection
// test, the application, the shop notice and uploading everything again.
#include "app/Form_Main.h"
#include "app/SyncThreadControl.h"
#include "data/GlobalVar.h"
#include "ui/sync/Form_DianNeiGongGao.h"
#include "ui/sync/Form_NetLogin.h"
#include "ui/sync/Form_NetTest.h"
#include "ui/sync/Form_ReSyncBeginDt.h"
#include "ui/sync/Form_TiJiaoShenQing.h"
#include "ui/system/TrayIcon.h"

#include <QDebug>
#include <QStringList>

void TForm_Main::wireOnlineCommands() {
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
      qWarning() << "after the connection test:" << e.what();
    }
  });
  connectCommand("N_TiJiao", [this] {
    TForm_TiJiaoShenQing apply(this);
    apply.exec();
  });
  connectCommand("N_NetGongGao", [this] {
    TForm_DianNeiGongGao notice(this);
    notice.exec();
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
      qWarning() << "uploading again:" << e.what();
    }
  });
}
