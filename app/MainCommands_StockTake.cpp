// The main window's commands for counting stock: the stock-take dialog
// (also the navigation item "库存盘点"), its records and the inventory
// statistics.
#include "app/Form_Main.h"
#include "ui/goods/Form_PanDian.h"
#include "ui/goods/Form_PanDianQuery.h"
#include "ui/goods/Form_WuPinPanDian.h"

#include <QMdiArea>

void TForm_Main::wireStockTakeCommands() {
  connectCommand("N_PanDian", [this] {
    TForm_PanDian stockTake(this);
    stockTake.exec();
  });
  connectCommand("N_PanDianQuery", [this] { ShowChildForm<TForm_PanDianQuery>(mdiArea()); });
  connectCommand("N_TongJi", [this] { ShowChildForm<TForm_WuPinPanDian>(mdiArea()); });
}
