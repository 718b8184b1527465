// The sales management window's operations and the sales per shop assistant
// on a real database: what each list and statistic holds at the edges of a
// period, clearing with its journal, the reprinted receipt, the charts' data,
// the commission, and that no statement of a bounded period reads the whole
// sales table.
#include "data/ShopSettings.h"
#include "settlement/DaoGouStatistics.h"
#include "settlement/PeriodSums.h"
#include "settlement/SalesCharts.h"
#include "settlement/SalesStatistics.h"
#include "settlement/SellList.h"
#include "settlement/SellReprint.h"
#include "till/SaleLines.h"

#include "common/Gbk.h"
#include "common/GridModel.h"
#include "reports/Report.h"
#include "tests/settlement/ReturnShop.h"
#include "tests/settlement/StatementRows.h"
#include "tests/support/QueryPlans.h"

#include <QDir>
#include <QFile>

namespace {

using Sales = ReturnShop;

// The period every rangeOf test shares runs from midnight on March 1 to 23:00 on March 31, so a
// sale at 23:00:00 on the 31st sits exactly on the end and one at 23:00:01 falls after it.
const QDateTime kStart(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2024, 3, 31), QTime(23, 0));

// Only the mode differs between callers. The expectations below show that Before and After use the
// start alone and ignore kEnd, while Between uses both ends.
TimeRange rangeOf(TimeRangeMode mode) { return {.mode = mode, .start = kStart, .end = kEnd}; }

// Runs the statement and joins that one field of every row with commas, in the statement's own row
// order. An expected "4,3,2" is therefore three rows, newest first, and a statement with no rows
// gives an empty string.
QString column(Db &db, const Statement &statement, const QString &field) {
  return StatementRows(db, statement, {field}).join(',');
}

// The trigger aborts every insert into DeleteRecord, so any clearing that journals its deletion
// fails at that insert. The test later drops it by the name NoJournal, so that name must stay as
// it is.
void failJournal(Db &db) {
  db.exec(
      "CREATE TRIGGER NoJournal BEFORE INSERT ON DeleteRecord BEGIN SELECT RAISE(ABORT, 'no journal'); END");
}

// ------------------------------------------------------------ the list

TEST_F(Sales, TheListsPeriodTakesInBothEndsAndItsQueriesRestrictIt) {
  // Five sales straddle both ends of the period: one second before the start, exactly at the
  // start, inside, exactly at the end, and one second after. Their sellNum values are the numbers
  // the expectations list.
  addSale({.sellDt = "2024-02-29 23:59:59", .sellNum = 1});
  addSale({.sellDt = "2024-03-01 00:00:00", .sellNum = 2});
  // Sale 3 is the only one with cubby B02 and owner 4. The other sales fall to owner 3, as the
  // owner filter below shows, so the cubby, owner and keyword filters can each pick sale 3 out
  // alone.
  addSale({.wuPin = "毛巾",
           .sellDt = "2024-03-10 09:00:00",
           .geZi = "B02",
           .keHu = "李娜",
           .keHuId = 4,
           .sellNum = 3});
  // The card number holds a literal percent sign, so the keyword "0%" matches this sale only when
  // its characters are taken as they stand.
  addSale({.card = "C100%", .sellDt = "2024-03-31 23:00:00", .sellNum = 4});
  addSale({.sellDt = "2024-03-31 23:00:01", .sellNum = 5});
  // Reads the 销售编号 column, which carries the sellNum given to each sale. The lists come back
  // newest first.
  auto nums = [this](const Statement &statement) { return column(db(), statement, "销售编号"); };

  EXPECT_EQ(nums(SellListByGeZi(rangeOf(TimeRangeMode::Before), "")), "2,1")
      << "早于 takes in the sale at exactly the start time";
  EXPECT_EQ(nums(SellListByGeZi(rangeOf(TimeRangeMode::After), "")), "5,4,3,2");
  EXPECT_EQ(nums(SellListByGeZi(rangeOf(TimeRangeMode::Between), "")), "4,3,2")
      << "both ends, and the preset end leaves out the last hour";
  // The cubby is given as "b02" in lower case and still finds B02, so the cubby match ignores
  // letter case.
  EXPECT_EQ(nums(SellListByGeZi(rangeOf(TimeRangeMode::Between), "b02")), "3");
  // Owner 3 keeps sales 4 and 2 and drops sale 3, which belongs to owner 4. Passing std::nullopt
  // instead means every owner in the period.
  EXPECT_EQ(nums(SellListByKeHu(rangeOf(TimeRangeMode::Between), 3)), "4,2");
  EXPECT_EQ(nums(SellListByKeHu(rangeOf(TimeRangeMode::Between), std::nullopt)), "4,3,2");
  // The spaces around the name do not stop the match, so the keyword is trimmed before it is
  // compared.
  EXPECT_EQ(nums(SellListByKeyword(rangeOf(TimeRangeMode::Between), QStringLiteral(" 李娜 "))), "3");
  EXPECT_EQ(nums(SellListByKeyword(rangeOf(TimeRangeMode::Between), "0%")), "4")
      << "the pattern characters of the keyword are taken literally";
  // An underscore finds nothing, because no sale holds a literal underscore; it is not taken as a
  // single-character wildcard.
  EXPECT_EQ(nums(SellListByKeyword(rangeOf(TimeRangeMode::Between), "_")), "");
  // A keyword of only a space behaves like no keyword and lists every sale of the period.
  EXPECT_EQ(nums(SellListByKeyword(rangeOf(TimeRangeMode::Between), " ")), "4,3,2");
}

