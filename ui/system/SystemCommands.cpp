/*
 * Registers five commands by name in the main command table. Four of them run their dialog with
 * exec, parented to the calling window, and block until it closes. The operation log is opened
 * through ShowChildForm with the place's window list instead.
 */
#include "ui/system/SystemCommands.h"

#include "ui/common/DesktopOpen.h"
#include "common/MakerContacts.h"
#include "data/MyDataModule.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/common/MainCommandTable.h"
#include "ui/system/Form_About.h"
#include "ui/system/Form_ChangePwd.h"
#include "ui/system/Form_LanguagesConfig.h"
#include "ui/system/Form_RiZhi.h"
#include "ui/system/Form_UserManager.h"

void RegisterSystemCommands(MainCommandTable &table) {
  table.add("N_UserManager", [](const CommandPlace &at) {
    TForm_UserManager manager(at.window);
    manager.exec();
  });
  table.add("N_ChangePwd", [](const CommandPlace &at) {
    TForm_ChangePwd dialog(at.window);
    dialog.exec();
  });
  table.add("N_RiZhi", [](const CommandPlace &at) { ShowChildForm<TForm_RiZhi>(at.listWindows); });
  table.add("N_AboutSoft", [](const CommandPlace &at) {
    TForm_About about(ReadMakerContacts(MyDataModule->ini()), at.window);
    // The dialog is the connection's context, so the connection ends when the dialog on this
    // lambda's stack is destroyed after exec returns.
    QObject::connect(&about, &TForm_About::homePageClicked, &about,
                     [](const QString &address) { OpenWebPage(address); });
    about.exec();
  });
  table.add("N_LanguagesConfig", [](const CommandPlace &at) {
    TForm_LanguagesConfig dialog(at.window);
    dialog.exec();
  });
}
