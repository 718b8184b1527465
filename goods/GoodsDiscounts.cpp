/*
 * Parses a typed discount and applies it to goods rows: to the retail price DanJia of a whole
 * cubby or of a list of IDs, or to the promotion columns CXZheKou and CXEndDt of a list of IDs.
 * Each writer opens a Transaction, runs its update, adds a log line with AddRiZhi and commits, so
 * the change and its log line land together. The ID-list writers prepare one Query and run it once
 * per ID, summing the row counts that exec reports.
 */
#include "goods/GoodsDiscounts.h"

#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/Session.h"
#include "data/SyncFlag.h"
#include "goods/Pricing.h"

namespace {

// The operator's log line of a goods list statement.
QString chosenGoodsLog(const QString &what, const QString &ownerName, const ZheKou &zheKou) {
  return what + QStringLiteral("，格主：") + ownerName + QStringLiteral(", 操作人：") +
         CurrentSession().userName + QStringLiteral(", 折扣：") + zheKou.text;
}

} // namespace

std::optional<ZheKou> ZheKouOf(const QString &typed) {
  const QString text = typed.trimmed();
  // The trimmed text is both checked and kept, so the log quotes exactly what passed the check: "
  // 8.8 " gives value 8.8 and text "8.8".
  const std::optional<double> value = CheckedAmount(text, kZheKouRange);
  if (!value)
    return std::nullopt;
  return ZheKou{*value, text};
}

int DiscountCubbyGoods(Db &db, const QString &geZi, const ZheKou &zheKou) {
  Transaction transaction(db);
  // The new price is computed and rounded inside the statement (25 at 8.8 gives 22), and
  // kResyncFlag marks each changed row.
  const int changed = Query(db, "Update WuPin Set " + kResyncFlag +
                                    ", DanJia = RoundMoney(DanJia * :ZheKou / 10) Where GeZi = :GeZi")
                          .bind(":ZheKou", zheKou.value)
                          .bind(":GeZi", geZi)
                          .exec();
  // Unlike the ID-list writers, this log line is written even when no goods item was in the cubby.
  AddRiZhi(db, QStringLiteral("商品批量打折，格子号：") + geZi + QStringLiteral("， 折扣：") + zheKou.text +
                   QStringLiteral("， 操作人：") + CurrentSession().userName);
  transaction.commit();
  return changed;
}

QString CubbyDiscountDone(int changed) {
  return QStringLiteral("折扣修改成功，受影响的物品数量为：") + QString::number(changed) +
         QStringLiteral("      ");
}

int DiscountChosenGoods(Db &db, const QList<qint64> &ids, const ZheKou &zheKou, const QString &ownerName) {
  Transaction transaction(db);
  Query update(db, "Update WuPin Set " + kResyncFlag +
                       ", DanJia = RoundMoney(DanJia * :ZheKou / 10) Where ID = :ID");
  int changed = 0;
  // Each ID adds the row count of its exec, so an ID that no longer exists adds 0.
  for (qint64 id : ids)
    changed += update.bind(":ZheKou", zheKou.value).bind(":ID", id).exec();
  // With nothing changed there is no log line, and the 0 tells the caller to show its "choose
  // goods" message.
  if (changed > 0)
    AddRiZhi(db, chosenGoodsLog(QStringLiteral("批量打折完成"), ownerName, zheKou));
  transaction.commit();
  return changed;
}

int SetChosenPromotion(Db &db, const QList<qint64> &ids, const ZheKou &zheKou, const QDateTime &end,
                       const QString &ownerName) {
  Transaction transaction(db);
  Query update(db, "Update WuPin Set " + kResyncFlag +
                       ", CXZheKou = :CXZheKou, CXEndDt = :CXEndDt Where ID = :ID");
  int changed = 0;
  for (qint64 id : ids)
    changed +=
        update.bind(":CXZheKou", RoundMoney(zheKou.value)).bind(":CXEndDt", end).bind(":ID", id).exec();
  if (changed > 0)
    AddRiZhi(db, chosenGoodsLog(QStringLiteral("设置促销折扣"), ownerName, zheKou));
  transaction.commit();
  return changed;
}

// At 15:20 on any day this gives 23:59 of the day before.
QDateTime PromotionPickerStart() { return QDateTime(Now().date(), QTime(0, 0)).addSecs(-60); }
