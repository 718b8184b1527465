/*
 * Keeps the rent each settlement withheld in table WithheldRent. A row is written when the
 * settlement is saved, read back when it is undone, and deleted with it. A settlement without a
 * row falls back to its tagged "租金欠款" booking in ZhangWu.
 */
#include "settlement/WithheldRent.h"

#include "data/AmountCheck.h"
#include "data/Db.h"
#include "settlement/SaveSettlement.h"

namespace {

// The newest "租金欠款" booking whose remark ends in the settlement's tag.
double taggedBooking(Db &db, qint64 settlementId) {
  // Sorting by descending ID with limit 1 picks the newest match. The leading "%" makes the tag
  // match only at the end of the remark.
  Query booking(db,
                "Select JinE from ZhangWu where Name = :Name and BeiZhu like :Tag order by ID desc limit 1");
  booking.bind(":Name", kZuJinQianKuan).bind(":Tag", QStringLiteral("%") + OldWithheldDebtTag(settlementId));
  // No booking reads as 0, the same as a settlement that withheld nothing.
  return booking.next() ? booking.value(0).toDouble() : 0;
}

} // namespace

void RecordWithheldRent(Db &db, qint64 settlementId, double qianKuan) {
  Query(db, "Insert Into WithheldRent(JieSuanID, QianKuan) values(:JieSuanID, :QianKuan)")
      .bind(":JieSuanID", settlementId)
      .bind(":QianKuan", qianKuan)
      .exec();
}

std::optional<double> WithheldRentOf(Db &db, qint64 settlementId) {
  double amount = 0;
  {
    Query recorded(db, "Select QianKuan from WithheldRent where JieSuanID = :JieSuanID");
    amount = recorded.bind(":JieSuanID", settlementId).next() ? recorded.value(0).toDouble()
                                                              : taggedBooking(db, settlementId);
  }
  return CheckedAmount(amount, kMoneyRange);
}

void ForgetWithheldRent(Db &db, qint64 settlementId) {
  Query(db, "Delete from WithheldRent where JieSuanID = :JieSuanID").bind(":JieSuanID", settlementId).exec();
}

QString OldWithheldDebtTag(qint64 settlementId) {
  // For ID 42 this is "，结算编号：42". Because the tag starts with the full-width comma and colon, a
  // remark ending in "：142" does not match it.
  return QStringLiteral("，结算编号：") + QString::number(settlementId);
}
