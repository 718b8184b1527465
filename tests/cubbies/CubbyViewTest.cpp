// The cubby view's reads and its deletion on a real database: the list of a
// shelf or of all, the rental hint, the lease lines of a rented cubby, the
// owner by key, and a deletion that never takes a rented cubby.
#include "cubbies/CubbyView.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fixed moment handed to SetLeaseTestGlobals in every SetUp, so each test sees the same "now";
// the 2010 leases below start before it and the 2009 ones end long before it.
const QDateTime kNow(QDate(2010, 1, 15), QTime(10, 30, 0));

class CubbyView : public ::testing::Test {
protected:
  // The database comes first because the shop writes through it. The owner's key "0A1B2C3D" is the
  // one that ReadOwnerByPwd looks up later.
  void SetUp() override {
    db = home.createDatabase();
    shop = std::make_unique<LeaseShop>(*db);
    SetLeaseTestGlobals(kNow);
    owner = shop->addOwner("张三", "0A1B2C3D");
  }
  // RentalHintUnderTheMoneyFormat leaves its last case's format behind. Putting "0.#" back keeps
  // the money texts that the other tests expect, such as "80.3" and "300.3元", as written.
  void TearDown() override {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
    ResetLeaseTestGlobals();
  }

  // Keeps list order, so a comparison checks the order of the numbers as well as which numbers are
  // present.
  static QStringList nums(const GeZiList &list) {
    QStringList out;
    for (const GeZiListRow &row : list.rows)
      out << row.num;
    return out;
  }

  TestHome home;
  std::unique_ptr<Db> db;
  std::unique_ptr<LeaseShop> shop;
  GeZhu owner;
};

// Numbers sort as text, character by character: "A10" comes before "A2" because '1' < '2'.
TEST_F(CubbyView, ListsAShelfOrAllOrderedByNumberAsText) {
  shop->addCubby("A2", shop->shelfA, 100, kGeZiRented);
  shop->addCubby("A10", shop->shelfA, 80.25);
  shop->addCubby("B1", shop->shelfB, 40, kGeZiMarked);
  // A raw row with null shelf, model and rent, to show that nulls come back as empty strings; it
  // sorts last.
  Query(*db, "Insert into GeZi(Num, State) values('C1', 0)").exec(); // no shelf, model or rent

  const GeZiList all = ReadGeZiList(*db, std::nullopt);
  EXPECT_EQ(nums(all), QStringList({"A10", "A2", "B1", "C1"}));
  // Only kGeZiRented counts: the marked B1 and the free cubbies do not, so the count is 1.
  EXPECT_EQ(all.rented, 1);
  const GeZiListRow &noShelf = all.rows.last();
  EXPECT_EQ(noShelf.huoJia, "");
  EXPECT_EQ(noShelf.xingHao, "");
  EXPECT_EQ(noShelf.zuJin, "");
  EXPECT_EQ(noShelf.hangNum, "");

  const GeZiList a = ReadGeZiList(*db, shop->shelfA);
  EXPECT_EQ(nums(a), QStringList({"A10", "A2"}));
  EXPECT_EQ(a.rows[0].huoJia, "A区");
  // The rent 80.25 is shown through MoneyFormat "0.#", which keeps one decimal and gives "80.3".
  EXPECT_EQ(a.rows[0].zuJin, "80.3");
  EXPECT_EQ(a.rows[1].state, kGeZiRented);
  EXPECT_EQ(ReadGeZiList(*db, shop->shelfB).rows[0].state, kGeZiMarked);
  // A shelf id with no cubbies gives an empty list, not an error.
  EXPECT_TRUE(ReadGeZiList(*db, 9999).rows.isEmpty());

  // The hint counted without the list agrees with the list's.
  EXPECT_EQ(ReadGeZiRentalHint(*db, std::nullopt), GeZiRentalHint(all.rows.size(), all.rented));
  // Shelf A holds A2 (rented) and A10 (free), so there are 2 in all and 1 rented.
  EXPECT_EQ(ReadGeZiRentalHint(*db, shop->shelfA), GeZiRentalHint(2, 1));
  // With no cubbies the hint is the empty string, as GeZiRentalHint(0, 0) is below.
  EXPECT_EQ(ReadGeZiRentalHint(*db, 9999), "");
}

