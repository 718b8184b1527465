// The record lists of sales, returns, shifts and bookkeeping on a real
// database: what each lists, what upkeep writes, that a failing journal
// leaves everything as it was, and that no list reads a whole large table.
#include "settlement/Bookkeeping.h"
#include "settlement/ReturnRecords.h"
#include "settlement/SaleReturn.h"
#include "till/Shift.h"
#include "till/ShiftRecords.h"

#include "common/GridModel.h"
#include "data/Journals.h"
#include "data/Session.h"
#include "tests/settlement/ReturnShop.h"
#include "tests/settlement/StatementRows.h"
#include "tests/support/QueryPlans.h"

namespace {

using Books = ReturnShop;

// These two bounds are shared by every range query below. The Between range runs from 2024-05-01
// 00:00 to 2024-05-31 23:00, and the tests place records one second on either side of each bound.
const QDateTime kStart(QDate(2024, 5, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2024, 5, 31), QTime(23, 0));

// Only the mode changes between calls, so Before, After and Between can be compared on the same
// rows with the same two bounds.
TimeRange rangeOf(TimeRangeMode mode) { return {.mode = mode, .start = kStart, .end = kEnd}; }

// The values of one column of a statement's rows, in their order.
QStringList column(Db &db, const Statement &statement, const QString &field) {
  return StatementRows(db, statement, {field});
}

// Any later insert into DeleteRecord now aborts, so an operation that journals its deletion throws
// DbError. The tests then check that the rows it would have removed are still present, which shows
// the journal row and the deletion succeed or fail together. Each test drops the trigger by the
// name NoJournal before going on.
void failJournal(Db &db) {
  db.exec(
      "CREATE TRIGGER NoJournal BEFORE INSERT ON DeleteRecord BEGIN SELECT RAISE(ABORT, 'no journal'); END");
}

// ------------------------------------------------------------ bookkeeping

TEST_F(Books, AnExpenseShowsNegativeAndLowersTheTotal) {
  // An income of 50 and an expense of 20 are booked at the same time. The expense was added
  // second, yet it is expected in row 0.
  for (const auto &[name, amount, zhiChu] : {std::tuple{"房租收入", "50", false}, {"买水", "20", true}})
    AddZhangWuEntry(db(), {.name = name, .jinE = amount, .zhiChu = zhiChu, .faShengDt = now});
  GridModel list;
  // There is a single Money column with a Sum footer, so columnSum(0) is the signed total 50 +
  // (-20) = 30.
  list.setColumns({{.field = "ShiJiJinE", .kind = GridColumnKind::Money, .footer = GridFooterKind::Sum}});
  // An empty keyword applies no text filter.
  const Statement statement = ZhangWuListStatement(rangeOf(TimeRangeMode::Between), "");
  list.setQuery(db(), statement.sql, statement.bindings);
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_DOUBLE_EQ(list.value(0, "ShiJiJinE").toDouble(), -20) << "newest first";
  EXPECT_DOUBLE_EQ(list.value(1, "ShiJiJinE").toDouble(), 50);
  EXPECT_DOUBLE_EQ(list.columnSum(0), 30);
}

TEST_F(Books, TheBookkeepingListsPeriodsStrictlyAndFindsTheKeyword) {
  // The five times are one second before the start, the start itself, three days in, the end, and
  // one second after the end. They become 项目1 to 项目5 in that order.
  const QDateTime times[] = {kStart.addSecs(-1), kStart, kStart.addDays(3), kEnd, kEnd.addSecs(1)};
  int n = 0;
  for (const QDateTime &at : times)
    ++n, AddZhangWu(db(), QStringLiteral("项目%1").arg(n), 1, at,
                    n == 3 ? QStringLiteral("含100%的") : QString(), kShouRu, 0);
  auto names = [this](TimeRangeMode mode, const QString &key = {}) {
    return column(db(), ZhangWuListStatement(rangeOf(mode), key), "Name").join(',');
  };
  // Before and After are strict: 项目2, booked exactly at kStart, is in neither list. Between
  // includes both bounds: 项目2 at kStart and 项目4 at kEnd. After has no upper bound, so 项目5 appears.
  EXPECT_EQ(names(TimeRangeMode::Before), QStringLiteral("项目1"));
  EXPECT_EQ(names(TimeRangeMode::After), QStringLiteral("项目5,项目4,项目3"));
  EXPECT_EQ(names(TimeRangeMode::Between), QStringLiteral("项目4,项目3,项目2"));
  // The spaces around the keyword are trimmed, and "%" is matched as a plain character, so only
  // 项目3's note matches.
  EXPECT_EQ(names(TimeRangeMode::Between, " 100% "), QStringLiteral("项目3"));
  // If "_" were a wildcard, "1_0" would match the "100" in 项目3's note. The empty result shows it
  // is matched literally.
  EXPECT_EQ(names(TimeRangeMode::Between, "1_0"), QString()) << "the pattern characters are taken literally";
  // "管理" appears in no name or note. It matches the operator column, which holds 管理员 for the
  // default session, so all three entries in range are found.
  EXPECT_EQ(names(TimeRangeMode::Between, QStringLiteral("管理")), QStringLiteral("项目4,项目3,项目2"))
      << "the operator is searched too";
}

TEST_F(Books, EntryAmountsMustBeNumbersAndAreStoredAtMoneyPrecision) {
  struct Case {
    ZhangWuEntry entry;
    QString refusal;
  } cases[] = {
      {{.name = " ", .jinE = "5"}, kZhangWuNameEmpty},
      {{.name = "买水", .jinE = " "}, kZhangWuJinEEmpty},
      {{.name = "买'水", .jinE = "5"}, kZhangWuInvalidChar},
      {{.name = "买水", .jinE = "5", .beiZhu = "5%"}, kZhangWuInvalidChar},
      {{.name = "买水", .jinE = "1.2.3"}, kZhangWuNotANumber},
      {{.name = "买水", .jinE = "."}, kZhangWuNotANumber},
      {{.name = "买水", .jinE = "-5"}, kZhangWuNotANumber},
  };
  // Each case must throw a Refusal with its own text, and any case that saves is reported as a
  // failure. A blank name or amount counts as empty. An apostrophe or a percent sign is an invalid
  // character. "1.2.3", "." and "-5" are not numbers, so the sign of an entry comes only from
  // zhiChu.
  for (const Case &c : cases) {
    try {
      AddZhangWuEntry(db(), c.entry);
      ADD_FAILURE() << c.entry.jinE.toStdString() << " accepted";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), c.refusal) << c.entry.name.toStdString() << "/" << c.entry.jinE.toStdString();
    }
  }
  // None of the refused entries wrote a row.
  EXPECT_EQ(count("ZhangWu"), 0);

  // The amount 12.34 is stored as 12.3. LeiBie follows zhiChu. UName comes from the session user.
  // The open shift gets a cash item (TypeFlag 0) of -12.3, since an expense counts against the
  // shift.
  AddZhangWuEntry(db(), {.name = "买水", .jinE = "12.34", .zhiChu = true, .faShengDt = now});
  EXPECT_EQ(one("Select JinE || '|' || LeiBie || '|' || UName from ZhangWu").toString(),
            QStringLiteral("12.3|支出|管理员"));
  EXPECT_DOUBLE_EQ(one("Select CValue from JiaoBanDetail where Name = '买水' and TypeFlag = 0").toDouble(),
                   -12.3)
      << "a new entry is a cash item of the open shift";
}

