/*
 * Builds the statements and choices of the stock movement records window. The period query's
 * conditions are shared by the record list and the per-goods statistics. The keyword search looks
 * through six text columns instead. The view filter and the title both depend on whether all
 * movements, stock-ins only or withdrawals only are shown. The owner and cubby lists fill the
 * window's filters, and QueueMovementLabels queues labels for the stock-ins listed.
 */
#include "goods/StockMovements.h"

#include "data/Db.h"
#include "data/LikePattern.h"
#include "data/Session.h"
#include "reports/Labels.h"

namespace {

// The conditions of the period query, joined with "and".
Statement conditions(const MovementQuery &query) {
  // The range is copied, so forcing Strict bounds leaves the caller's query unchanged.
  TimeRange range = query.range;
  range.bounds = TimeRangeBounds::Strict;
  const Statement time = range.condition(QStringLiteral("OperateDt"));
  Statement where{QStringLiteral(" where ") + time.sql, time.bindings};
  // The owner and cubby filters are added only when set; an empty cubby means every cubby.
  if (query.keHuId) {
    where.sql += QStringLiteral(" and KeHuID = :KeHuID");
    where.bindings.append({QStringLiteral(":KeHuID"), *query.keHuId});
  }
  if (!query.geZi.isEmpty()) {
    where.sql += QStringLiteral(" and GeZi = :GeZi");
    where.bindings.append({QStringLiteral(":GeZi"), query.geZi});
  }
  return where;
}

} // namespace

Statement MovementRecordsStatement(const MovementQuery &query) {
  Statement statement = conditions(query);
  statement.sql = QStringLiteral("Select * From ShangHuoCheHuo") + statement.sql +
                  QStringLiteral(" order by OperateDt desc");
  return statement;
}

Statement MovementStatisticsStatement(const MovementQuery &query) {
  Statement statement = conditions(query);
  // Withdrawals are stored negative, so the sum is the net movement: +10 and −3 give 7.
  statement.sql =
      QStringLiteral("Select KeHu, WuPin, WuPinNum, sum(ShuLiang) as ShuLiang From ShangHuoCheHuo") +
      statement.sql + QStringLiteral(" Group By KeHu, WuPinNum, WuPin");
  return statement;
}

Statement MovementKeywordStatement(const QString &keyword) {
  // The one bound :Key pattern is tested against all six columns, with '!' declared as the escape
  // character.
  return {QStringLiteral("Select * From ShangHuoCheHuo where KeHu LIKE :Key ESCAPE '!' "
                         "or WuPin LIKE :Key ESCAPE '!' or WuPinNum LIKE :Key ESCAPE '!' "
                         "or GeZi LIKE :Key ESCAPE '!' or UID LIKE :Key ESCAPE '!' "
                         "or Operate LIKE :Key ESCAPE '!' order by OperateDt desc"),
          {{QStringLiteral(":Key"), ContainsPattern(keyword)}}};
}

QList<GridRowCondition> MovementViewFilter(MovementView view) {
  switch (view) {
  case MovementView::ShangHuo:
    return {{QStringLiteral("Operate"), GridRowCondition::Op::Equal, kShangHuo}};
  case MovementView::CheHuo:
    return {{QStringLiteral("Operate"), GridRowCondition::Op::Equal, kCheHuo}};
  case MovementView::All:
    break;
  }
  // The All view filters no rows.
  return {};
}

QString MovementTitle(const TimeRange &range, MovementView view) {
  static const QString endings[] = {QStringLiteral(" 的上货撤货记录"), QStringLiteral(" 的上货记录"),
                                    QStringLiteral(" 的撤货记录")};
  // The endings are indexed by the view's integer value, so their order follows MovementView's.
  return range.periodText() + endings[int(view)];
}

QList<QPair<QString, qint64>> OwnerChoices(Db &db) {
  QList<QPair<QString, qint64>> owners;
  Query q(db, QStringLiteral("Select Name, ID from KeHu Order By Name"));
  while (q.next())
    owners.append({q.value(0).toString(), q.value(1).toLongLong()});
  return owners;
}

QStringList CubbyChoices(Db &db) {
  QStringList cubbies;
  Query q(db, QStringLiteral("Select Num from GeZi Order By Num"));
  while (q.next())
    cubbies.append(q.value(0).toString());
  return cubbies;
}

int QueueMovementLabels(Db &db, const QList<MovedGoods> &rows) {
  Transaction transaction(db);
  int queued = 0;
  for (const MovedGoods &row : rows) {
    // Withdrawals get no labels; the count returned is of rows queued, not pieces.
    if (row.operate == kCheHuo)
      continue;
    AddTiaoMa(db, CurrentSession().userId,
              {row.name, QString::number(row.price, 'g', 15), row.number, row.cubby}, row.quantity);
    ++queued;
  }
  transaction.commit();
  return queued;
}
