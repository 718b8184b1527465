/*
 * Registers the main window's member and messaging commands by name in the command table. Each
 * handler receives the command's place, meaning the calling window and the child-window list, and
 * opens a dialog, a child window or a workbook step. Registration is split into card, workbook and
 * messaging commands, and RegisterMembersCommands runs all three.
 */
#include "ui/members/MembersCommands.h"

#include "cubbies/WorkbookLists.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/HuiYuanWorkbooks.h"
#include "members/SmsRecipients.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/common/MainCommandTable.h"
#include "ui/common/WindowLookup.h"
#include "ui/members/Form_ChongZhi.h"
#include "ui/members/Form_ChongZhiRecord.h"
#include "ui/members/Form_FaSongFuJian.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/members/Form_FenLei.h"
#include "ui/members/Form_HuiYuanManager.h"
#include "ui/members/Form_JiFenDuiHuan.h"
#include "ui/members/Form_QQList.h"
#include "ui/members/Form_SendEmail.h"
#include "ui/members/Form_SendMsg.h"
#include "ui/workbooks/WorkbookCommandSteps.h"

namespace {

void registerCardCommands(MainCommandTable &table) {
  // A new card starts by picking a category; a cancelled pick or a DbError ends the command before
  // the dialog opens.
  table.add("N_FaXinKa", [](const CommandPlace &at) {
    TNodeInfo category;
    try {
      if (!PickHuiYuanFenLei(MyDataModule->db(), at.window, category))
        return;
    } catch (const DbError &e) {
      ShowCommandError(e);
      return;
    }
    // The open member manager shows each card as it is issued.
    QPointer<QObject> manager = FindWindowByCaption(QStringLiteral("会员管理"));
    TForm_FaXinKa dialog({.fenLeiId = category.ID.toLongLong(), .opener = manager}, at.window);
    dialog.exec();
  });
  table.add("N_ChongZhi", [](const CommandPlace &at) {
    // A top-up with no card filled in.
    TForm_ChongZhi dialog({}, at.window);
    dialog.exec();
  });
  table.add("N_JiFenDuiHuan", [](const CommandPlace &at) {
    TForm_JiFenDuiHuan dialog(at.window);
    dialog.exec();
  });
  // Both open as child windows through the main window's list rather than as modal dialogs.
  table.add("N_CardManager",
            [](const CommandPlace &at) { ShowChildForm<TForm_HuiYuanManager>(at.listWindows); });
  table.add("N_ChongZhiQuery",
            [](const CommandPlace &at) { ShowChildForm<TForm_ChongZhiRecord>(at.listWindows); });
}

void registerWorkbookCommands(MainCommandTable &table) {
  table.add("N_DaoRuHuiYuan", [](const CommandPlace &at) {
    // The title, the success text and the failure text, then the function that does the import.
    RunImportCommand(at.window, {QStringLiteral("导入会员信息"), QStringLiteral("导入会员信息成功！"),
                                 QStringLiteral("导入会员信息失败！"), ImportHuiYuanExcel});
  });
  table.add("N_HuiYuanMoBan", [](const CommandPlace &) {
    Db &db = MyDataModule->db();
    bool listsPresent = false;
    // A failure to read the categories ends the command. listsPresent is false when no category
    // exists, and it goes to RunTemplateCommand together with the advice text.
    if (!RunCommand("reading the member categories:",
                    [&] { listsPresent = !GetHuiYuanFenLeiList(db).isEmpty(); }))
      return;
    RunTemplateCommand({listsPresent,
                        QStringLiteral("最好先初始化会员分类等基本信息然后再导出模版。"),
                        QStringLiteral("导出会员模版"),
                        QStringLiteral("会员信息导入模板"),
                        HuiYuanWorkbookTemplate().fileName,
                        {},
                        [&db](const QString &file) { FillHuiYuanMoBan(db, file); },
                        QStringLiteral("会员模版导出成功！"),
                        QStringLiteral("会员模版导出失败！")});
  });
}

// Text messages to owners ("格主短信") and members ("会员短信"), the mass
// e-mail ("邮件群发"), the workbooks to owners ("附件群发") and the QQ
// contact list ("联系格主").
void registerMessagingCommands(MainCommandTable &table) {
  // SmsList_GeZhu lists owners and SmsList_HuiYuan lists members; neither command presets a
  // message or ticks any recipients.
  table.add("RzGroup_Tools_0",
            [](const CommandPlace &at) { TForm_SendMsg::Execute(SmsList_GeZhu, {}, {}, at.window); });
  table.add("RzGroup_Tools_1",
            [](const CommandPlace &at) { TForm_SendMsg::Execute(SmsList_HuiYuan, {}, {}, at.window); });
  table.add("N_SendEmail", [](const CommandPlace &at) { TForm_SendEmail::Execute(at.window); });
  table.add("RzGroup_Tools_3", [](const CommandPlace &at) { TForm_FaSongFuJian::Execute(at.window); });
  table.add("RzGroup_Tools_4", [](const CommandPlace &at) { TForm_QQList::Open(at.window); });
}

} // namespace

void RegisterMembersCommands(MainCommandTable &table) {
  registerCardCommands(table);
  registerWorkbookCommands(table);
  registerMessagingCommands(table);
}
