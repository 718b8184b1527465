/*
 * Keeps each operator's batch in the work table ShangHuoCheHuoTemp, with every statement filtered
 * by the session's user name so operators never touch each other's rows. Rows are copied from
 * WuPin by kStageColumns, which puts the item's current stock into KuCun and the bound amount into
 * ShuLiang. Scans raise rows, grid edits overwrite them, and the list, labels and commit then read
 * them back. StageOwnerGoods, StageScan, QueueStagedLabels and CommitStaging open their own
 * Transaction. UpdateStagedRow, TidyStaging and ClearStaging run in whatever transaction the
 * caller holds.
 */
#include "goods/BatchStock.h"

#include "common/Gbk.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "devices/ReceiptLines.h"
#include "goods/StockChange.h"
#include "goods/TypedNumber.h"
#include "reports/Labels.h"

namespace {

// The columns a staged row copies from its goods item.
const QString kStageColumns = QStringLiteral(
    "Insert Into ShangHuoCheHuoTemp(KeHuID, KeHu, WuPin, WuPinNum, GeZi, KuCun, ShuLiang, Operate, Pwd, "
    "WuPinID, DanJia, ChengBenJia, UID) Select KeHuID, KeHu, WuPin, WuPinNum, GeZi, ShuLiang, :ShuLiang, "
    ":Operate, Pwd, ID, DanJia, ChengBenJia, :UID from WuPin ");

// Newest OperateDt first, then the higher ID, then the larger quantity. StagedRowsStatement,
// BatchListLines, CommitStaging and QueueStagedLabels all append it, so they walk the rows in one
// order.
const QString kStagedOrder = QStringLiteral(" Order By OperateDt desc, ID desc, ShuLiang Desc");

// A quantity as the list prints it: the stored number without binary noise.
QString quantityText(double value) { return QString::number(value, 'g', 12); }

} // namespace

// Only the exact text "撤货" is a withdrawal. Any other direction, including an empty one, stocks in
// when CommitStaging picks its StockDirection.
bool IsWithdrawal(const QString &direction) { return direction == QStringLiteral("撤货"); }

Statement StagedRowsStatement() {
  // The user name is bound when the statement is built, not when it runs.
  return {QStringLiteral("Select * from ShangHuoCheHuoTemp where UID = :UID") + kStagedOrder,
          {{QStringLiteral(":UID"), CurrentSession().userName}}};
}

// Tidying first deletes the operator's rows at 0 or less, so those goods are copied again with a
// fresh KuCun. Rows above 0 survive, and the not-exists test on WuPinID then keeps those goods
// from being copied a second time.
void StageOwnerGoods(Db &db, qint64 keHuId, const QString &direction) {
  Transaction transaction(db);
  TidyStaging(db);
  Query(db,
        kStageColumns + QStringLiteral("Where KeHuID = :KeHuID and not exists (Select 1 from "
                                       "ShangHuoCheHuoTemp t where t.UID = :UID and t.WuPinID = WuPin.ID)"))
      .bind(":ShuLiang", 0)
      .bind(":Operate", direction)
      .bind(":UID", CurrentSession().userName)
      .bind(":KeHuID", keHuId)
      .exec();
  transaction.commit();
}

bool StageScan(Db &db, const QString &wuPinNum, const QString &direction) {
  Transaction transaction(db);
  // The result is the count of raised rows. If several staged rows share the number, each one is
  // raised.
  const int raised = Query(db, QStringLiteral("Update ShangHuoCheHuoTemp Set ShuLiang = ShuLiang + 1 "
                                              "Where WuPinNum = :WuPinNum and UID = :UID"))
                         .bind(":WuPinNum", wuPinNum)
                         .bind(":UID", CurrentSession().userName)
                         .exec();
  if (raised == 0) {
    // Copies every WuPin row with this number at quantity 1, so two items sharing a number give
    // two rows.
    const int staged = Query(db, kStageColumns + QStringLiteral("Where WuPinNum = :WuPinNum"))
                           .bind(":ShuLiang", 1)
                           .bind(":Operate", direction)
                           .bind(":UID", CurrentSession().userName)
                           .bind(":WuPinNum", wuPinNum)
                           .exec();
    // No goods item has the number, so the function returns without committing.
    if (staged == 0)
      return false;
  }
  transaction.commit();
  return true;
}

double CheckStagedQuantity(const QString &text, double kuCun, bool withdrawal) {
  // The range check comes first, so a text that is not a number is refused before the stock test.
  // Example: with kuCun 3 on a withdrawal, 3 passes and 5 raises kBatchTooMuch; a stock-in is
  // never compared.
  const double quantity = CheckTypedNumber(text, kGoodsQuantityRange);
  if (withdrawal && quantity > kuCun)
    throw Refusal(kBatchTooMuch, {}, TiShi_IconError);
  return quantity;
}

double CheckStagedPrice(const QString &text) { return CheckTypedNumber(text, kGoodsPriceRange); }

