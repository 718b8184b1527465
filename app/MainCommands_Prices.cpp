// The main window's commands for prices and an owner's goods: the member
// price levels and the owner's goods window.
#include "app/Form_Main.h"
#include "till/Form_GeZhuWuPin.h"
#include "till/Form_JiaGeManager.h"
#include "till/PickGoodsOwner.h"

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
