// The main window's commands of settling with owners: the settlement of an
// owner picked first ("格主结算") and the settlement records.
#include "app/Form_Main.h"
#include "data/MyDataModule.h"
#include "ui/cubbies/PickOwner.h"
#include "ui/settlement/Form_JieSuanQuery.h"
#include "ui/settlement/Form_XiaoShouKuan.h"

void TForm_Main::wireSettlementCommands() {
  connectCommand("N_JieSuanQuery", [this] { TForm_JieSuanQuery::Open(this); });
  connectCommand("RzGroup_Common_8", [this] {
    const auto picked = PickOwner(MyDataModule->db(), this);
    if (picked)
      TForm_XiaoShouKuan::Open(*picked, this);
  });
}