void UpdateStagedRow(Db &db, qint64 rowId, double shuLiang, double danJia, double chengBenJia) {
  // Matching on UID as well as ID means an ID from another operator's rows changes nothing. The
  // count of changed rows is not checked.
  Query(db, QStringLiteral("Update ShangHuoCheHuoTemp Set ShuLiang = :ShuLiang, DanJia = :DanJia, "
                           "ChengBenJia = :ChengBenJia Where ID = :ID and UID = :UID"))
      .bind(":ShuLiang", shuLiang)
      .bind(":DanJia", danJia)
      .bind(":ChengBenJia", chengBenJia)
      .bind(":ID", rowId)
      .bind(":UID", CurrentSession().userName)
      .exec();
}

void TidyStaging(Db &db) {
  Query(db, QStringLiteral("Delete From ShangHuoCheHuoTemp Where ShuLiang <= 0 and UID = :UID"))
      .bind(":UID", CurrentSession().userName)
      .exec();
}

void ClearStaging(Db &db) {
  Query(db, QStringLiteral("Delete from ShangHuoCheHuoTemp where UID = :UID"))
      .bind(":UID", CurrentSession().userName)
      .exec();
}

bool HasStagedQuantities(Db &db) {
  // Rows at 0 do not count, so staging an owner's goods without raising any quantity leaves
  // nothing unsaved.
  Query q(db, QStringLiteral("Select 1 from ShangHuoCheHuoTemp where UID = :UID and ShuLiang > 0 LIMIT 1"));
  q.bind(":UID", CurrentSession().userName);
  return q.next();
}

QStringList BatchListLines(Db &db, const QString &direction) {
  QStringList lines{QStringLiteral("本次") + direction + QStringLiteral(" 数据打印"),
                    QStringLiteral("商品名称                    数量"), XiaoPiaoRule(QLatin1Char('='))};
  // This query has no ShuLiang filter, so rows at 0 are printed, although CommitStaging skips
  // them.
  Query q(db,
          QStringLiteral("Select WuPin, ShuLiang from ShangHuoCheHuoTemp where UID = :UID") + kStagedOrder);
  q.bind(":UID", CurrentSession().userName);
  double total = 0;
  while (q.next()) {
    const double shuLiang = q.value(1).toDouble();
    // quantityText keeps 12 significant digits, so 2.0000000000000004 prints as "2". The quantity
    // is right-aligned in 7 columns after the 25-column name.
    lines << GbkPadRight(q.value(0).toString(), 25) + GbkPadLeft(quantityText(shuLiang), 7);
    total += shuLiang;
  }
  // The total sums every printed row as a double. Example: rows of 2 and 1.5 give
  // FormatMoney(3.5).
  lines << XiaoPiaoRule(QLatin1Char('='))
        << QStringLiteral("本次累计") + direction + QStringLiteral("数量：") + FormatMoney(total)
        << XiaoPiaoOperatorLine(CurrentSession().userName)
        << QStringLiteral("操作时间：") + ToDisplayDateTime(Now());
  return lines;
}

int CommitStaging(Db &db, const QString &direction) {
  struct StagedRow {
    qint64 wuPinId;
    double shuLiang, danJia, chengBenJia;
  };
  // Only the withdrawal word gives CheHuo; every other direction is ShangHuo.
  const StockDirection way = IsWithdrawal(direction) ? StockDirection::CheHuo : StockDirection::ShangHuo;
  // One timestamp is read before the loop, so every movement of the batch carries the same
  // OperateDt.
  const QDateTime operateDt = Now();
  Transaction transaction(db);
  QList<StagedRow> rows;
  // Every row is read into the list before any stock change writes, so the select is finished
  // first.
  Query q(db, QStringLiteral("Select WuPinID, ShuLiang, DanJia, ChengBenJia from ShangHuoCheHuoTemp "
                             "where UID = :UID and ShuLiang > 0") +
                  kStagedOrder);
  q.bind(":UID", CurrentSession().userName);
  while (q.next())
    rows.append(
        {q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
  int written = 0;
  for (const StagedRow &row : rows) {
    // The batch's price and cost go into the movement only; the item keeps
    // its own cost.
    const StockChange change{.wuPinID = row.wuPinId,
                             .direction = way,
                             .quantity = row.shuLiang,
                             .chengBenJia = std::nullopt,
                             .rowDanJia = row.danJia,
                             .rowChengBenJia = row.chengBenJia,
                             .uid = CurrentSession().userName,
                             .operateDt = operateDt};
    // A false return from ApplyStockChange is not counted in written. That row is still emptied by
    // ClearStaging below.
    if (ApplyStockChange(db, change))
      ++written;
  }
  // Removes all the operator's rows, including those at 0, inside the same transaction as the
  // stock changes.
  ClearStaging(db);
  transaction.commit();
  return written;
}

void QueueStagedLabels(Db &db) {
  Transaction transaction(db);
  Query q(db, QStringLiteral("Select WuPin, DanJia, WuPinNum, GeZi, ShuLiang from ShangHuoCheHuoTemp "
                             "where UID = :UID") +
                  kStagedOrder);
  q.bind(":UID", CurrentSession().userName);
  // One label entry per staged row, at 0 included. The price goes in as the text of DanJia, and
  // the entry is filed under the user ID rather than the name.
  while (q.next())
    AddTiaoMa(db, CurrentSession().userId,
              {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()},
              q.value(4).toDouble());
  transaction.commit();
}
