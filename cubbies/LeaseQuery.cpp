/*
 * Builds the lease list's SQL with its bindings, the grid row filter and the list titles, reads
 * the cubby choices, and checks and deletes an ended lease. The statement loads leases of every
 * state in the range, and LeaseViewFilter narrows only the loaded rows by State, so switching the
 * view needs no new query. CheckLeaseDeletable sees only the grid's current row, so
 * DeleteEndedLease checks the lease again inside its own transaction.
 */
#include "cubbies/LeaseQuery.h"

#include "common/Refusal.h"
#include "data/Db.h"
#include "data/Journals.h"

Statement LeaseQueryStatement(const TimeRange &range, const QString &geZiNum) {
  TimeRange inclusive = range;
  // The period is made inclusive whatever bounds the caller's range carries, so a start exactly on
  // a bound is listed.
  inclusive.bounds = TimeRangeBounds::Inclusive;
  const Statement period = inclusive.condition(QStringLiteral("出租时间"));
  Statement statement{QStringLiteral("select * from V_ZuLin where "), {}};
  // The cubby test goes before the period and ends with "and ". With cubby "A01" the SQL reads
  // "... where 格子号 = :GeZiNum and <period> order by 出租时间 desc"; with an empty cubby the period
  // stands alone.
  if (!geZiNum.isEmpty()) {
    statement.sql += QStringLiteral("格子号 = :GeZiNum and ");
    statement.bindings << Statement::Binding{QStringLiteral(":GeZiNum"), geZiNum};
  }
  statement.sql += period.sql + QStringLiteral(" order by 出租时间 desc");
  statement.bindings << period.bindings;
  return statement;
}

QList<GridRowCondition> LeaseViewFilter(LeaseView view) {
  switch (view) {
  case LeaseView::Ended:
    return {{QStringLiteral("State"), GridRowCondition::Op::Equal, 1}};
  case LeaseView::Running:
    return {{QStringLiteral("State"), GridRowCondition::Op::Equal, 0}};
  case LeaseView::All:
    break;
  }
  // All falls through to an empty list, which sets no row filter.
  return {};
}

QString LeaseQueryTitle(const TimeRange &range, LeaseView view) {
  static const QString endings[] = {QStringLiteral(" 的租赁记录"), QStringLiteral(" 的租赁到期记录"),
                                    QStringLiteral(" 的租赁未到期记录")};
  // The index follows the enum order: All 0, Ended 1, Running 2.
  return range.periodText() + endings[int(view)];
}

QString LeaseQueryExcelTitle(const TimeRange &range, LeaseView view) {
  if (range.mode == TimeRangeMode::Before && view == LeaseView::All)
    return range.periodText() + QStringLiteral(" 租赁记录");
  return LeaseQueryTitle(range, view);
}

QList<QPair<QString, qint64>> GeZiChoices(Db &db) {
  QList<QPair<QString, qint64>> cubbies;
  Query q(db, QStringLiteral("select 格子号, 序号 from V_GeZi order by 格子号"));
  while (q.next())
    cubbies.append({q.value(0).toString(), q.value(1).toLongLong()});
  return cubbies;
}

QString CheckLeaseDeletable(int rowCount, const QVariant &state) {
  if (rowCount <= 0)
    return kNoZuLinToDelete;
  // A null state converts to 0 and so counts as running.
  if (state.toInt() == 0)
    return kZuLinStillRunning;
  return {};
}

void DeleteEndedLease(Db &db, qint64 zuLinId, const QString &operatorName) {
  Transaction transaction(db);
  QString keHu, geZi;
  {
    // Owner and cubby are read before the delete because the log line still needs them once the
    // row is gone.
    Query lease(db, QStringLiteral("Select KeHu, GeZi from ZuLin where ID = :ID"));
    if (!lease.bind(QStringLiteral(":ID"), zuLinId).next())
      throw Refusal(kZuLinGone, {}, TiShi_IconNone, Refusal::Kind::Changed);
    keHu = lease.value(0).toString();
    geZi = lease.value(1).toString();
  }
  // The State = 1 test makes a lease that was made running again delete nothing. The refusal is
  // then thrown before commit.
  const int deleted = Query(db, QStringLiteral("Delete from ZuLin where State = 1 and ID = :ID"))
                          .bind(QStringLiteral(":ID"), zuLinId)
                          .exec();
  if (deleted != 1)
    throw Refusal(kZuLinStillRunning, {}, TiShi_IconNone, Refusal::Kind::Changed);
  AddDeleteRecord(db, QStringLiteral("ZuLin"), QString::number(zuLinId));
  AddRiZhi(db, QStringLiteral("删除租赁记录，操作人：") + operatorName + QStringLiteral("；格主姓名：") +
                   keHu + QStringLiteral("；格子号：") + geZi);
  transaction.commit();
}
