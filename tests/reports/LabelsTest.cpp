// The label queue: the two fixed-width lines, how many labels an item
// queues, and the rows a failing insert leaves behind.
#include "reports/Labels.h"
#include "common/Gbk.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

TEST(LabelLinesTest, TopLineKeepsTwelveColumnsForNamesUpToElevenBytes) {
  struct Case {
    QString name, cubby, expected;
  } cases[] = {
      {"苹果", "A1", "苹果" + blanks(10) + "A1"},
      // 11 bytes, Chinese and ASCII mixed: still padded to 12, then the
      // cubby right-aligned in 4.
      {"苹果香蕉梨a", "A1", "苹果香蕉梨a" + blanks(1) + blanks(2) + "A1"},
      {"12345678901", "B12", "12345678901" + blanks(2) + "B12"},
      // 12 bytes and more: one blank, the cubby as it is.
      {"苹果香蕉梨桃", "A1", "苹果香蕉梨桃 A1"},
      {"新鲜红富士苹果一箱", "C103", "新鲜红富士苹果一箱 C103"},
      // A wide cubby number is never cut.
      {"苹果", "A12345", "苹果" + blanks(8) + "A12345"},
      {"", "A1", blanks(14) + "A1"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(LabelTopLine(c.name, c.cubby), c.expected) << c.name.toStdString();
  }
  EXPECT_EQ(GbkWidth(LabelTopLine("苹果香蕉梨a", "A1")), 16);
}

TEST(LabelLinesTest, BottomLineKeepsEightColumnsForNumbersUpToSevenBytes) {
  struct Case {
    QString number, price, expected;
  } cases[] = {
      {"1234567", "￥12.5", "1234567   ￥12.5"},
      {"A1", "￥3", "A1" + blanks(6) + blanks(5) + "￥3"},
      {"12345678", "￥12.5", "12345678 ￥12.5"},
      {"1", "￥123456.5", "1" + blanks(7) + "￥123456.5"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(LabelBottomLine(c.number, c.price), c.expected) << c.number.toStdString();
  }
}

class LabelQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    CurrentSession().userId = "1";
    ChangeSettings([&](ShopSettings &s) {
      s.PrintLeiXing = 0;
      s.MoneyFormat = "0.#";
      s.LanguageIndex = 0;
    });
  }
  void TearDown() override {
    CurrentSession().userId.clear();
    ChangeSettings([&](ShopSettings &s) { s.PrintLeiXing = 0; });
  }

  int count(const QString &userId = "1") {
    Query q(*db, "Select count(*) from TiaoMaTab where UID = :UID");
    q.bind(":UID", userId).next();
    return q.value(0).toInt();
  }

  const TiaoMaGoods apple{.name = "苹果", .price = "12.50", .number = "1234567", .cubby = "A1"};
  TestHome home;
  std::unique_ptr<Db> db;
};

TEST_F(LabelQueueTest, QueuedRowCarriesBothLinesAndTheNumber) {
  AddTiaoMaN(*db, "1", apple, 1);
  Query row(*db, "Select UID, BTop, BBottom, BCode, Flag from TiaoMaTab");
  ASSERT_TRUE(row.next());
  EXPECT_EQ(row.value("UID").toString(), "1");
  EXPECT_EQ(row.value("BTop").toString(), "苹果" + blanks(10) + "A1");
  // The price is brought to the money format on the way.
  EXPECT_EQ(row.value("BBottom").toString(), "1234567   ￥12.5");
  EXPECT_EQ(row.value("BCode").toString(), "1234567");
  EXPECT_EQ(row.value("Flag").toInt(), 0);
}

TEST_F(LabelQueueTest, QuantityRoundsHalfUpUnlessOneLabelPerLine) {
  struct Case {
    int printLeiXing;
    double quantity;
    int labels;
  } cases[] = {
      {0, 2.5, 3}, {0, 2.4, 2}, {0, 1, 1},  {0, 0.4, 0}, {0, 0, 0},
      {0, -3, 0},  {1, 2.5, 1}, {1, 40, 1}, {1, 0, 1},
  };
  for (const Case &c : cases) {
    Query(*db, "Delete from TiaoMaTab").exec();
    ChangeSettings([&](ShopSettings &s) { s.PrintLeiXing = c.printLeiXing; });
    AddTiaoMa(*db, "1", apple, c.quantity);
    EXPECT_EQ(count(), c.labels) << "PrintLeiXing " << c.printLeiXing << ", quantity " << c.quantity;
  }
}

TEST_F(LabelQueueTest, EachOperatorQueuesUnderHisOwnID) {
  AddTiaoMaN(*db, "1", apple, 2);
  AddTiaoMaN(*db, "2", apple, 3);
  EXPECT_EQ(count("1"), 2);
  EXPECT_EQ(count("2"), 3);
  EXPECT_EQ(ReadTiaoMaQueue(*db, "1").labels.size(), 2);
}

// The fourth label cannot be written: the rows before it stay and the error
// reaches the caller, whose own transaction decides about them.
class FailingLabelQueueTest : public LabelQueueTest {
protected:
  void SetUp() override {
    LabelQueueTest::SetUp();
    db->exec("CREATE TRIGGER full_queue BEFORE INSERT ON TiaoMaTab "
             "WHEN (SELECT count(*) FROM TiaoMaTab) >= 3 BEGIN SELECT RAISE(ABORT, 'queue full'); END");
  }
};

TEST_F(FailingLabelQueueTest, RowsBeforeTheFailureStay) {
  EXPECT_THROW(AddTiaoMa(*db, "1", apple, 5), DbError);
  EXPECT_EQ(count(), 3);
  EXPECT_FALSE(db->inTransaction());
}

TEST_F(FailingLabelQueueTest, CallerRollingBackTakesTheRowsBack) {
  {
    Transaction caller(*db);
    EXPECT_THROW(InsertTiaoMa(*db, "1", {"top", "bottom", "1234567"}, 5), DbError);
  }
  EXPECT_EQ(count(), 0);
}

} // namespace
