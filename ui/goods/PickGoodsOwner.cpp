/*
 * Runs the shared board's owner picker and copies the picked owner's name, pwd and id into a
 * WuPinOwner. An empty pick or a database error gives nothing back.
 */
#include "ui/goods/PickGoodsOwner.h"

#include "data/Db.h"
#include "ui/common/CommandBoard.h"
#include "ui/common/CommandError.h"

std::optional<WuPinOwner> PickGoodsOwner(QWidget *parent) {
  std::optional<BoardOwner> picked;
  try {
    picked = Board().pickOwner(parent);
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
