/*
 * Writes the changes to an active lease: its data, a move to another cubby, a move of goods and
 * the early end. ChangeZuQi, ChangeBox, MoveWuPinToGeZi and TuiGeZi each open a Transaction and
 * commit it last, after the log line; a Refusal thrown before then skips the commit. Updates
 * guarded by State = 0 reject a lease that has ended, or a cubby that has been rented, since it
 * was read. BookZuJinChange opens no transaction and only books.
 */
#include "cubbies/LeaseChanges.h"

#include "cubbies/LeaseBooking.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/SyncFlag.h"

#include <QList>

namespace {

// Throwing here leaves the open Transaction of the calling function uncommitted.
[[noreturn]] void refuse(const QString &text) { throw Refusal(text); }

// Cubbies are addressed by number here; kResyncFlag adds one more assignment to the SET list, as
// it does in every update of this file.
void setGeZiState(Db &db, const QString &num, int state) {
  Query(db, "Update GeZi Set State = :State, " + kResyncFlag + " where Num = :Num")
      .bind(":State", state)
      .bind(":Num", num)
      .exec();
}

// Moves every goods item of one cubby number to another (an empty number:
// into no cubby).
void moveGoodsOfGeZi(Db &db, const QString &fromNum, const QString &toNum) {
  Query(db, "Update WuPin Set GeZi = :NGeZi, " + kResyncFlag + " where GeZi = :OGeZi")
      .bind(":NGeZi", toNum)
      .bind(":OGeZi", fromNum)
      .exec();
}

// Splits on commas and skips empty parts, so "3,,4" gives 3 and 4 and an empty text gives an empty
// list; one part that is not a whole number, as in "3,x", refuses the whole list.
QList<qint64> readIdList(const QString &ids) {
  QList<qint64> list;
  for (const QString &part : ids.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = part.trimmed().toLongLong(&ok);
    if (!ok)
      refuse(QStringLiteral("物品编号有误，不能调换格子！"));
    list << id;
  }
  return list;
}

} // namespace

void ChangeZuQi(Db &db, qint64 zuLinId, const QString &num, const ZuQiChange &change) {
  Transaction changing(db);
  Query update(db, "Update ZuLin Set BeginDt = :StartDt, EndDt = :EndDt, ShiJian = :ShiJian, "
                   "YouHui = :YouHui, ZheKou = :ZheKou, ZuJin = :ZuJin, " +
                       kResyncFlag + " where State = 0 and ID = :ID");
  const int changed = update.bind(":StartDt", change.beginDt)
                          .bind(":EndDt", change.endDt)
                          .bind(":ShiJian", change.months)
                          .bind(":YouHui", change.youHui)
                          .bind(":ZheKou", FormatMoneyStr(change.zheKou).toDouble())
                          .bind(":ZuJin", RoundMoney(change.zuJin))
                          .bind(":ID", zuLinId)
                          .exec();
  // The update itself asks for State 0, so a lease that ended after the dialog read it changes no
  // row and is refused with nothing written.
  if (changed != 1)
    refuse(QStringLiteral("该租赁已经结束，不能修改！"));
  AddRiZhi(db, QStringLiteral("修改格子租赁信息，格子号：") + num);
  changing.commit();
}

void BookZuJinChange(Db &db, const QString &num, double oldZuJin, double newZuJin) {
  const double difference = RoundMoney(newZuJin - oldZuJin);
  if (difference == 0)
    return;
  const QString remark = QStringLiteral("格子号：") + num;
  // The difference is rounded first. Example: a change from 100 to 120.5 books 20.5 as income; a
  // change from 100 to 80 gives -20, booked as an expense of 20.
  if (difference > 0)
    BookLeaseMoney(db, QStringLiteral("增加租金"), difference, remark, kShouRu);
  else
    BookLeaseMoney(db, QStringLiteral("退还租金"), -difference, remark, kZhiChu);
}

