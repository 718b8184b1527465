// The single stock window's operations: loading an item by its number, the
// save's checks in their order, and the labels of the listed movements.
#include "goods/SingleStock.h"
#include "data/Db.h"
#include "data/Session.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestShop.h"
#include "till/SaleLines.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SingleStock : public ::testing::Test {
protected:
  // Labels queued by this fixture are filed under user ID "1", which the label test counts.
  void SetUp() override {
    db = home.createDatabase();
    CurrentSession().userId = "1";
  }
  void TearDown() override { CurrentSession().userId.clear(); }

  // Every item belongs to owner ID 4 and costs 3.
  void addGoods(const QString &num, double stock) {
    TestShop(*db).addGoods({.num = num,
                            .name = QStringLiteral("手套"),
                            .owner = {4, QStringLiteral("李娜"), QStringLiteral("K4")},
                            .danJia = 8.5,
                            .stock = stock,
                            .geZi = QStringLiteral("B02"),
                            .chengBenJia = 3});
  }

  // The text of the Refusal the load throws, or an empty string when the number loads.
  QString refusalOf(const QString &num) {
    try {
      LoadStockGoodsByNum(*db, num);
    } catch (const Refusal &r) {
      return r.text();
    }
    return {};
  }

  TestHome home;
  std::unique_ptr<Db> db;
};

TEST_F(SingleStock, AnItemIsLoadedOnlyByANumberThatIsItsAlone) {
  addGoods("abc01", 7);
  addGoods("TWICE", 1);
  addGoods("twice", 2);
  // The number is matched without regard to case, so ABC01 finds abc01; "twice" matches two items
  // and is refused as a duplicate, and "none" matches nothing.
  const StockGoods goods = LoadStockGoodsByNum(*db, "ABC01");
  EXPECT_EQ(goods.wuPinNum, "abc01");
  EXPECT_EQ(goods.keHu, QStringLiteral("李娜"));
  EXPECT_EQ(goods.keHuID, 4);
  EXPECT_EQ(goods.pwd, "K4");
  EXPECT_DOUBLE_EQ(goods.shuLiang, 7);
  EXPECT_DOUBLE_EQ(goods.chengBenJia, 3);
  EXPECT_EQ(WuPinNumOfId(*db, goods.id), "abc01");
  // An ID with no goods gives an empty result.
  EXPECT_FALSE(WuPinNumOfId(*db, goods.id + 10));
  EXPECT_EQ(refusalOf("twice"), kBianHaoChongFuBuNengShangHuo);
  EXPECT_EQ(refusalOf("none"), kMeiYouBianHaoBuNengShangHuo);
}

TEST(SingleStockChecks, RefuseInTheirOrder) {
  struct Case {
    const char *what;
    StockDirection direction;
    StockInput input;
    QString text;
    StockField field;
  };
  const StockDirection in = StockDirection::ShangHuo;
  const StockDirection out = StockDirection::CheHuo;
  // Each input holds two numbers, the quantity and the cost; the checks run in order, so a case
  // reports only its first failure: spaces around the typed number are ignored, a blank quantity
  // counts as empty, 65535 passes and 65536 is refused.
  const Case cases[] = {
      {"nothing loaded", in, {"", "", "5", "8"}, kQingShuRuBianHaoHuiChe, StockField::Num},
      {"another number typed", in, {"000001", "000002", "5", "8"}, kQingShuRuBianHaoHuiChe, StockField::Num},
      {"empty quantity",
       in,
       {"000001", " 000001 ", " ", "8"},
       kQingShuRuXiuGaiShuLiang,
       StockField::Quantity},
      {"quantity 0", out, {"000001", "000001", "0", ""}, kQingShuRuXiuGaiShuLiang, StockField::Quantity},
      {"quantity 0.0", out, {"000001", "000001", "0.0", ""}, {}, StockField::Num},
      {"two points", in, {"000001", "000001", "1.2.", "8"}, kQingShuRuZhengQueShuZi, StockField::Quantity},
      {"quantity 65536",
       in,
       {"000001", "000001", "65536", "8"},
       kShangHuoCheHuoShuLiangBuDui,
       StockField::Quantity},
      {"negative quantity",
       out,
       {"000001", "000001", "-3", ""},
       kShangHuoCheHuoShuLiangBuDui,
       StockField::Quantity},
      {"no cost on a stock-in",
       in,
       {"000001", "000001", "5", ""},
       kQingShuRuZhengQueShuZi,
       StockField::ChengBenJia},
      {"a withdrawal needs no cost", out, {"000001", "000001", "5", ""}, {}, StockField::Num},
      {"stock-in", in, {"000001", "000001", "65535", "12"}, {}, StockField::Num},
  };
  for (const Case &c : cases) {
    const std::optional<Refusal> refusal = CheckStockInput(c.direction, c.input);
    EXPECT_EQ(refusal ? refusal->text() : QString(), c.text) << c.what;
    // The field is checked only when a refusal comes back; an empty text means the input passes.
    if (refusal)
      EXPECT_EQ(refusal->fieldAs<StockField>(), c.field) << c.what;
  }
}

TEST_F(SingleStock, LabelsOfTheListedMovements) {
  StockListRow scarf{QStringLiteral("围巾"), QStringLiteral("李娜"), "B02", 2, 12, "000001", 25};
  StockListRow gloves{QStringLiteral("手套"), QStringLiteral("李娜"), "B02", 3, 3, "000002", 8.5};
  // 2 + 3 labels are queued, with one code for each item number.
  QueueStockTiaoMa(*db, {scarf, gloves});
  Query count(*db, "Select count(*), count(distinct BCode) From TiaoMaTab Where UID = '1'");
  ASSERT_TRUE(count.next());
  EXPECT_EQ(count.value(0).toInt(), 5);
  EXPECT_EQ(count.value(1).toInt(), 2);
}

} // namespace
