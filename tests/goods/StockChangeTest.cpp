// Stock movements of one goods item on a real database: the figures of a
// stock-in and a withdrawal, the goods row read again by its ID inside the
// transaction, and the movement row.
#include "goods/StockChange.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestShop.h"
#include "till/SaleLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The time stamped on every change built by change(); the movement row stores it as text.
const QDateTime kAt(QDate(2024, 5, 6), QTime(13, 45, 12));

class StockChangeTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    // Money is rounded to one decimal; the figures test changes the format and sets it back.
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  }
  void TearDown() override {
    ChangeSettings([](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  }

  // With the default flag 1 a save turns it to -1, while 0 stays 0, as the tests below expect.
  qint64 addGoods(const QString &num, double stock, double cost, int flag = 1) {
    return TestShop(*db).addGoods({.num = num,
                                   .name = QStringLiteral("羊毛围巾"),
                                   .owner = {3, QStringLiteral("张晓梅"), QStringLiteral("K3")},
                                   .danJia = 25,
                                   .stock = stock,
                                   .geZi = QStringLiteral("A01"),
                                   .chengBenJia = cost,
                                   .flag = flag});
  }

  // A change by the fixed operator at kAt; cost and row figures keep their defaults.
  StockChange change(qint64 id, StockDirection direction, double quantity) {
    StockChange c;
    c.wuPinID = id;
    c.direction = direction;
    c.quantity = quantity;
    c.uid = QStringLiteral("管理员");
    c.operateDt = kAt;
    return c;
  }

  // The column is pasted into the SQL, so only fixed column names are passed.
  QVariant goods(qint64 id, const QString &column) {
    Query q(*db, "Select " + column + " From WuPin Where ID = :ID");
    q.bind(":ID", id);
    return q.next() ? q.value(0) : QVariant();
  }

  TestHome home;
  std::unique_ptr<Db> db;
};

TEST(StockFigures, StockInAveragesTheCostAtMoneyPrecision) {
  struct Case {
    const char *format;
    double oldStock, oldCost, quantity, cost;
    double stock, average;
  };
  const Case cases[] = {
      {"0.#", 10, 8, 5, 12, 15, 9.3}, // 140 / 15 = 9.333...
      {"0.##", 10, 8, 5, 12, 15, 9.33},
      {"0.#", -3, 8, 3, 12, 0, 0},    // nothing left to carry a cost
      {"0.#", 0, 0, 4, 7.25, 4, 7.3}, // the cost itself, rounded half away from zero
  };
  for (const Case &c : cases) {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = c.format; });
    // Stock-in adds the quantity to the stock as it stands, even a negative stock.
    EXPECT_DOUBLE_EQ(StockAfter(StockDirection::ShangHuo, c.oldStock, c.quantity), c.stock);
    // The old stock at the old cost and the delivery at its cost are summed, divided by the new
    // stock and rounded to the current money format.
    EXPECT_DOUBLE_EQ(AverageChengBenJia(c.oldStock, c.oldCost, c.quantity, c.cost), c.average)
        << c.format << " " << c.oldStock << " at " << c.oldCost;
  }
  // Puts the format back for later tests.
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
}

TEST(StockFigures, WithdrawalTakesAtMostTheStock) {
  struct Case {
    double quantity, stock, taken, after;
  };
  // A withdrawal takes the smaller of the quantity and the stock, never below zero: 12 from 10
  // takes 10 and leaves 0, and from -3 it takes nothing, so the stock stays -3.
  const Case cases[] = {
      {4, 10, 4, 6}, {12, 10, 10, 0}, {10, 10, 10, 0}, {2, 0, 0, 0}, {2, -3, 0, -3},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(CheHuoCap(c.quantity, c.stock), c.taken) << c.quantity << " from " << c.stock;
    EXPECT_DOUBLE_EQ(StockAfter(StockDirection::CheHuo, c.stock, c.quantity), c.after);
  }
}

