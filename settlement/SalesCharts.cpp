#include "settlement/SalesCharts.h"

#include "common/TimeRange.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/SellSums.h"
#include "settlement/PeriodSums.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The columns behind kPieFields, in its order.
const char *const kPieColumns[] = {"GeZi", "WuPin", "KeHu", "Seller"};

bool isPieField(int field) { return field >= 0 && field < int(kPieFields.size()); }

// The period's sums per value of the field's column.
Statement pieSums(Db &db, const TimeRange &range, int field) {
  switch (field) {
  case 0:
    return PeriodSumsStatement(range, SumsBy::GeZi);
  case 1:
    return PeriodItemsStatement(db, range, ItemsBy::Name);
  case 2:
    return PeriodSumsStatement(range, SumsBy::KeHu);
  default:
    return PeriodSumsStatement(range, SumsBy::Seller);
  }
}

QList<ChartPoint> rowsOf(Db &db, const Statement &statement) {
  Query query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name, value);
  QList<ChartPoint> points;
  while (query.next())
    points.append({query.value(0).toString(), query.value(1).toDouble()});
  return points;
}

// The rows of a pie's statement that have an amount, largest first (in the
// statement's order among equal ones), with the labels of only the first
// kMaxSlices of them: no more than that many reach kPieOtherShare of the
// total, and a pie of every goods item of twenty years reads hundreds of
// thousands of rows, whose names would take tens of MB.
constexpr int kMaxSlices = int(1 / kPieOtherShare) + 1;

struct PieRows {
  struct Amount {
    double value;
    int row;
  };
  std::vector<Amount> amounts;
  QHash<int, QString> labels; // row -> label, of the largest rows
};

PieRows pieRowsOf(Db &db, const Statement &statement) {
  Query query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name, value);
  PieRows rows;
  // The labelled rows so far, the one that would go last on top.
  struct Labelled {
    double value;
    int row;
    QString label;
  };
  const auto goesFirst = [](const Labelled &a, const Labelled &b) {
    return a.value > b.value || (a.value == b.value && a.row < b.row);
  };
  std::vector<Labelled> largest;
  for (int row = 0; query.next(); ++row) {
    // A slice cannot show a period whose returns outweigh its sales.
    const double value = query.value(1).toDouble();
    if (value <= 0)
      continue;
    rows.amounts.push_back({value, row});
    if (largest.size() == size_t(kMaxSlices) && !(value > largest.front().value))
      continue;
    if (largest.size() == size_t(kMaxSlices)) {
      std::pop_heap(largest.begin(), largest.end(), goesFirst);
      largest.pop_back();
    }
    largest.push_back({value, row, query.value(0).toString()});
    std::push_heap(largest.begin(), largest.end(), goesFirst);
  }
  for (Labelled &l : largest)
    rows.labels.insert(l.row, std::move(l.label));
  std::stable_sort(rows.amounts.begin(), rows.amounts.end(),
                   [](const PieRows::Amount &a, const PieRows::Amount &b) { return a.value > b.value; });
  return rows;
}

QString sliceLabel(const QString &name, double amount, double total) {
  return name + QStringLiteral("  ") + FormatMoney(amount) + QStringLiteral("元  ") +
         ChartNumber(amount / total * 100) + QStringLiteral(" %");
}

// The first day of the trend's period and the first day after it.
QPair<QDate, QDate> trendPeriod(const TrendRequest &request) {
  if (request.month == 0) {
    const QDate begin(request.year, 1, 1);
    return {begin, begin.addYears(1)};
  }
  const QDate begin(request.year, request.month, 1);
  return {begin, begin.addMonths(1)};
}

} // namespace

QString ChartNumber(double value) { return FormatMoneyAs(value, QStringLiteral("0.##")); }

