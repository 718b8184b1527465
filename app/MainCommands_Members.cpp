// The main window's member commands: new cards, top-ups, redemptions, the
// member manager and the top-up records.
#include "app/Form_Main.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/common/WindowLookup.h"
#include "ui/members/Form_ChongZhi.h"
#include "ui/members/Form_ChongZhiRecord.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/members/Form_FenLei.h"
#include "ui/members/Form_HuiYuanManager.h"
#include "ui/members/Form_JiFenDuiHuan.h"

void TForm_Main::wireMembersCommands() {
  connectCommand("N_FaXinKa", [this] {
    TNodeInfo category;
    try {
      if (!PickHuiYuanFenLei(MyDataModule->db(), this, category))
        return;
    } catch (const DbError &e) {
      ShowCommandError(e);
      return;
    }
    // The open member manager shows each card as it is issued.
    QPointer<QObject> manager = FindWindowByCaption(QStringLiteral("会员管理"));
    TForm_FaXinKa dialog({.fenLeiId = category.ID.toLongLong(), .opener = manager}, this);
    dialog.exec();
  });
  connectCommand("N_ChongZhi", [this] {
    TForm_ChongZhi dialog({}, this);
    dialog.exec();
  });
  connectCommand("N_JiFenDuiHuan", [this] {
    TForm_JiFenDuiHuan dialog(this);
    dialog.exec();
  });
  connectCommand("N_CardManager", [this] { ShowChildForm<TForm_HuiYuanManager>(mdiArea()); });
  connectCommand("N_ChongZhiQuery", [this] { ShowChildForm<TForm_ChongZhiRecord>(mdiArea()); });
}
