// The member manager's changes and the top-up records: each with its
// journal, in one transaction; and the lists they are made from.
#include "members/MemberUpkeep.h"
#include "data/Db.h"
#include "members/Cards.h"
#include "members/MemberLists.h"
#include "tests/members/MemberFixture.h"
#include "tests/support/QueryPlans.h"

namespace {

// Adds the April 2024 range and a reader that runs a Statement's SQL with its bindings.
class MemberUpkeep : public MemberFixture {
protected:
  // April 2024, as the pickers of a month's query give it.
  const QDateTime start{QDate(2024, 4, 1), QTime(0, 0)};
  const QDateTime end{QDate(2024, 4, 30), QTime(23, 0)};

  // Before and after leave the start time out.
  static TimeRange range(TimeRangeMode mode, const QDateTime &start, const QDateTime &end) {
    return {mode, start, end, TimeRangeBounds::Strict};
  }

  // Columns are read by name in the order given; no matching rows gives an empty list.
  QList<QVariantList> rows(const Statement &statement, const QStringList &columns) {
    Query query(*db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
      query.bind(name, value);
    QList<QVariantList> out;
    while (query.next()) {
      QVariantList row;
      for (const QString &column : columns)
        row << query.value(column);
      out << row;
    }
    return out;
  }
};

TEST_F(MemberUpkeep, DeletingAMemberKeepsItsTopUpsAndSalesSoTheCardStaysTaken) {
  const qint64 id = addMember({.card = "1001"});
  addTopUpRecord("1001", 50);
  addSale("1001", 10);
  addRedemption("1001", 5);

  // Deletion writes the id to DeleteRecord and a line to RiZhi; a second call on the same id
  // returns false because the row is gone.
  ASSERT_TRUE(DeleteHuiYuan(*db, id));
  EXPECT_EQ(count("HuiYuan"), 0);
  EXPECT_EQ(count("JiFenDuiHuanRecord"), 0);
  EXPECT_EQ(count("ChongZhiRecord"), 1);
  EXPECT_EQ(count("Sell"), 1);
  EXPECT_EQ(one("Select IDs from DeleteRecord where TabName = 'HuiYuan'").toString(), QString::number(id));
  EXPECT_EQ(one("Select MiaoShu from RiZhi").toString(),
            QStringLiteral("删除会员，会员姓名：李娜  操作员：管理员"));
  EXPECT_GT(CheckKaHaoUsed(*db, "1001", -1, ""), 0);
  EXPECT_FALSE(DeleteHuiYuan(*db, id));
}

TEST_F(MemberUpkeep, ClearingBalancesTouchesTheChosenMembersAndLogsWhatWasDone) {
  // a starts with Flag 1; clearing its balance sets it to -1, as checked below.
  const qint64 a = addMember({.card = "1", .chuZhi = 10, .jiFen = 5, .flag = 1});
  const qint64 b = addMember({.card = "2", .chuZhi = 20, .jiFen = 6});
  addMember({.card = "3", .chuZhi = 30, .jiFen = 7});

  // An empty id list changes no row and writes no journal line.
  EXPECT_EQ(ClearJiFen(*db, {}), 0);
  EXPECT_EQ(one("Select sum(JiFen) from HuiYuan").toDouble(), 18);
  EXPECT_EQ(one("Select count(*) from RiZhi").toInt(), 0) << "nothing cleared, nothing logged";
  // Returns the number of members changed: 1 for {a}.
  EXPECT_EQ(ClearJiFen(*db, {a}), 1);
  EXPECT_EQ(one("Select MiaoShu from RiZhi").toString(),
            QStringLiteral("积分清零，操作人：管理员 操作时间：2024-5-1 10:30:00"));

  EXPECT_EQ(ClearChuZhi(*db, {a, b}), 2);
  // a and b are at 0.0, and the third member keeps 30.0.
  EXPECT_EQ(one("Select group_concat(ChuZhi) from HuiYuan").toString(), "0.0,0.0,30.0");
  EXPECT_EQ(one("Select Flag from HuiYuan where ID = :ID", {{":ID", a}}).toInt(), -1);
  EXPECT_EQ(one("Select MiaoShu from RiZhi order by ID desc").toString(),
            QStringLiteral("储值清零，操作人：管理员 操作时间：2024-5-1 10:30:00"));
}

TEST_F(MemberUpkeep, StopRestartAndMove) {
  const qint64 id = addMember({.card = "1"});
  // Toggle returns the new state: 1 stops the member, so the card lookup misses it, 0 brings it
  // back, and -1 means no row has that id.
  EXPECT_EQ(ToggleHuiYuanState(*db, id), 1);
  EXPECT_FALSE(FindHuiYuanByCard(*db, "1"));
  EXPECT_EQ(ToggleHuiYuanState(*db, id), 0);
  EXPECT_TRUE(FindHuiYuanByCard(*db, "1"));
  EXPECT_EQ(ToggleHuiYuanState(*db, 999), -1);

  const qint64 gold = addCategory(QStringLiteral("金卡"));
  // LoadHuiYuan reads back the category set here.
  SetHuiYuanFenLei(*db, id, gold);
  EXPECT_EQ(LoadHuiYuan(*db, id)->pid, gold);
}

TEST_F(MemberUpkeep, ClearingTopUpRecordsOfOneMonthDeletesOnlyThose) {
  // The first record lies one second before April and the last after it, so only the middle two
  // fall in April.
  addTopUpRecord("1001", 10, "2024-03-31 23:59:59");
  addTopUpRecord("1001", 20, "2024-04-01 00:00:00");
  addTopUpRecord("1002", 30, "2024-04-15 12:00:00");
  addTopUpRecord("1001", 40, "2024-05-01 08:00:00");

  const auto april =
      rows(ChongZhiRecordStatement(range(TimeRangeMode::Between, start, end), ""), {"ID", "ChongZhi"});
  ASSERT_EQ(april.size(), 2);
  // Before gives only the March record; After with keyword 1002 leaves only the 30 record.
  EXPECT_EQ(rows(ChongZhiRecordStatement(range(TimeRangeMode::Before, start, end), ""), {"ChongZhi"}),
            (QList<QVariantList>{{10.0}}));
  EXPECT_EQ(rows(ChongZhiRecordStatement(range(TimeRangeMode::After, start, end), "1002"), {"ChongZhi"}),
            (QList<QVariantList>{{30.0}}));

  const QList<qint64> ids{april[0][0].toLongLong(), april[1][0].toLongLong()};
  // The deleted ids go to DeleteRecord comma-joined in the order given, and two journal lines are
  // written.
  EXPECT_EQ(ClearChongZhiRecords(*db, ids), 2);
  EXPECT_EQ(one("Select group_concat(ChongZhi) from ChongZhiRecord").toString(), "10.0,40.0");
  EXPECT_EQ(one("Select IDs from DeleteRecord where TabName = 'ChongZhiRecord'").toString(),
            QStringLiteral("%1,%2").arg(ids[0]).arg(ids[1]));
  EXPECT_EQ(one("Select group_concat(MiaoShu, '|') from RiZhi").toString(),
            QStringLiteral("清空会员卡充值记录， 操作人：管理员|清空充值记录，操作人：管理员"));
}

TEST_F(MemberUpkeep, KeywordSearchTakesPercentLiterally) {
  addMember({.card = "1001", .name = QStringLiteral("张三")});
  addMember({.card = "20%1", .name = QStringLiteral("李四")});
  // The keyword is trimmed, so " 张 " finds only 张三.
  EXPECT_EQ(rows(HuiYuanSearchStatement(" 张 "), {"CID"}), (QList<QVariantList>{{"1001"}}));
  // % matches only a literal percent sign in a card, not every member.
  EXPECT_EQ(rows(HuiYuanSearchStatement("%"), {"CID"}), (QList<QVariantList>{{"20%1"}}));
  EXPECT_EQ(rows(HuiYuanSearchStatement("139"), {"CID"}).size(), 2); // mobile
  // A keyword that is blank after trimming matches every member.
  EXPECT_EQ(rows(HuiYuanSearchStatement(" "), {"CID"}).size(), 2);
}

TEST_F(MemberUpkeep, RankingSumsThePeriodsSalesLargestFirst) {
  addMember({.card = "1001", .name = QStringLiteral("张三")});
  addMember({.card = "1002", .name = QStringLiteral("李四")});
  addMember({.card = "1003", .name = QStringLiteral("王五")});
  addSale("1001", 10, "2024-04-02 10:00:00");
  addSale("1001", 15, "2024-04-20 10:00:00");
  addSale("1002", 30, "2024-04-05 10:00:00");
  addSale("1002", 99, "2024-03-05 10:00:00");
  // A sale with no card counts for nobody; the March sale lies outside April.
  addSale("", 500, "2024-04-05 10:00:00");

  const QStringList columns{"会员名", "会员卡号", "累计消费金额"};
  // April totals per member: 李四 30, 张三 10 + 15 = 25, largest first; 王五 bought nothing and is left
  // out.
  EXPECT_EQ(
      rows(XiaoFeiPaiMingStatement(range(TimeRangeMode::Between, start, end), ""), columns),
      (QList<QVariantList>{{QStringLiteral("李四"), "1002", 30.0}, {QStringLiteral("张三"), "1001", 25.0}}));
  EXPECT_EQ(
      rows(XiaoFeiPaiMingStatement(range(TimeRangeMode::Between, start, end), QStringLiteral("张")), columns)
          .size(),
      1);
  // Before April, only the 99 sale of March counts.
  EXPECT_EQ(rows(XiaoFeiPaiMingStatement(range(TimeRangeMode::Before, start, end), ""), columns),
            (QList<QVariantList>{{QStringLiteral("李四"), "1002", 99.0}}));
  // Nobody bought anything in this period.
  EXPECT_TRUE(rows(XiaoFeiPaiMingStatement(
                       range(TimeRangeMode::After, QDateTime(QDate(2024, 6, 1), QTime(0, 0)), end), ""),
                   columns)
                  .isEmpty());

  // The sales are reached through their card index, never all read.
  const Statement ranking = XiaoFeiPaiMingStatement(range(TimeRangeMode::Between, start, end), "");
  // The plan needs the same bindings as the statement; each plan row's detail is its last column.
  Query plan(*db, "EXPLAIN QUERY PLAN " + ranking.sql);
  for (const auto &[name, value] : ranking.bindings)
    plan.bind(name, value);
  QString detail;
  while (plan.next())
    detail += plan.value(plan.columnCount() - 1).toString() + ";";
  // The plan text is accepted with or without the word TABLE.
  EXPECT_TRUE(detail.contains("SEARCH Sell USING INDEX IX_Sell_HuiYuanKaHao") ||
              detail.contains("SEARCH TABLE Sell USING INDEX IX_Sell_HuiYuanKaHao"))
      << detail.toStdString();
}

// The top-up records open with the members window: a period of them is
// searched by time, whichever side of the start it lies.
TEST_F(MemberUpkeep, TopUpRecordsOfAPeriodAreSearchedByTime) {
  // For each mode, with and without a keyword, FullScans must find no full scan of ChongZhiRecord;
  // a failure prints the mode as its number.
  for (TimeRangeMode mode : {TimeRangeMode::Before, TimeRangeMode::After, TimeRangeMode::Between})
    for (const QString &keyword : {QString(), QStringLiteral("1001")})
      EXPECT_EQ(FullScans(*db, {ChongZhiRecordStatement(range(mode, start, end), keyword).sql},
                          {QStringLiteral("ChongZhiRecord")}),
                QStringList())
          << int(mode);
}

} // namespace
