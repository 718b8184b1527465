// The statistics read from the sums of the lines (per owner, cubby, shop
// assistant and goods item): over any period, whichever way they take, they
// give what summing the lines gives, at the edges of months and with lines
// no operation writes; they read the sums through their indexes; and the
// program's own writes of sale lines
// (sales, returns, settling and its undo, clearing, renaming an owner or a
// cubby) leave the sums a rebuild from the lines gives.
#include "data/ShopSettings.h"
#include "settlement/PeriodSums.h"
#include "settlement/SalesStatistics.h"

#include "cubbies/Cubbies.h"
#include "cubbies/OwnerEdit.h"
#include "data/DateText.h"
#include "data/Schema.h"
#include "data/SellSums.h"
#include "data/Session.h"
#include "goods/GoodsEdit.h"
#include "settlement/SaleReturn.h"
#include "settlement/SalesCharts.h"
#include "settlement/SaveSettlement.h"
#include "settlement/SellList.h"
#include "settlement/SettlementLists.h"
#include "settlement/UndoSettlement.h"
#include "tests/data/SellSumsRows.h"
#include "tests/settlement/ReturnShop.h"
#include "tests/settlement/StatementRows.h"
#include "tests/support/QueryPlans.h"
#include "till/SaleLines.h"
#include "till/SaveSell.h"

#include <QSet>

#include <cmath>
#include <functional>
#include <random>

namespace {

using SaleSums = ReturnShop;

// What a statistic groups by: its key columns, and for each whether it
// compares without letter case (two spellings of one key are one group, and
// the sums may keep the other spelling).
struct Grouping {
  QString columns;
  QList<bool> caseless;
};
const Grouping kByKeHu{QStringLiteral("KeHu"), {true}};
const Grouping kByGeZi{QStringLiteral("GeZi"), {true}};
const Grouping kBySeller{QStringLiteral("Seller"), {false}};
const Grouping kByItem{QStringLiteral("WuPin, WuPinNum"), {false, true}};
const Grouping kByName{QStringLiteral("WuPin"), {false}};

// Each row "key|...|ShuLiang|JinE", caseless keys in lower case, figures to
// six decimals, NULL as "<null>"; sorted.
QStringList sumRows(Db &db, const Statement &statement, const Grouping &by) {
  // As the windows read: the sums brought up to date first.
  EnsureSellSums(db);
  Query query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name, value);
  const int keys = int(by.caseless.size());
  QStringList rows;
  while (query.next()) {
    QStringList cells;
    for (int i = 0; i < keys + 2; ++i) {
      const QVariant value = query.value(i);
      if (value.isNull())
        cells << "<null>";
      else if (i < keys)
        cells << (by.caseless[i] ? value.toString().toLower() : value.toString());
      else
        cells << QString::number(std::fabs(value.toDouble()) < 5e-7 ? 0.0 : value.toDouble(), 'f', 6);
    }
    rows << cells.join('|');
  }
  rows.sort();
  return rows;
}

// The sums as the definition has them: every line of the period, grouped.
Statement byLines(const TimeRange &range, const Grouping &by) {
  const Statement time = range.condition(QStringLiteral("SellDt"));
  return {"select " + by.columns + ", Sum(ShuLiang), Sum(JinE) from Sell where " + time.sql + " group by " +
              by.columns,
          time.bindings};
}

struct Line {
  QVariant sellDt, keHu, geZi, seller, wuPin, wuPinNum, shuLiang, jinE;
};

void insertLine(Db &db, const Line &line) {
  Query(db, "INSERT INTO Sell (SellDt, KeHu, GeZi, Seller, WuPin, WuPinNum, ShuLiang, JinE, JieSuan) "
            "VALUES (:SellDt, :KeHu, :GeZi, :Seller, :WuPin, :WuPinNum, :ShuLiang, :JinE, 0)")
      .bind(":SellDt", line.sellDt)
      .bind(":KeHu", line.keHu)
      .bind(":GeZi", line.geZi)
      .bind(":Seller", line.seller)
      .bind(":WuPin", line.wuPin)
      .bind(":WuPinNum", line.wuPinNum)
      .bind(":ShuLiang", line.shuLiang)
      .bind(":JinE", line.jinE)
      .exec();
}

QDateTime at(const char *text) { return FromStorageText(QString::fromLatin1(text)); }