QString ChangeBox(Db &db, const QString &oldNum, qint64 newGeZiId, double addZuJin) {
  Transaction moving(db);
  const QString taken = QStringLiteral("所选格子已经出租或已删除，请重新选择！");
  Query cubby(db, "Select Num from GeZi where ID = :ID");
  if (!cubby.bind(":ID", newGeZiId).next())
    refuse(taken);
  const QString newNum = cubby.value("Num").toString();

  // The old cubby is freed before the new one is taken; if a later step refuses, the uncommitted
  // transaction leaves both cubbies unchanged.
  setGeZiState(db, oldNum, 0);
  Query take(db, "Update GeZi Set State = 1, " + kResyncFlag + " where ID = :ID and State = 0");
  // Because of the State = 0 guard, a cubby rented or marked since the list was read matches no
  // row and is refused.
  if (take.bind(":ID", newGeZiId).exec() != 1)
    refuse(taken);
  const double amount = RoundMoney(addZuJin);
  // ifnull counts a lease without money as 0, so a null ZuJin plus 15 gives 15.
  Query lease(db, "Update ZuLin Set ZuJin = ifnull(ZuJin, 0) + :ZuJin, GeZi = :NGeZi, " + kResyncFlag +
                      " where GeZi = :OGeZi and State = 0");
  // Exactly one active lease must move: none, or two on the same number, is refused.
  if (lease.bind(":ZuJin", amount).bind(":NGeZi", newNum).bind(":OGeZi", oldNum).exec() != 1)
    refuse(QStringLiteral("格子 ") + oldNum + QStringLiteral(" 没有在租的租赁，不能换格子！"));
  moveGoodsOfGeZi(db, oldNum, newNum);

  const QString move = oldNum + QStringLiteral("->") + newNum;
  if (amount > 0)
    BookLeaseMoney(db, QStringLiteral("换格子"), amount, move, kShouRu);
  else if (amount < 0)
    BookLeaseMoney(db, QStringLiteral("换格子"), -amount, move, kZhiChu);
  AddRiZhi(db, move + QStringLiteral(" 换格子完成！操作员：") + CurrentSession().userName);
  moving.commit();
  return newNum;
}

int MoveWuPinToGeZi(Db &db, const QString &wuPinIds, const QString &num) {
  // The list is read before the transaction opens, so a bad list is refused with nothing written.
  const QList<qint64> ids = readIdList(wuPinIds);
  Transaction moving(db);
  Query move(db, "Update WuPin Set GeZi = :GeZi, " + kResyncFlag + " where ID = :ID");
  int moved = 0;
  // Each ID adds the rows it matched: an ID with no goods row adds 0, and an ID listed twice
  // counts twice.
  for (qint64 id : ids)
    moved += move.bind(":GeZi", num).bind(":ID", id).exec();
  AddRiZhi(db, QStringLiteral("物品:") + wuPinIds + QStringLiteral(" 调换格子成功！调换到：") + num +
                   QStringLiteral(" 操作员：") + CurrentSession().userName);
  moving.commit();
  return moved;
}

QString TuiGeZi(Db &db, qint64 zuLinId, double refund) {
  if (refund < 0)
    refuse(QStringLiteral("退还金额不能小于0！"));
  Transaction ending(db);
  Query lease(db, "Select GeZi from ZuLin where ID = :ID and State = 0");
  // Only an active lease yields its number; a lease that has already ended is refused here, before
  // its money can change again.
  if (!lease.bind(":ID", zuLinId).next())
    refuse(QStringLiteral("该格子已经退格，不能重复退格！"));
  const QString num = lease.value("GeZi").toString();
  const double amount = RoundMoney(refund);

  // The refund is taken off the lease's money, so 300 less a refund of 50 leaves 250; a null ZuJin
  // counts as 0.
  Query end(db, "Update ZuLin set State = 1, ZuJin = ifnull(ZuJin, 0) - :ZuJin, " + kResyncFlag +
                    ", BeiZhu = :BeiZhu, EndDt = :EndDt where ID = :ID and State = 0");
  end.bind(":ZuJin", amount)
      .bind(":BeiZhu", QStringLiteral("中途退格"))
      .bind(":EndDt", Now())
      .bind(":ID", zuLinId)
      .exec();
  setGeZiState(db, num, 0);
  // The empty number takes the goods out of every cubby, while their rows stay.
  moveGoodsOfGeZi(db, num, QString(""));
  if (amount > 0)
    BookLeaseMoney(db, QStringLiteral("退格子"), amount, num, kZhiChu);
  AddRiZhi(db, QStringLiteral("格子：") + num + QStringLiteral(" 退格完成！操作员：") +
                   CurrentSession().userName);
  ending.commit();
  return num;
}
