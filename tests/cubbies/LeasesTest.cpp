// Renting, renewing, changing, moving and ending leases on a real database:
// every operation writes its leases, cubby states, goods, debt, booking and
// shift item together, or nothing at all.
#include "cubbies/LeaseBooking.h"
#include "cubbies/LeaseChanges.h"
#include "cubbies/LeaseLookups.h"
#include "cubbies/LeaseTerms.h"
#include "cubbies/OwnerEdit.h"
#include "cubbies/OwnerTreeRows.h"
#include "cubbies/Renting.h"
#include "cubbies/WorkbookLists.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixed clock handed to SetLeaseTestGlobals, so every expected date below derives from 2010-01-15
// 10:30:00; a three-month rent from it ends 2010-04-14 10:30:00.
const QDateTime kNow(QDate(2010, 1, 15), QTime(10, 30, 0));

class Leases : public ::testing::Test {
protected:
  // Each test gets a fresh database under its own TestHome, an open shift, one owner and two free
  // cubbies on different shelves: A1 at 100 and B2 at 40. The shop wraps the database, so the
  // database is created first. The shift is opened before any test runs an operation, because
  // rents, moves and refunds are expected to add JiaoBanDetail items.
  void SetUp() override {
    db = home.createDatabase();
    shop = std::make_unique<LeaseShop>(*db);
    SetLeaseTestGlobals(kNow);
    shop->openShift();
    owner = shop->addOwner("张三", "0A1B2C3D");
    a1 = shop->addCubby("A1", shop->shelfA, 100);
    b2 = shop->addCubby("B2", shop->shelfB, 40);
  }
  // Resets the clock and the other globals so a later test does not inherit them.
  void TearDown() override { ResetLeaseTestGlobals(); }

  // Builds one rent row that starts at kNow. ZuGeZiEndDt computes the end from the month count and
  // youHui read as an integer, so 3 months with youHui "0" give 2010-04-14 10:30:00. A non-numeric
  // youHui counts as 0, as QString::toInt returns 0 on failure.
  ZuGeZiRow row(qint64 geZiId, const QString &num, int months, const QString &zheKou, double jinE,
                const QString &youHui = "0") {
    ZuGeZiRow r;
    r.geZiId = geZiId;
    r.num = num;
    r.beginDt = kNow;
    r.endDt = ZuGeZiEndDt(kNow, months, youHui.toInt());
    r.months = months;
    r.zheKou = zheKou;
    r.youHui = youHui;
    r.jinE = jinE;
    return r;
  }

  // Runs the operation and expects it refused with the text, and nothing
  // of the shop changed.
  template <typename Operation> void expectRefusedUnchanged(Operation op, const QString &text) {
    // Taken before the call, so any write made before the refusal shows up as a difference.
    const auto before = snapshot();
    try {
      op();
      // Reached only if the operation returned normally; an exception other than Refusal is not
      // caught here and fails the test by itself.
      ADD_FAILURE() << "not refused: " << text.toStdString();
    } catch (const Refusal &r) {
      EXPECT_EQ(r.text(), text);
    }
    // Checked after both outcomes, so a wrong refusal text still also reports any change.
    EXPECT_EQ(snapshot(), before);
  }

  // Reads seven tables into one list of '|'-joined rows; two snapshots are equal only if every row
  // and their order match. ZuLin, GeZi, WuPin and KeHu take part only through the listed columns,
  // while ZhangWu, JiaoBanDetail and RiZhi are read whole.
  QStringList snapshot() {
    QStringList rows;
    for (const char *sql : {"Select ID, GeZi, ZuJin, EndDt, State, ShiJian, YouHui, BeiZhu from ZuLin",
                            "Select Num, State, Flag from GeZi", "Select ID, GeZi, Flag from WuPin",
                            "Select QianKuan from KeHu", "Select * from ZhangWu",
                            "Select * from JiaoBanDetail", "Select * from RiZhi"}) {
      Query q(*db, sql);
      while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.columnCount(); ++i)
          values << q.value(i).toString();
        rows << values.join('|');
      }
    }
    return rows;
  }

  // Members are destroyed in reverse order, so shop, which was given *db, goes before db, and db
  // goes before home.
  TestHome home;
  std::unique_ptr<Db> db;
  std::unique_ptr<LeaseShop> shop;
  GeZhu owner;
  // Ids of the two cubbies made in SetUp, for operations that take a cubby id rather than its
  // number.
  qint64 a1 = 0, b2 = 0;
};

