/*
 * Fills a test database partly through the program's own operations (AddKeHu for owners, OpenShift
 * for shifts) and partly by direct inserts (leases, goods). addGoods builds its INSERT from only
 * the fields the test set, so the other columns take the table's defaults. Lease and goods rows
 * copy the owner's name, ID and key. Each insert returns the new row's ID from lastInsertId.
 */
#include "tests/support/TestShop.h"

#include "cubbies/OwnerEdit.h"
#include "data/Db.h"
#include "till/Shift.h"

#include <QList>
#include <QPair>
#include <QStringList>

ShopOwner TestShop::addOwner(const QString &name, const QString &pwd) {
  KeHuInput input;
  input.name = name;
  // AddKeHu yields the new owner's ID; the name and key are kept beside it because leases and
  // goods rows store copies of them.
  return {AddKeHu(db_, pwd, input), name, pwd};
}

qint64 TestShop::lease(const ShopOwner &owner, const QString &geZi, const QString &endDt) {
  Query(db_, "Insert Into ZuLin (GeZi, KeHu, KeHuID, Pwd, State, EndDt) "
             "Values (:GeZi, :KeHu, :KeHuID, :Pwd, 0, :EndDt)")
      .bind(":GeZi", geZi)
      .bind(":KeHu", owner.name)
      .bind(":KeHuID", owner.id)
      .bind(":Pwd", owner.pwd)
      .bind(":EndDt", endDt)
      .exec();
  return db_.lastInsertId();
}

qint64 TestShop::addGoods(const ShopGoods &goods) {
  QList<QPair<QString, QVariant>> columns;
  // Only a null QString is left out; an empty but non-null one is written as empty text.
  if (!goods.name.isNull())
    columns += {"WuPin", goods.name};
  if (!goods.num.isNull())
    columns += {"WuPinNum", goods.num};
  // An owner ID of 0 stands for no owner, so all three owner columns are left out together.
  if (goods.owner.id != 0)
    columns += {{"KeHu", goods.owner.name}, {"KeHuID", goods.owner.id}, {"Pwd", goods.owner.pwd}};
  const QList<QPair<QString, QVariant>> optional{
      {"DanJia", goods.danJia},       {"ShuLiang", goods.stock},       {"GeZi", goods.geZi},
      {"ChengBenJia", goods.chengBenJia}, {"LeiBieID", goods.leiBieID}, {"LeiBie", goods.leiBie},
      {"DanJia1", goods.danJia1},     {"UseHuiYuanZheKou", goods.useHuiYuanZheKou},
      {"CXZheKou", goods.cxZheKou},   {"CXEndDt", goods.cxEndDt},      {"CreateDt", goods.createDt},
      {"PinYin", goods.pinYin},       {"Flag", goods.flag}};
  // The default-constructed QVariant is invalid and skipped; a typed value, even a null one, is
  // valid and written.
  for (const auto &column : optional)
    if (column.second.isValid())
      columns += column;
  QStringList names, parameters;
  for (const auto &column : columns) {
    names << column.first;
    parameters << ':' + column.first;
  }
  // The column names come from the fixed lists above, and each value is bound to a parameter named
  // after its column, e.g. :DanJia.
  Query insert(db_, QStringLiteral("Insert Into WuPin (%1) Values (%2)")
                        .arg(names.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", "))));
  for (const auto &column : columns)
    insert.bind(':' + column.first, column.second);
  insert.exec();
  return db_.lastInsertId();
}

QString TestShop::openShift() { return OpenShift(db_, QStringLiteral("0"), QStringLiteral("0"), QString()); }
