#include "cubbies/CubbyView.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/ShopSettings.h"

#include <QVariant>

#include <cmath>

namespace {

QString textOrEmpty(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

// The cell as a text, empty for a Null; a stored text without a QVariant.
QString cellText(const Query &q, int column) {
  switch (q.cellType(column)) {
  case Query::Cell::Null:
    return {};
  case Query::Cell::Text:
    return QString::fromUtf8(q.textAt(column));
  default:
    return q.value(column).toString();
  }
}

// A stored number shown whole, with its unit; a Null stays empty.
QString wholeWithUnit(const QVariant &value, const QString &unit) {
  if (value.isNull())
    return {};
  return QString::number(std::llround(value.toDouble())) + unit;
}

// The columns the lease list shows, in their order; 序号 and Pwd follow.
constexpr int kShownLeaseColumns = 10;

QString leaseLineValue(const QString &caption, const QVariant &value) {
  if (value.isNull())
    return {};
  if (caption == QStringLiteral("租金"))
    return FormatMoney(value.toDouble()) + QStringLiteral("元");
  if (caption == QStringLiteral("优惠时间"))
    return wholeWithUnit(value, QStringLiteral("天"));
  if (caption == QStringLiteral("租赁时间"))
    return wholeWithUnit(value, QStringLiteral("月"));
  if (caption == QStringLiteral("出租时间") || caption == QStringLiteral("到期时间"))
    return ToDisplayDateTime(FromStorageValue(value));
  return value.toString();
}

} // namespace

GeZiList ReadGeZiList(Db &db, std::optional<qint64> huoJiaId) {
  // Sorted on the number's own collation, so "A10" comes before "A2" and the
  // number index orders the whole list without a sort.
  const QString sql =
      QStringLiteral("SELECT GeZi.ID, GeZi.Num, HuoJia.Text AS HuoJia, GeZi.HangNum, GeZi.LieNum, "
                     "XingHao.Text AS XingHao, "
                     "GeZi.ZuJin, GeZi.BeiZhu, GeZi.State "
                     "FROM GeZi LEFT JOIN HuoJia ON GeZi.HuoJiaID = HuoJia.ID "
                     "LEFT JOIN XingHao ON GeZi.XingHaoID = XingHao.ID %1 order by GeZi.Num asc")
          .arg(huoJiaId ? QStringLiteral("where GeZi.HuoJiaID = :HuoJiaID") : QString());
  Query q(db, sql);
  if (huoJiaId)
    q.bind(":HuoJiaID", *huoJiaId);
  // Read cell by cell, without a QVariant each, and with one money format:
  // the list reads every cubby of the shop.
  const QString moneyFormat = CurrentSettings()->MoneyFormat;
  GeZiList list;
  while (q.next()) {
    GeZiListRow row;
    row.id = q.integerAt(0);
    row.num = cellText(q, 1);
    row.huoJia = cellText(q, 2);
    row.hangNum = cellText(q, 3);
    row.lieNum = cellText(q, 4);
    row.xingHao = cellText(q, 5);
    if (q.cellType(6) != Query::Cell::Null)
      row.zuJin = FormatMoneyAs(q.realAt(6), moneyFormat);
    row.beiZhu = cellText(q, 7);
    row.state = int(q.integerAt(8));
    if (row.state == kGeZiRented)
      ++list.rented;
    list.rows.append(row);
  }
  return list;
}

QString GeZiRentalHint(int total, int rented) {
  if (total <= 0)
    return {};
  return QStringLiteral("格子总数：") + QString::number(total) + QStringLiteral("   累积出租：") +
         QString::number(rented) + QStringLiteral("   出租率为：") + FormatMoney(rented * 100.0 / total) +
         QStringLiteral("%");
}

QString ReadGeZiRentalHint(Db &db, std::optional<qint64> huoJiaId) {
  Query q(db, QStringLiteral("SELECT count(*), coalesce(sum(State = 1), 0) FROM GeZi%1")
                  .arg(huoJiaId ? QStringLiteral(" WHERE HuoJiaID = :HuoJiaID") : QString()));
  if (huoJiaId)
    q.bind(":HuoJiaID", *huoJiaId);
  if (!q.next())
    return {};
  return GeZiRentalHint(q.value(0).toInt(), q.value(1).toInt());
}

std::optional<ShownLease> ReadShownLease(Db &db, const QString &geZiNum) {
  Query q(db, "Select 格子号, 客户姓名, 租金, 出租时间, 到期时间, 租赁时间, 折扣, 优惠 as 优惠时间, 操作员, "
              "备注, Pwd, 序号 from V_ZuLin where State = 0 and 格子号 = :GeZi order by 序号 limit 1");
  if (!q.bind(":GeZi", geZiNum).next())
    return std::nullopt;
  ShownLease lease;
  lease.zuLinId = q.value("序号").toLongLong();
  lease.pwd = textOrEmpty(q.value("Pwd"));
  for (int i = 0; i < kShownLeaseColumns; ++i) {
    const QString caption = q.columnName(i);
    lease.lines.append({caption, leaseLineValue(caption, q.value(i))});
  }
  return lease;
}

std::optional<OwnerCard> ReadOwnerByPwd(Db &db, const QString &pwd) {
  Query q(db, "Select ID, Name, Sex, Phone, QQ, MSN, Email, BeiZhu, Pwd from KeHu where Pwd = :Pwd "
              "order by ID limit 1");
  if (!q.bind(":Pwd", pwd).next())
    return std::nullopt;
  OwnerCard owner;
  owner.id = q.value("ID").toLongLong();
  owner.name = textOrEmpty(q.value("Name"));
  owner.male = q.value("Sex").toString() == QStringLiteral("男");
  owner.phone = textOrEmpty(q.value("Phone"));
  owner.qq = textOrEmpty(q.value("QQ"));
  owner.msn = textOrEmpty(q.value("MSN"));
  owner.email = textOrEmpty(q.value("Email"));
  owner.beiZhu = textOrEmpty(q.value("BeiZhu"));
  owner.pwd = textOrEmpty(q.value("Pwd"));
  return owner;
}

bool DeleteGeZi(Db &db, qint64 geZiId) {
  Transaction work(db);
  QString num;
  {
    Query read(db, "Select Num from GeZi where ID = :ID");
    if (!read.bind(":ID", geZiId).next())
      return false;
    num = textOrEmpty(read.value("Num"));
  }
  // The state is asked again by the delete itself: another host may have
  // rented the cubby since it was read.
  Query remove(db, "Delete from GeZi where ID = :ID and State = 0");
  if (remove.bind(":ID", geZiId).exec() != 1)
    throw Refusal(kGeZiZaiZu);
  AddDeleteRecord(db, QStringLiteral("GeZi"), QString::number(geZiId));
  AddRiZhi(db, QStringLiteral("删除格子，格子号：") + num + QStringLiteral(" 操作员：") +
                   CurrentSession().userName);
  work.commit();
  return true;
}