TEST_F(StockChangeTest, StockInStoresStockAverageCostAndItsMovement) {
  const qint64 id = addGoods("000001", 10, 8);
  StockChange in = change(id, StockDirection::ShangHuo, 5);
  in.chengBenJia = 12;
  // Returns the figures it wrote: the new stock, the new average cost and the movement row's ID.
  const std::optional<StockChangeDone> done = SaveStockChange(*db, in);
  ASSERT_TRUE(done);
  EXPECT_DOUBLE_EQ(done->newShuLiang, 15);
  EXPECT_DOUBLE_EQ(done->newChengBenJia, 9.3);
  EXPECT_DOUBLE_EQ(goods(id, "ShuLiang").toDouble(), 15);
  EXPECT_DOUBLE_EQ(goods(id, "ChengBenJia").toDouble(), 9.3);
  EXPECT_EQ(goods(id, "Flag").toInt(), -1) << "an uploaded item is marked changed";

  // Exactly one movement row, carrying the item's figures and the delivery.
  Query row(*db, "Select * From ShangHuoCheHuo");
  ASSERT_TRUE(row.next());
  EXPECT_EQ(row.value("ID").toLongLong(), done->movementID);
  EXPECT_EQ(row.value("WuPinID").toLongLong(), id);
  EXPECT_EQ(row.value("WuPinNum").toString(), "000001");
  EXPECT_EQ(row.value("WuPin").toString(), QStringLiteral("羊毛围巾"));
  EXPECT_EQ(row.value("KeHu").toString(), QStringLiteral("张晓梅"));
  EXPECT_EQ(row.value("KeHuID").toLongLong(), 3);
  EXPECT_EQ(row.value("Pwd").toString(), "K3");
  EXPECT_EQ(row.value("GeZi").toString(), "A01");
  EXPECT_DOUBLE_EQ(row.value("DanJia").toDouble(), 25);
  EXPECT_DOUBLE_EQ(row.value("ChengBenJia").toDouble(), 12) << "the cost of this delivery";
  EXPECT_DOUBLE_EQ(row.value("ShuLiang").toDouble(), 5);
  EXPECT_EQ(row.value("Operate").toString(), QStringLiteral("上货"));
  EXPECT_EQ(row.value("UID").toString(), QStringLiteral("管理员"));
  EXPECT_EQ(row.value("OperateDt").toString(), "2024-05-06 13:45:12");
  EXPECT_EQ(row.value("Flag").toInt(), 0);
  EXPECT_FALSE(row.next());
}

TEST_F(StockChangeTest, WithdrawalIsCappedAtTheStoredStockAndKeepsTheCost) {
  const qint64 id = addGoods("000001", 10, 8.25);
  // 12 asked from 10: 10 are moved and the stock falls to 0.
  const std::optional<StockChangeDone> done = SaveStockChange(*db, change(id, StockDirection::CheHuo, 12));
  ASSERT_TRUE(done);
  EXPECT_DOUBLE_EQ(done->moved, 10);
  EXPECT_DOUBLE_EQ(goods(id, "ShuLiang").toDouble(), 0);
  EXPECT_DOUBLE_EQ(goods(id, "ChengBenJia").toDouble(), 8.25) << "a withdrawal leaves the stored cost";
  Query row(*db, "Select ShuLiang, ChengBenJia, Operate From ShangHuoCheHuo");
  ASSERT_TRUE(row.next());
  // A withdrawal is stored negative, with the item's 8.25 rounded to 8.3.
  EXPECT_DOUBLE_EQ(row.value(0).toDouble(), -10);
  EXPECT_DOUBLE_EQ(row.value(1).toDouble(), 8.3) << "the item's cost at money precision";
  EXPECT_EQ(row.value(2).toString(), QStringLiteral("撤货"));
}