TEST_F(Books, EditingAnEntryMakesTheEditorItsOperatorAndLeavesTheShiftItem) {
  ASSERT_NO_THROW(AddZhangWu(db(), QStringLiteral("销售款(现金)"), 50, now, "", kShouRu, 0));
  const qint64 id = one("Select ID from ZhangWu").toLongLong();
  // The amount comes back as the text "50", not "50.0".
  std::optional<ZhangWuEntry> entry = ReadZhangWuEntry(db(), id);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->jinE, "50");
  EXPECT_FALSE(entry->zhiChu);
  // The user is changed before the update so the test can show that UName follows whoever edits
  // the entry.
  CurrentSession().userName = QStringLiteral("小王");
  entry->jinE = "45.55";
  // 45.55 is rounded to 45.6. The shift item made when the entry was added stays at 50, because
  // editing does not touch JiaoBanDetail.
  UpdateZhangWuEntry(db(), *entry);
  EXPECT_EQ(one("Select JinE || '|' || UName from ZhangWu").toString(), QStringLiteral("45.6|小王"));
  EXPECT_DOUBLE_EQ(one("Select CValue from JiaoBanDetail").toDouble(), 50);

  // A bad amount on update is refused the same way as on add, and the stored 45.6 is kept.
  entry->jinE = "4x";
  EXPECT_THROW(UpdateZhangWuEntry(db(), *entry), Refusal);
  EXPECT_EQ(one("Select JinE from ZhangWu").toString(), "45.6");
}