TEST_F(Sales, TheViewFiltersBySettlementAndPaymentMethod) {
  GridModel list;
  addSale({.method = QStringLiteral("现金"), .jieSuan = 1});
  addSale({.method = QStringLiteral("现金")});
  addSale({.method = QStringLiteral("银行卡"), .jieSuan = 2});
  const Statement statement = SellListByGeZi(rangeOf(TimeRangeMode::After), "");
  // The query runs once. Each filter below then narrows the rows already loaded, and rowCount is
  // read after each filter without reloading.
  list.setQuery(db(), statement.sql, statement.bindings);
  // The jieSuan values 1 and 2 both count as settled (2 rows), and the default counts as unsettled
  // (1 row). A payment method no sale uses gives 0 rows.
  const struct {
    const char *item;
    int rows;
  } cases[] = {{"全部", 3}, {"已结算", 2}, {"未结算", 1}, {"现金", 2}, {"银行卡", 1}, {"信用卡", 0}};
  for (const auto &c : cases) {
    // Each filter replaces the one before rather than adding to it: 银行卡 gives 1 row right after 现金
    // gave 2.
    list.setRowFilter(SellViewConditions(QString::fromUtf8(c.item)));
    EXPECT_EQ(list.rowCount(), c.rows) << c.item;
  }
}

TEST_F(Sales, ClearingACashListDeletesOnlyItsLinesAndJournalsThem) {
  // Two cash sales surround a stored-value card sale. The cash filter must pick out the ids newest
  // first (cash2, then cash1), and that order reappears in the journal.
  const qint64 cash1 = addSale({.method = QStringLiteral("现金"), .jieSuan = 1, .sellNum = 1});
  const qint64 card = addSale({.method = QStringLiteral("储值卡"), .sellNum = 2});
  const qint64 cash2 = addSale({.method = QStringLiteral("现金"), .sellNum = 3});
  GridModel list;
  const Statement statement = SellListByGeZi(rangeOf(TimeRangeMode::After), "");
  list.setQuery(db(), statement.sql, statement.bindings);
  list.setRowFilter(SellViewConditions(QStringLiteral("现金")));
  QList<qint64> ids;
  for (int row = 0; row < list.rowCount(); ++row)
    ids << list.value(row, "序号").toLongLong();
  ASSERT_EQ(ids, (QList<qint64>{cash2, cash1}));

  // With the trigger in place, the clearing throws DbError, and the snapshot must match the one
  // taken before. The deletion and its journal therefore succeed or fail together.
  failJournal(db());
  const QString before = snapshot();
  EXPECT_THROW(ClearSellRecords(db(), ids), DbError);
  EXPECT_EQ(snapshot(), before) << "a journal that fails keeps every line";
  // The trigger is dropped before the second attempt, so the same ids can be cleared for real.
  db().exec("DROP TRIGGER NoJournal");

  ClearSellRecords(db(), ids);
  // Only the card sale is left, which shows the clearing deletes exactly the ids passed in and
  // nothing else in Sell.
  EXPECT_EQ(one("Select group_concat(ID) from Sell").toLongLong(), card);
  // Both DeleteRecord and the single RiZhi entry list the ids in the order they were passed. The
  // RiZhi description ends every id with a comma, including the last.
  EXPECT_EQ(one("Select TabName || ':' || IDs from DeleteRecord").toString(),
            QStringLiteral("Sell:%1,%2").arg(cash2).arg(cash1));
  EXPECT_EQ(count("RiZhi"), 1);
  EXPECT_EQ(one("Select MiaoShu from RiZhi").toString(),
            QStringLiteral("清空销售记录，操作员:管理员 销售编号：%1,%2,").arg(cash2).arg(cash1));
}

