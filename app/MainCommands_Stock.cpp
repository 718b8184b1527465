// The main window's commands for goods and stock: the label list, the
// stock movement records and batch stock-in and withdrawal.
#include "app/Form_Main.h"
#include "ui/goods/Form_DaYinTiaoMa.h"
#include "ui/goods/Form_PiLiangShangHuo.h"
#include "ui/goods/Form_ShangHuoCheHuo.h"

#include <QMdiArea>

void TForm_Main::wireStockCommands() {
  // Also the navigation item "条码打印".
  connectCommand("N_DaYinTiaoMa", [this] { OpenDaYinTiaoMa(this); });
  connectCommand("N_ShangHuoCheHuoQuery", [this] { ShowChildForm<TForm_ShangHuoCheHuo>(mdiArea()); });
  for (const auto &[name, direction] :
       {std::pair{"RzGroup_Common_5", "上货"}, std::pair{"RzGroup_Common_6", "撤货"}})
    connectCommand(QString::fromLatin1(name), [this, direction = QString::fromUtf8(direction)] {
      TForm_PiLiangShangHuo batch(direction, this);
      batch.exec();
    });
}
