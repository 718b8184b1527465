// The journals on a real database.
#include "data/Journals.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/OperationError.h"
#include "tests/support/CashierDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class JournalsTest : public CashierDatabaseTest {
protected:
  JournalsTest() { now = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3)); }

  void openShift(const QString &num = "20261216090000") {
    Query(*db, "Insert Into JiaoBan(JiaoBanNum, UserName, UserID, HostID, State, Flag) "
               "values(:N, 'a', 1, 'LocalHost', 0, 0)")
        .bind(":N", num)
        .exec();
  }
  QString scalar(const QString &sql) {
    Query q(*db, sql);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  }
  double item(const QString &name, int flag) {
    Query q(*db, "Select CValue from JiaoBanDetail where Name = :N and TypeFlag = :F");
    q.bind(":N", name).bind(":F", flag);
    return q.next() ? q.value(0).toDouble() : -99999;
  }
};

TEST_F(JournalsTest, RiZhiStampsTheLine) {
  AddRiZhi(*db, "删除格子A1");
  EXPECT_EQ(scalar("Select MiaoShu || '|' || CreateDt || '|' || Flag from RiZhi"),
            "删除格子A1|2026-12-16 09:05:03|0");
}

TEST_F(JournalsTest, EntrySignsTheShiftItemByKind) {
  openShift();
  struct Case {
    const char *name;
    double amount;
    const QString kind;
    int flag;
    double jinE;
    double item;
  } cases[] = {
      {"退货", 12.5, kZhiChu, 0, 12.5, -12.5},
      {"格子租金", -3, kShouRu, 0, -3, 3},
      {"销售款(银行卡)", 30, kShouRu, 1, 30, 30},
      // Stored at money precision, the binary noise of a sum cut off.
      {"销售款(现金)", 0.1 + 0.2, kShouRu, 0, 0.3, 0.3},
      {"结算提成", 7.25, kShouRu, 0, 7.3, 7.3},
  };
  for (const auto &c : cases) {
    EXPECT_NO_THROW(AddZhangWu(*db, c.name, c.amount, Now(), "", c.kind, c.flag)) << c.name;
    Query row(*db, "Select JinE, UName, LeiBie from ZhangWu where Name = :N");
    ASSERT_TRUE(row.bind(":N", c.name).next());
    EXPECT_EQ(row.value(0).toDouble(), c.jinE) << c.name;
    EXPECT_EQ(row.value(1).toString(), "收银员");
    EXPECT_EQ(item(c.name, c.flag), c.item) << c.name;
  }
  // A second booking adds to the item; the other flag is another item.
  AddZhangWu(*db, "退货", 2.5, Now(), "", kZhiChu, 0);
  AddZhangWu(*db, "退货", 1, Now(), "", kZhiChu, 1);
  EXPECT_DOUBLE_EQ(item("退货", 0), -15);
  EXPECT_DOUBLE_EQ(item("退货", 1), -1);
}

TEST_F(JournalsTest, WithoutOpenShiftOnlyTheEntryIsWritten) {
  EXPECT_EQ(AddJiaoBanDetail(*db, "找零", 5, 0), 0);
  EXPECT_NO_THROW(AddZhangWu(*db, "充值", 100, Now(), "", kShouRu, 0));
  EXPECT_EQ(scalar("Select count(*) from ZhangWu"), "1");
  EXPECT_EQ(scalar("Select count(*) from JiaoBanDetail"), "0");
  openShift();
  EXPECT_EQ(AddJiaoBanDetail(*db, "找零", 5, 0), 1);
  EXPECT_EQ(AddJiaoBanDetail(*db, "找零", 5, 0), 1);
  EXPECT_DOUBLE_EQ(item("找零", 0), 10);
}