TEST_F(StockChangeTest, StockIsReadAgainByIdNotTakenFromTheScreen) {
  // Two items share a number; the movement goes to the one with the ID.
  const qint64 other = addGoods("000001", 50, 1);
  const qint64 id = addGoods("000001", 10, 8);
  // A sale took 4 after the window showed 10.
  Query(*db, "Update WuPin Set ShuLiang = ShuLiang - 4 Where ID = :ID").bind(":ID", id).exec();

  StockChange in = change(id, StockDirection::ShangHuo, 6);
  in.chengBenJia = 12;
  // 6 + 6 = 12 pieces, and the average weighs the 6 still held, not the 10 first stored.
  SaveStockChange(*db, in);
  EXPECT_DOUBLE_EQ(goods(id, "ShuLiang").toDouble(), 12);
  EXPECT_DOUBLE_EQ(goods(id, "ChengBenJia").toDouble(), 10); // (8 × 6 + 12 × 6) / 12
  // 20 asked from 12 moves 12 and leaves 0; the other item keeps 50 at 1.
  SaveStockChange(*db, change(id, StockDirection::CheHuo, 20));
  EXPECT_DOUBLE_EQ(goods(id, "ShuLiang").toDouble(), 0);
  EXPECT_DOUBLE_EQ(goods(other, "ShuLiang").toDouble(), 50);
  EXPECT_DOUBLE_EQ(goods(other, "ChengBenJia").toDouble(), 1);
}

TEST_F(StockChangeTest, RowFiguresOfABatchAndAStockInWithoutCost) {
  const qint64 id = addGoods("000001", 10, 8, 0);
  StockChange in = change(id, StockDirection::ShangHuo, 2);
  // Row figures go to the movement row alone, and no delivery cost is given.
  in.rowDanJia = 30;
  in.rowChengBenJia = 9;
  SaveStockChange(*db, in);
  EXPECT_DOUBLE_EQ(goods(id, "ShuLiang").toDouble(), 12);
  EXPECT_DOUBLE_EQ(goods(id, "ChengBenJia").toDouble(), 8) << "no cost given: the item keeps its own";
  EXPECT_DOUBLE_EQ(goods(id, "DanJia").toDouble(), 25) << "a batch's edited price goes only into the row";
  EXPECT_EQ(goods(id, "Flag").toInt(), 0) << "a row never uploaded stays new";
  Query row(*db, "Select DanJia, ChengBenJia From ShangHuoCheHuo");
  ASSERT_TRUE(row.next());
  EXPECT_DOUBLE_EQ(row.value(0).toDouble(), 30);
  EXPECT_DOUBLE_EQ(row.value(1).toDouble(), 9);
}

TEST_F(StockChangeTest, RefusalsAndMissingGoodsWriteNothing) {
  const qint64 id = addGoods("000001", 10, 8);
  // A negative quantity or NaN throws before anything is written; an ID with no goods returns an
  // empty result instead of throwing.
  EXPECT_THROW(SaveStockChange(*db, change(id, StockDirection::ShangHuo, -1)), Refusal);
  EXPECT_THROW(SaveStockChange(*db, change(id, StockDirection::CheHuo, std::nan(""))), Refusal);
  EXPECT_FALSE(SaveStockChange(*db, change(id + 100, StockDirection::ShangHuo, 1)));
  {
    // Inside a caller's transaction that is rolled back, nothing stays.
    Transaction outer(*db);
    ASSERT_TRUE(ApplyStockChange(*db, change(id, StockDirection::ShangHuo, 1)));
  }
  EXPECT_DOUBLE_EQ(goods(id, "ShuLiang").toDouble(), 10);
  Query count(*db, "Select count(*) From ShangHuoCheHuo");
  ASSERT_TRUE(count.next());
  EXPECT_EQ(count.value(0).toInt(), 0);
}

TEST_F(StockChangeTest, ZeroIsAMovementOfNothing) {
  const qint64 id = addGoods("000001", 10, 8);
  // A zero withdrawal leaves the stock at 10 yet still writes a movement row of zero.
  const std::optional<StockChangeDone> done = SaveStockChange(*db, change(id, StockDirection::CheHuo, 0));
  ASSERT_TRUE(done);
  EXPECT_DOUBLE_EQ(goods(id, "ShuLiang").toDouble(), 10);
  Query row(*db, "Select ShuLiang From ShangHuoCheHuo");
  ASSERT_TRUE(row.next());
  EXPECT_EQ(row.value(0).toString(), "0") << "never \"-0\"";
}

} // namespace