// Dates print without leading zeros, for example 2024-3-1. Before and After titles name only the
// start date.
TEST_F(Sales, PeriodTitlesOfPrintOutsAndExports) {
  EXPECT_EQ(SellPeriodTitle(rangeOf(TimeRangeMode::Between)),
            QStringLiteral("2024-3-1 至 2024-3-31 的销售记录"));
  EXPECT_EQ(SellPeriodTitle(rangeOf(TimeRangeMode::Before)), QStringLiteral("早于 2024-3-1 的销售记录"));
  EXPECT_EQ(SellPeriodTitle(rangeOf(TimeRangeMode::After)), QStringLiteral("晚于 2024-3-1 的销售记录"));
}

TEST_F(Sales, TheReportCoversTheLastQuerysCubbyOrOwner) {
  // The shipped template, as the program folder holds it.
  QDir().mkpath(home.file("Files/baobiao"));
  // The template is copied under the test's home folder at Files/baobiao before any report is
  // filled.
  ASSERT_TRUE(QFile::copy(TSY_RESOURCES_DIR "Files/baobiao/sell.fr3", home.file("Files/baobiao/sell.fr3")));
  // All three sales fall on March 2. 牙刷 and 杯子 go to the default cubby A01 and owner 3, while 毛巾
  // goes to cubby B02 and owner 4.
  addSale({.wuPin = "牙刷", .sellDt = "2024-03-02 09:00:00"});
  addSale({.wuPin = "毛巾", .sellDt = "2024-03-02 10:00:00", .geZi = "B02", .keHu = "李娜", .keHuId = 4});
  addSale({.wuPin = "杯子", .sellDt = "2024-03-02 11:00:00"});
  Report report;
  const TimeRange range = rangeOf(TimeRangeMode::Between);
  // Filling by cubby A01 gives the 2 A01 lines, sorted by goods name so 杯子 comes first, under the
  // single owner those lines belong to.
  ASSERT_EQ(FillSellReport(db(), report, range, {.byGeZi = true, .geZi = "A01"}), SellReportFill::Filled);
  EXPECT_EQ(report.text("Memo24"), QStringLiteral("2024-3-1 至 2024-3-31 的销售记录"));
  EXPECT_EQ(report.text("Memo4"), QStringLiteral("销售记录明细"));
  const ReportDataSet *lines = report.dataSet("frxDBDataset_SellKeHuWuPin");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->rowCount(), 2);
  EXPECT_EQ(lines->value(0, "物品名称").toString(), QStringLiteral("杯子")) << "by goods name";
  EXPECT_EQ(report.dataSet("frxDBDataset_SellKeHu")->rowCount(), 1);

  // With byGeZi false and no owner, the geZi value is ignored: both owners and all 3 lines are
  // filled.
  ASSERT_EQ(FillSellReport(db(), report, range, {.byGeZi = false, .geZi = "A01", .keHuId = std::nullopt}),
            SellReportFill::Filled);
  EXPECT_EQ(report.dataSet("frxDBDataset_SellKeHu")->rowCount(), 2) << "every owner: the owner query had all";
  EXPECT_EQ(report.dataSet("frxDBDataset_SellKeHuWuPin")->rowCount(), 3);

  // No sale lies before March 1, so filling for Before reports NoLines rather than Filled.
  EXPECT_EQ(FillSellReport(db(), report, rangeOf(TimeRangeMode::Before), {.byGeZi = true}),
            SellReportFill::NoLines);
}

// ------------------------------------------------------------ receipt reprint

