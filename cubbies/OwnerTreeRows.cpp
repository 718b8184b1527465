#include "cubbies/OwnerTreeRows.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/ShopSettings.h"

namespace {

// The columns every statement below reads first, in this order.
enum OwnerColumn { IdColumn, NameColumn, QqColumn, NextColumn };

QString textOf(const Query &row, int column) { return QString::fromUtf8(row.textAt(column)); }

// The cells are read by position: a statement read for every owner of a
// shop would otherwise look its columns up by name for every cell.
GeZhuTreeOwner ownerOf(const Query &row) {
  const QString name = textOf(row, NameColumn);
  return {row.integerAt(IdColumn), name, name, textOf(row, QqColumn)};
}

// Every owner once, under "在租格主" when he holds an active lease.
void readByLease(Db &db, GeZhuTreeGroups &groups) {
  Query rows(db, "select distinct KeHu.ID, KeHu.Name, KeHu.QQ, ZuLin.State From KeHu "
                 "LEFT JOIN ZuLin on (KeHu.ID = ZuLin.KeHuID and ZuLin.State = 0) "
                 "order by KeHu.Name, KeHu.ID");
  while (rows.next()) {
    groups.anyOwner = true;
    const bool hasLease = rows.cellType(NextColumn) != Query::Cell::Null;
    (hasLease ? groups.renting : groups.notRenting).append(ownerOf(rows));
  }
}

// Owners with an active lease that ended before now, earlier today included.
void readExpired(Db &db, GeZhuTreeGroups &groups) {
  Query rows(db, "select distinct KeHu.ID, KeHu.Name, KeHu.QQ From KeHu, ZuLin "
                 "where (KeHu.ID = ZuLin.KeHuID and ZuLin.State = 0 and ZuLin.EndDt < :EndDt) "
                 "order by KeHu.Name, KeHu.ID");
  rows.bind(":EndDt", Now());
  while (rows.next())
    groups.expired.append(ownerOf(rows));
}

void readInDebt(Db &db, GeZhuTreeGroups &groups) {
  Query rows(db, "select ID, Name, QQ, QianKuan From KeHu Where QianKuan > 0 order by Name, ID");
  const QString format = CurrentSettings()->MoneyFormat;
  while (rows.next()) {
    GeZhuTreeOwner owner = ownerOf(rows);
    owner.caption = owner.name + "(" + FormatMoneyAs(rows.realAt(NextColumn), format) + "元)";
    groups.inDebt.append(owner);
  }
}

} // namespace

GeZhuTreeGroups ReadGeZhuTreeGroups(Db &db) {
  GeZhuTreeGroups groups;
  readByLease(db, groups);
  readExpired(db, groups);
  readInDebt(db, groups);
  return groups;
}
