#pragma once
// An owner's goods from his workbook: the new goods of the sheet "新物品" and
// the stock-ins and withdrawals of the sheet "上货撤货" are staged for the
// operator (WuPinTemp, ShangHuoCheHuoTemp, rows of his login name), reviewed
// in the import window, and then imported in three parts, each in one
// transaction of its own.
//
// The window's road:
//   ClearGoodsStaging(db, uid);
//   marks = StageOwnerGoods(db, XlsxReader(path, {kNewGoodsSheet, kMovementsSheet}), owner, uid,
//                           progress);                         // then the marks into the workbook
//   lists: StagedNewGoodsSql(), StagedMovementsSql() with :UID and :Operate
//   ImportStagedNewGoods(db, owner, bianMaMode, uid, labelsFor, progress); // throws Refusal
//   ImportStagedMovements(db, owner, uid, kShangHuo, labelsFor, progress);
//   ImportStagedMovements(db, owner, uid, kCheHuo, {}, progress);
//
// The imports run on a worker, which reads no session: the operator comes
// as arguments, his login name (uid: the staged rows, the movement records)
// and, where labels are wanted, his Users.ID (labelsFor: whose label queue
// gets them; empty for no labels).
//
// A part that fails rolls back as a whole, the labels it queued included,
// and keeps its staged rows; a part that commits removes its staged rows, so
// a second "导入系统" after a failure imports only what is left.

#include "common/Refusal.h"
#include "goods/NewGoods.h"
#include "goods/StockChange.h"
#include "workbooks/WorkbookImport.h"
#include "workbooks/WorkbookMarks.h"

#include <QList>
#include <QString>

class Db;
class XlsxReader;

inline const QString kNewGoodsSheet = QStringLiteral("新物品");
inline const QString kMovementsSheet = QStringLiteral("上货撤货");

// Removes the operator's staged rows.
void ClearGoodsStaging(Db &db, const QString &uid);

// Stages the rows of both sheets and returns each row's result mark: new
// goods in column 9, movements in column 10. Every amount and quantity is
// checked against its column's range (quantities and prices 0 to 65535, an
// empty cost 0) and staged at money precision. A row is marked failed and
// not staged when a cell cannot be read or stored (an empty, non-numeric or
// out-of-range price or quantity, a goods ID that is no number, a category
// that is not an item of an existing category), when its operation is
// neither "上货" nor "撤货" (trimmed), when its goods ID is not one of the
// owner's goods, or when it withdraws more than the item's stock less the
// withdrawals already staged for it. A movement of quantity 0 or none is
// skipped without a mark. A sheet's data ends at the first row whose first
// cell is empty and readable. A sheet the workbook lacks stages nothing.
// One transaction; database errors reach the caller and stage nothing.
// With progress, it reports the rows done of the sheets' rows and throws
// WorkbookImportCancelled, staging nothing, once the operator cancels.
QList<WorkbookRowMark> StageOwnerGoods(Db &db, const XlsxReader &workbook, const ImportOwner &owner,
                                       const QString &uid, const WorkbookImportProgress &progress = {});

// The statements of the three lists (":UID"; the movements also ":Operate").
QString StagedNewGoodsSql();
QString StagedMovementsSql();

void DeleteStagedNewGoods(Db &db, qint64 id);
void DeleteStagedMovement(Db &db, qint64 id);

// The two imports below take, last, the progress of a part run off the
// window thread: the rows done of the part's rows are reported, and once the
// operator cancels WorkbookImportCancelled is thrown and nothing of the part
// is imported; its staged rows stay.

// Imports the staged new goods: each becomes a goods item of the owner with
// its first stock-in, numbered by the row or by a newly drawn number (whose
// counter is then advanced); labels queued in labelsFor's queue unless it is
// empty. Returns the goods
// imported. Throws Refusal, its text naming the goods, for a name over 50 characters, a
// quantity, price or cost outside 0 to 65535, or a number that cannot be
// drawn; DbError for the database. Either way nothing of the part stays.
// The goods search's pieces of the goods imported are cut at the end, all at
// once (GoodsGramsBulkAdd), not one goods item at a time.
int ImportStagedNewGoods(Db &db, const ImportOwner &owner, int bianMaMode, const QString &uid,
                         const QString &labelsFor, const WorkbookImportProgress &progress = {});

// Applies the staged stock-ins (kShangHuo) or withdrawals (kCheHuo) to the
// owner's goods, each with its movement record; a goods ID that is not one of
// this owner's goods changes nothing, and is neither counted nor labelled.
// Labels of the stock-ins applied are queued in labelsFor's queue unless it
// is empty. Returns the rows
// applied. Throws Refusal, its text naming the goods, for a quantity outside 0 to 65535 or a
// price or cost outside 0 to 65535, and for a withdrawal beyond the item's
// stock as it is now ("茶杯 没有这么多库存，请输入正确的数量！"); DbError for
// the database; nothing stays then.
int ImportStagedMovements(Db &db, const ImportOwner &owner, const QString &uid, const QString &operate,
                          const QString &labelsFor, const WorkbookImportProgress &progress = {});
