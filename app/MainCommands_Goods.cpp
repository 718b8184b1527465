// The main window's commands for goods and their stock: adding goods for an
// owner, and the quick stock-in and withdrawal windows.
#include "app/Form_Main.h"
#include "cubbies/PickOwner.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "till/Form_EditWuPinCount.h"
#include "till/Form_WuPinEdit.h"

#include <QDebug>

namespace {

// The owner picker, then the goods editor adding goods for the picked owner.
void addGoods(QWidget *parent) {
  std::optional<PickedOwner> picked;
  try {
    picked = PickOwner(MyDataModule->db(), parent);
  } catch (const DbError &e) {
    qWarning() << "picking an owner:" << e.what();
    ShowTiShiIcon(e.text(), TiShi_IconError);
  }
  if (!picked)
    return;
  WuPinOwner owner;
  owner.name = picked->name;
  owner.pwd = picked->pwd;
  owner.id = picked->id.toLongLong();
  TForm_WuPinEdit::Add(owner, {}, parent);
}

} // namespace

void TForm_Main::wireGoodsCommands() {
  connectCommand("N_KuaiSuShangHuo",
                 [this] { TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo, this); });
  connectCommand("N_KuaiSuCheHuo", [this] { TForm_EditWuPinCount::OpenQuick(StockDirection::CheHuo, this); });
  connectCommand("RzGroup_Common_4", [this] { addGoods(this); });
}