// ------------------------------------------------------------ renting

TEST_F(Leases, AnUnderpaidRentGoesToTheDebtAndBooksWhatWasPaid) {
  // LeaseTotal gives 255 + 120 = 375; paying 300 leaves a change of -75, and the negative change
  // is what the owner still owes.
  const LeasePayment pay{LeaseTotal({255, 120}), 300};
  EXPECT_DOUBLE_EQ(pay.total, 375);
  EXPECT_DOUBLE_EQ(pay.change(), -75);
  RentGeZi(*db, owner, {row(a1, "A1", 3, "8.5", 255), row(b2, "B2", 3, "10", 120)}, pay);

  // The 75 short goes to the owner's debt, while the booking and the shift item carry only the 300
  // received.
  EXPECT_DOUBLE_EQ(shop->debtOf(owner), 75);
  EXPECT_EQ(shop->bookings(), QStringList{"格子租金 收入 300 张三,A1,B2"});
  EXPECT_EQ(shop->shiftItems(), QStringList{"格子租金 300"});
  EXPECT_EQ(shop->geZiState("A1"), 1);
  EXPECT_EQ(shop->geZiState("B2"), 1);
  EXPECT_EQ(shop->value("Select Flag from GeZi where Num = 'A1'").toInt(), -1)
      << "an uploaded cubby is changed";

  Query lease(*db, "Select * from ZuLin where GeZi = 'A1'");
  ASSERT_TRUE(lease.next());
  EXPECT_EQ(lease.value("KeHu").toString(), "张三");
  EXPECT_EQ(lease.value("KeHuID").toLongLong(), owner.id);
  EXPECT_EQ(lease.value("Pwd").toString(), "0A1B2C3D");
  EXPECT_EQ(lease.value("UID").toString(), "收银员");
  EXPECT_DOUBLE_EQ(lease.value("ZuJin").toDouble(), 255);
  // BeginDt is kNow and EndDt is three months on less a day, both in the storage text format;
  // ShiJian holds the month count and ZheKou the row's discount.
  EXPECT_EQ(lease.value("BeginDt").toString(), "2010-01-15 10:30:00");
  EXPECT_EQ(lease.value("EndDt").toString(), "2010-04-14 10:30:00");
  EXPECT_EQ(lease.value("ShiJian").toInt(), 3);
  EXPECT_EQ(lease.value("State").toInt(), 0);
  EXPECT_EQ(lease.value("Flag").toInt(), 0);
  EXPECT_DOUBLE_EQ(lease.value("ZheKou").toDouble(), 8.5);
  EXPECT_EQ(lease.value("BeiZhu").toString(), "");
}

TEST_F(Leases, AFullPaymentBooksTheTotalAndLeavesNoDebt) {
  struct Case {
    double paid;
    double change;
    QString booked;
  } cases[] = {{400, 25, "375"}, {375, 0, "375"}};
  for (const Case &c : cases) {
    // Cubbies are freed and bookings cleared between cases so the second rent of A1 and B2 is not
    // refused; the earlier ZuLin rows stay. Paying 400 books only 375 with 25 change, paying
    // exactly 375 gives no change, and neither leaves debt.
    Query(*db, "Update GeZi set State = 0").exec();
    Query(*db, "Delete from ZhangWu").exec();
    const LeasePayment pay{375, c.paid};
    EXPECT_DOUBLE_EQ(pay.change(), c.change);
    RentGeZi(*db, owner, {row(a1, "A1", 3, "8.5", 255), row(b2, "B2", 3, "10", 120)}, pay);
    EXPECT_EQ(shop->bookings(), QStringList{"格子租金 收入 " + c.booked + " 张三,A1,B2"});
    EXPECT_DOUBLE_EQ(shop->debtOf(owner), 0);
  }
}

