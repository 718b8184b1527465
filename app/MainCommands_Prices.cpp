// The main window's commands for prices and an owner's goods: the member
// price levels and the owner's goods window.
#include "app/Form_Main.h"
#include "ui/goods/Form_GeZhuWuPin.h"
#include "ui/goods/Form_JiaGeManager.h"
#include "ui/goods/PickGoodsOwner.h"

void TForm_Main::wirePricesCommands() {
  connectCommand("N_JiaGeSheZhi", [this] {
    TForm_JiaGeManager levels(this);
    levels.exec();
  });
  connectCommand("RzGroup_Common_7", [this] {
    if (const std::optional<WuPinOwner> owner = PickGoodsOwner(this))
      TForm_GeZhuWuPin::Open(*owner, this);
  });
}