TEST_F(Books, TheEditorListsEachNameOnce) {
  for (const char *name : {"买水", "房租", "买水", "电费"})
    AddZhangWu(db(), QString::fromUtf8(name), 1, now, "", kZhiChu, 0);
  // The duplicate 买水 appears only once.
  EXPECT_EQ(LoadZhangWuNames(db()).join(','), QStringLiteral("买水,房租,电费"));
}

TEST_F(Books, DeletingAndClearingEntriesAreJournaledOrNotDoneAtAll) {
  for (int i = 0; i < 3; ++i)
    AddZhangWu(db(), QStringLiteral("买水"), 1, now, "", kZhiChu, 0);
  // Deleting one entry writes one DeleteRecord row, "ZhangWu:1", and a RiZhi line naming the
  // operator and the time.
  DeleteZhangWu(db(), 1);
  EXPECT_EQ(one("Select TabName || ':' || IDs from DeleteRecord").toString(), "ZhangWu:1");
  EXPECT_EQ(one("Select MiaoShu from RiZhi order by ID desc").toString(),
            QStringLiteral("管理员 删除账务记录，操作时间：2024-5-1 10:30:00"));

  // With the journal blocked, both the single delete and the clear throw. Two rows remain: only
  // the earlier deletion of ID 1 stands.
  failJournal(db());
  EXPECT_THROW(DeleteZhangWu(db(), 2), DbError);
  EXPECT_THROW(ClearZhangWu(db(), {2, 3}), DbError);
  EXPECT_EQ(count("ZhangWu"), 3 - 1);
  db().exec("DROP TRIGGER NoJournal");

  // With the trigger dropped, the same clear removes both rows and journals their IDs as one row,
  // "2,3".
  ClearZhangWu(db(), {2, 3});
  EXPECT_EQ(count("ZhangWu"), 0);
  EXPECT_EQ(one("Select IDs from DeleteRecord order by ID desc").toString(), "2,3");
}

// ------------------------------------------------------------ shift records

