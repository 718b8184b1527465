/*
 * Reads the rows the lease dialogs need, each through one prepared Query: free cubbies grouped by
 * shelf, a cubby's details from the V_GeZi view, active leases from ZuLin, one lease row, and the
 * early-end lines from the V_ZuLin view. Helpers turn a result row into its struct or into a
 * display value, formatting money with FormatMoney and stored times with FromStorageValue. A
 * lookup that finds no row returns nullopt or an empty list.
 */
#include "cubbies/LeaseLookups.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"

namespace {

// The view's columns that the early-end list leaves out: operator, remark,
// owner key, state and owner ID.
constexpr int kHiddenLeaseColumns = 5;

// Reads the view by its captions; a null rent is formatted as 0 and a null text comes out empty.
GeZiDetails detailsOf(const Query &row) {
  GeZiDetails d;
  d.id = row.value("序号").toLongLong();
  d.num = row.value("格子号").toString();
  d.huoJia = row.value("货架号").toString();
  d.hangNum = row.value("所在行").toString();
  d.lieNum = row.value("所在列").toString();
  d.xingHao = row.value("型号").toString();
  d.zuJin = FormatMoney(row.value("租金").toDouble());
  d.beiZhu = row.value("备注").toString();
  return d;
}

ActiveLease leaseOf(const Query &row) {
  ActiveLease lease;
  lease.zuLinId = row.value("ID").toLongLong();
  lease.geZi = row.value("GeZi").toString();
  lease.beginDt = FromStorageValue(row.value("BeginDt"));
  lease.endDt = FromStorageValue(row.value("EndDt"));
  return lease;
}

// The checks run in order: a null is shown empty, the two money captions and the two date captions
// are matched by name, and any other real value is shown in the money format.
QString leaseInfoValue(const QString &caption, const QVariant &value) {
  if (value.isNull())
    return {};
  if (caption == QStringLiteral("租金") || caption == QStringLiteral("金额"))
    return FormatMoney(value.toDouble());
  if (caption == QStringLiteral("出租时间") || caption == QStringLiteral("到期时间"))
    return ToDisplayDateTime(FromStorageValue(value));
  if (value.typeId() == QMetaType::Double)
    return FormatMoney(value.toDouble());
  return value.toString();
}

} // namespace

QList<FreeGeZiShelf> ReadFreeGeZi(Db &db) {
  QList<FreeGeZiShelf> shelves;
  Query shelf(db, "Select ID, Text from HuoJia Order By ID");
  // One statement serves every shelf and is bound again for each one; the reset after each shelf
  // readies it for the next binding. A shelf without free cubbies stays in the list with none.
  Query cubby(db, "Select ID, Num from GeZi where HuoJiaID = :HuoJiaID and State = 0 Order By Num Asc");
  while (shelf.next()) {
    FreeGeZiShelf s;
    s.huoJiaId = shelf.value("ID").toLongLong();
    s.text = shelf.value("Text").toString();
    cubby.bind(":HuoJiaID", s.huoJiaId);
    while (cubby.next())
      s.cubbies.append({cubby.value("ID").toLongLong(), cubby.value("Num").toString()});
    cubby.reset();
    shelves.append(s);
  }
  return shelves;
}

std::optional<GeZiDetails> ReadGeZiDetails(Db &db, qint64 geZiId) {
  Query q(db, "Select * from V_GeZi where 序号 = :ID");
  if (!q.bind(":ID", geZiId).next())
    return std::nullopt;
  return detailsOf(q);
}

std::optional<GeZiDetails> ReadGeZiDetailsByNum(Db &db, const QString &num) {
  Query q(db, "Select * from V_GeZi where 格子号 = :Num");
  if (!q.bind(":Num", num).next())
    return std::nullopt;
  return detailsOf(q);
}

QList<ActiveLease> ReadActiveLeases(Db &db, const QString &pwd) {
  QList<ActiveLease> leases;
  Query q(db, "Select ID, GeZi, BeginDt, EndDt from ZuLin where State = 0 and Pwd = :Pwd Order By ID");
  q.bind(":Pwd", pwd);
  while (q.next())
    leases.append(leaseOf(q));
  return leases;
}

// When one number has several active leases, the lease with the lowest ID is returned.
std::optional<ActiveLease> ReadActiveLeaseOfGeZi(Db &db, const QString &num) {
  Query q(db,
          "Select ID, GeZi, BeginDt, EndDt from ZuLin where State = 0 and GeZi = :GeZi Order By ID Limit 1");
  if (!q.bind(":GeZi", num).next())
    return std::nullopt;
  return leaseOf(q);
}

// There is no State condition, so an ended lease is read too, together with its state.
std::optional<ZuLinRecord> ReadZuLin(Db &db, qint64 zuLinId) {
  Query q(db, "Select * from ZuLin where ID = :ID");
  if (!q.bind(":ID", zuLinId).next())
    return std::nullopt;
  ZuLinRecord r;
  r.id = q.value("ID").toLongLong();
  r.geZi = q.value("GeZi").toString();
  r.beginDt = FromStorageValue(q.value("BeginDt"));
  r.endDt = FromStorageValue(q.value("EndDt"));
  r.shiJian = q.value("ShiJian").toInt();
  r.youHui = FormatMoney(q.value("YouHui").toDouble());
  // A null YouHui or ZuJin reads as 0 before it is formatted.
  r.zheKou = q.value("ZheKou").isNull() ? QStringLiteral("10") : FormatMoney(q.value("ZheKou").toDouble());
  r.zuJin = FormatMoney(q.value("ZuJin").toDouble());
  r.state = q.value("State").toInt();
  return r;
}

QList<LeaseInfoLine> ReadLeaseInfo(Db &db, qint64 zuLinId) {
  QList<LeaseInfoLine> lines;
  Query q(db, "Select * from V_ZuLin where State = 0 and 序号 = :ID");
  if (!q.bind(":ID", zuLinId).next())
    return lines;
  // The hidden columns are the view's last five, so a 14-column view shows only its first 9.
  for (int i = 0; i < q.columnCount() - kHiddenLeaseColumns; ++i) {
    const QString caption = q.columnName(i);
    lines.append({caption, leaseInfoValue(caption, q.value(i))});
  }
  return lines;
}