// What is booked and what goes to the debt add up to the total to the last
// unit of the money format, whatever was typed.
TEST_F(Leases, PaymentFiguresAddUpAtMoneyPrecision) {
  // Each case traces the rounding: 300.55 counts as 300.6, so the change is 300.6 - 375 = -74.4,
  // the shortfall is 74.4 and 300.6 is received. 374.96 rounds to 375, so nothing is owed, and a
  // zero total with zero paid gives zeros.
  struct Case {
    double total, paid;
    double change, shortfall, received;
  } cases[] = {
      {375, 300, -75, 75, 300},          {375, 400, 25, 0, 375},
      {375, 300.55, -74.4, 74.4, 300.6}, // "0.#": the payment counts as 300.6
      {375, 374.96, 0, 0, 375},          {0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    const LeasePayment pay{c.total, c.paid};
    EXPECT_DOUBLE_EQ(pay.change(), c.change) << c.paid;
    EXPECT_DOUBLE_EQ(pay.shortfall(), c.shortfall) << c.paid;
    EXPECT_DOUBLE_EQ(pay.received(), c.received) << c.paid;
  }
  // In a real rent the same rule books 33.4 of a 33.35 payment and puts 100 - 33.4 = 66.6 on the
  // debt.
  RentGeZi(*db, owner, {row(a1, "A1", 1, "10", 100)}, {100, 33.35});
  EXPECT_EQ(shop->bookings(), QStringList{"格子租金 收入 33.4 张三,A1"});
  EXPECT_DOUBLE_EQ(shop->debtOf(owner), 66.6);
}

TEST_F(Leases, TheDiscountIsStoredAtMoneyPrecision) {
  // A discount of 8.75 is rounded like money to one decimal and reads back as 8.8.
  RentGeZi(*db, owner, {row(a1, "A1", 1, "8.75", 87.5)}, {87.5, 87.5});
  EXPECT_DOUBLE_EQ(shop->value("Select ZheKou from ZuLin").toDouble(), 8.8);
}

TEST_F(Leases, ACubbyRentedMeanwhileStopsTheWholeRent) {
  // Another window rented B2 after this dialog listed it.
  Query(*db, "Update GeZi set State = 1 where Num = 'B2'").exec();
  // B2 is marked rented before the call, so the refusal names B2.
  expectRefusedUnchanged(
      [&] {
        RentGeZi(*db, owner, {row(a1, "A1", 1, "10", 100), row(b2, "B2", 1, "10", 40)}, {140, 100});
      },
      "格子 B2 已经出租或已删除，请重新选择格子！");
  // A1 came first in the list yet stays free, so no row of the refused rent is kept.
  EXPECT_EQ(shop->geZiState("A1"), 0);
}

TEST_F(Leases, AFailedBookingLeavesLeaseCubbyAndDebtAsTheyWere) {
  // From here every booking fails, and each of the five operations must then refuse with
  // kBookingFailed and leave all seven tables as they were.
  shop->breakBookings();
  expectRefusedUnchanged(
      [&] {
        RentGeZi(*db, owner, {row(a1, "A1", 1, "10", 100)}, {100, 60});
      },
      kBookingFailed);
  // Added after the first check, so this lease is part of the later snapshots.
  const qint64 lease = shop->addLease(owner, "B2", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 40);
  // Renews B2 to 2010-03-14 with 10 paid of the 40.
  XuZuRow renewal{lease, "B2", 1, QDate(2010, 3, 14), "10", "0", 40};
  expectRefusedUnchanged([&] { RenewLeases(*db, owner, {renewal}, {40, 10}); }, kBookingFailed);
  expectRefusedUnchanged([&] { ChangeBox(*db, "B2", a1, 60); }, kBookingFailed);
  expectRefusedUnchanged([&] { TuiGeZi(*db, lease, 20); }, kBookingFailed);
  expectRefusedUnchanged([&] { BookZuJinChange(*db, "B2", 40, 60); }, kBookingFailed);
}

TEST_F(Leases, NoRentInsideAnotherTransactionOrForAVanishedOwner) {
  {
    // An open Transaction on the same database makes RentGeZi refuse; the block ends it before the
    // next check.
    Transaction open(*db);
    expectRefusedUnchanged(
        [&] {
          RentGeZi(*db, owner, {row(a1, "A1", 1, "10", 100)}, {100, 100});
        },
        kInTransaction);
  }
  // Id 999 has no KeHu row, so this owner counts as gone even with a name and pwd set.
  const GeZhu gone{999, "李四", "FFFFFFFF"};
  expectRefusedUnchanged(
      [&] {
        RentGeZi(*db, gone, {row(a1, "A1", 1, "10", 100)}, {100, 50});
      },
      "格主 李四 已经不存在，请重新选择格主！");
  // An empty row list is refused before anything is written.
  expectRefusedUnchanged([&] { RentGeZi(*db, owner, {}, {0, 0}); }, "请先添加租赁的格子！");
}

// ------------------------------------------------------------ renewing

TEST_F(Leases, ARenewalAddsToTheLeaseAndMovesItsEnd) {
  // The two trailing numbers give the lease ShiJian 3 and YouHui 2, as the reads below rely on.
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-04-16 10:30:00", 300, 3, 2);
  const qint64 other = shop->addLease(owner, "B2", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 40);
  // XuZuEndDate from 2010-04-16 with one month and youHui 5 gives 2010-05-21. The renewal adds its
  // figures to the lease: ShiJian 3 + 1 = 4, YouHui 2 + 5 = 7 and ZuJin 300 + 105 = 405, while
  // BeginDt stays and ZheKou takes the row's 10.
  const QList<XuZuRow> rows{
      {lease, "A1", 1, XuZuEndDate(FromStorageText("2010-04-16 10:30:00"), 1, 5), "10", "5", 105},
      {other, "B2", 1, QDate(2010, 3, 14), "10", "0", 40}};
  RenewLeases(*db, owner, rows, {145, 100});

  Query q(*db, "Select EndDt, ShiJian, YouHui, ZuJin, BeginDt, ZheKou, Flag from ZuLin where ID = :ID");
  ASSERT_TRUE(q.bind(":ID", lease).next());
  EXPECT_EQ(q.value("EndDt").toString(), "2010-05-21 00:00:00") << "a renewed lease ends at midnight";
  EXPECT_EQ(q.value("ShiJian").toInt(), 4);
  EXPECT_DOUBLE_EQ(q.value("YouHui").toDouble(), 7);
  EXPECT_DOUBLE_EQ(q.value("ZuJin").toDouble(), 405);
  EXPECT_EQ(q.value("BeginDt").toString(), "2010-01-15 10:30:00");
  EXPECT_DOUBLE_EQ(q.value("ZheKou").toDouble(), 10);
  EXPECT_EQ(q.value("Flag").toInt(), -1);
  // B2 is renewed in the same call; the bookings carry the 100 paid, and the debt carries the 145
  // - 100 = 45 missing.
  EXPECT_EQ(shop->value("Select EndDt from ZuLin where ID = :V", other).toString(), "2010-03-14 00:00:00");
  EXPECT_EQ(shop->bookings(), QStringList{"格子租金 收入 100 张三,A1,B2"});
  EXPECT_DOUBLE_EQ(shop->debtOf(owner), 45);
}

TEST_F(Leases, ALeaseEndedMeanwhileIsNotRenewed) {
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  // The trailing 1 makes this an ended lease.
  const qint64 ended = shop->addLease(owner, "B2", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 40, 1, 0, 1);
  // One ended lease refuses the whole list, so A1's lease, listed first, is not extended either.
  expectRefusedUnchanged(
      [&] {
        RenewLeases(*db, owner,
                    {{lease, "A1", 1, QDate(2010, 3, 14), "10", "0", 100},
                     {ended, "B2", 1, QDate(2010, 3, 14), "10", "0", 40}},
                    {140, 140});
      },
      "格子 B2 的租赁已经结束，不能续租！");
}

// ------------------------------------------------------------ lease data

TEST_F(Leases, ChangingTheMoneyBooksTheDifferenceOnRequest) {
  // Only the difference is booked: 120 over 100 books 20 as income, 80 books 20 as an expense, and
  // 100.04 equals 100 at money precision, so nothing is booked.
  struct Case {
    double oldZuJin, newZuJin;
    QStringList booked;
  } cases[] = {
      {100, 120, {"增加租金 收入 20 格子号：A1"}},
      {100, 80, {"退还租金 支出 20 格子号：A1"}},
      {100, 100, {}},
      {100, 100.04, {}}, // the same amount at money precision
  };
  for (const Case &c : cases) {
    Query(*db, "Delete from ZhangWu").exec();
    BookZuJinChange(*db, "A1", c.oldZuJin, c.newZuJin);
    EXPECT_EQ(shop->bookings(), c.booked) << c.newZuJin;
  }
}

TEST_F(Leases, ChangingLeaseDataRewritesTheActiveLeaseOnly) {
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  const QDateTime begin(QDate(2010, 1, 15), QTime(10, 30));
  // Two months from 2010-01-15 10:30 with youHui 0 end 2010-03-14 10:30:00. Unlike a renewal,
  // ChangeZuQi replaces ZuJin with 200 instead of adding to the 100.
  ZuQiChange change{begin, ZuGeZiEndDt(begin, 2, 0), 2, 0, "10", 200};
  ChangeZuQi(*db, lease, "A1", change);
  Query q(*db, "Select EndDt, ShiJian, ZuJin, Flag from ZuLin where ID = :ID");
  ASSERT_TRUE(q.bind(":ID", lease).next());
  EXPECT_EQ(q.value("EndDt").toString(), "2010-03-14 10:30:00");
  EXPECT_EQ(q.value("ShiJian").toInt(), 2);
  EXPECT_DOUBLE_EQ(q.value("ZuJin").toDouble(), 200);
  EXPECT_EQ(q.value("Flag").toInt(), -1);
  EXPECT_EQ(shop->value("Select MiaoShu from RiZhi").toString(), "修改格子租赁信息，格子号：A1");
  EXPECT_TRUE(shop->bookings().isEmpty()) << "the booking is the operator's choice";

  // Once the lease is ended, the same change is refused and nothing is written.
  Query(*db, "Update ZuLin set State = 1").exec();
  expectRefusedUnchanged([&] { ChangeZuQi(*db, lease, "A1", change); }, "该租赁已经结束，不能修改！");
}

// ------------------------------------------------------------ moving

TEST_F(Leases, AMoveTakesLeaseAndGoodsToTheNewCubby) {
  // C3 is free on shelf B. A1 is marked rented to match its active lease, and an ended 2009 lease
  // on A1 checks that only the active lease moves.
  const qint64 c3 = shop->addCubby("C3", shop->shelfB, 130);
  Query(*db, "Update GeZi set State = 1 where Num = 'A1'").exec();
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  const qint64 old = shop->addLease(owner, "A1", "2009-01-15 10:30:00", "2009-02-14 10:30:00", 90, 1, 0, 1);
  const qint64 goods = shop->addGoods(owner, "A1", "杯子");

  // ChangeBox returns the new cubby's number. The lease's ZuJin becomes 100 + 30 = 130, A1 is
  // freed, C3 is rented, and the goods follow with Flag -1.
  EXPECT_EQ(ChangeBox(*db, "A1", c3, 30), "C3");
  EXPECT_EQ(shop->geZiState("A1"), 0);
  EXPECT_EQ(shop->geZiState("C3"), 1);
  EXPECT_EQ(shop->value("Select GeZi from ZuLin where ID = :V", lease).toString(), "C3");
  EXPECT_DOUBLE_EQ(shop->value("Select ZuJin from ZuLin where ID = :V", lease).toDouble(), 130);
  EXPECT_EQ(shop->value("Select GeZi from ZuLin where ID = :V", old).toString(), "A1") << "ended leases stay";
  EXPECT_DOUBLE_EQ(shop->value("Select ZuJin from ZuLin where ID = :V", old).toDouble(), 90);
  EXPECT_EQ(shop->value("Select GeZi from WuPin where ID = :V", goods).toString(), "C3");
  EXPECT_EQ(shop->value("Select Flag from WuPin where ID = :V", goods).toInt(), -1);
  // The 30 added is booked as income and also recorded as a shift item.
  EXPECT_EQ(shop->bookings(), QStringList{"换格子 收入 30 A1->C3"});
  EXPECT_EQ(shop->shiftItems(), QStringList{"换格子 30"});
  EXPECT_EQ(shop->value("Select MiaoShu from RiZhi").toString(), "A1->C3 换格子完成！操作员：收银员");
}

TEST_F(Leases, AMoveBooksACutAsAnExpenseAndNothingForZero) {
  struct Case {
    double add;
    QStringList booked;
  } cases[] = {{-20, {"换格子 支出 20 A1->B2"}}, {0, {}}};
  for (const Case &c : cases) {
    Query(*db, "Delete from ZuLin").exec();
    Query(*db, "Delete from ZhangWu").exec();
    // The comparison marks only A1 as rented, so each case starts from one active lease on A1 with
    // B2 free.
    Query(*db, "Update GeZi set State = (Num = 'A1')").exec();
    shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
    // A cut of 20 lowers ZuJin to 80 and is booked as a 20 expense; an add of 0 books nothing and
    // keeps ZuJin at 100.
    ChangeBox(*db, "A1", b2, c.add);
    EXPECT_EQ(shop->bookings(), c.booked) << c.add;
    EXPECT_DOUBLE_EQ(shop->value("Select ZuJin from ZuLin").toDouble(), 100 + c.add);
  }
}

TEST_F(Leases, AMoveNeedsAFreeCubbyAndAnActiveLease) {
  // With every cubby rented, the move to B2 is refused for the target first. After B2 is freed, a
  // source X9 with no active lease is refused.
  Query(*db, "Update GeZi set State = 1").exec();
  shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  expectRefusedUnchanged([&] { ChangeBox(*db, "A1", b2, 0); }, "所选格子已经出租或已删除，请重新选择！");
  Query(*db, "Update GeZi set State = 0 where Num = 'B2'").exec();
  expectRefusedUnchanged([&] { ChangeBox(*db, "X9", b2, 0); }, "格子 X9 没有在租的租赁，不能换格子！");
}

TEST_F(Leases, GoodsMoveIntoAnotherCubbyOfTheOwner) {
  const qint64 cup = shop->addGoods(owner, "A1", "杯子");
  const qint64 pen = shop->addGoods(owner, "A1", "笔");
  const qint64 other = shop->addGoods(owner, "A1", "书");
  // Ids come as a comma list, and a trailing comma is allowed. The return is the number of goods
  // moved, and the third item, not listed, stays in A1.
  EXPECT_EQ(MoveWuPinToGeZi(*db, QString("%1,%2,").arg(cup).arg(pen), "B2"), 2);
  EXPECT_EQ(shop->count("WuPin", "GeZi = 'B2' and Flag = -1"), 2);
  EXPECT_EQ(shop->value("Select GeZi from WuPin where ID = :V", other).toString(), "A1");
  EXPECT_EQ(shop->value("Select MiaoShu from RiZhi").toString(),
            QString("物品:%1,%2, 调换格子成功！调换到：B2 操作员：收银员").arg(cup).arg(pen));
  // A list that is not plain ids is refused before any WuPin row changes.
  expectRefusedUnchanged([&] { MoveWuPinToGeZi(*db, "1) or (1=1", "B2"); }, "物品编号有误，不能调换格子！");
}

// ------------------------------------------------------------ ending early

TEST_F(Leases, AnEarlyEndRefundsFreesTheCubbyAndDetachesTheGoods) {
  // A three-month lease of 300 ended with 50 refunded keeps 300 - 50 = 250 as ZuJin and takes kNow
  // as its EndDt.
  Query(*db, "Update GeZi set State = 1 where Num = 'A1'").exec();
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-01 09:00:00", "2010-03-31 09:00:00", 300, 3);
  const qint64 goods = shop->addGoods(owner, "A1", "杯子");

  EXPECT_EQ(TuiGeZi(*db, lease, 50), "A1");
  Query q(*db, "Select State, ZuJin, BeiZhu, EndDt, Flag from ZuLin where ID = :ID");
  ASSERT_TRUE(q.bind(":ID", lease).next());
  EXPECT_EQ(q.value("State").toInt(), 1);
  EXPECT_DOUBLE_EQ(q.value("ZuJin").toDouble(), 250);
  EXPECT_EQ(q.value("BeiZhu").toString(), "中途退格");
  EXPECT_EQ(q.value("EndDt").toString(), "2010-01-15 10:30:00");
  EXPECT_EQ(q.value("Flag").toInt(), -1);
  EXPECT_EQ(shop->geZiState("A1"), 0);
  // The goods leave the cubby but keep their owner in KeHu.
  EXPECT_EQ(shop->value("Select GeZi from WuPin where ID = :V", goods).toString(), "");
  EXPECT_EQ(shop->value("Select KeHu from WuPin where ID = :V", goods).toString(), "张三");
  EXPECT_EQ(shop->bookings(), QStringList{"退格子 支出 50 A1"});
  // The shift item carries the refund as -50, while the booking lists it as an expense of 50.
  EXPECT_EQ(shop->shiftItems(), QStringList{"退格子 -50"});
  EXPECT_EQ(shop->value("Select MiaoShu from RiZhi").toString(), "格子：A1 退格完成！操作员：收银员");

  // A second window ends the same lease: refunded once.
  expectRefusedUnchanged([&] { TuiGeZi(*db, lease, 50); }, "该格子已经退格，不能重复退格！");
}

TEST_F(Leases, AnEarlyEndWithoutRefundBooksNothing) {
  // With no refund the lease still ends, leaving one ZuLin row with State 1, but no ZhangWu row is
  // written.
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-01 09:00:00", "2010-03-31 09:00:00", 300, 3);
  TuiGeZi(*db, lease, 0);
  EXPECT_TRUE(shop->bookings().isEmpty());
  EXPECT_EQ(shop->count("ZuLin", "State = 1"), 1);
}

// ------------------------------------------------------------ reading

TEST_F(Leases, TheDialogsReadFreeCubbiesLeasesAndDetails) {
  // A10 is free and A2 is rented through the trailing 1, so shelf A lists A1 and then A10 in text
  // order, without A2.
  shop->addCubby("A10", shop->shelfA, 50);
  shop->addCubby("A2", shop->shelfA, 50, 1);
  const QList<FreeGeZiShelf> shelves = ReadFreeGeZi(*db);
  ASSERT_EQ(shelves.size(), 2);
  EXPECT_EQ(shelves[0].text, "A区");
  QStringList nums;
  for (const auto &c : shelves[0].cubbies)
    nums << c.num;
  EXPECT_EQ(nums, (QStringList{"A1", "A10"})) << "free cubbies only, numbers as text";

  // The lookup by number ignores case, so "a1" finds A1, and zuJin comes back as text; the unknown
  // id 999 gives an empty result.
  const auto details = ReadGeZiDetailsByNum(*db, "a1");
  ASSERT_TRUE(details);
  EXPECT_EQ(details->id, a1);
  EXPECT_EQ(details->huoJia, "A区");
  EXPECT_EQ(details->zuJin, "100");
  EXPECT_FALSE(ReadGeZiDetails(*db, 999));

  // Only active leases count: the ended B2 lease below is skipped, and the owner's pwd matches
  // even in lower case.
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 87.5, 1, 0);
  shop->addLease(owner, "B2", "2009-01-15 10:30:00", "2009-02-14 10:30:00", 40, 1, 0, 1);
  const auto leases = ReadActiveLeases(*db, "0a1b2c3d");
  ASSERT_EQ(leases.size(), 1);
  EXPECT_EQ(leases[0].geZi, "A1");
  EXPECT_EQ(ReadActiveLeaseOfGeZi(*db, "A1")->zuLinId, lease);
  EXPECT_FALSE(ReadActiveLeaseOfGeZi(*db, "B2"));

  // The info lines show dates without leading zeros in month and day, unlike the storage format.
  QStringList info;
  for (const LeaseInfoLine &line : ReadLeaseInfo(*db, lease))
    info << line.caption + "=" + line.value;
  EXPECT_EQ(info, (QStringList{QString("序号=%1").arg(lease), "格子号=A1", "客户姓名=张三", "租金=87.5",
                               "出租时间=2010-1-15 10:30:00", "到期时间=2010-2-14 10:30:00", "租赁时间=1",
                               "折扣=10", "优惠=0"}));
}