// The rate is rented / total × 100 under the money format. For example, 3 of 7 is 42.857…, which
// gives "42.9" under "0.#" and "42.86" under "0.##". 3 of 10 gives "30" with no ".0".
TEST_F(CubbyView, RentalHintUnderTheMoneyFormat) {
  const struct {
    int total, rented;
    const char *format;
    const char *rate;
  } cases[] = {{10, 3, "0.#", "30"},
               {7, 3, "0.#", "42.9"},
               {7, 3, "0.##", "42.86"},
               {3, 0, "0.#", "0"},
               {4, 4, "0.#", "100"}};
  for (const auto &c : cases) {
    // Each case sets its own format; TearDown puts "0.#" back afterwards.
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = c.format; });
    EXPECT_EQ(GeZiRentalHint(c.total, c.rented), QStringLiteral("格子总数：%1   累积出租：%2   出租率为：%3%")
                                                     .arg(c.total)
                                                     .arg(c.rented)
                                                     .arg(QString::fromUtf8(c.rate)));
  }
  // Zero cubbies yields an empty hint, so no rate is computed from a zero total.
  EXPECT_EQ(GeZiRentalHint(0, 0), "");
}

TEST_F(CubbyView, ShownLeaseListsItsLinesWithUnitsAndTheOwnerBehindIt) {
  shop->addCubby("A1", shop->shelfA, 100, kGeZiRented);
  // This lease lies wholly before kNow, so it is not the one the view shows.
  shop->addLease(owner, "A1", "2009-01-01 09:00:00", "2009-06-01 09:00:00", 50, 5, 0, 1); // ended
  const qint64 active =
      shop->addLease(owner, "A1", "2010-01-01 09:00:00", "2010-04-01 09:00:00", 300.25, 3, 7);
  // Fills the contact columns so that the owner card read below has values to return.
  Query(*db, "Update KeHu set Phone='139', QQ='12345', Email='z@s.cn', BeiZhu='老客' where ID = :ID")
      .bind(":ID", owner.id)
      .exec();

  // "a1" finds the cubby stored as "A1".
  const auto lease = ReadShownLease(*db, "a1"); // numbers compare without case
  ASSERT_TRUE(lease);
  EXPECT_EQ(lease->zuLinId, active);
  EXPECT_EQ(lease->pwd, "0A1B2C3D");
  QStringList lines;
  for (const LeaseInfoLine &line : lease->lines)
    lines << line.caption + "=" + line.value;
  // The line order is fixed, and an empty remark still gives a line. Dates drop leading zeros, so
  // 2010-01-01 09:00 shows as "2010-1-1 9:00:00".
  EXPECT_EQ(lines, QStringList({"格子号=A1", "客户姓名=张三", "租金=300.3元", "出租时间=2010-1-1 9:00:00",
                                "到期时间=2010-4-1 9:00:00", "租赁时间=3月", "折扣=10", "优惠时间=7天",
                                "操作员=op", "备注="}));

  // The key taken from the shown lease feeds the owner lookup, chaining the two reads the way the
  // view uses them.
  const auto card = ReadOwnerByPwd(*db, lease->pwd);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->id, owner.id);
  EXPECT_EQ(card->name, "张三");
  EXPECT_TRUE(card->male);
  EXPECT_EQ(card->qq, "12345");
  EXPECT_EQ(card->email, "z@s.cn");
  EXPECT_EQ(card->beiZhu, "老客");

  // A null Sex reads as not male, and an unknown key yields no card.
  Query(*db, "Update KeHu set Sex = NULL").exec();
  EXPECT_FALSE(ReadOwnerByPwd(*db, "0A1B2C3D")->male);
  EXPECT_FALSE(ReadOwnerByPwd(*db, "FFFFFFFF"));
}

TEST_F(CubbyView, FreeOrEndedCubbyShowsNoLeaseAndNullsShowEmpty) {
  shop->addCubby("A1", shop->shelfA, 100);
  // A free cubby whose only lease is long over shows no lease.
  shop->addLease(owner, "A1", "2009-01-01 09:00:00", "2009-06-01 09:00:00", 50, 5, 0, 1);
  EXPECT_FALSE(ReadShownLease(*db, "A1"));

  // A bare lease row naming "B1", with every other column null and no GeZi row for B1; it is still
  // shown.
  Query(*db, "Insert into ZuLin(GeZi, Pwd, State) values('B1', 'X', 0)").exec();
  const auto bare = ReadShownLease(*db, "B1");
  ASSERT_TRUE(bare);
  // Every line except the cubby number must come back empty for the null columns.
  for (const LeaseInfoLine &line : bare->lines)
    if (line.caption != "格子号") {
      EXPECT_EQ(line.value, "") << line.caption.toStdString();
    }
}

