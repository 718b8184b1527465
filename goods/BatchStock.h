#pragma once
// Batch stock-in and withdrawal: the operator stages goods and quantities in
// his rows of the work table ShangHuoCheHuoTemp (UID = his login name,
// as the session holds it), prints the staged list and labels, and commits the lot.
//
// The window's road:
//   StageOwnerGoods(db, keHuId, direction);   // all of an owner's goods, quantity 0
//   StageScan(db, number, direction);         // +1, or a new row of 1; false: no such goods
//   CheckStagedQuantity / CheckStagedPrice    // a grid edit, then UpdateStagedRow
//   TidyStaging(db);                          // rows of 0 or less go
//   PrintXiaoPiao(BatchListLines(db, direction)); QueueStagedLabels(db);
//   CommitStaging(db, direction);             // one transaction, or nothing
//
// Each goods item is staged once: staging an owner again skips the goods he
// already has staged, and a scan raises the item's row. Only rows with a
// quantity above 0 are committed: each changes its item's stock and writes
// its movement, so the two always agree.

#include "data/Statement.h"

#include <QString>
#include <QStringList>

class Db;

inline const QString kBatchNoSuchGoods = QStringLiteral("没有该编号的物品！");
inline const QString kBatchScanError = QStringLiteral("上货出错！");
inline const QString kBatchTooMuch = QStringLiteral("没有这么多库存，请输入正确的数量！");
inline const QString kBatchCommitQuestion = QStringLiteral("确定要提交入库？");
inline const QString kBatchUnsavedQuestion = QStringLiteral("还有未处理的数据，确定要退出？");

// The direction of a batch: "上货" (stock-in) or "撤货" (withdrawal).
bool IsWithdrawal(const QString &direction);

// The operator's staged rows, newest first.
Statement StagedRowsStatement();

// Stages every goods item of the owner with quantity 0, after removing the
// operator's rows of 0 or less; goods already staged keep their row.
void StageOwnerGoods(Db &db, qint64 keHuId, const QString &direction);

// One more piece of the goods number: its staged row is raised, or the item
// is staged with 1. False when no goods item has the number. The stock is
// not tested: a withdrawal may be staged above it.
bool StageScan(Db &db, const QString &wuPinNum, const QString &direction);

// A staged quantity typed into the grid, checked in this order: as
// CheckTypedNumber in kGoodsQuantityRange (empty, no number, negative or
// above 65535); for a withdrawal, more than the staged stock
// (kBatchTooMuch).
double CheckStagedQuantity(const QString &text, double kuCun, bool withdrawal);
// A staged price or cost typed into the grid: CheckTypedNumber in
// kGoodsPriceRange.
double CheckStagedPrice(const QString &text);

// Stores a staged row's quantity, price and cost as edited. The price and
// cost go only into the movement; the goods item keeps its own.
void UpdateStagedRow(Db &db, qint64 rowId, double shuLiang, double danJia, double chengBenJia);

// Removes the operator's rows with a quantity of 0 or less.
void TidyStaging(Db &db);
// Removes all of the operator's rows.
void ClearStaging(Db &db);
// The operator has rows with a quantity above 0.
bool HasStagedQuantities(Db &db);

// The list for the receipt printer, from the operator's staged rows in the
// grid's order: title, column heads, one line per row ("%-25s%7s" in GBK
// bytes: a longer name pushes its quantity beyond 32 columns), the total,
// the operator and the time.
QStringList BatchListLines(Db &db, const QString &direction);

// Commits the operator's rows with a quantity above 0, in one transaction:
// each moves its goods item's stock by the staged quantity (the item read
// again by its ID; a withdrawal takes at most what is in stock; the cost
// price stays) and writes its movement with the staged price and cost, all
// at one time. Then the staging is emptied. Any error rolls everything back
// and reaches the caller, and the staging stays. Returns the movements
// written.
int CommitStaging(Db &db, const QString &direction);

// Queues the labels of the operator's staged rows (price DanJia, the staged
// quantity), all or none.
void QueueStagedLabels(Db &db);