// The way a statement of goods items sums its period.
QString wayOf(const Statement &statement) {
  if (statement.sql.contains(kSellItemSums))
    return QStringLiteral("the item sums less the lines outside");
  if (statement.sql.contains(QLatin1String(kSellYear)))
    return QStringLiteral("the year's lines in the order of the items");
  return QStringLiteral("the period's lines");
}

// The way a statement per owner, cubby or shop assistant sums its period.
QString sumsWayOf(const Statement &statement) {
  if (statement.sql.contains(kSellTotalSums))
    return QStringLiteral("the sums over all time less those after the period");
  if (statement.sql.contains(kSellYearSums))
    return QStringLiteral("the years' and the months' sums");
  if (statement.sql.contains(QLatin1String("Sums")))
    return QStringLiteral("the months' sums");
  return QStringLiteral("the period's lines");
}

TEST_F(SaleSums, SumsOfAnyPeriodAreThoseOfItsLines) {
  // Lines at the first and last second of months, in every month of the
  // periods, and of texts no sale time has: they fall in or out of a period
  // as their text compares.
  // Lines over four years, so periods take in whole years, and texts just
  // around a year's months ("2023" before "2023-01", "2024-13" after
  // "2024-12").
  now = at("2025-01-02 10:00:00");
  const char *const times[] = {"2022-03-05 08:00:00",
                               "2022-12-31 23:59:59",
                               "2023",
                               "2023-01-01 00:00:00",
                               "2023-06-30 12:00:00",
                               "2023-12-31 23:59:59",
                               "2024-01-01 00:00:00",
                               "2024-01-15 10:00:00",
                               "2024-01-31 23:59:59",
                               "2024-02-01 00:00:00",
                               "2024-02-20 00:00:00",
                               "2024-02-29 23:00:00",
                               "2024-02-29 23:30:00",
                               "2024-03-10 12:00:00",
                               "2024-03-31 23:59:59",
                               "2024-04-01 00:00:00",
                               "2024-05-06 07:00:00",
                               "2024-12-31 23:30:00",
                               "2024-13",
                               "2024-2",
                               "2025-01-01 00:00:00",
                               "2025-07-01 00:00:00",
                               "2024-02",
                               "2024-02-15",
                               "2024-03-31 23:59:59.5",
                               "2024-0",
                               "",
                               "abc"};
  const QVariant owners[] = {QStringLiteral("张三"), "ABC", "abc", QVariant()};
  const QVariant cubbies[] = {"A01", "a01", "B02", QVariant()};
  const QVariant sellers[] = {QStringLiteral("小王"), QStringLiteral("小王 "), "XIAO", "xiao", QVariant()};
  const QVariant goods[][2] = {{QStringLiteral("牙刷"), "TSY001"},
                               {QStringLiteral("牙刷"), "tsy001"},
                               {"Cup", "TSY002"},
                               {"cup", "TSY002"},
                               {QVariant(), QVariant()},
                               {QStringLiteral("牙刷"), QVariant()}};
  const QVariant figures[] = {10.1, 0.2, -3.3, QVariant(), 2};
  int n = 0;
  for (const char *time : times)
    for (int i = 0; i < 5; ++i, ++n)
      insertLine(db(), {.sellDt = QString::fromLatin1(time),
                        .keHu = owners[n % 4],
                        .geZi = cubbies[(n / 4) % 4],
                        .seller = sellers[(n / 3) % 5],
                        .wuPin = goods[n % 6][0],
                        .wuPinNum = goods[n % 6][1],
                        .shuLiang = figures[n % 5],
                        .jinE = figures[(n / 2) % 5]});
  insertLine(db(), {.keHu = QStringLiteral("张三"),
                    .geZi = "A01",
                    .seller = "xiao",
                    .wuPin = "Cup",
                    .wuPinNum = "tsy002",
                    .shuLiang = 1,
                    .jinE = 1}); // no sale time
  // An owner, an assistant and an item whose month lies outside most
  // periods that take in their sums, and those whose lines have no figures.
  insertLine(db(), {.sellDt = "2024-01-01 00:00:00",
                    .keHu = QStringLiteral("独"),
                    .geZi = "Z9",
                    .seller = QStringLiteral("独"),
                    .wuPin = QStringLiteral("独"),
                    .wuPinNum = "Z9",
                    .shuLiang = 1,
                    .jinE = 1});
  for (const char *time : {"2024-02-20 00:00:00", "2024-03-10 12:00:00"})
    insertLine(db(), {.sellDt = time,
                      .keHu = QStringLiteral("空"),
                      .geZi = "Z8",
                      .seller = QStringLiteral("空"),
                      .wuPin = QStringLiteral("空"),
                      .wuPinNum = "Z8"});

  // Ends on the edges of months and years, within months, and two within
  // one day; the sums over all time less those after the end are taken for
  // "before" an end of the last two years.
  const char *const ends[] = {
      "2022-01-01 00:00:00", "2022-12-31 23:59:59", "2023-01-01 00:00:00", "2023-12-01 00:00:00",
      "2024-01-01 00:00:00", "2024-01-15 10:00:00", "2024-01-31 23:59:59", "2024-02-01 00:00:00",
      "2024-02-20 00:00:00", "2024-02-29 23:00:00", "2024-03-31 23:59:59", "2024-04-01 00:00:00",
      "2024-05-06 06:00:00", "2024-05-06 08:00:00", "2024-12-31 23:00:00", "2025-01-01 00:00:00"};
  std::vector<TimeRange> ranges;
  for (const char *start : ends) {
    for (TimeRangeMode mode : {TimeRangeMode::Before, TimeRangeMode::After})
      for (TimeRangeBounds bounds : {TimeRangeBounds::Inclusive, TimeRangeBounds::Strict})
        ranges.push_back({.mode = mode, .start = at(start), .bounds = bounds});
    for (const char *end : ends)
      ranges.push_back({.mode = TimeRangeMode::Between, .start = at(start), .end = at(end)});
  }
  for (TimeRangeMode mode : {TimeRangeMode::Before, TimeRangeMode::After, TimeRangeMode::Between})
    ranges.push_back({.mode = mode, .start = QDateTime(), .end = at("2024-02-01 00:00:00")});
  QSet<QString> ways, sumsWays;
  for (const TimeRange &range : ranges) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                     .arg(int(range.mode))
                     .arg(int(range.bounds))
                     .arg(ToStorageText(range.start), ToStorageText(range.end))
                     .toStdString());
    const struct {
      SumsBy by;
      const Grouping &grouping;
    } columns[] = {{SumsBy::KeHu, kByKeHu}, {SumsBy::GeZi, kByGeZi}, {SumsBy::Seller, kBySeller}};
    for (const auto &c : columns) {
      const Statement sums = PeriodSumsStatement(range, c.by);
      EXPECT_EQ(sumRows(db(), sums, c.grouping), sumRows(db(), byLines(range, c.grouping), c.grouping))
          << c.grouping.columns.toStdString() << " " << sums.sql.toStdString();
      sumsWays.insert(sumsWayOf(sums));
    }
    for (ItemsBy by : {ItemsBy::Item, ItemsBy::Name}) {
      const Grouping &grouping = by == ItemsBy::Item ? kByItem : kByName;
      const QStringList lines = sumRows(db(), byLines(range, grouping), grouping);
      for (ItemsWay way : {ItemsWay::Lines, ItemsWay::YearLines, ItemsWay::SumsLessOutside}) {
        const Statement items = PeriodItemsStatement(range, by, way);
        EXPECT_EQ(sumRows(db(), items, grouping), lines) << wayOf(items).toStdString();
        ways.insert(wayOf(items));
      }
      EXPECT_EQ(sumRows(db(), PeriodItemsStatement(db(), range, by), grouping), lines) << "the way chosen";
    }
  }
  EXPECT_EQ(ways.size(), 3) << "every way taken by some period";
  EXPECT_EQ(sumsWays.size(), 4) << "every way taken by some period";

  // Without the sums the goods items are read from the lines.
  DropSellSums(db());
  const TimeRange allTime{.mode = TimeRangeMode::Before, .start = at("2024-12-31 23:00:00")};
  const Statement withoutSums = PeriodItemsStatement(db(), allTime, ItemsBy::Item);
  EXPECT_EQ(wayOf(withoutSums), "the period's lines");
  EXPECT_EQ(sumRows(db(), withoutSums, kByItem), sumRows(db(), byLines(allTime, kByItem), kByItem));
}

