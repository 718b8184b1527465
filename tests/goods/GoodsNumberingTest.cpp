// Goods numbers proposed from the shop-wide and the per-owner counters, on a
// real database.
#include "goods/GoodsNumbering.h"
#include "data/Db.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test starts from a fresh database created in the test home. The helpers read and write the
// counters with plain SQL, so the expected values never depend on the numbering code under test.
class GoodsNumbering : public ::testing::Test {
protected:
  void SetUp() override { db = home.createDatabase(); }

  // Updates every row of WuPinNum. If the row has been deleted, this changes nothing.
  void setShopCounter(qint64 value) {
    Query(*db, "UPDATE WuPinNum SET MaxNum = :v").bind(":v", value).exec();
  }
  // Returns -1 when the table has no row, so a missing row can be told apart from a counter at 0.
  qint64 shopCounter() {
    Query q(*db, "SELECT MaxNum FROM WuPinNum");
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  void addGoods(const QString &number) {
    Query(*db, "INSERT INTO WuPin (WuPin, WuPinNum) VALUES ('x', :n)").bind(":n", number).exec();
  }
  // Returns the new KeHu row's id, which the tests pass as the owner argument.
  qint64 addOwner(const QString &name, qint64 counter) {
    Query(*db, "INSERT INTO KeHu (Name, Num) VALUES (:name, :num)")
        .bind(":name", name)
        .bind(":num", counter)
        .exec();
    return db->lastInsertId();
  }

  TestHome home;
  std::unique_ptr<Db> db;
};

TEST_F(GoodsNumbering, ShopWideNumbersFollowTheCounterPastTakenOnes) {
  struct Case {
    qint64 counter;
    QStringList taken;
    QString proposed;
  };
  // Counter 7 gives 000008. Counter 41 with 000042 and 000043 taken skips to 000044. Counter 41
  // with only 000043 taken still gives 000042. Counter 1234566 gives 1234567, which is wider than
  // the six-digit padding.
  const Case cases[] = {
      {7, {}, "000008"},
      {41, {"000042", "000043"}, "000044"},
      {41, {"000043"}, "000042"},
      {1234566, {}, "1234567"},
  };
  for (const Case &c : cases) {
    // Cleared each round so that numbers taken in an earlier case cannot push this case's proposal
    // further.
    Query(*db, "DELETE FROM WuPin").exec();
    for (const QString &number : c.taken)
      addGoods(number);
    setShopCounter(c.counter);
    EXPECT_EQ(GetNewWuPinNum(*db, kBianMaShopWide, {}, 0), c.proposed) << "counter " << c.counter;
    EXPECT_EQ(shopCounter(), c.counter) << "a proposal advances nothing";
  }
  // Pads to six digits, and a negative value keeps its sign in front of the padding.
  EXPECT_EQ(ShopWuPinNum(7), "000007");
  EXPECT_EQ(ShopWuPinNum(-7), "-000007");
}

// With the counter row gone, the proposal counts from 0 and the row comes back at 0. The second
// round checks that a taken 000001 still moves the proposal to 000002, and that exactly one row is
// recreated.
TEST_F(GoodsNumbering, MissingShopCounterRowIsCreatedAtZero) {
  Query(*db, "DELETE FROM WuPinNum").exec();
  EXPECT_EQ(GetNewWuPinNum(*db, kBianMaShopWide, {}, 0), "000001");
  EXPECT_EQ(shopCounter(), 0);

  Query(*db, "DELETE FROM WuPinNum").exec();
  addGoods("000001");
  EXPECT_EQ(GetNewWuPinNum(*db, kBianMaShopWide, {}, 0), "000002");
  Query rows(*db, "SELECT COUNT(*) FROM WuPinNum");
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.value(0).toInt(), 1);
}

TEST_F(GoodsNumbering, PerOwnerNumbersCarryTheInitials) {
  struct Case {
    QString owner;
    qint64 counter;
    QStringList taken;
    QString proposed;
  };
  // Two initials get a dash before three digits; four initials give "OYMY" with no dash. Counter
  // 1233 gives ZXM1234, and counter 0 gives L-001.
  const Case cases[] = {
      {QStringLiteral("王伟"), 7, {}, "WW-008"},
      {QStringLiteral("王伟"), 7, {"ww-008"}, "WW-009"}, // numbers are compared without case
      {QStringLiteral("欧阳明月"), 7, {}, "OYMY008"},
      {QStringLiteral("张小明"), 1233, {}, "ZXM1234"},
      {QStringLiteral("李"), 0, {}, "L-001"},
  };
  for (const Case &c : cases) {
    Query(*db, "DELETE FROM WuPin").exec();
    for (const QString &number : c.taken)
      addGoods(number);
    const qint64 id = addOwner(c.owner, c.counter);
    EXPECT_EQ(GetNewWuPinNum(*db, kBianMaPerOwner, c.owner, id), c.proposed) << c.owner.toStdString();
    // The owner's own counter must also stay untouched by a proposal.
    Query num(*db, "SELECT Num FROM KeHu WHERE ID = :id");
    num.bind(":id", id);
    ASSERT_TRUE(num.next());
    EXPECT_EQ(num.value(0).toLongLong(), c.counter);
  }
}

// Id 4242 was never added, so the answer is empty even though goods exist.
TEST_F(GoodsNumbering, UnknownOwnerGetsNoNumber) {
  addGoods("000008");
  EXPECT_EQ(GetNewWuPinNum(*db, kBianMaPerOwner, QStringLiteral("王伟"), 4242), "");
}

// The same owner and counters are given both times; only the scheme argument picks which counter
// is used.
TEST_F(GoodsNumbering, TheSchemeChoosesTheCounter) {
  setShopCounter(7);
  const qint64 owner = addOwner(QStringLiteral("王伟"), 7);
  EXPECT_EQ(GetNewWuPinNum(*db, kBianMaShopWide, QStringLiteral("王伟"), owner), "000008");
  EXPECT_EQ(GetNewWuPinNum(*db, kBianMaPerOwner, QStringLiteral("王伟"), owner), "WW-008");
}

// "ab-001" matches the stored "AB-001". The empty number reports as existing, so it is never
// proposed.
TEST_F(GoodsNumbering, ExistsIgnoresCaseAndTakesTheEmptyNumber) {
  addGoods("AB-001");
  EXPECT_TRUE(WuPinNumExists(*db, "ab-001"));
  EXPECT_FALSE(WuPinNumExists(*db, "AB-002"));
  EXPECT_TRUE(WuPinNumExists(*db, "")) << "an empty number can never be used";
}

} // namespace