TEST_F(Books, ShiftsAreListedByHandoverTimeWithStrictBounds) {
  // Any shift already present is removed, so only the three closed shifts below and the one opened
  // here are listed.
  Query(db(), "Delete From JiaoBan").exec();
  const struct {
    const char *num, *jiaoBanDt;
  } shifts[] = {{"A", "2024-04-30 23:59:59"}, {"B", "2024-05-01 00:00:00"}, {"C", "2024-05-02 08:00:00"}};
  for (const auto &s : shifts)
    Query(db(),
          "Insert Into JiaoBan (JiaoBanNum, HostID, JiaoBanDt, State) Values (:Num, 'LocalHost', :Dt, 1)")
        .bind(":Num", QString::fromLatin1(s.num))
        .bind(":Dt", QString::fromLatin1(s.jiaoBanDt))
        .exec();
  // An open shift holds its opening time as its handover time.
  now = QDateTime(QDate(2024, 5, 3), QTime(9, 0));
  // OpenShift returns the new shift's number, and its handover time is 2024-05-03 09:00, inside
  // the range.
  const QString open = OpenShift(db(), "100", "100", "");
  auto nums = [this](TimeRangeMode mode) {
    QStringList found = column(db(), JiaoBanListStatement(rangeOf(mode)), "JiaoBanNum");
    // The list is sorted because only membership is checked here, not order.
    found.sort();
    return found.join(',');
  };
  EXPECT_EQ(nums(TimeRangeMode::Before), "A");
  EXPECT_EQ(nums(TimeRangeMode::After), open + ",C")
      << "the shift handed over at the start time is not after it";
  // Between includes B at the bound. After excludes it, and Before has only A, one second earlier.
  EXPECT_EQ(nums(TimeRangeMode::Between), open + ",B,C");

  AddZhangWu(db(), QStringLiteral("销售款(现金)"), 50, now, "", kShouRu, 0);
  AddZhangWu(db(), QStringLiteral("销售款(银行卡)"), 30, now, "", kShouRu, 1);
  // One cash and one bank-card booking both land in the open shift's details.
  EXPECT_EQ(column(db(), JiaoBanDetailStatement(open), "Name").size(), 2)
      << "cash and non-cash items together";
}

TEST_F(Books, ClearingTheShiftRecordsTakesTheOpenShiftToo) {
  // This booking gives the open shift a detail row that the clear must also remove.
  AddZhangWu(db(), QStringLiteral("销售款(现金)"), 50, now, "", kShouRu, 0);
  ClearShiftRecords(db());
  EXPECT_EQ(count("JiaoBan"), 0);
  EXPECT_EQ(count("JiaoBanDetail"), 0);
  EXPECT_FALSE(CurrentOpenShift(db()));
  // Once no shift is open, a booking still succeeds but adds no shift item.
  EXPECT_NO_THROW(AddZhangWu(db(), QStringLiteral("销售款(现金)"), 10, now, "", kShouRu, 0))
      << "bookings reach only the journal until a shift opens";
  EXPECT_EQ(count("JiaoBanDetail"), 0);
}

// ------------------------------------------------------------ sales and return records

TEST_F(Books, TheSalesRecordsFindTheKeywordNewestFirst) {
  // The sales get IDs 1 to 3. Sale 1 is exactly at kStart, sale 2 is inside May, and sale 3 is in
  // June, past kEnd.
  addSale({.card = "C100%", .sellDt = "2024-05-01 00:00:00"});
  addSale({.wuPin = QStringLiteral("毛巾"), .sellDt = "2024-05-02 09:00:00"});
  addSale({.wuPin = QStringLiteral("毛巾"), .sellDt = "2024-06-02 09:00:00"});
  auto ids = [this](TimeRangeMode mode, const QString &key = {}) {
    return column(db(), SellRecordStatement(rangeOf(mode), key), "ID").join(',');
  };
  // Between includes sale 1 at kStart. After drops it but, having no upper bound, includes June's
  // sale 3.
  EXPECT_EQ(ids(TimeRangeMode::Between), "2,1");
  EXPECT_EQ(ids(TimeRangeMode::After), "3,2") << "strictly after the start";
  EXPECT_EQ(ids(TimeRangeMode::Between, QStringLiteral(" 毛巾 ")), "2");
  EXPECT_EQ(ids(TimeRangeMode::Between, "100%"), "1") << "the member card, its percent sign literal";
  EXPECT_EQ(ids(TimeRangeMode::Between, QStringLiteral("小王")), "2,1") << "the seller";
}