TEST_F(Sales, TheReprintKeepsA12ByteNameOnTheItemLineAndGivesA13ByteNameItsOwn) {
  // PiaoWei becomes the receipt's last line, shown below the closing rule.
  ChangeSettings([&](ShopSettings &s) { s.PiaoWei = QStringLiteral("谢谢惠顾"); });
  // Both lines share sale number 9, so one reprint holds them both. The second line's name adds a
  // single letter to the first.
  addSale({.wuPin = QStringLiteral("儿童牙刷套装"), .shuLiang = 2, .jinE = 20, .sellNum = 9});
  addSale({.wuPin = QStringLiteral("儿童牙刷套装A"),
           .shuLiang = 1,
           .jinE = 15.5,
           .card = "C001",
           .method = QStringLiteral("储值卡"),
           .sellDt = "2024-05-01 09:00:05",
           .sellNum = 9});
  // The first name is exactly 12 GBK bytes and fits beside its cubby, quantity and amount. The
  // 13-byte name gets a line of its own, and its figures go on an indented line below.
  ASSERT_EQ(GbkWidth(QStringLiteral("儿童牙刷套装")), 12);
  // The time line after 打印时间 comes from the fixture's now. The card, payment type and purchase
  // time shown match the second line's values.
  const QStringList lines = SellReprintLines(db(), 9, now);
  const QStringList expected = {
      "小格子购物小票",
      "NO.9",
      "================================",
      "商品名称    格子号 数量     金额",
      "儿童牙刷套装   A01    2       20",
      "儿童牙刷套装A",
      "               A01    1     15.5",
      "--------------------------------",
      "会员卡号：C001",
      "消费类型：储值卡",
      "购物时间：2024-5-1 9:00:05",
      "打印时间：2024-5-1 10:30:00",
      "操作人：管理员",
      "补打小票不显示更多详细信息！",
      "================================",
      "谢谢惠顾",
  };
  EXPECT_EQ(lines, expected);
  // A sale number with no lines gives an empty list, not a receipt with only a header.
  EXPECT_TRUE(SellReprintLines(db(), 10, now).isEmpty());
}

// ------------------------------------------------------------ statistics

TEST_F(Sales, StatisticsSumTheirPeriodPerItemOwnerCubbyAndAssistant) {
  // Sales sit at the exact start and the exact end (毛巾). One in April is left out, so 牙刷 sums to
  // quantity 3 and amount 30.
  addSale({.wuPin = "牙刷", .shuLiang = 2, .jinE = 20, .sellDt = "2024-03-01 00:00:00"});
  addSale({.wuPin = "牙刷", .shuLiang = 1, .jinE = 10, .sellDt = "2024-03-05 00:00:00", .seller = "小李"});
  addSale({.wuPinNum = "TSY002",
           .wuPin = "毛巾",
           .shuLiang = 1,
           .jinE = 50,
           .sellDt = "2024-03-31 23:00:00",
           .geZi = "B02",
           .keHu = "李娜",
           .keHuId = 4});
  addSale({.wuPin = "牙刷", .jinE = 99, .sellDt = "2024-04-01 00:00:00"});
  const TimeRange range = rangeOf(TimeRangeMode::Between);
  const QStringList item = {"WuPin", "WuPinNum", "ShuLiang", "JinE"};
  auto sorted = [](QStringList list) {
    list.sort();
    return list;
  };
  EXPECT_EQ(sorted(StatementRows(db(), ItemSalesByGeZiStatement(db(), range, ""), item)),
            (QStringList{QStringLiteral("毛巾|TSY002|1|50"), QStringLiteral("牙刷|TSY001|3|30")}));
  EXPECT_EQ(StatementRows(db(), ItemSalesByGeZiStatement(db(), range, "B02"), item),
            QStringList{QStringLiteral("毛巾|TSY002|1|50")});
  EXPECT_EQ(StatementRows(db(), ItemSalesByKeHuStatement(db(), range, 3), item),
            QStringList{QStringLiteral("牙刷|TSY001|3|30")});
  // Owners rank by amount, largest first: 李娜 with 50 comes before 张晓梅 with 30.
  EXPECT_EQ(StatementRows(db(), OwnerRankingStatement(range), {"KeHu", "JinE"}),
            (QStringList{QStringLiteral("李娜|50"), QStringLiteral("张晓梅|30")}))
      << "largest amount first";
  // Cubbies also rank by amount, not quantity: B02 (quantity 1, amount 50) comes before A01
  // (quantity 3, amount 30).
  EXPECT_EQ(StatementRows(db(), GeZiRankingStatement(range), {"GeZi", "ShuLiang"}),
            (QStringList{"B02|1", "A01|3"}));
  // The default seller 小王 sums 20 + 50 = 70, and 小李 has the single 10.
  EXPECT_EQ(StatementRows(db(), SellerStatement(range), {"Seller", "JinE"}),
            (QStringList{QStringLiteral("小王|70"), QStringLiteral("小李|10")}));

  // A cubby's number in other letter case is the same cubby.
  addSale({.shuLiang = 1, .jinE = 30, .sellDt = "2024-03-06 00:00:00", .geZi = "a01"});
  // The a01 sale joins A01, giving quantity 4 and amount 60, which now ranks above B02's 50.
  EXPECT_EQ(StatementRows(db(), GeZiRankingStatement(range), {"ShuLiang", "JinE"}),
            (QStringList{"4|60", "1|50"}));
  // The pie's cubby field groups the two letter cases into one as well, giving quantities 1 and 4.
  EXPECT_EQ(sorted(StatementRows(db(), *PieStatement(db(), range, 0), {"总数量"})), (QStringList{"1", "4"}));
}