TEST_F(CubbyView, DeletesAFreeCubbyWithItsJournalAndLogInOneGo) {
  const qint64 a1 = shop->addCubby("A1", shop->shelfA, 100);
  const qint64 oldLease =
      shop->addLease(owner, "A1", "2009-01-01 09:00:00", "2009-06-01 09:00:00", 50, 5, 0, 1);

  // One deletion writes three things: the GeZi row is removed, a DeleteRecord row "GeZi:<id>" is
  // added, and a RiZhi line is written with the number and the operator. Lease rows that name the
  // cubby keep its number.
  EXPECT_TRUE(DeleteGeZi(*db, a1));
  EXPECT_EQ(shop->count("GeZi"), 0);
  EXPECT_EQ(shop->value("Select TabName || ':' || IDs from DeleteRecord").toString(),
            "GeZi:" + QString::number(a1));
  EXPECT_EQ(shop->value("Select MiaoShu from RiZhi order by ID desc").toString(),
            "删除格子，格子号：A1 操作员：收银员");
  EXPECT_EQ(shop->value("Select GeZi from ZuLin where ID = :V", oldLease).toString(), "A1");

  // A second call finds no row, returns false and adds no second DeleteRecord row.
  EXPECT_FALSE(DeleteGeZi(*db, a1)); // gone: nothing more is written
  EXPECT_EQ(shop->count("DeleteRecord"), 1);
}

TEST_F(CubbyView, RefusesARentedOrMarkedCubbyAndWritesNothing) {
  for (int state : {kGeZiRented, kGeZiMarked}) {
    // "R<state>" gives each state its own number, so both cubbies can exist at once.
    const qint64 id = shop->addCubby(QString("R%1").arg(state), shop->shelfA, 100, state);
    try {
      // Reaching the next line means the deletion went through, which counts as a failure.
      DeleteGeZi(*db, id);
      ADD_FAILURE() << "deleted a cubby in state " << state;
    } catch (const Refusal &r) {
      EXPECT_EQ(r.text(), kGeZiZaiZu);
    }
  }
  // Both refused cubbies remain, and no delete record or log line was written.
  EXPECT_EQ(shop->count("GeZi"), 2);
  EXPECT_EQ(shop->count("DeleteRecord"), 0);
  EXPECT_EQ(shop->count("RiZhi"), 0);
}

TEST_F(CubbyView, AJournalThatFailsKeepsTheCubby) {
  const qint64 a1 = shop->addCubby("A1", shop->shelfA, 100);
  // The trigger makes the log insert abort.
  db->exec("CREATE TRIGGER BrokenLog BEFORE INSERT ON RiZhi BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  // The thrown DbError comes with the GeZi delete and the DeleteRecord row undone, so the three
  // writes succeed or fail together.
  EXPECT_THROW(DeleteGeZi(*db, a1), DbError);
  EXPECT_EQ(shop->count("GeZi"), 1);
  EXPECT_EQ(shop->count("DeleteRecord"), 0);
}

TEST_F(CubbyView, ReadsGoThroughIndexes) {
  const qint64 a1 = shop->addCubby("A1", shop->shelfA, 100, kGeZiRented);
  shop->addLease(owner, "A1", "2010-01-01 09:00:00", "2010-04-01 09:00:00", 300);
  // Only statements run after the setup are recorded; FullScans then checks their plans for full
  // scans of the three named tables.
  StatementRecorder recorder(*db);
  ReadGeZiList(*db, shop->shelfA); // the list of every cubby reads them all, as it must
  ReadGeZiRentalHint(*db, shop->shelfA);
  ReadGeZiDetails(*db, a1);
  ReadShownLease(*db, "A1");
  ReadOwnerByPwd(*db, "0A1B2C3D");
  // The deletion is checked too, on a free cubby added just for it.
  DeleteGeZi(*db, shop->addCubby("A2", shop->shelfA, 100));
  EXPECT_EQ(FullScans(*db, recorder.statements(), {"GeZi", "ZuLin", "KeHu"}), QStringList());
}

} // namespace
