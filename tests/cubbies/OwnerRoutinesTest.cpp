// An owner's rent debt and owner key on a real database.
#include "cubbies/OwnerRoutines.h"
#include "common/CRC32.h"
#include "data/Db.h"
#include "tests/support/CashierDatabase.h"
#include "tests/support/QueryPlans.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class OwnerRoutinesTest : public CashierDatabaseTest {
protected:
  // A fixed now lets the booked timestamp be compared as plain text.
  OwnerRoutinesTest() { now = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)); }

  // Writes the owner row directly; an invalid QVariant stores a null debt. Returns the new row's
  // ID.
  qint64 addOwner(const QString &name, const QVariant &qianKuan, const QString &pwd = "0A1B2C3D") {
    Query(*db, "Insert Into KeHu(Name, Pwd, QianKuan) values(:Name, :Pwd, :QianKuan)")
        .bind(":Name", name)
        .bind(":Pwd", pwd)
        .bind(":QianKuan", qianKuan)
        .exec();
    return db->lastInsertId();
  }
  QVariant debtOf(qint64 id) {
    Query q(*db, "Select QianKuan from KeHu where ID = :ID");
    return q.bind(":ID", id).next() ? q.value(0) : QVariant();
  }
  int count(const QString &table) {
    Query q(*db, "Select count(*) from " + table);
    q.next();
    return q.value(0).toInt();
  }
};

// IDs that name no owner.
const qint64 kNoOwnerIds[] = {999, 0, -1};

// The debt is rounded to one decimal after adding. Worked numbers: 3.456 gives 3.5, 10 + 3.456 =
// 13.456 gives 13.5, 2 + 7.25 = 9.25 gives 9.3, and 2 - 0.04 = 1.96 gives 2.0. A null debt counts
// as 0. Each case is read both from the column and through GetGeZhuQianKuan.
TEST_F(OwnerRoutinesTest, DebtGrowsByTheAmountAtMoneyPrecision) {
  struct Case {
    QVariant start;
    double amount;
    double expected;
  } cases[] = {
      {0.0, 3.456, 3.5}, {10.0, 3.456, 13.5},      {2.0, 7.25, 9.3},
      {2.0, -0.04, 2.0}, {QVariant(), 3.456, 3.5}, // never set
  };
  for (const Case &c : cases) {
    const qint64 id = addOwner("张三", c.start);
    AddGeZhuQianKuan(*db, id, c.amount);
    EXPECT_DOUBLE_EQ(debtOf(id).toDouble(), c.expected) << c.amount;
    EXPECT_DOUBLE_EQ(GetGeZhuQianKuan(*db, id), c.expected);
  }
}

// The only owner gets ID 1, so 999, 0 and -1 name nobody. Adding, clearing and reading with them
// give 0 or an empty key and change nothing: owner 1 keeps 8 and his key, and no ZhangWu entry
// appears.
TEST_F(OwnerRoutinesTest, AnIdThatNamesNoOwnerReadsEmptyAndChangesNothing) {
  const qint64 id = addOwner("张三", 8.0, "5E6F7A8B");
  ASSERT_EQ(id, 1);
  for (const qint64 other : kNoOwnerIds) {
    AddGeZhuQianKuan(*db, other, 5);
    ClearGeZhuQianKuan(*db, other, "x");
    EXPECT_EQ(GetGeZhuQianKuan(*db, other), 0) << other;
    EXPECT_EQ(GetGeZhuPwd(*db, other), "") << other;
  }
  EXPECT_DOUBLE_EQ(debtOf(id).toDouble(), 8);
  EXPECT_EQ(count("ZhangWu"), 0);
  EXPECT_EQ(GetGeZhuPwd(*db, id), "5E6F7A8B");
}

// Clearing books one ZhangWu income entry for the whole debt at money precision, so 12.46 is
// booked as 12.5. The entry is stamped with the fixture's now and the cashier, even for a zero
// debt. ZhangWu is emptied before each case so the single entry found belongs to that case.
TEST_F(OwnerRoutinesTest, ClearingBooksTheWholeDebtAndSetsItToZero) {
  struct Case {
    double debt;
    double booked;
  } cases[] = {{12.46, 12.5}, {0, 0}};
  for (const Case &c : cases) {
    Query(*db, "Delete from ZhangWu").exec();
    const qint64 id = addOwner("张三", c.debt);
    ClearGeZhuQianKuan(*db, id, "格主姓名：张三，方式：现金清还");
    EXPECT_DOUBLE_EQ(debtOf(id).toDouble(), 0);

    Query entry(*db, "Select Name, JinE, LeiBie, BeiZhu, UName, FaShengDt from ZhangWu");
    ASSERT_TRUE(entry.next()) << c.debt;
    EXPECT_EQ(entry.value("Name").toString(), "租金欠款");
    EXPECT_DOUBLE_EQ(entry.value("JinE").toDouble(), c.booked);
    EXPECT_EQ(entry.value("LeiBie").toString(), "收入");
    EXPECT_EQ(entry.value("BeiZhu").toString(), "格主姓名：张三，方式：现金清还");
    EXPECT_EQ(entry.value("UName").toString(), "收银员");
    EXPECT_EQ(entry.value("FaShengDt").toString(), "2026-12-16 10:00:00");
    EXPECT_FALSE(entry.next());
  }
}