// These statements ignore dates entirely. The unsettled line from 2020 is the only unsettled one
// (10). The settled lines of 2024 and 2025 sum to 60, with quantity 3 + 3 = 6 from the default
// quantity.
TEST_F(Sales, TheSettlementStatisticsTakeEveryLineOfTheirFlag) {
  addSale({.jinE = 10, .jieSuan = 0, .sellDt = "2020-01-01 08:00:00"});
  addSale({.jinE = 20, .jieSuan = 1, .sellDt = "2024-03-05 00:00:00"});
  addSale({.jinE = 40, .jieSuan = 1, .sellDt = "2025-03-05 00:00:00"});
  EXPECT_EQ(column(db(), SettlementOwnersStatement(false), "JinE"), "10");
  EXPECT_EQ(column(db(), SettlementOwnersStatement(true), "JinE"), "60");
  EXPECT_EQ(column(db(), SettlementItemsStatement(true), "ShuLiang"), "6");
}

// ------------------------------------------------------------ charts

TEST_F(Sales, ThePieGroupsByTheChosenFieldAndGathersSmallSlices) {
  // A01 gets 900 + 5 = 905 because 小李's sale uses the default cubby. The period total is 905 + 90
  // + 10 = 1005. 905/1005 gives 90.05 % and 90/1005 gives 8.96 %. C03's 0.995 % is under 2%, so it
  // is gathered and shown as 1 %. D04's −30 is left out.
  addSale({.jinE = 900, .sellDt = "2024-03-02 09:00:00"});
  addSale({.jinE = 90, .sellDt = "2024-03-02 09:00:00", .geZi = "B02"});
  addSale({.jinE = 10, .sellDt = "2024-03-02 09:00:00", .geZi = "C03"});
  addSale({.jinE = 5, .sellDt = "2024-03-02 09:00:00", .seller = "小李"});
  addSale({.jinE = -30, .sellDt = "2024-03-02 09:00:00", .geZi = "D04"});
  const TimeRange range = rangeOf(TimeRangeMode::Between);
  const PieData byGeZi = LoadPie(db(), range, 0);
  EXPECT_EQ(byGeZi.title, QStringLiteral("2024-3-1 至 2024-3-31 销售状况统计（按格子号）"));
  ASSERT_EQ(byGeZi.slices.size(), 3);
  EXPECT_EQ(byGeZi.slices[0].label, QStringLiteral("A01  905元  90.05 %"));
  EXPECT_EQ(byGeZi.slices[1].label, QStringLiteral("B02  90元  8.96 %"));
  EXPECT_EQ(byGeZi.slices[2].label, QStringLiteral("其他  10元  1 %"))
      << "slices under 2% gathered; the cubby whose returns outweigh its sales left out";
  // By seller, 小李's 5 is under 2% of the total and is gathered into 其他 after 小王's slice.
  const PieData bySeller = LoadPie(db(), range, 3);
  ASSERT_EQ(bySeller.slices.size(), 2);
  EXPECT_TRUE(bySeller.slices[1].label.startsWith(QStringLiteral("其他")));
  // Only fields 0 to 3 have a pie statement; field 4 and a negative field give none.
  EXPECT_FALSE(PieStatement(db(), range, 4));
  EXPECT_FALSE(PieStatement(db(), range, -1));
}