TEST_F(SaleSums, StatisticsOfAYearAndOfAllTimeReadTheSumsThroughTheirIndexes) {
  const TimeRange year{
      .mode = TimeRangeMode::Between, .start = at("2024-01-01 00:00:00"), .end = at("2024-12-31 23:00:00")};
  // Today's shop has sold for years: "早于" today is every line's sums less
  // those of the days after it.
  now = at("2025-01-02 10:00:00");
  const TimeRange allTime{.mode = TimeRangeMode::Before, .start = at("2025-01-02 23:00:00")};
  for (const Statement &statement : {OwnerRankingStatement(year), GeZiRankingStatement(year)}) {
    const QString plan = StatementPlan(db(), statement).join("; ");
    EXPECT_TRUE(plan.contains("SellYearSums USING COVERING INDEX IX_SellYearSums_Year (Year>? AND Year<?)"))
        << plan.toStdString();
    EXPECT_FALSE(plan.contains("SellMonthSums")) << plan.toStdString();
    EXPECT_TRUE(plan.contains("Sell USING COVERING INDEX IX_Sell_SellDt_Sums") ||
                plan.contains("Sell USING INDEX IX_Sell_SellDt"))
        << plan.toStdString();
    EXPECT_TRUE(ReadsNoLargeTableWhole(db(), statement.sql));
  }
  for (const Statement &statement : {OwnerRankingStatement(allTime), GeZiRankingStatement(allTime)}) {
    const QString plan = StatementPlan(db(), statement).join("; ");
    // The sums over all time are read whole: a row per owner and cubby.
    for (const char *step :
         {"SCAN TABLE SellTotalSums", "SellYearSums USING COVERING INDEX IX_SellYearSums_Year (Year>?)",
          "SellYearSums USING COVERING INDEX IX_SellYearSums_Year (Year=?)"})
      EXPECT_TRUE(plan.contains(step)) << step << " in " << plan.toStdString();
    EXPECT_TRUE(ReadsNoLargeTableWhole(db(), statement.sql));
  }
  const QString sellers = StatementPlan(db(), SellerStatement(year)).join("; ");
  EXPECT_TRUE(
      sellers.contains("SellSellerSums USING COVERING INDEX IX_SellSellerSums_Month (Month>? AND Month<?)"))
      << sellers.toStdString();
  EXPECT_TRUE(ReadsNoLargeTableWhole(db(), SellerStatement(year).sql));
  for (bool settled : {false, true}) {
    EXPECT_EQ(StatementPlan(db(), SettlementOwnersStatement(settled)).join("; "),
              "SCAN TABLE SellTotalSums USING COVERING INDEX IX_SellTotalSums_KeHu")
        << "every owner's rows one after the other, no sorting";
    const QString items = StatementPlan(db(), SettlementItemsStatement(settled)).join("; ");
    EXPECT_EQ(items, "SEARCH TABLE SellItemSums USING COVERING INDEX IX_SellItemSums_JieSuan (JieSuan=?)")
        << "in the order of the index, no sorting";
  }
}