std::optional<Statement> PieStatement(Db &db, const TimeRange &range, int field) {
  if (!isPieField(field))
    return std::nullopt;
  const QString column = QString::fromLatin1(kPieColumns[field]);
  const Statement sums = pieSums(db, range, field);
  return Statement{"select " + column + " as " + kPieFields[field] +
                       ", JinE as 总金额, ShuLiang as 总数量 from (" + sums.sql + ")",
                   sums.bindings};
}

PieData LoadPie(Db &db, const TimeRange &range, int field) {
  PieData pie;
  if (!isPieField(field))
    return pie;
  // Before the statement, which reads how many lines each month has.
  EnsureSellSums(db);
  const std::optional<Statement> statement = PieStatement(db, range, field);
  pie.title = range.periodText() + QStringLiteral(" ") + kPieStartTitle + QStringLiteral("（按") +
              kPieFields[field] + QStringLiteral("）");
  const PieRows rows = pieRowsOf(db, *statement);
  double total = 0;
  for (const PieRows::Amount &a : rows.amounts)
    total += a.value;
  double other = 0;
  for (const PieRows::Amount &a : rows.amounts) {
    if (a.value < total * kPieOtherShare)
      other += a.value;
    else
      pie.slices.append({sliceLabel(rows.labels.value(a.row), a.value, total), a.value});
  }
  if (other > 0)
    pie.slices.append({sliceLabel(QStringLiteral("其他"), other, total), other});
  return pie;
}

Statement SalesYearsStatement() {
  // The sale-time index gives each year's newest sale in one step, so the
  // years cost a step each, not a read of every sale. The prefix goes down
  // with every step, whatever the text holds, so the walk ends.
  return {"WITH RECURSIVE Years(Prefix) AS (SELECT substr(max(SellDt), 1, 4) FROM Sell "
          "UNION ALL SELECT (SELECT substr(max(SellDt), 1, 4) FROM Sell WHERE SellDt < Years.Prefix) "
          "FROM Years WHERE Years.Prefix IS NOT NULL) "
          "SELECT Prefix FROM Years WHERE Prefix IS NOT NULL",
          {}};
}

QList<int> SalesYears(Db &db) {
  Query query(db, SalesYearsStatement().sql);
  static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
  QList<int> years;
  while (query.next()) {
    const QString prefix = query.value(0).toString();
    if (year.match(prefix).hasMatch() && prefix.toInt() > 0)
      years << prefix.toInt();
  }
  return years;
}

Statement TrendStatement(const TrendRequest &request) {
  const auto [begin, end] = trendPeriod(request);
  const QString part = request.month == 0 ? QStringLiteral("CAST(substr(SellDt, 6, 2) AS INTEGER) as 月")
                                          : QStringLiteral("CAST(substr(SellDt, 9, 2) AS INTEGER) as 日");
  Statement statement{
      "select " + part + ", sum(JinE) as 总金额 from Sell where ",
      {{QStringLiteral(":BeginDt"), ToStorageText(begin)}, {QStringLiteral(":EndDt"), ToStorageText(end)}}};
  if (request.keHuId) {
    statement.sql += "KeHuID = :KeHuID and ";
    statement.bindings.append({QStringLiteral(":KeHuID"), *request.keHuId});
  }
  statement.sql += QStringLiteral("SellDt >= :BeginDt and SellDt < :EndDt group by 1 order by 1");
  return statement;
}

QString TrendTitle(const TrendRequest &request) {
  QString title = QString::number(request.year) + QStringLiteral("年");
  if (request.month == 0)
    title += QStringLiteral("销售趋势图");
  else
    title += QString::number(request.month) + QStringLiteral("月分销售趋势图");
  return request.keHuId ? request.keHuName + title : title;
}

TrendData LoadTrend(Db &db, const TrendRequest &request) {
  TrendData trend{TrendTitle(request), rowsOf(db, TrendStatement(request))};
  const QString unit = request.month == 0 ? QStringLiteral("月") : QStringLiteral("号");
  for (ChartPoint &bar : trend.bars)
    bar.label += unit;
  return trend;
}
