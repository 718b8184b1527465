// The main window's commands of the sales records: the sales management
// window ("销售查询统计") and the sales per shop assistant, each a list
// window of its own.
#include "app/Form_Main.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/settlement/Form_DaoGouXiaoShouTongJi.h"
#include "ui/settlement/Form_SellManager.h"

void TForm_Main::wireSalesCommands() {
  connectCommand("ToolButton_Sell", [this] { ShowChildForm<TForm_SellManager>(mdiArea()); });
  connectCommand("N_DaoGouTongJi", [this] { ShowChildForm<TForm_DaoGouXiaoShouTongJi>(mdiArea()); });
}
