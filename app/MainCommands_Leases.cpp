// The main window's commands of owners and leases: adding owners, renting
// cubbies to the owner picked first, the expiry reminder and the lease
// query.
#include "app/Form_Main.h"
#include "app/Reminders.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/cubbies/Form_GeZiView.h"
#include "ui/cubbies/Form_KeHuEdit.h"
#include "ui/cubbies/Form_KeHuManager.h"
#include "ui/cubbies/Form_ZuJinTongJi.h"
#include "ui/cubbies/Form_ZuGeZi.h"
#include "ui/cubbies/PickOwner.h"

#include <QAction>
#include <QDebug>

namespace {

// A window that cannot read its data says so; the program goes on.
template <typename Command> void runShowingDbErrors(Command command) {
  try {
    command();
  } catch (const DbError &e) {
    ShowCommandError(e, "lease command:");
  }
}

} // namespace

void TForm_Main::wireLeasesCommands() {
  // "添加格主": the owner editor in add mode.
  connectCommand("RzGroup_Common_2", [this] {
    runShowingDbErrors([this] {
      TForm_KeHuEdit editor(QString(), false, this);
      editor.exec();
    });
  });
  // "办理租格": the owner picker, then renting to the picked owner.
  connectCommand("RzGroup_Common_3", [this] {
    runShowingDbErrors([this] {
      const auto owner = PickOwner(MyDataModule->db(), this);
      if (!owner)
        return;
      TForm_ZuGeZi renting(*owner, QString(), this);
      renting.exec();
    });
  });
  // "到期提醒" (and the navigation's "到期查看"): a new reminder at every
  // opening, beside the list windows.
  connectCommand("N_TiXing", [this] { OpenExpiryReminder(this); });
  connectCommand("N_ZuLinQuery", [this] {
    runShowingDbErrors([this] { ShowChildForm<TForm_ZuJinTongJi>(mdiArea()); });
  });
  connectCommand("ToolButton_GeZiManager", [this] {
    runShowingDbErrors([this] { ShowChildForm<TForm_GeZiView>(mdiArea()); });
  });
  connectCommand("ToolButton_KeHu", [this] {
    runShowingDbErrors([this] { ShowChildForm<TForm_KeHuManager>(mdiArea()); });
  });
}

