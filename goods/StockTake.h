#pragma once
// Stock-take: the operator counts the goods of one owner or one cubby on his
// own worksheet (the rows of PanDianTemp whose UID is his Users.ID, as
// the session holds it) and corrects their stock to what he counted.
//
// The window's road:
//   LoadOwnerWorksheet / LoadCubbyWorksheet   // counts preset to the book quantities
//   ZeroWorksheetCounts                       // to count from zero
//   ScanStockTake(db, uid, number)            // +1, or the item added with 1
//   CheckStockTakeCount + SetWorksheetCount   // a count typed into the grid
//   ComputeYingKui                            // gain (+) or loss (−) per row
//   ApplyStockTake(db, run)                   // the stock set to the counts
//
// Applying recomputes the gains and losses first, so a count typed after the
// last computation is applied as typed. All of it commits at once, each
// differing row in a savepoint of its own: the goods item's stock becomes
// the counted quantity, a PanDianRecord row keeps the book and counted
// figures under the batch number, and the row leaves the worksheet. A row that cannot be
// applied (its goods item is gone, the database refused) is rolled back and
// stays in the worksheet; the others are applied all the same. Rows that do
// not differ need nothing and leave the worksheet too, so what stays is only
// what still has to be applied. No stock movement is written: the correction
// shows only in the records.
//
// The worksheet holds snapshots: a sale between loading and applying is
// overwritten by the counted quantity.

#include "data/Statement.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Db;

inline const QString kStockTakeNoSuchGoods = QStringLiteral("没有该编号的物品！");
inline const QString kStockTakeScanError = QStringLiteral("盘点出错！");
inline const QString kStockTakeComputeFirst = QStringLiteral("请先计算盘盈盘亏！");
inline const QString kStockTakeClearQuestion = QStringLiteral("确定要清空盘点结果？");
inline const QString kStockTakeClearError = QStringLiteral("清空出错！");
inline const QString kStockTakeDone = QStringLiteral(" 盘点完成！ ");

// The batch number of a stock-take started at the time: the date and time as
// "yyyy-M-d H:mm:ss" with every ":", "-" and " " removed (5 March 2024 at
// 9:05:07 gives "20243590507").
QString StockTakePiHao(const QDateTime &at);

// The operator's worksheet rows.
Statement WorksheetStatement(const QString &uid);

// A new worksheet of every goods item of the owner, or of the cubby: the
// operator's rows are replaced, each item counted at its book quantity.
void LoadOwnerWorksheet(Db &db, const QString &uid, qint64 keHuId);
void LoadCubbyWorksheet(Db &db, const QString &uid, const QString &geZi);

// One more piece of the goods number: its worksheet row counts one more, or
// the item (every goods item of that number) joins the worksheet with a
// count of 1 at its book quantity. False when no goods item has the number.
bool ScanStockTake(Db &db, const QString &uid, const QString &wuPinNum);

// A count typed into the grid, refused as CheckTypedNumber refuses it in
// kGoodsQuantityRange, the range of the stock it becomes: empty, not a
// number, below 0 or above 65535 (Refusal with the message); else the
// count at money precision.
double CheckStockTakeCount(const QString &text);
// Stores the counted quantity of the goods item's worksheet row.
void SetWorksheetCount(Db &db, const QString &uid, qint64 wuPinId, double count);

// Every count of the worksheet set to 0: a count from zero.
void ZeroWorksheetCounts(Db &db, const QString &uid);
// YingKui := counted − book quantity, at money precision, on every row.
void ComputeYingKui(Db &db, const QString &uid);
// Removes the operator's worksheet.
void ClearWorksheet(Db &db, const QString &uid);

// One apply of the worksheet.
struct StockTakeRun {
  QString uid;      // the session's Users.ID
  QString userName; // the session's login name, for the operation log
  QString piHao;    // the dialog's batch number
  QDateTime at;     // the time of the records and the log line
};

// A worksheet row that could not be applied.
struct StockTakeFailure {
  qint64 wuPinId = 0;
  QString wuPin;
  QString wuPinNum;
};

struct StockTakeApplied {
  int applied = 0; // records written
  QList<StockTakeFailure> failed;
};

// Applies the worksheet (see above) and logs userName + " 库存盘点，操作时间："
// + the time. Database errors of a row are caught and the row counted as
// failed; an error reading the worksheet or committing reaches the caller
// and nothing is applied.
StockTakeApplied ApplyStockTake(Db &db, const StockTakeRun &run);

// What the operator is told after an apply: " 盘点完成！ ", and the goods
// that stay in the worksheet when some could not be applied.
QStringList StockTakeDoneLines(const StockTakeApplied &applied);