// Every statement of the lease dialogs and the owner editor finds its rows
// through an index: a shop keeps years of leases, goods and sales.
TEST_F(Leases, LeaseStatementsUseAnIndex) {
  // The recorder captures every statement run from here on, including those of the fixture calls
  // that follow.
  StatementRecorder recorder(*db);
  const qint64 c3 = shop->addCubby("C3", shop->shelfB, 130);
  ReadFreeGeZi(*db);
  ReadGeZiDetails(*db, a1);
  ReadGeZiDetailsByNum(*db, "A1");
  // The calls depend on their order. The rent creates the A1 and B2 leases that the later reads,
  // the renewal, the change, the move of B2 to C3 and the end of A1 act on. The goods are made in
  // C3 just before they move to A1.
  RentGeZi(*db, owner, {row(a1, "A1", 1, "10", 100), row(b2, "B2", 1, "10", 40)}, {140, 100});
  ReadActiveLeases(*db, owner.pwd);
  const auto lease = ReadActiveLeaseOfGeZi(*db, "A1");
  ReadZuLin(*db, lease->zuLinId);
  ReadLeaseInfo(*db, lease->zuLinId);
  RenewLeases(*db, owner, {{lease->zuLinId, "A1", 1, QDate(2010, 3, 14), "10", "0", 100}}, {100, 100});
  ChangeZuQi(*db, lease->zuLinId, "A1", {kNow, kNow.addMonths(2), 2, 0, "10", 200});
  BookZuJinChange(*db, "A1", 100, 200);
  ChangeBox(*db, "B2", c3, 90);
  MoveWuPinToGeZi(*db, QString::number(shop->addGoods(owner, "C3", "杯子")), "A1");
  TuiGeZi(*db, lease->zuLinId, 10);
  KeHuInput in;
  in.name = "王五";
  // Adds a new owner with a fresh pwd, then loads and updates the existing owner, so the owner
  // editor's statements are recorded too.
  AddKeHu(*db, NewGeZhuPwd(*db), in);
  LoadKeHu(*db, owner.pwd);
  UpdateKeHu(*db, owner.pwd, in);

  const QStringList large = {"Sell",  "WuPin",      "ShangHuoCheHuo", "TuiHuo", "Sell_GuaQi",
                             "ZuLin", "JieSuanXSK", "GeZi",           "KeHu",   "JiaoBanDetail"};
  // More than 25 statements shows that the recorder saw the operations. FullScans returns each
  // statement whose plan scans a listed table, and none may.
  EXPECT_GT(recorder.statements().size(), 25);
  EXPECT_EQ(FullScans(*db, recorder.statements(), large), QStringList());

  // The active lease of a cubby or an owner is one search, never a walk
  // through every active lease; also in the owner tree, which lists every
  // owner, and an owner's cubby list.
  ReadGeZhuTreeGroups(*db);
  GetZuLinGeZiItems(*db, QString::number(owner.id));
  for (const QString &sql : recorder.statements())
    for (const QString &line : QueryPlan(*db, sql))
      EXPECT_FALSE(line.contains("ZuLin") && line.endsWith("(State=?)"))
          << sql.toStdString() << "\n  " << line.toStdString();
}

} // namespace