TEST_F(JournalsTest, FailedBookingInsideTransactionLeavesNothing) {
  openShift();
  // The shift item cannot be written: the booking must fail as a whole.
  db->exec(
      "CREATE TRIGGER no_items BEFORE INSERT ON JiaoBanDetail BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  {
    Transaction sale(*db);
    db->exec("Insert Into RiZhi(MiaoShu) values('sale')");
    EXPECT_THROW(AddZhangWu(*db, "销售款(现金)", 50, Now(), "", kShouRu, 0), DbError);
    // The caller sees the error and does not commit.
  }
  EXPECT_EQ(scalar("Select count(*) from ZhangWu"), "0");
  EXPECT_EQ(scalar("Select count(*) from RiZhi"), "0");
  EXPECT_EQ(scalar("Select count(*) from JiaoBanDetail"), "0");

  // Outside a transaction the entry is not left behind without its item either.
  EXPECT_THROW(AddZhangWu(*db, "销售款(现金)", 50, Now(), "", kShouRu, 0), DbError);
  EXPECT_EQ(scalar("Select count(*) from ZhangWu"), "0");
}

// The caller's fault, not the database's: an operation error that leaves the
// message to the command, never one that says the database cannot be used
// (that one ends the program).
TEST_F(JournalsTest, AmountThatIsNotANumberWritesNothingAndLeavesTheDatabaseUsable) {
  openShift();
  const auto expectOperationError = [](const std::function<void()> &book) {
    try {
      book();
      ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
      ADD_FAILURE() << "a database error: " << e.what();
    } catch (const OperationError &e) {
      EXPECT_TRUE(e.message().isEmpty());
    }
  };
  expectOperationError([&] { AddZhangWu(*db, "x", std::nan(""), Now(), "", kShouRu, 0); });
  expectOperationError([&] { AddZhangWuAt(*db, "x", HUGE_VAL, Now(), "", kShouRu); });
  expectOperationError([&] { AddJiaoBanDetail(*db, "x", -HUGE_VAL, 0); });
  EXPECT_EQ(scalar("Select count(*) from ZhangWu"), "0");
}

TEST_F(JournalsTest, DatedEntryTouchesNoShift) {
  openShift();
  const QDateTime when(QDate(2010, 1, 2), QTime(3, 4, 5));
  EXPECT_NO_THROW(AddZhangWuAt(*db, "销售款", 88, when, "销售编号：7", kShouRu));
  EXPECT_EQ(scalar("Select CreateDt || '|' || FaShengDt from ZhangWu"),
            "2010-01-02 03:04:05|2010-01-02 03:04:05");
  EXPECT_EQ(scalar("Select count(*) from JiaoBanDetail"), "0");
}

TEST_F(JournalsTest, DeletionJournalChunksLongLists) {
  auto rows = [this] {
    QStringList out;
    Query q(*db, "Select IDs from DeleteRecord where TabName = 'WuPin' order by ID");
    while (q.next())
      out << q.value(0).toString();
    return out;
  };
  AddDeleteRecord(*db, "WuPin", "5,6,");
  EXPECT_EQ(rows(), QStringList{"5,6"});
  db->exec("Delete from DeleteRecord");

  // Nothing to record: the operator's message, not a database error (one
  // that would end the program).
  for (const QString &nothing : {QString(), QStringLiteral(",")}) {
    try {
      AddDeleteRecord(*db, "WuPin", nothing);
      ADD_FAILURE() << "an empty list was recorded";
    } catch (const DbError &) {
      ADD_FAILURE() << "thrown as a database error";
    } catch (const OperationError &e) {
      EXPECT_EQ(e.message(), QStringLiteral("删除记录写入失败：WuPin"));
    }
    EXPECT_TRUE(rows().isEmpty());
  }

  // 1,000 characters: IDs of 4 digits and a comma each (200 of them).
  QString ids;
  for (int i = 1000; i < 1200; ++i)
    ids += QString::number(i) + ",";
  ASSERT_EQ(ids.size(), 1000);
  AddDeleteRecord(*db, "WuPin", ids);
  const QStringList chunks = rows();
  ASSERT_EQ(chunks.size(), 3);
  // Character 400 is the comma after the 80th ID: the first chunk ends there.
  EXPECT_EQ(chunks[0].size(), 399);
  EXPECT_EQ(chunks[1].size(), 399);
  EXPECT_EQ(chunks[2].size(), 199);
  EXPECT_EQ(chunks.join(',') + ",", ids); // nothing lost, nothing doubled
  db->exec("Delete from DeleteRecord");

  // No comma after character 400: one row.
  const QString longOne = QString(300, '1') + "," + QString(300, '2');
  AddDeleteRecord(*db, "WuPin", longOne);
  EXPECT_EQ(rows(), QStringList{longOne});
}

} // namespace