TEST_F(OwnerRoutinesTest, AFailingBookingLeavesTheDebt) {
  const qint64 id = addOwner("张三", 30.0);
  // The trigger blocks every ZhangWu insert, so the booking fails. The debt must stay 30 and no
  // transaction may be left open, so the reset and the booking succeed or fail together.
  db->exec("CREATE TRIGGER no_entries BEFORE INSERT ON ZhangWu BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(ClearGeZhuQianKuan(*db, id, ""), DbError);
  EXPECT_DOUBLE_EQ(debtOf(id).toDouble(), 30);
  EXPECT_FALSE(db->inTransaction());
}

// Called inside a caller's Transaction, clearing joins it. The first scope ends without commit, so
// both the debt change and the entry roll back; after commit both stay.
TEST_F(OwnerRoutinesTest, ClearingGoesWithTheCallersTransaction) {
  const qint64 id = addOwner("张三", 30.0);
  {
    Transaction settlement(*db);
    ClearGeZhuQianKuan(*db, id, "格主姓名：张三，方式：销售款代扣");
    EXPECT_DOUBLE_EQ(debtOf(id).toDouble(), 0);
  } // the settlement failed later on
  EXPECT_DOUBLE_EQ(debtOf(id).toDouble(), 30);
  EXPECT_EQ(count("ZhangWu"), 0);

  Transaction settlement(*db);
  ClearGeZhuQianKuan(*db, id, "");
  settlement.commit();
  EXPECT_DOUBLE_EQ(debtOf(id).toDouble(), 0);
  EXPECT_EQ(count("ZhangWu"), 1);
}

// Keys of the first three GUIDs are already used in Sell, JieSuanXSK and WuPin, one of them in
// lower case. So the generator is called four times and the fourth key is returned.
TEST_F(OwnerRoutinesTest, NewKeySkipsEveryKeyStillInUse) {
  const QStringList guids = {"{A}", "{B}", "{C}", "{D}"};
  auto key = [](const QString &guid) { return CRC32Hex(guid, kPasswordHashStart); };
  // Old rows of deleted owners still hold their keys; keys compare without case.
  Query(*db, "Insert Into Sell(Pwd) values(:Pwd)").bind(":Pwd", key("{A}")).exec();
  Query(*db, "Insert Into JieSuanXSK(Pwd) values(:Pwd)").bind(":Pwd", key("{B}")).exec();
  Query(*db, "Insert Into WuPin(Pwd) values(:Pwd)").bind(":Pwd", key("{C}").toLower()).exec();

  int drawn = 0;
  const QString fresh = NewGeZhuPwd(*db, [&] { return guids.value(drawn++); });
  EXPECT_EQ(fresh, key("{D}"));
  EXPECT_EQ(drawn, 4);
}

TEST_F(OwnerRoutinesTest, NewKeyFindsTheKeysInUseThroughIndexes) {
  // Records every statement run by one NewGeZhuPwd call. There must be six, none may read a large
  // table whole, and none may fully scan KeHu, ZuLin or JieSuanXSK.
  StatementRecorder recorder(*db);
  NewGeZhuPwd(*db);
  EXPECT_EQ(recorder.statements().size(), 6) << "one statement per table that copies keys";
  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, recorder.statements()));
  EXPECT_EQ(FullScans(*db, recorder.statements(), {"KeHu", "ZuLin", "JieSuanXSK"}), QStringList());
}

// The default generator gives eight upper-case hex digits; a generator giving an empty GUID gives
// an empty key.
TEST_F(OwnerRoutinesTest, NewKeyIsEightHexDigitsOrEmptyWithoutGuid) {
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(NewGeZhuPwd(*db)).hasMatch());
  EXPECT_EQ(NewGeZhuPwd(*db, [] { return QString(); }), "");
}

} // namespace
