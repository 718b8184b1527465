#include "cubbies/Renting.h"

#include "cubbies/LeaseBooking.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/SyncFlag.h"

#include <algorithm>

namespace {

[[noreturn]] void refuse(const QString &text) { throw Refusal(text); }

// The checks before a payment's transaction opens: none open already, and
// the owner still there, or his shortfall would be lost.
void checkBeforePayment(Db &db, const GeZhu &owner, bool anyRow, const QString &noRow) {
  if (db.inTransaction())
    refuse(kInTransaction);
  if (!anyRow)
    refuse(noRow);
  if (GetGeZhuPwd(db, owner.id).isEmpty())
    refuse(QStringLiteral("格主 ") + owner.name + QStringLiteral(" 已经不存在，请重新选择格主！"));
}

// The shortfall to the owner's debt and the money received booked, inside
// the caller's transaction. remark: the owner's name and the cubby numbers.
void settlePayment(Db &db, const GeZhu &owner, const LeasePayment &payment, const QStringList &nums) {
  if (payment.shortfall() > 0)
    AddGeZhuQianKuan(db, owner.id, payment.shortfall());
  const QString remark = QStringList{owner.name, nums.join(u',')}.join(u',');
  BookLeaseMoney(db, kGeZiZuJinName, payment.received(), remark, kShouRu);
}

} // namespace

// Both figures are taken at money precision first, so what is booked and
// what goes to the debt add up to the total exactly.
double LeasePayment::change() const { return RoundMoney(RoundMoney(paid) - RoundMoney(total)); }

double LeasePayment::shortfall() const { return std::max(0.0, -change()); }

double LeasePayment::received() const { return std::min(RoundMoney(paid), RoundMoney(total)); }

double LeaseTotal(const QList<double> &amounts) {
  double total = 0;
  for (double amount : amounts)
    total = RoundMoney(total + amount);
  return total;
}

void RentGeZi(Db &db, const GeZhu &owner, const QList<ZuGeZiRow> &rows, const LeasePayment &payment) {
  checkBeforePayment(db, owner, !rows.isEmpty(), QStringLiteral("请先添加租赁的格子！"));
  Transaction renting(db);
  Query lease(db, "Insert into ZuLin(KeHu, KeHuID, Pwd, Flag, UID, ZuJin, GeZi, BeginDt, EndDt, ShiJian, "
                  "BeiZhu, State, ZheKou, YouHui) Values(:KeHu, :KeHuID, :Pwd, 0, :UID, :ZuJin, :GeZi, "
                  ":BeginDt, :EndDt, :ShiJian, '', 0, :ZheKou, :YouHui)");
  // Only a free cubby is taken: one that another window rented meanwhile
  // changes no row.
  Query take(db, "Update GeZi Set State = 1, " + kResyncFlag + " where ID = :ID and State = 0");
  QStringList nums;
  for (const ZuGeZiRow &row : rows) {
    lease.bind(":KeHu", owner.name)
        .bind(":KeHuID", owner.id)
        .bind(":Pwd", owner.pwd)
        .bind(":UID", CurrentSession().userName)
        .bind(":ZuJin", RoundMoney(row.jinE))
        .bind(":GeZi", row.num)
        .bind(":BeginDt", row.beginDt)
        .bind(":EndDt", row.endDt)
        .bind(":ShiJian", row.months)
        .bind(":ZheKou", FormatMoneyStr(row.zheKou).toDouble())
        .bind(":YouHui", row.youHui.trimmed().toDouble())
        .exec();
    if (take.bind(":ID", row.geZiId).exec() != 1)
      refuse(QStringLiteral("格子 ") + row.num + QStringLiteral(" 已经出租或已删除，请重新选择格子！"));
    nums << row.num;
  }
  settlePayment(db, owner, payment, nums);
  renting.commit();
}

void RenewLeases(Db &db, const GeZhu &owner, const QList<XuZuRow> &rows, const LeasePayment &payment) {
  checkBeforePayment(db, owner, !rows.isEmpty(), QStringLiteral("请添加要续租的格子！"));
  Transaction renewal(db);
  // Old rows may lack a figure; NULL plus the renewal would lose it.
  Query renew(db, "Update ZuLin Set EndDt = :EndDt, ShiJian = ifnull(ShiJian, 0) + :ShiJian, "
                  "YouHui = ifnull(YouHui, 0) + :YouHui, ZuJin = ifnull(ZuJin, 0) + :ZuJin, " +
                      kResyncFlag + " where State = 0 and ID = :ID");
  QStringList nums;
  for (const XuZuRow &row : rows) {
    const int renewed = renew.bind(":EndDt", QDateTime(row.newEnd, QTime(0, 0)))
                            .bind(":ShiJian", row.months)
                            .bind(":YouHui", FormatMoneyStr(row.youHui).toDouble())
                            .bind(":ZuJin", RoundMoney(row.jinE))
                            .bind(":ID", row.zuLinId)
                            .exec();
    if (renewed != 1)
      refuse(QStringLiteral("格子 ") + row.num + QStringLiteral(" 的租赁已经结束，不能续租！"));
    nums << row.num;
  }
  settlePayment(db, owner, payment, nums);
  renewal.commit();
}