// The goods items of a month are grouped from its lines; those of a year
// are read in their order from the index on the year, and those of all time
// from the item sums, less the lines after the period, both unsorted. Which
// way a period takes follows from how many lines its months have: here a
// line every day for five years.
TEST_F(SaleSums, GoodsItemsOfAYearAndOfAllTimeAreReadInTheirOrder) {
  db().exec("WITH RECURSIVE Days(Day) AS (SELECT 0 UNION ALL SELECT Day + 1 FROM Days WHERE Day < 1826) "
            "INSERT INTO Sell (SellDt, WuPin, WuPinNum, Seller, ShuLiang, JinE, JieSuan) "
            "SELECT datetime('2020-01-01 10:00:00', '+' || Day || ' days'), 'G' || (Day % 300), "
            "'N' || (Day % 300), 'S', 1, 10, Day < 1500 FROM Days");
  const TimeRange month{
      .mode = TimeRangeMode::Between, .start = at("2024-06-01 00:00:00"), .end = at("2024-06-30 23:00:00")};
  const TimeRange year{
      .mode = TimeRangeMode::Between, .start = at("2024-01-01 00:00:00"), .end = at("2024-12-31 23:00:00")};
  const TimeRange allTime{.mode = TimeRangeMode::Before, .start = at("2025-01-02 23:00:00")};
  {
    // How many lines each month has, read to choose the way: a few rows a
    // month, in the order of the index, once the changes waiting (none
    // here, one row looked at) are added.
    BringSellSumsUpToDate(db());
    StatementRecorder recorder(db());
    PeriodItemsStatement(db(), year, ItemsBy::Item);
    ASSERT_EQ(recorder.statements().size(), 2);
    EXPECT_EQ(QueryPlan(db(), recorder.statements().constFirst()), QStringList{"SCAN TABLE SellSumsChanges"});
    EXPECT_EQ(QueryPlan(db(), recorder.statements().constLast()),
              QStringList{"SCAN TABLE SellSellerSums USING COVERING INDEX IX_SellSellerSums_Month"});
  }
  for (ItemsBy by : {ItemsBy::Item, ItemsBy::Name}) {
    SCOPED_TRACE(int(by));
    const Statement ofMonth = PeriodItemsStatement(db(), month, by);
    const Statement ofYear = PeriodItemsStatement(db(), year, by);
    const Statement ofAllTime = PeriodItemsStatement(db(), allTime, by);
    const QString monthPlan = StatementPlan(db(), ofMonth).join("; ");
    EXPECT_TRUE(monthPlan.contains("Sell USING COVERING INDEX IX_Sell_SellDt_Sums (SellDt>? AND SellDt<?)"))
        << monthPlan.toStdString();
    const QString yearPlan = StatementPlan(db(), ofYear).join("; ");
    EXPECT_TRUE(yearPlan.startsWith("SEARCH TABLE Sell USING COVERING INDEX IX_Sell_Year_Items (<expr>=?)"))
        << yearPlan.toStdString();
    EXPECT_FALSE(yearPlan.contains("TEMP B-TREE")) << yearPlan.toStdString();
    const QString allTimePlan = StatementPlan(db(), ofAllTime).join("; ");
    for (const char *step : {"SCAN TABLE SellItemSums USING COVERING INDEX IX_SellItemSums_WuPin",
                             "SEARCH TABLE Sell USING COVERING INDEX IX_Sell_SellDt_Sums (SellDt>?)",
                             "USING AUTOMATIC COVERING INDEX"})
      EXPECT_TRUE(allTimePlan.contains(step)) << step << " in " << allTimePlan.toStdString();
    EXPECT_EQ(allTimePlan.count("TEMP B-TREE"), 1) << "only the lines after the period are sorted";
    for (const Statement &statement : {ofMonth, ofYear, ofAllTime})
      EXPECT_TRUE(ReadsNoLargeTableWhole(db(), statement.sql));
  }
}

