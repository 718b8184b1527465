// The main window's commands for goods and their stock: adding goods for an
// owner, and the quick stock-in and withdrawal windows.
#include "app/Form_Main.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/Form_WuPinEdit.h"
#include "ui/goods/PickGoodsOwner.h"

void TForm_Main::wireGoodsCommands() {
  connectCommand("N_KuaiSuShangHuo",
                 [this] { TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo, this); });
  connectCommand("N_KuaiSuCheHuo", [this] { TForm_EditWuPinCount::OpenQuick(StockDirection::CheHuo, this); });
  connectCommand("RzGroup_Common_4", [this] {
    if (const std::optional<WuPinOwner> owner = PickGoodsOwner(this))
      TForm_WuPinEdit::Add(*owner, {}, this);
  });
}
