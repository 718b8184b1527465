#include "ui/sync/SyncCommands.h"

#include "ui/common/CommandError.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/common/MainCommandTable.h"
#include "ui/sync/Form_DianNeiGongGao.h"
#include "ui/sync/Form_NetDataManager.h"
#include "ui/sync/Form_TiJiaoShenQing.h"

void RegisterSyncCommands(MainCommandTable &table) {
  table.add("N_TiJiao", [](const CommandPlace &at) {
    TForm_TiJiaoShenQing apply(at.window);
    apply.exec();
  });
  table.add("N_NetGongGao", [](const CommandPlace &at) {
    TForm_DianNeiGongGao notice(at.window);
    notice.exec();
  });
  // Opens the list of the goods and stock movements owners entered on the
  // web, or brings it back.
  table.add("N_ImportNetData", [](const CommandPlace &at) {
    RunCommand("web data import:", [&at] { ShowChildForm<TForm_NetDataManager>(at.listWindows); });
  });
}
