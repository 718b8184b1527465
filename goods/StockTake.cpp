/*
 * Keeps each operator's stock-take worksheet in PanDianTemp, keyed by his UID, and turns it into
 * stock corrections. Loading and scanning fill the worksheet from WuPin through one shared
 * INSERT…SELECT prefix whose last two columns each caller supplies. Counts are then typed or
 * zeroed, and ComputeYingKui sets each row's difference. ApplyStockTake reads the whole worksheet
 * into memory and hands each differing row to applyRow, which updates WuPin, writes a
 * PanDianRecord and removes the row; the rows without a difference are deleted afterwards. Every
 * worksheet query filters on the UID, so one operator's rows never touch another's.
 */
#include "goods/StockTake.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/SyncFlag.h"
#include "goods/Pricing.h"
#include "goods/TypedNumber.h"

#include <QDebug>

namespace {

// The columns a worksheet row copies from the goods item.
const QString kWorksheetInsert = QStringLiteral(
    "Insert InTo PanDianTemp(ID, UID, KeHuID, KeHu, WuPin, WuPinNum, GeZi, ShuLiang, "
    "PanDianShuLiang, YingKui) Select ID, :UID, KeHuID, KeHu, WuPin, WuPinNum, GeZi, ShuLiang, ");

// Replaces the operator's rows with every goods item matching the condition. The appended
// "ShuLiang, 0" completes the shared prefix, so the count starts at the book quantity and the
// difference at 0. The condition is one of two fixed texts from the public loaders, and only its
// value is bound. The delete and the insert commit together.
void loadWorksheet(Db &db, const QString &uid, const QString &condition, const QString &name,
                   const QVariant &value) {
  Transaction transaction(db);
  Query(db, QStringLiteral("Delete from PanDianTemp where UID = :UID")).bind(":UID", uid).exec();
  Query(db, kWorksheetInsert + QStringLiteral("ShuLiang, 0 from WuPin Where ") + condition)
      .bind(":UID", uid)
      .bind(name, value)
      .exec();
  transaction.commit();
}

// One worksheet row, with its fields in the column order readWorksheet selects. id is the goods
// item's WuPin ID, copied by the insert; it is not a worksheet key of its own.
struct WorksheetRow {
  qint64 id = 0;
  QString wuPin;
  QString wuPinNum;
  qint64 keHuId = 0;
  QString keHu;
  QString geZi;
  double shuLiang = 0;
  double panDianShuLiang = 0;
  double yingKui = 0;
};

QList<WorksheetRow> readWorksheet(Db &db, const QString &uid) {
  Query q(db, QStringLiteral("Select ID, WuPin, WuPinNum, KeHuID, KeHu, GeZi, ShuLiang, PanDianShuLiang, "
                             "YingKui from PanDianTemp where UID = :UID"));
  q.bind(":UID", uid);
  QList<WorksheetRow> rows;
  // Values are read by position, 0 to 8, into the fields in declaration order, so the select list
  // and WorksheetRow must keep the same order.
  while (q.next())
    rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                 q.value(3).toLongLong(), q.value(4).toString(), q.value(5).toString(), q.value(6).toDouble(),
                 q.value(7).toDouble(), q.value(8).toDouble()});
  return rows;
}

// Removes one row by goods ID within the operator's worksheet. applyRow calls it inside its
// savepoint, so the row leaves only together with its stock change.
void removeWorksheetRow(Db &db, const QString &uid, qint64 id) {
  Query(db, QStringLiteral("Delete from PanDianTemp where UID = :UID and ID = :ID"))
      .bind(":UID", uid)
      .bind(":ID", id)
      .exec();
}