// An owner may have sold for years: the settlement window reads his
// unsettled lines alone, and what he sold in all those years from his sums.
TEST_F(SaleSums, TheSettlementWindowOfAnOwnerReadsNeitherHisSettledLinesNorHisYears) {
  const QDateTime cutOff = at("2024-05-09 23:59:00");
  for (const Statement &statement : {PeriodSalesStatement(3, cutOff), PeriodStatisticsStatement(3, cutOff)}) {
    const QString plan = StatementPlan(db(), {statement.sql, statement.bindings}).join("; ");
    EXPECT_TRUE(plan.contains("IX_Sell_KeHuID_JieSuan_SellDt (KeHuID=? AND JieSuan=? AND SellDt<?)"))
        << plan.toStdString();
  }
  for (const Statement &statement : {PeriodStatisticsStatement(3, cutOff), AllTimeStatement(3)}) {
    const QString plan = StatementPlan(db(), {statement.sql, statement.bindings}).join("; ");
    EXPECT_TRUE(plan.contains("SellItemSums USING COVERING INDEX IX_SellItemSums_KeHuID (KeHuID=?"))
        << plan.toStdString();
    EXPECT_FALSE(plan.contains("IX_Sell_KeHuID_SellDt")) << plan.toStdString();
  }
}

// ------------------------------------------------------------ the program's writes

