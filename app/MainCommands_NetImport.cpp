// The main window's web data import: "导入网上上货数据" opens the list of the
// goods and stock movements owners entered on the web, or brings it back.
#include "app/Form_Main.h"
#include "data/Db.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/sync/Form_NetDataManager.h"

void TForm_Main::wireNetImportCommands() {
  connectCommand("N_ImportNetData", [this] {
    RunCommand("web data import:", [this] { ShowChildForm<TForm_NetDataManager>(mdiArea()); });
  });
}
