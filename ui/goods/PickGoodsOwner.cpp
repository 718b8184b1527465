#include "ui/goods/PickGoodsOwner.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/cubbies/PickOwner.h"

#include <QDebug>

std::optional<WuPinOwner> PickGoodsOwner(QWidget *parent) {
  std::optional<PickedOwner> picked;
  try {
    picked = PickOwner(MyDataModule->db(), parent);
  } catch (const DbError &e) {
    ShowCommandError(e, "picking an owner:");
  }
  if (!picked)
    return std::nullopt;
  WuPinOwner owner;
  owner.name = picked->name;
  owner.pwd = picked->pwd;
  owner.id = picked->id;
  return owner;
}