class SaleSumsWrites : public SaleSums {
protected:
  void SetUp() override {
    SaleSums::SetUp();
    ChangeSettings([&](ShopSettings &s) {
      s.ZiDongSheLing = false;
      s.HuiYuanYouHui = 0;
      s.PrintOnSell = false;
      s.UseKeXian = false;
    });
    for (int o = 0; o < 3; ++o) {
      const QString name = QStringLiteral("格主%1").arg(o);
      Query(db(), "Insert Into KeHu (Name, Pwd, QianKuan) Values (:Name, :Pwd, 0)")
          .bind(":Name", name)
          .bind(":Pwd", "P" + QString::number(o))
          .exec();
      owners.append({db().lastInsertId(), name, "P" + QString::number(o)});
      for (int g = 0; g < 3; ++g)
        Query(db(), "Insert Into WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, DanJia, ShuLiang) "
                    "Values (:WuPin, :Num, :GeZi, :KeHu, :KeHuID, :Pwd, :DanJia, 1000)")
            .bind(":WuPin", QStringLiteral("商品%1%2").arg(o).arg(g))
            .bind(":Num", QStringLiteral("N%1%2").arg(o).arg(g))
            .bind(":GeZi", QStringLiteral("C%1").arg(o))
            .bind(":KeHu", name)
            .bind(":KeHuID", owners.last().id)
            .bind(":Pwd", owners.last().pwd)
            .bind(":DanJia", 1.5 + 2.3 * g + o)
            .exec();
    }
  }

  void sell() {
    TillSale sale{.sellNum = 0, .seller = CurrentSession().userName};
    for (int i = 0, lines = pick(3) + 1; i < lines; ++i)
      ASSERT_NE(AddWuPinToSell(db(), QStringLiteral("N%1%2").arg(pick(3)).arg(pick(3)), sale),
                AddLineResult::NotFound);
    const SellDue due = PrepareCheckout(db(), sale);
    SaveSell(db(), sale, due, {.code = kZhiFuXianJin, .paid = due.total});
  }

  qint64 anyLine() { return one("Select ID From Sell Order By random() Limit 1").toLongLong(); }

  void takeBack() {
    const std::optional<TuiHuoLine> line = ReadTuiHuoLine(db(), anyLine());
    if (!line)
      return;
    const QString pieces = pick(2) ? QStringLiteral("1") : QString::number(line->shuLiang);
    SaveTuiHuo(db(), *line, {pieces, *TuiHuoRefundFor(*line, pieces), QStringLiteral("坏了")},
               FindTuiHuoGoods(db(), *line));
  }

  void settle() {
    SettlementDraft draft = QuerySettlement(db(), owners[pick(3)], now.addSecs(-60));
    if (draft.sales.isEmpty())
      return;
    draft.rate = QStringLiteral("5");
    SaveSettlement(db(), draft);
  }

  void undoSettling() {
    const qint64 newest =
        one("Select ID From JieSuanXSK Order By JieZhiDt Desc, ID Desc Limit 1").toLongLong();
    if (newest != 0)
      UndoSettlement(db(), newest);
  }

  void renumberCubby() {
    const QString from = QStringLiteral("C%1").arg(pick(3)), to = QStringLiteral("D%1").arg(pick(9));
    Transaction renumbering(db());
    RenumberGeZiCopies(db(), from, to);
    renumbering.commit();
  }

  int pick(int n) { return int(random() % n); }

  QList<GeZhu> owners;
  std::mt19937 random{2024};
};

TEST_F(SaleSumsWrites, SalesReturnsSettlingClearingAndRenamingKeepTheSumsOfTheLines) {
  now = QDateTime(QDate(2024, 1, 3), QTime(9, 0));
  for (int step = 1; step <= 80; ++step) {
    // Every step a little later, so the sales spread over months.
    now = now.addSecs(3600 * (5 + pick(60)));
    switch (pick(8)) {
    case 0:
    case 1:
    case 2:
      sell();
      break;
    case 3:
      takeBack();
      break;
    case 4:
      settle();
      break;
    case 5:
      undoSettling();
      break;
    case 6:
      ClearSellRecords(db(), {anyLine(), anyLine()});
      break;
    case 7:
      if (pick(2))
        renumberCubby();
      else
        UpdateKeHu(db(), owners[pick(3)].pwd, {.name = QStringLiteral("改名%1").arg(step), .sex = "男"});
      break;
    }
    ASSERT_EQ(SellSumsRows(db()), RebuiltSellSumsRows(db())) << "after step " << step;
  }
  EXPECT_GT(count("Sell"), 20);
  EXPECT_GT(count("JieSuanXSK"), 0);
  EXPECT_GT(count("TuiHuo"), 0);
}