// More cubbies than could ever be slices, the largest read last: their
// slices come first, the two of equal amounts in the order they were read,
// and the hundred small ones are gathered under their sum.
TEST_F(Sales, APieOfManyValuesKeepsTheLabelsOfItsLargestSlices) {
  // A hundred cubbies of 1 each come before three large ones, for a total of 900. 300/900 gives
  // 33.33 %, 200/900 gives 22.22 %, and each 1/900 is about 0.11 %, under 2%, so together they
  // become 其他 100元 11.11 %.
  for (int i = 0; i < 100; ++i)
    addSale({.jinE = 1,
             .sellDt = "2024-03-02 09:00:00",
             .geZi = QStringLiteral("A%1").arg(i, 3, 10, QChar('0'))});
  for (const auto &[geZi, amount] : {std::pair{"Z01", 300}, std::pair{"Z02", 300}, std::pair{"Z03", 200}})
    addSale({.jinE = double(amount), .sellDt = "2024-03-02 09:00:00", .geZi = QString::fromLatin1(geZi)});
  const PieData pie = LoadPie(db(), rangeOf(TimeRangeMode::Between), 0);
  QStringList labels;
  for (const ChartPoint &slice : pie.slices)
    labels << slice.label;
  EXPECT_EQ(labels,
            QStringList({QStringLiteral("Z01  300元  33.33 %"), QStringLiteral("Z02  300元  33.33 %"),
                         QStringLiteral("Z03  200元  22.22 %"), QStringLiteral("其他  100元  11.11 %")}));
}

// Lines of 0.10 and 0.20 before the period and a gift in it: the month's
// sums less the lines outside keep the noise of the additions (2.8e-17),
// which would rank, list and draw as an amount. Every list gives 0, the pie
// is empty, and beside a real slice no "其他 0元" follows.
TEST_F(Sales, APeriodWhoseLinesSumToNothingListsZeroAndDrawsNoSlice) {
  addSale({.shuLiang = 1, .jinE = 0.1, .sellDt = "2024-03-02 09:00:00"});
  addSale({.shuLiang = 1, .jinE = 0.2, .sellDt = "2024-03-03 09:00:00"});
  addSale({.wuPin = QStringLiteral("牙刷") + kZengPinMark,
           .shuLiang = 1,
           .jinE = 0,
           .sellDt = "2024-03-20 09:00:00",
           .zengSong = 1});
  // The period starts March 10, so the 0.10 and 0.20 lines fall before it. Only the gift line of
  // amount 0 lies inside.
  const TimeRange range{
      .mode = TimeRangeMode::Between, .start = QDateTime(QDate(2024, 3, 10), QTime(0, 0)), .end = kEnd};
  const struct {
    const char *what;
    Statement statement;
  } lists[] = {
      {"owners ranked", OwnerRankingStatement(range)},
      {"cubbies ranked", GeZiRankingStatement(range)},
      {"shop assistants", SellerStatement(range)},
      {"goods of every cubby", ItemSalesByGeZiStatement(db(), range, "")},
      {"goods of every owner", ItemSalesByKeHuStatement(db(), range, std::nullopt)},
      {"goods from their lines", PeriodItemsStatement(range, ItemsBy::Item, ItemsWay::Lines)},
      {"goods from the year's lines", PeriodItemsStatement(range, ItemsBy::Item, ItemsWay::YearLines)},
      {"goods from their sums", PeriodItemsStatement(range, ItemsBy::Name, ItemsWay::SumsLessOutside)},
  };
  // Every list must return at least one row, and each amount must read exactly "0", not a tiny
  // remainder.
  for (const auto &list : lists) {
    const QStringList amounts = StatementRows(db(), list.statement, {"JinE"});
    EXPECT_FALSE(amounts.isEmpty()) << list.what;
    for (const QString &amount : amounts)
      EXPECT_EQ(amount, "0") << list.what;
  }
  // No pie field may draw a slice for a period whose amounts sum to nothing.
  for (int field = 0; field < int(kPieFields.size()); ++field)
    EXPECT_EQ(LoadPie(db(), range, field).slices.size(), 0) << kPieFields[field].toStdString();

  // A real sale of 100 gives a single slice of 100 %, with no 其他 slice for the zero amounts beside
  // it.
  addSale({.shuLiang = 1, .jinE = 100, .sellDt = "2024-03-21 09:00:00", .geZi = "B02"});
  const PieData pie = LoadPie(db(), range, 0);
  ASSERT_EQ(pie.slices.size(), 1);
  EXPECT_EQ(pie.slices[0].label, QStringLiteral("B02  100元  100 %"));
}

