#pragma once
// "租赁查询": the lease records by the time they started, of every cubby or
// one, narrowed on the rows loaded to ended or running leases, titled for
// print-outs and exports; and deleting an ended record.
//
// The window's road:
//   grid->setQuery(db, LeaseQueryStatement(range, geZiNum))   // geZiNum empty: every cubby
//   grid->model().setRowFilter(LeaseViewFilter(view))
//   report title LeaseQueryTitle(range, view), workbook LeaseQueryExcelTitle(range, view)
//   "删除": CheckLeaseDeletable(rows, state) -> ask kAskDeleteZuLin -> DeleteEndedLease(db, 序号)

#include "common/GridModel.h"
#include "common/TimeRange.h"
#include "data/Statement.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Db;

// The first item of the cubby box.
inline const QString kQuanBuGeZi = QStringLiteral("全部格子");

// Messages of deleting a record.
inline const QString kNoZuLinToDelete = QStringLiteral("没有可以删除的记录！");
inline const QString kZuLinStillRunning = QStringLiteral("该格子租赁还没有到期暂时不能删除！");
inline const QString kZuLinGone = QStringLiteral("该租赁记录已经不存在！");
inline const QString kAskDeleteZuLin = QStringLiteral("确定要删除该租赁记录？");
inline const QString kZuLinDeleted = QStringLiteral("该租赁记录删除完成！");
inline const QString kNoZuLinToPrint = QStringLiteral("没有记录需要打印！");

// The report of the list and its data set.
inline const QString kZuLinReport = QStringLiteral("Files/baobiao/ZuLinChaXun.fr3");
inline const QString kZuLinReportDataSet = QStringLiteral("frxDBDataset_ZuLin");
inline const QString kZuLinReportTitle = QStringLiteral("Memo19");

// The leases (V_ZuLin, every column, every state) whose start lies in the
// range (before and after take in the start time itself), of the cubby when
// one is given, newest start first.
Statement LeaseQueryStatement(const TimeRange &range, const QString &geZiNum = {});

// "查看": the states shown.
enum class LeaseView {
  All,     // "全部租赁记录"
  Ended,   // "已经到期": State 1
  Running, // "未到期": State 0
};
QList<GridRowCondition> LeaseViewFilter(LeaseView view);

// The title of print-outs and web pages: the period and " 的租赁记录",
// " 的租赁到期记录" or " 的租赁未到期记录".
QString LeaseQueryTitle(const TimeRange &range, LeaseView view);
// The workbook's title: as LeaseQueryTitle, but "早于 " + date + " 租赁记录"
// for every record before the start.
QString LeaseQueryExcelTitle(const TimeRange &range, LeaseView view);

// Every cubby number with its ID (V_GeZi 格子号 and 序号), by number.
QList<QPair<QString, qint64>> GeZiChoices(Db &db);

// Why the current row cannot be deleted: kNoZuLinToDelete without rows,
// kZuLinStillRunning for a running lease (State 0); empty when it can.
QString CheckLeaseDeletable(int rowCount, const QVariant &state);

// Deletes the ended lease record in one transaction: the row (only while it
// is ended), its ID in the deletion journal under "ZuLin" and the log line
// "删除租赁记录，操作人：" + operator + "；格主姓名：" + owner + "；格子号：" +
// cubby. A lease that runs again refuses with kZuLinStillRunning, one that
// is gone with kZuLinGone (Refusal::Kind::Changed): nothing is written. A
// database error rolls back and reaches the caller.
void DeleteEndedLease(Db &db, qint64 zuLinId, const QString &operatorName);