// An operation that changes many lines at once (renaming an owner, a cubby
// or a goods number, settling, its undo, clearing sale records) adds their
// changes to the sums before it ends, while the operator waits for it: the
// idle upkeep, which may not stall the window, finds nothing of it.
TEST_F(SaleSumsWrites, ABulkOperationAddsItsChangesBeforeItEnds) {
  now = QDateTime(QDate(2024, 1, 3), QTime(9, 0));
  db().exec("Update WuPin Set ChengBenJia = 1, DanJia1 = 2, DanJia2 = 2, DanJia3 = 2, DanJia4 = 2, "
            "CXZheKou = 10, LeiBieID = 1, LeiBie = 'L' Where WuPinNum = 'N00'");
  const qint64 cubby = AddGeZi(db(), {.num = "C1", .huoJiaId = 1, .xingHaoId = 1, .zuJin = "10"});
  const auto waiting = [&] { return one("Select count(*) From " + kSellSumsChanges).toInt(); };
  const struct {
    const char *what;
    std::function<void()> operation;
  } operations[] = {
      {"settling",
       [&] {
         for (const GeZhu &owner : owners) {
           SettlementDraft draft = QuerySettlement(db(), owner, now.addSecs(-60));
           draft.rate = QStringLiteral("5");
           if (!draft.sales.isEmpty())
             SaveSettlement(db(), draft);
         }
       }},
      {"undoing a settlement",
       [&] { UndoSettlement(db(), one("Select max(ID) From JieSuanXSK").toLongLong()); }},
      {"renaming an owner",
       [&] { UpdateKeHu(db(), owners[0].pwd, {.name = QStringLiteral("新名"), .sex = "男"}); }},
      {"renumbering a cubby",
       [&] { UpdateGeZi(db(), cubby, {.num = "c1", .huoJiaId = 1, .xingHaoId = 1, .zuJin = "10"}); }},
      {"renaming a goods number",
       [&] {
         const qint64 goodsId = one("Select ID From WuPin Where WuPinNum = 'N00'").toLongLong();
         std::optional<WuPinRecord> goods = LoadWuPin(db(), goodsId);
         goods->input.wuPinNum = QStringLiteral("n00");
         UpdateWuPin(db(), goodsId, goods->owner, goods->input, CurrentSession().userName, now);
       }},
      {"clearing sale records",
       [&] {
         QList<qint64> ids;
         Query all(db(), "Select ID From Sell Where ID % 3 = 0");
         while (all.next())
           ids << all.value(0).toLongLong();
         ClearSellRecords(db(), ids);
       }},
  };
  for (const auto &o : operations) {
    SCOPED_TRACE(o.what);
    for (int i = 0; i < 12; ++i)
      sell();
    now = now.addSecs(3600);
    ASSERT_GT(waiting(), 0);
    o.operation();
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(SellSumsRows(db()), RebuiltSellSumsRows(db()));
  }
}