TEST_F(Sales, TheTrendOfAnOwnersMonthHasOneBarPerDayWithSales) {
  addSale({.jinE = 10, .sellDt = "2024-03-01 00:00:00"});
  addSale({.jinE = 12.345, .sellDt = "2024-03-01 20:00:00"});
  addSale({.jinE = 30, .sellDt = "2024-03-15 09:00:00"});
  addSale({.jinE = 99, .sellDt = "2024-03-16 09:00:00", .keHu = "李娜", .keHuId = 4});
  addSale({.jinE = 7, .sellDt = "2024-04-01 00:00:00"});
  addSale({.jinE = 5, .sellDt = "2023-12-31 23:59:59"});

  // For owner 3 in March 2024, March 1 sums 10 + 12.345 = 22.345 and March 15 has 30. The 16th
  // belongs to owner 4, and the April and 2023 sales fall outside, so there are two bars.
  const TrendData month = LoadTrend(db(), {.year = 2024, .month = 3, .keHuId = 3, .keHuName = "张晓梅"});
  EXPECT_EQ(month.title, QStringLiteral("张晓梅2024年3月分销售趋势图"));
  ASSERT_EQ(month.bars.size(), 2);
  EXPECT_EQ(month.bars[0].label, QStringLiteral("1号"));
  EXPECT_DOUBLE_EQ(month.bars[0].value, 22.345);
  EXPECT_EQ(month.bars[1].label, QStringLiteral("15号"));

  // With only the year given, bars are per month across every owner: March is 10 + 12.345 + 30 +
  // 99 = 151.345, and April is 7.
  const TrendData year = LoadTrend(db(), {.year = 2024});
  EXPECT_EQ(year.title, QStringLiteral("2024年销售趋势图"));
  ASSERT_EQ(year.bars.size(), 2);
  EXPECT_EQ(year.bars[0].label, QStringLiteral("3月"));
  EXPECT_DOUBLE_EQ(year.bars[0].value, 151.345);
  EXPECT_EQ(year.bars[1].label, QStringLiteral("4月"));
  // ChartNumber shows two decimals, giving 151.35 for 151.345.
  EXPECT_EQ(ChartNumber(151.345), "151.35");

  addSale({.sellDt = "2019-06-01 09:00:00"});
  // The years with sales come newest first, one entry each, with gaps such as 2020 to 2022 not
  // listed.
  EXPECT_EQ(SalesYears(db()), (QList<int>{2024, 2023, 2019}));
}

// ------------------------------------------------------------ sales per shop assistant

TEST_F(Sales, TheCommissionIsTheAmountTimesTheRateAndARateMustBeANumber) {
  // Within the period, 小王 sells quantity 4 + 1 = 5 for an amount of 1000. At rate 3 the commission
  // is 1000 × 3 / 100 = 30.
  addSale({.shuLiang = 4, .jinE = 600, .sellDt = "2024-03-01 00:00:00"});
  addSale({.shuLiang = 1, .jinE = 400, .sellDt = "2024-03-20 00:00:00"});
  // The seller text with a trailing space stays a separate row: 50 × 3 / 100 gives 1.5, and its
  // quantity is the default 3.
  addSale({.jinE = 50, .sellDt = "2024-03-20 00:00:00", .seller = "小王 "});
  addSale({.jinE = 70, .sellDt = "2024-04-20 00:00:00"});
  // The rate is trimmed before it is read, so " 3 " is accepted as 3.
  EXPECT_DOUBLE_EQ(CheckDaoGouBiLi(" 3 "), 3);
  const QStringList fields = {"Seller", "ZJinE", "TiCheng", "ZShuLiang"};
  EXPECT_EQ(StatementRows(db(), DaoGouStatement(rangeOf(TimeRangeMode::Between), 3), fields),
            (QStringList{QStringLiteral("小王|1000|30|5"), QStringLiteral("小王 |50|1.5|3")}))
      << "each Seller text a row of its own";
  // The April sale counts under After, so at rate 10 小王 has 1070 × 10 / 100 = 107, and the other
  // row has 50 × 10 / 100 = 5.
  EXPECT_EQ(column(db(), DaoGouStatement(rangeOf(TimeRangeMode::After), 10), "TiCheng"), "107,5")
      << "晚于 counts from the start time, whatever the end";

  const struct {
    const char *rate, *refusal;
  } refused[] = {{" ", "请输入提成比例！"},
                 {"3%", "请确保输入的是纯数字！"},
                 {"1.2.3", "请确保输入的是纯数字！"},
                 {"--3", "请确保输入的是纯数字！"},
                 {".", "请确保输入的是纯数字！"}};
  // A blank rate gets the request to enter a rate. A percent sign, two dots, a doubled minus or a
  // lone dot all get the numbers-only refusal, thrown as Refusal.
  for (const auto &r : refused) {
    try {
      CheckDaoGouBiLi(QString::fromUtf8(r.rate));
      ADD_FAILURE() << r.rate << " accepted";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), QString::fromUtf8(r.refusal)) << r.rate;
    }
  }
  // The export title writes the time with full-width colons, while the report signature carries
  // only the date.
  EXPECT_EQ(DaoGouExportTitle(now), QStringLiteral("导购员销售统计【2024-5-1 10：30：00】"));
  EXPECT_EQ(DaoGouReportSignature(now), QStringLiteral("操作人：管理员  时间：2024-5-1"));
}

