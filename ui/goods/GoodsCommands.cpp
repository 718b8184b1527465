/*
 * Adds the goods commands to the main window's command table, each under its name as a lambda that
 * takes the CommandPlace it was run from. Dialogs are built on the stack with at.window as parent
 * and run modally with exec, so each is gone when its lambda returns. List windows go through
 * ShowChildForm with at.listWindows. RegisterGoodsCommands only calls the three groups in turn,
 * and the owner-bound commands first ask PickGoodsOwner.
 */
#include "ui/goods/GoodsCommands.h"

#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/common/MainCommandTable.h"
#include "ui/goods/Form_DaYinTiaoMa.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/Form_GeZhuWuPin.h"
#include "ui/goods/Form_JiaGeManager.h"
#include "ui/goods/Form_PanDian.h"
#include "ui/goods/Form_PanDianQuery.h"
#include "ui/goods/Form_PiLiangShangHuo.h"
#include "ui/goods/Form_ShangHuoCheHuo.h"
#include "ui/goods/Form_WuPinEdit.h"
#include "ui/goods/Form_WuPinPanDian.h"
#include "ui/goods/PickGoodsOwner.h"

#include <utility>

namespace {

void registerStockCommands(MainCommandTable &table) {
  table.add("N_KuaiSuShangHuo", [](const CommandPlace &at) {
    TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo, at.window);
  });
  table.add("N_KuaiSuCheHuo", [](const CommandPlace &at) {
    TForm_EditWuPinCount::OpenQuick(StockDirection::CheHuo, at.window);
  });
  // Also the navigation item "条码打印".
  table.add("N_DaYinTiaoMa", [](const CommandPlace &at) { OpenDaYinTiaoMa(at.window); });
  table.add("N_ShangHuoCheHuoQuery",
            [](const CommandPlace &at) { ShowChildForm<TForm_ShangHuoCheHuo>(at.listWindows); });
  // The two batch commands differ only in their name and direction text. The loop converts each
  // direction from UTF-8 once and captures the QString by value, so each lambda keeps its own copy
  // after the loop's pairs are gone.
  for (const auto &[name, direction] :
       {std::pair{"RzGroup_Common_5", "上货"}, std::pair{"RzGroup_Common_6", "撤货"}})
    table.add(QString::fromLatin1(name), [direction = QString::fromUtf8(direction)](const CommandPlace &at) {
      // "上货" or "撤货" is passed as text, not as the StockDirection used by the quick commands
      // above.
      TForm_PiLiangShangHuo batch(direction, at.window);
      batch.exec();
    });
}

// The stock-take dialog (also the navigation item "库存盘点"), its records
// and the inventory statistics.
void registerStockTakeCommands(MainCommandTable &table) {
  table.add("N_PanDian", [](const CommandPlace &at) {
    TForm_PanDian stockTake(at.window);
    stockTake.exec();
  });
  table.add("N_PanDianQuery",
            [](const CommandPlace &at) { ShowChildForm<TForm_PanDianQuery>(at.listWindows); });
  table.add("N_TongJi", [](const CommandPlace &at) { ShowChildForm<TForm_WuPinPanDian>(at.listWindows); });
}

// The member price levels, and the goods of an owner picked first: adding
// ("添加商品") and his goods window ("格主商品").
void registerOwnerGoodsCommands(MainCommandTable &table) {
  table.add("N_JiaGeSheZhi", [](const CommandPlace &at) {
    TForm_JiaGeManager levels(at.window);
    levels.exec();
  });
  table.add("RzGroup_Common_4", [](const CommandPlace &at) {
    // An empty optional (no owner picked) ends the command without opening anything.
    if (const std::optional<WuPinOwner> owner = PickGoodsOwner(at.window))
      TForm_WuPinEdit::Add(*owner, {}, at.window);
  });
  table.add("RzGroup_Common_7", [](const CommandPlace &at) {
    if (const std::optional<WuPinOwner> owner = PickGoodsOwner(at.window))
      TForm_GeZhuWuPin::Open(*owner, at.window);
  });
}

} // namespace

// The three groups share one table, and each adds its own names.
void RegisterGoodsCommands(MainCommandTable &table) {
  registerStockCommands(table);
  registerStockTakeCommands(table);
  registerOwnerGoodsCommands(table);
}
