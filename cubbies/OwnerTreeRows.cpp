#include "cubbies/OwnerTreeRows.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"

namespace {

GeZhuTreeOwner ownerOf(const Query &row, const QString &caption) {
  return {row.value("ID").toLongLong(), row.value("Name").toString(), caption, row.value("QQ").toString()};
}

// Every owner once, under "在租格主" when he holds an active lease.
void readByLease(Db &db, GeZhuTreeGroups &groups) {
  Query rows(db, "select distinct KeHu.ID, KeHu.Name, KeHu.QQ, ZuLin.State From KeHu "
                 "LEFT JOIN ZuLin on (KeHu.ID = ZuLin.KeHuID and ZuLin.State = 0) "
                 "order by KeHu.Name, KeHu.ID");
  while (rows.next()) {
    groups.anyOwner = true;
    const bool hasLease = !rows.value("State").isNull();
    (hasLease ? groups.renting : groups.notRenting).append(ownerOf(rows, rows.value("Name").toString()));
  }
}

// Owners with an active lease that ended before now, earlier today included.
void readExpired(Db &db, GeZhuTreeGroups &groups) {
  Query rows(db, "select distinct KeHu.ID, KeHu.Name, KeHu.QQ From KeHu, ZuLin "
                 "where (KeHu.ID = ZuLin.KeHuID and ZuLin.State = 0 and ZuLin.EndDt < :EndDt) "
                 "order by KeHu.Name, KeHu.ID");
  rows.bind(":EndDt", Now());
  while (rows.next())
    groups.expired.append(ownerOf(rows, rows.value("Name").toString()));
}

void readInDebt(Db &db, GeZhuTreeGroups &groups) {
  Query rows(db, "select ID, Name, QQ, QianKuan From KeHu Where QianKuan > 0 order by Name, ID");
  while (rows.next())
    groups.inDebt.append(ownerOf(rows, rows.value("Name").toString() + "(" +
                                           FormatMoney(rows.value("QianKuan").toDouble()) + "元)"));
}

} // namespace

GeZhuTreeGroups ReadGeZhuTreeGroups(Db &db) {
  GeZhuTreeGroups groups;
  readByLease(db, groups);
  readExpired(db, groups);
  readInDebt(db, groups);
  return groups;
}