// One differing row in a savepoint of its own; false when its goods item is
// gone or the database refused, and nothing of it stays.
bool applyRow(Db &db, const StockTakeRun &run, const WorksheetRow &row) {
  try {
    Transaction transaction(db);
    // The stock is set to the counted quantity, not to book plus difference, and the kResyncFlag
    // assignment goes along with it.
    const int changed = Query(db, "Update WuPin Set ShuLiang = :ShuLiang, " + kResyncFlag + " Where ID = :ID")
                            .bind(":ShuLiang", row.panDianShuLiang)
                            .bind(":ID", row.id)
                            .exec();
    // No row matched means the goods item was deleted after the worksheet was loaded. The function
    // returns without committing, and the caller reports the row.
    if (changed == 0)
      return false;
    // The record keeps the book quantity, the counted quantity and the difference, under the run's
    // batch number, operator and time.
    Query(db,
          QStringLiteral("Insert Into PanDianRecord(PiHao, UID, WuPinID, WuPin, WuPinNum, KeHuID, KeHu, "
                         "GeZi, ShuLiang, PanDianShuLiang, YingKui, CreateDt)values(:PiHao, :UID, :WuPinID, "
                         ":WuPin, :WuPinNum, :KeHuID, :KeHu, :GeZi, :ShuLiang, :PanDianShuLiang, :YingKui, "
                         ":CreateDt)"))
        .bind(":PiHao", run.piHao)
        .bind(":UID", run.uid)
        .bind(":WuPinID", row.id)
        .bind(":WuPin", row.wuPin)
        .bind(":WuPinNum", row.wuPinNum)
        .bind(":KeHuID", row.keHuId)
        .bind(":KeHu", row.keHu)
        .bind(":GeZi", row.geZi)
        .bind(":ShuLiang", row.shuLiang)
        .bind(":PanDianShuLiang", row.panDianShuLiang)
        .bind(":YingKui", row.yingKui)
        .bind(":CreateDt", run.at)
        .exec();
    removeWorksheetRow(db, run.uid, row.id);
    transaction.commit();
    return true;
  } catch (const DbError &error) {
    qWarning() << "stock-take: applying" << row.wuPinNum << ":" << error.what();
    return false;
  }
}

} // namespace

// Removing the three separators leaves digits only. For example, 12 November 2024 at 14:30:00
// shows as "2024-11-12 14:30:00" and becomes "20241112143000".
QString StockTakePiHao(const QDateTime &at) {
  QString text = ToDisplayDateTime(at);
  text.remove(QLatin1Char(':'));
  text.remove(QLatin1Char('-'));
  text.remove(QLatin1Char(' '));
  return text;
}

Statement WorksheetStatement(const QString &uid) {
  return {QStringLiteral("Select * from PanDianTemp where UID = :UID"), {{":UID", uid}}};
}

void LoadOwnerWorksheet(Db &db, const QString &uid, qint64 keHuId) {
  loadWorksheet(db, uid, QStringLiteral("KeHuID = :KeHuID"), QStringLiteral(":KeHuID"), keHuId);
}

void LoadCubbyWorksheet(Db &db, const QString &uid, const QString &geZi) {
  loadWorksheet(db, uid, QStringLiteral("GeZi = :GeZi"), QStringLiteral(":GeZi"), geZi);
}

// The increment comes first, so a number already on the worksheet counts one more on every row
// with that number. Only when nothing matched does the insert add the goods items of that number;
// its "1, 0" ending makes the count 1 and the difference 0.
bool ScanStockTake(Db &db, const QString &uid, const QString &wuPinNum) {
  Transaction transaction(db);
  int changed = Query(db, QStringLiteral("Update PanDianTemp Set PanDianShuLiang = PanDianShuLiang + 1 "
                                         "Where WuPinNum = :WuPinNum and UID = :UID"))
                    .bind(":WuPinNum", wuPinNum)
                    .bind(":UID", uid)
                    .exec();
  if (changed == 0)
    changed = Query(db, kWorksheetInsert + QStringLiteral("1, 0 from WuPin Where WuPinNum = :WuPinNum"))
                  .bind(":UID", uid)
                  .bind(":WuPinNum", wuPinNum)
                  .exec();
  transaction.commit();
  // False only when neither statement touched a row, that is, when no goods item has the number.
  return changed > 0;
}

