/*
 * Lets the operator pick an owner in a modal dialog, then reads that owner's key by ID. A
 * cancelled dialog gives nothing, and so does a key found in no row or in several.
 */
#include "ui/cubbies/PickOwner.h"

#include "data/Db.h"
#include "ui/cubbies/Form_SelectGeZhu.h"

namespace {

// The owner's key, only when the ID names exactly one owner.
std::optional<QString> ownerKey(Db &db, qint64 id) {
  Query key(db, "Select Pwd From KeHu where ID = :ID");
  key.bind(":ID", id);
  if (!key.next())
    return std::nullopt;
  const QString pwd = key.value("Pwd").toString();
  if (key.next())
    return std::nullopt;
  return pwd;
}

} // namespace

std::optional<PickedOwner> PickOwner(Db &db, QWidget *parent) {
  PickedOwner picked;
  {
    // The picker lives only in this block, so it is gone before the key query runs.
    TForm_SelectGeZhu picker(db, parent);
    if (picker.exec() != QDialog::Accepted)
      return std::nullopt;
    picked.id = picker.GeZhuID();
    picked.name = picker.GeZhuName();
  }
  const auto pwd = ownerKey(db, picked.id);
  if (!pwd)
    return std::nullopt;
  picked.pwd = *pwd;
  return picked;
}