// Renaming an owner, a cubby or a goods number in another letter case alone
// renames them in every statistic and pie as in the lines: over a month, a
// year, all time (the sums of each), settled and unsettled.
TEST_F(SaleSumsWrites, ARenameInAnotherLetterCaseReachesEveryStatistic) {
  const qint64 goodsId = one("Select ID From WuPin Where WuPinNum = 'N00'").toLongLong();
  // The fields the goods editor requires.
  db().exec("Update WuPin Set ChengBenJia = 1, DanJia1 = 2, DanJia2 = 2, DanJia3 = 2, DanJia4 = 2, "
            "CXZheKou = 10, LeiBieID = 1, LeiBie = 'L' Where WuPinNum = 'N00'");
  const auto renameAll = [&](const QString &owner, const QString &cubby, const QString &num) {
    UpdateKeHu(db(), owners[0].pwd, {.name = owner, .sex = "男"});
    const QString oldCubby = one("Select GeZi From WuPin Where ID = " + QString::number(goodsId)).toString();
    Transaction renumbering(db());
    RenumberGeZiCopies(db(), oldCubby, cubby);
    renumbering.commit();
    std::optional<WuPinRecord> goods = LoadWuPin(db(), goodsId);
    ASSERT_TRUE(goods);
    goods->input.wuPinNum = num;
    ASSERT_EQ(UpdateWuPin(db(), goodsId, goods->owner, goods->input, CurrentSession().userName, now), 1);
  };
  const auto sellAt = [&](const QDateTime &at, const QString &num) {
    now = at;
    TillSale sale{.sellNum = 0, .seller = CurrentSession().userName};
    for (const QString &item : {num, QStringLiteral("N01"), QStringLiteral("N10")})
      ASSERT_NE(AddWuPinToSell(db(), item, sale), AddLineResult::NotFound) << item.toStdString();
    const SellDue due = PrepareCheckout(db(), sale);
    SaveSell(db(), sale, due, {.code = kZhiFuXianJin, .paid = due.total});
  };

  renameAll(QStringLiteral("ANNA-anna734"), QStringLiteral("QA01"), QStringLiteral("TSY54409"));
  sellAt(at("2024-01-10 10:00:00"), QStringLiteral("TSY54409"));
  sellAt(at("2024-02-10 10:00:00"), QStringLiteral("TSY54409"));
  now = at("2024-02-20 10:00:00");
  SettlementDraft draft = QuerySettlement(db(), owners[0], now.addSecs(-60));
  ASSERT_FALSE(draft.sales.isEmpty());
  draft.rate = QStringLiteral("5");
  SaveSettlement(db(), draft);
  sellAt(at("2024-03-10 10:00:00"), QStringLiteral("TSY54409"));
  renameAll(QStringLiteral("anna-anna734"), QStringLiteral("qa01"), QStringLiteral("tsy54409"));
  ASSERT_EQ(one("Select count(*) From Sell Where KeHu = 'anna-anna734' COLLATE BINARY AND "
                "GeZi = 'qa01' COLLATE BINARY")
                .toInt(),
            6);
  ASSERT_EQ(one("Select count(*) From Sell Where WuPinNum = 'tsy54409' COLLATE BINARY").toInt(), 3);

  now = at("2025-01-02 10:00:00");
  const Grouping exactKeHu{QStringLiteral("KeHu"), {false}}, exactGeZi{QStringLiteral("GeZi"), {false}},
      exactItem{QStringLiteral("WuPin, WuPinNum"), {false, false}};
  const TimeRange ranges[] = {
      {.mode = TimeRangeMode::Between, .start = at("2024-02-01 00:00:00"), .end = at("2024-02-29 23:00:00")},
      {.mode = TimeRangeMode::Between, .start = at("2024-01-01 00:00:00"), .end = at("2024-12-31 23:00:00")},
      {.mode = TimeRangeMode::After, .start = at("2023-12-01 00:00:00")},
      {.mode = TimeRangeMode::Before, .start = at("2025-01-02 23:00:00")}};
  for (const TimeRange &range : ranges) {
    SCOPED_TRACE(ToStorageText(range.start).toStdString());
    EXPECT_EQ(sumRows(db(), OwnerRankingStatement(range), exactKeHu),
              sumRows(db(), byLines(range, exactKeHu), exactKeHu));
    EXPECT_EQ(sumRows(db(), GeZiRankingStatement(range), exactGeZi),
              sumRows(db(), byLines(range, exactGeZi), exactGeZi));
    for (ItemsWay way : {ItemsWay::Lines, ItemsWay::YearLines, ItemsWay::SumsLessOutside})
      EXPECT_EQ(sumRows(db(), PeriodItemsStatement(range, ItemsBy::Item, way), exactItem),
                sumRows(db(), byLines(range, exactItem), exactItem));
    // The pie's figures come amount first.
    for (int field = 0; field < int(kPieFields.size()); ++field) {
      const QString column = QStringList{"GeZi", "WuPin", "KeHu", "Seller"}[field];
      const Statement time = range.condition(QStringLiteral("SellDt"));
      const Statement direct{"select " + column + ", Sum(JinE), Sum(ShuLiang) from Sell where " + time.sql +
                                 " group by " + column,
                             time.bindings};
      const Grouping exact{column, {false}};
      EXPECT_EQ(sumRows(db(), *PieStatement(db(), range, field), exact), sumRows(db(), direct, exact))
          << kPieFields[field].toStdString();
    }
  }
  for (bool settled : {false, true}) {
    const QString flag = settled ? QStringLiteral("1") : QStringLiteral("0");
    EXPECT_EQ(
        sumRows(db(), SettlementOwnersStatement(settled), exactKeHu),
        sumRows(db(),
                {"select KeHu, Sum(ShuLiang), Sum(JinE) from Sell where JieSuan = " + flag + " group by KeHu",
                 {}},
                exactKeHu));
    EXPECT_EQ(sumRows(db(), SettlementItemsStatement(settled), exactItem),
              sumRows(db(),
                      {"select WuPin, WuPinNum, Sum(ShuLiang), Sum(JinE) from Sell where JieSuan = " + flag +
                           " group by WuPin, WuPinNum",
                       {}},
                      exactItem));
  }
}

} // namespace
