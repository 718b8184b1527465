// The main window's commands of the operators and the program itself: the
// user manager, the operator's own password, the operation log and the
// About window.
#include "app/DesktopTools.h"
#include "app/Form_Main.h"
#include "common/MakerContacts.h"
#include "data/MyDataModule.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/system/Form_About.h"
#include "ui/system/Form_ChangePwd.h"
#include "ui/system/Form_RiZhi.h"
#include "ui/system/Form_UserManager.h"

void TForm_Main::wireAdminCommands() {
  connectCommand("N_UserManager", [this] {
    TForm_UserManager manager(this);
    manager.exec();
  });
  connectCommand("N_ChangePwd", [this] {
    TForm_ChangePwd dialog(this);
    dialog.exec();
  });
  connectCommand("N_RiZhi", [this] { ShowChildForm<TForm_RiZhi>(mdiArea()); });
  connectCommand("N_AboutSoft", [this] {
    TForm_About about(ReadMakerContacts(MyDataModule->ini()), this);
    connect(&about, &TForm_About::homePageClicked, &about,
            [](const QString &address) { OpenWebPage(address); });
    about.exec();
  });
}