// CheckTypedNumber throws its Refusal before anything is rounded; an accepted value is rounded
// with RoundMoney.
double CheckStockTakeCount(const QString &text) {
  return RoundMoney(CheckTypedNumber(text, kGoodsQuantityRange));
}

// The count is rounded again here, so a caller that skips CheckStockTakeCount still stores money
// precision. Nothing changes when the goods ID is not on this worksheet.
void SetWorksheetCount(Db &db, const QString &uid, qint64 wuPinId, double count) {
  Query(db, QStringLiteral("Update PanDianTemp Set PanDianShuLiang = :PanDianShuLiang where UID = :UID and "
                           "ID = :ID"))
      .bind(":PanDianShuLiang", RoundMoney(count))
      .bind(":UID", uid)
      .bind(":ID", wuPinId)
      .exec();
}

// The differences are left as they were; ApplyStockTake recomputes them itself.
void ZeroWorksheetCounts(Db &db, const QString &uid) {
  Query(db, QStringLiteral("Update PanDianTemp Set PanDianShuLiang = 0 where UID = :UID"))
      .bind(":UID", uid)
      .exec();
}

// A row counted at 7 with a book quantity of 10 gets −3, a loss; counted at 12, it gets +2.
void ComputeYingKui(Db &db, const QString &uid) {
  // Each gain or loss is rounded as money is, so a difference never carries
  // binary noise into the records; a missing quantity counts as nothing.
  Query(db, QStringLiteral("Update PanDianTemp Set YingKui = RoundMoney(ifnull(PanDianShuLiang, 0) - "
                           "ifnull(ShuLiang, 0)) where UID = :UID"))
      .bind(":UID", uid)
      .exec();
}

// The same delete that loadWorksheet starts with, without a reload.
void ClearWorksheet(Db &db, const QString &uid) {
  Query(db, QStringLiteral("Delete From PanDianTemp where UID = :UID")).bind(":UID", uid).exec();
}

StockTakeApplied ApplyStockTake(Db &db, const StockTakeRun &run) {
  // One commit for the whole count; a row the database refuses rolls back
  // alone and stays in the worksheet.
  Transaction transaction(db);
  ComputeYingKui(db, run.uid);
  StockTakeApplied result;
  // The worksheet is read completely into a list before any row is applied, so applyRow's deletes
  // never run under an open read of the same rows.
  for (const WorksheetRow &row : readWorksheet(db, run.uid)) {
    // A zero difference needs no stock change and no record; such rows are deleted in the tidying
    // below.
    if (row.yingKui == 0)
      continue;
    if (applyRow(db, run, row))
      ++result.applied;
    else
      result.failed.append({row.id, row.wuPin, row.wuPinNum});
  }
  // The tidying has its own savepoint, and its errors are only logged, so they never undo rows
  // already applied. Failed rows keep a nonzero YingKui and survive the delete.
  try {
    Transaction tidying(db);
    Query(db, QStringLiteral("Delete from PanDianTemp where UID = :UID and YingKui = 0"))
        .bind(":UID", run.uid)
        .exec();
    AddRiZhi(db, run.userName + QStringLiteral(" 库存盘点，操作时间：") + ToDisplayDateTime(run.at));
    tidying.commit();
  } catch (const DbError &error) {
    // The corrections matter; the tidying and the log line can wait.
    qWarning() << "stock-take: after applying:" << error.what();
  }
  // An error thrown before this point, in recomputing or reading, leaves without this commit and
  // reaches the caller.
  transaction.commit();
  return result;
}

// The done line always comes first. The heading and one "name（number）" line per failed row follow
// only when some rows failed.
QStringList StockTakeDoneLines(const StockTakeApplied &applied) {
  QStringList lines{kStockTakeDone};
  if (applied.failed.isEmpty())
    return lines;
  lines << QStringLiteral("以下物品未能修改库存，仍留在盘点表中：");
  for (const StockTakeFailure &failure : applied.failed)
    lines << failure.wuPin + QStringLiteral("（") + failure.wuPinNum + QStringLiteral("）");
  return lines;
}
