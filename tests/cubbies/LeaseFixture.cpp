/*
 * Builds a small shop database for the lease tests and reads back what the lease operations wrote.
 * The constructor inserts two shelves, and later cubbies refer to them by ID. addCubby, addOwner
 * and addLease each insert one row with plain SQL and return its new ID, so a test creates owners
 * and cubbies before the leases and goods that name them. value is the single read path: count,
 * geZiState and debtOf wrap SQL around it with the one parameter :V. SetLeaseTestGlobals and
 * ResetLeaseTestGlobals change process-wide session, settings and clock, so a test that calls the
 * first calls the second in its teardown, or the fixed clock stays in force.
 */
#include "tests/cubbies/LeaseFixture.h"

#include "cubbies/BaseData.h"
#include "data/Clock.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/support/TestShop.h"

// Both shelves exist before any cubby, since addCubby takes one of these IDs as HuoJiaID.
LeaseShop::LeaseShop(Db &database) : db(database) {
  shelfA = InsertBaseDataRow(db, BaseDataTable::HuoJia, "A区");
  shelfB = InsertBaseDataRow(db, BaseDataTable::HuoJia, "B区");
}

// Row and column are fixed at '1' and '2' and Flag at 1, so only the number, shelf, state and
// ZuJin vary between cubbies; the returned ID is read from lastInsertId right after the insert.
qint64 LeaseShop::addCubby(const QString &num, qint64 shelf, double zuJin, int state) {
  Query(db, "Insert into GeZi(Num, HuoJiaID, HangNum, LieNum, State, ZuJin, BeiZhu, Flag) "
            "values(:Num, :HuoJiaID, '1', '2', :State, :ZuJin, '', 1)")
      .bind(":Num", num)
      .bind(":HuoJiaID", shelf)
      .bind(":State", state)
      .bind(":ZuJin", zuJin)
      .exec();
  return db.lastInsertId();
}

// The returned GeZhu carries the new ID with the name and Pwd as passed, so leases and goods copy
// the owner's fields without reading KeHu back; QianKuan starts at 0, which is what debtOf sees
// until an operation changes it.
GeZhu LeaseShop::addOwner(const QString &name, const QString &pwd) {
  Query(db, "Insert into KeHu(Name, Pwd, Sex, QianKuan, Flag) values(:Name, :Pwd, '男', 0, 1)")
      .bind(":Name", name)
      .bind(":Pwd", pwd)
      .exec();
  return {db.lastInsertId(), name, pwd};
}

// Copies the owner's name, ID and Pwd into the lease row, with UID 'op', ZheKou 10 and Flag 1 for
// every lease; GeZi holds the cubby number, not its ID, and the tests pass state 1 for a lease
// that has ended.
qint64 LeaseShop::addLease(const GeZhu &owner, const QString &num, const QString &begin, const QString &end,
                           double zuJin, int shiJian, double youHui, int state) {
  Query(db, "Insert into ZuLin(KeHu, KeHuID, Pwd, UID, ZuJin, GeZi, BeginDt, EndDt, ShiJian, BeiZhu, State, "
            "ZheKou, YouHui, Flag) values(:KeHu, :KeHuID, :Pwd, 'op', :ZuJin, :GeZi, :BeginDt, :EndDt, "
            ":ShiJian, '', :State, 10, :YouHui, 1)")
      .bind(":KeHu", owner.name)
      .bind(":KeHuID", owner.id)
      .bind(":Pwd", owner.pwd)
      .bind(":ZuJin", zuJin)
      .bind(":GeZi", num)
      .bind(":BeginDt", begin)
      .bind(":EndDt", end)
      .bind(":ShiJian", shiJian)
      .bind(":State", state)
      .bind(":YouHui", youHui)
      .exec();
  return db.lastInsertId();
}

// Goods always get DanJia 10 and stock 1 and are linked to the cubby by its number in geZi.
qint64 LeaseShop::addGoods(const GeZhu &owner, const QString &num, const QString &name) {
  return TestShop(db).addGoods({.name = name,
                                .owner = {owner.id, owner.name, owner.pwd},
                                .danJia = 10,
                                .stock = 1,
                                .geZi = num,
                                .flag = 1});
}

void LeaseShop::openShift() { TestShop(db).openShift(); }

// The trigger aborts each insert into ZhangWu with 'disk full', so every booking written after
// this call fails.
void LeaseShop::breakBookings() {
  db.exec(
      "CREATE TRIGGER BrokenJournal BEFORE INSERT ON ZhangWu BEGIN SELECT RAISE(ABORT, 'disk full'); END");
}

// Returns the first column of the first row, or an invalid QVariant when there is none; only an
// invalid bound skips the bind, so SQL without :V must be called without a value.
QVariant LeaseShop::value(const QString &sql, const QVariant &bound) {
  Query q(db, sql);
  if (bound.isValid())
    q.bind(":V", bound);
  return q.next() ? q.value(0) : QVariant();
}

// table and where are pasted into the SQL text and only :V inside where is bound; the default
// '1=1' counts every row, e.g. count("ZuLin") returns 2 after two addLease calls.
int LeaseShop::count(const QString &table, const QString &where, const QVariant &bound) {
  return value("Select count(*) from " + table + " where " + where, bound).toInt();
}

// A number with no GeZi row gives an invalid QVariant, which toInt turns into 0.
int LeaseShop::geZiState(const QString &num) {
  return value("Select State from GeZi where Num = :V", num).toInt();
}

double LeaseShop::debtOf(const GeZhu &owner) {
  return value("Select QianKuan from KeHu where ID = :V", owner.id).toDouble();
}

// Rows come in ID order, which is the order they were written, and each amount passes through
// FormatMoney under the shop's current money format.
QStringList LeaseShop::bookings() {
  QStringList lines;
  Query q(db, "Select Name, LeiBie, JinE, BeiZhu from ZhangWu order by ID");
  while (q.next())
    lines << QStringList{q.value(0).toString(), q.value(1).toString(), FormatMoney(q.value(2).toDouble()),
                         q.value(3).toString()}
                 .join(' ');
  return lines;
}

// Only rows with TypeFlag 0 are listed, in the order they were written.
QStringList LeaseShop::shiftItems() {
  QStringList lines;
  Query q(db, "Select Name, CValue from JiaoBanDetail where TypeFlag = 0 order by ID");
  while (q.next())
    lines << q.value(0).toString() + ' ' + FormatMoney(q.value(1).toDouble());
  return lines;
}

// Host and money format are set in one settings change and PiaoTitle and PiaoWei emptied in
// another; the clock lambda captures now by value, so it keeps returning that moment after the
// caller's variable is gone.
void SetLeaseTestGlobals(const QDateTime &now) {
  CurrentSession().userName = "收银员";
  ChangeSettings([&](ShopSettings &s) {
    s.CurHostID = "LocalHost";
    s.MoneyFormat = "0.#";
  });
  ChangeSettings([&](ShopSettings &s) {
    s.PiaoTitle.clear();
    s.PiaoWei.clear();
  });
  SetClockForTesting([now] { return now; });
}

// Only the clock is released here; the session name and the settings stay as SetLeaseTestGlobals
// left them.
void ResetLeaseTestGlobals() { SetClockForTesting(nullptr); }