// ------------------------------------------------------------ indexes

TEST_F(Sales, NoStatementOfAPeriodReadsTheWholeSalesTable) {
  // A one-sided period walks the time index too: grouping must not make the
  // engine read a whole owner or cubby index in its order instead.
  for (TimeRangeMode mode : {TimeRangeMode::Before, TimeRangeMode::After, TimeRangeMode::Between}) {
    // The same list of statements is checked under each of the three modes, because a one-sided
    // period bounds the time index at only one end.
    const TimeRange period = rangeOf(mode);
    const std::vector<Statement> statements = {
        SellListByGeZi(period, ""),
        SellListByGeZi(period, "A01"),
        SellListByKeHu(period, std::nullopt),
        SellListByKeHu(period, 3),
        SellListByKeyword(period, "牙刷"),
        SellReportOwnersStatement(period, {.byGeZi = true, .geZi = "A01"}),
        SellReportOwnersStatement(period, {.byGeZi = true}),
        SellReportOwnersStatement(period, {.byGeZi = false}),
        SellReportOwnersStatement(period, {.byGeZi = false, .keHuId = 3}),
        SellReportLinesStatement(period, {.byGeZi = false, .keHuId = 3}),
        ItemSalesByGeZiStatement(db(), period, ""),
        ItemSalesByGeZiStatement(db(), period, "A01"),
        ItemSalesByKeHuStatement(db(), period, std::nullopt),
        ItemSalesByKeHuStatement(db(), period, 3),
        OwnerRankingStatement(period),
        GeZiRankingStatement(period),
        SellerStatement(period),
        DaoGouStatement(period, 3),
    };
    // Each statement's query plan is checked so that no large table is read in full. The mode's
    // number is printed if a check fails.
    for (const Statement &statement : statements)
      EXPECT_TRUE(ReadsNoLargeTableWhole(db(), statement.sql)) << int(mode);
    // Fields 0 to 3 all yield a pie statement, which is dereferenced directly here.
    for (int field = 0; field < 4; ++field)
      EXPECT_TRUE(ReadsNoLargeTableWhole(db(), PieStatement(db(), period, field)->sql)) << int(mode);
    // Grouped by owner: the period by time, a cubby's by cubby and time.
    const QString plan = QueryPlan(db(), SellReportOwnersStatement(period, {.byGeZi = true}).sql).join("; ");
    // Grouping owners over every cubby must still range over the time index.
    EXPECT_TRUE(plan.contains("USING INDEX IX_Sell_SellDt (SellDt")) << plan.toStdString();
    const QString cubbyPlan =
        QueryPlan(db(), SellReportOwnersStatement(period, {.byGeZi = true, .geZi = "A01"}).sql).join("; ");
    // For one cubby, the plan must fix GeZi by equality and range over SellDt within the combined
    // index.
    EXPECT_TRUE(cubbyPlan.contains("USING INDEX IX_Sell_GeZi_SellDt (GeZi=? AND SellDt"))
        << cubbyPlan.toStdString();
  }
  const TrendRequest ownerMonth{.year = 2024, .month = 3, .keHuId = 3};
  // The trend statements, for a year and for an owner's month, and the reprint of one sale number
  // are checked the same way.
  EXPECT_TRUE(ReadsNoLargeTableWhole(db(), TrendStatement({.year = 2024}).sql));
  EXPECT_TRUE(ReadsNoLargeTableWhole(db(), TrendStatement(ownerMonth).sql));
  EXPECT_TRUE(ReadsNoLargeTableWhole(db(), SellReprintStatement(9).sql));
  // Not of a period: every unsettled or settled line, read from the indexes
  // that hold what they sum; the years walk the sale-time index a step per
  // year.
  for (const Statement &statement :
       {SettlementOwnersStatement(false), SettlementItemsStatement(false), SettlementOwnersStatement(true),
        SettlementItemsStatement(true), SalesYearsStatement()})
    EXPECT_TRUE(ReadsNoLargeTableWhole(db(), statement.sql, CoveringScan::Allowed));
}

} // namespace
