// The statistics per owner and cubby read from the month sums: over any
// period they give what summing the lines gives, at the edges of months and
// with lines no operation writes; and the program's own writes of sale lines
// (sales, returns, settling and its undo, clearing, renaming an owner or a
// cubby) leave the sums a rebuild from the lines gives.
#include "settlement/PeriodSums.h"
#include "settlement/SalesStatistics.h"

#include "cubbies/Cubbies.h"
#include "cubbies/OwnerEdit.h"
#include "data/DateText.h"
#include "settlement/SaleReturn.h"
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

#include <cmath>
#include <random>

namespace {

using SaleSums = ReturnShop;

// Each row "value|ShuLiang|JinE", the value without letter case, figures to
// six decimals, NULL as "<null>"; sorted.
QStringList sumRows(Db &db, const Statement &statement) {
  Query query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name, value);
  QStringList rows;
  while (query.next()) {
    QStringList cells;
    for (int i = 0; i < 3; ++i) {
      const QVariant value = query.value(i);
      if (value.isNull())
        cells << "<null>";
      else if (i == 0)
        cells << value.toString().toLower();
      else
        cells << QString::number(std::fabs(value.toDouble()) < 5e-7 ? 0.0 : value.toDouble(), 'f', 6);
    }
    rows << cells.join('|');
  }
  rows.sort();
  return rows;
}

// The sums as the definition has them: every line of the period, grouped.
Statement byLines(const TimeRange &range, const QString &column) {
  const Statement time = range.condition(QStringLiteral("SellDt"));
  return {"select " + column + ", Sum(ShuLiang), Sum(JinE) from Sell where " + time.sql + " group by " +
              column,
          time.bindings};
}

void insertLine(Db &db, const QVariant &sellDt, const QVariant &keHu, const QVariant &geZi,
                const QVariant &shuLiang, const QVariant &jinE) {
  Query(db, "INSERT INTO Sell (SellDt, KeHu, GeZi, ShuLiang, JinE, JieSuan) "
            "VALUES (:SellDt, :KeHu, :GeZi, :ShuLiang, :JinE, 0)")
      .bind(":SellDt", sellDt)
      .bind(":KeHu", keHu)
      .bind(":GeZi", geZi)
      .bind(":ShuLiang", shuLiang)
      .bind(":JinE", jinE)
      .exec();
}

QDateTime at(const char *text) { return FromStorageText(QString::fromLatin1(text)); }

TEST_F(SaleSums, OwnerAndCubbySumsOfAnyPeriodAreThoseOfItsLines) {
  // Lines at the first and last second of months, in every month of the
  // periods, and of texts no sale time has: they fall in or out of a period
  // as their text compares.
  const char *const times[] = {"2023-12-31 23:59:59",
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
                               "2024-02",
                               "2024-02-15",
                               "2024-03-31 23:59:59.5",
                               "2024-0",
                               "",
                               "abc"};
  const QVariant owners[] = {QStringLiteral("张三"), "ABC", "abc", QVariant()};
  const QVariant cubbies[] = {"A01", "a01", "B02", QVariant()};
  const QVariant figures[] = {10.1, 0.2, -3.3, QVariant(), 2};
  int n = 0;
  for (const char *time : times)
    for (int i = 0; i < 5; ++i, ++n)
      insertLine(db(), QString::fromLatin1(time), owners[n % 4], cubbies[(n / 4) % 4], figures[n % 5],
                 figures[(n / 2) % 5]);
  insertLine(db(), QVariant(), "张三", "A01", 1, 1);
  // An owner whose month lies outside most periods that take in its sums,
  // and one whose lines have no figures.
  insertLine(db(), "2024-01-01 00:00:00", "独", "Z9", 1, 1);
  insertLine(db(), "2024-02-20 00:00:00", "空", "Z8", QVariant(), QVariant());
  insertLine(db(), "2024-03-10 12:00:00", "空", "Z8", QVariant(), QVariant());

  const char *const ends[] = {"2023-12-01 00:00:00", "2024-01-01 00:00:00", "2024-01-15 10:00:00",
                              "2024-01-31 23:59:59", "2024-02-01 00:00:00", "2024-02-20 00:00:00",
                              "2024-02-29 23:00:00", "2024-03-31 23:59:59", "2024-04-01 00:00:00"};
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
  for (const TimeRange &range : ranges) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                     .arg(int(range.mode))
                     .arg(int(range.bounds))
                     .arg(ToStorageText(range.start), ToStorageText(range.end))
                     .toStdString());
    EXPECT_EQ(sumRows(db(), PeriodSumsStatement(range, SumsBy::KeHu)), sumRows(db(), byLines(range, "KeHu")));
    EXPECT_EQ(sumRows(db(), PeriodSumsStatement(range, SumsBy::GeZi)), sumRows(db(), byLines(range, "GeZi")));
  }
}

TEST_F(SaleSums, StatisticsOfAYearAndOfAllTimeReadTheSumsThroughTheirIndexes) {
  const TimeRange year{
      .mode = TimeRangeMode::Between, .start = at("2024-01-01 00:00:00"), .end = at("2024-12-31 23:00:00")};
  for (const Statement &statement : {OwnerRankingStatement(year), GeZiRankingStatement(year)}) {
    const QString plan = StatementPlan(db(), statement).join("; ");
    EXPECT_TRUE(plan.contains("SellMonthSums USING INDEX IX_SellMonthSums_Month (Month>? AND Month<?)"))
        << plan.toStdString();
    EXPECT_TRUE(plan.contains("Sell USING COVERING INDEX IX_Sell_SellDt_Sums") ||
                plan.contains("Sell USING INDEX IX_Sell_SellDt"))
        << plan.toStdString();
    EXPECT_TRUE(ReadsNoLargeTableWhole(db(), statement.sql));
  }
  for (bool settled : {false, true}) {
    EXPECT_TRUE(StatementPlan(db(), SettlementOwnersStatement(settled))
                    .join("; ")
                    .contains("COVERING INDEX IX_SellMonthSums_JieSuan (JieSuan=?)"));
    const QString items = StatementPlan(db(), SettlementItemsStatement(settled)).join("; ");
    EXPECT_EQ(items, "SEARCH TABLE SellItemSums USING COVERING INDEX IX_SellItemSums_JieSuan (JieSuan=?)")
        << "in the order of the index, no sorting";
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
    EXPECT_TRUE(plan.contains("SellItemSums USING COVERING INDEX IX_SellItemSums_KeHuID (KeHuID=?)"))
        << plan.toStdString();
    EXPECT_FALSE(plan.contains("IX_Sell_KeHuID_SellDt")) << plan.toStdString();
  }
}

// ------------------------------------------------------------ the program's writes

class SaleSumsWrites : public SaleSums {
protected:
  void SetUp() override {
    SaleSums::SetUp();
    ZiDongSheLing = false;
    HuiYuanYouHui = 0;
    PrintOnSell = false;
    UseKeXian = false;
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
    TillSale sale{.sellNum = 0, .seller = CurUserName};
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

} // namespace
