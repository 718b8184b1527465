#include "ui/cubbies/CubbiesCommands.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/common/MainCommandTable.h"
#include "ui/cubbies/Form_BaseInfo.h"
#include "ui/cubbies/Form_DaoQiTiXing.h"
#include "ui/cubbies/Form_GeZiEdit.h"
#include "ui/cubbies/Form_GeZiView.h"
#include "ui/cubbies/Form_KeHuEdit.h"
#include "ui/cubbies/Form_KeHuManager.h"
#include "ui/cubbies/Form_ZuGeZi.h"
#include "ui/cubbies/Form_ZuJinTongJi.h"
#include "ui/cubbies/PickOwner.h"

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

void RegisterCubbiesCommands(MainCommandTable &table) {
  table.add("N_BaseData", [](const CommandPlace &at) { TForm_BaseInfo::Execute(0, at.window); });
  // "添加格子": the cubby editor in add mode.
  table.add("RzGroup_Common_1", [](const CommandPlace &at) {
    TForm_GeZiEdit editor(-1, at.window);
    editor.exec();
  });
  // "添加格主": the owner editor in add mode.
  table.add("RzGroup_Common_2", [](const CommandPlace &at) {
    runShowingDbErrors([&at] {
      TForm_KeHuEdit editor(QString(), false, at.window);
      editor.exec();
    });
  });
  // "办理租格": the owner picker, then renting to the picked owner.
  table.add("RzGroup_Common_3", [](const CommandPlace &at) {
    runShowingDbErrors([&at] {
      const auto owner = PickOwner(MyDataModule->db(), at.window);
      if (!owner)
        return;
      TForm_ZuGeZi renting(*owner, QString(), at.window);
      renting.exec();
    });
  });
  // "到期提醒" (and the navigation's "到期查看"): a new reminder at every
  // opening, beside the list windows.
  table.add("N_TiXing", [](const CommandPlace &at) { OpenExpiryReminder(at.window); });
  table.add("N_ZuLinQuery", [](const CommandPlace &at) {
    runShowingDbErrors([&at] { ShowChildForm<TForm_ZuJinTongJi>(at.listWindows); });
  });
  table.add("ToolButton_GeZiManager", [](const CommandPlace &at) {
    runShowingDbErrors([&at] { ShowChildForm<TForm_GeZiView>(at.listWindows); });
  });
  table.add("ToolButton_KeHu", [](const CommandPlace &at) {
    runShowingDbErrors([&at] { ShowChildForm<TForm_KeHuManager>(at.listWindows); });
  });
}