TEST_F(Books, ReturnRecordsAreDeletedWithALogLineAndClearedWithTheJournal) {
  for (int i = 0; i < 3; ++i) {
    // addSale returns the sale ID, and ReadTuiHuoLine loads that sale's returnable line. Each
    // return is for 1 piece with a refund of 9.95, which the log below shows as 10.
    const std::optional<TuiHuoLine> line = ReadTuiHuoLine(db(), addSale({}));
    SaveTuiHuo(db(), *line, {"1", "9.95", QStringLiteral("坏了")}, goodsId);
  }
  CurrentSession().userName = QStringLiteral("店长");
  // Deleting a single return writes a RiZhi line with the operator, the goods, the original
  // quantity and amount, and the returned quantity and refund. It writes no DeleteRecord row.
  DeleteTuiHuoRecord(db(), 1);
  EXPECT_EQ(one("Select MiaoShu from RiZhi order by ID desc").toString(),
            QStringLiteral(
                "删除退货记录，操作人：店长；商品名称：牙刷；商品编号：TSY001；原始数量：3；原始金额：30；"
                "退货数量：1；退还金额：10"));
  EXPECT_EQ(count("DeleteRecord"), 0) << "one record is not journaled";
  EXPECT_DOUBLE_EQ(one("Select ShuLiang from WuPin").toDouble(), 8) << "the history goes, the stock stays";

  failJournal(db());
  // The blocked journal stops the clear, and both remaining returns stay.
  EXPECT_THROW(ClearTuiHuoRecords(db(), {2, 3}), DbError);
  EXPECT_EQ(count("TuiHuo"), 2);
  db().exec("DROP TRIGGER NoJournal");

  EXPECT_EQ(column(db(), TuiHuoListStatement(rangeOf(TimeRangeMode::Between)), "ID").join(','), "3,2");
  // The IDs are journaled in the order they were passed, as "3,2".
  ClearTuiHuoRecords(db(), {3, 2});
  EXPECT_EQ(count("TuiHuo"), 0);
  EXPECT_EQ(one("Select TabName || ':' || IDs from DeleteRecord").toString(), "TuiHuo:3,2");
  EXPECT_EQ(one("Select MiaoShu from RiZhi order by ID desc").toString(),
            QStringLiteral("清空退货记录，操作人：店长"));
}

// ------------------------------------------------------------ indexes

// A shop keeps a million sale lines and as many bookings: no list and no
// step of a return may read one of these tables whole.
TEST_F(Books, ListsAndReturnsFilterThroughAnIndex) {
  // The statements cover each list in all three modes, the shift-detail list, the names list, and
  // the lookups a return makes: the goods by number and customer, an active member by card, and
  // the sale by ID.
  std::vector<Statement> statements;
  for (TimeRangeMode mode : {TimeRangeMode::Before, TimeRangeMode::After, TimeRangeMode::Between}) {
    statements.push_back(SellRecordStatement(rangeOf(mode), QStringLiteral("毛巾")));
    statements.push_back(ZhangWuListStatement(rangeOf(mode), QStringLiteral("买水")));
    statements.push_back(JiaoBanListStatement(rangeOf(mode)));
    statements.push_back(TuiHuoListStatement(rangeOf(mode)));
  }
  statements.push_back(JiaoBanDetailStatement("20240501080000"));
  statements.push_back({"Select ID from WuPin where WuPinNum = :WuPinNum and KeHuID = :KeHuID limit 1",
                        {{":WuPinNum", "TSY001"}, {":KeHuID", 3}}});
  statements.push_back({"Select ID from HuiYuan where State = 0 and CID = :CID limit 2", {{":CID", "C001"}}});
  statements.push_back({"Select ID, ShuLiang from Sell where ID = :ID", {{":ID", 1}}});
  statements.push_back(ZhangWuNamesStatement());
  QStringList sqls;
  for (const Statement &statement : statements)
    sqls << statement.sql;
  const QStringList tables = {"Sell", "ZhangWu", "JiaoBan", "JiaoBanDetail", "WuPin", "HuiYuan", "TuiHuo"};
  // The expected result is an empty list: no statement may be planned as a whole-table read of any
  // of these tables.
  EXPECT_EQ(FullScans(db(), sqls, tables), QStringList());
}

} // namespace
