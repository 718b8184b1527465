// The owner view's operations on a real database: the search for renting
// owners, the owner's record and leases, and deleting an owner.
#include "cubbies/OwnerView.h"

#include "common/Refusal.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestShop.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Fixture that gives each test a fresh database in a test home, a session user, a host id and a
// clock fixed at one moment; the helpers below write rows straight into the tables so each test
// builds exactly the state it checks.
class OwnerViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    // AppPath points at the test home, so files the code under test looks up, such as the owner
    // photo removed on deletion, resolve inside it.
    AppPath = home.path();
    // The deletion tests compare whole log texts, which end with this session user's name.
    CurrentSession().userName = QStringLiteral("收银员");
    ChangeSettings([&](ShopSettings &s) { s.CurHostID = QStringLiteral("LocalHost"); });
    // The fixed clock keeps time-stamped rows repeatable; TearDown clears it so later tests read
    // the real clock again.
    SetClockForTesting([] { return QDateTime(QDate(2024, 5, 1), QTime(10, 30)); });
  }
  void TearDown() override { SetClockForTesting(nullptr); }

  TestShop shop() { return TestShop(*db); }

  // Writes one text column of an owner's row. The column name is pasted into the SQL, so it must
  // be a real KeHu column, while the value is bound.
  void set(const ShopOwner &owner, const QString &column, const QString &value) {
    Query(*db, "Update KeHu Set " + column + " = :Value where ID = :ID")
        .bind(":Value", value)
        .bind(":ID", owner.id)
        .exec();
  }
  // Inserts a GeZi row directly, with Flag 1 unless given, and returns its ID; the deletion tests
  // read State and Flag back to see what deletion changed.
  qint64 addGeZi(const QString &num, int state, int flag = 1) {
    Query(*db, "Insert Into GeZi (Num, State, Flag) Values (:Num, :State, :Flag)")
        .bind(":Num", num)
        .bind(":State", state)
        .bind(":Flag", flag)
        .exec();
    return db->lastInsertId();
  }
  // Inserts a movement row of quantity 5 carrying the owner's name, ID and Pwd, so it matches by
  // any of them, and returns its ID, which the deletion journal is expected to list.
  qint64 addMovement(const ShopOwner &owner, qint64 wuPinId) {
    Query(*db, "Insert Into ShangHuoCheHuo (KeHu, KeHuID, Pwd, WuPinID, ShuLiang, Operate) "
               "Values (:KeHu, :KeHuID, :Pwd, :WuPinID, 5, '上货')")
        .bind(":KeHu", owner.name)
        .bind(":KeHuID", owner.id)
        .bind(":Pwd", owner.pwd)
        .bind(":WuPinID", wuPinId)
        .exec();
    return db->lastInsertId();
  }
  // Returns the first column of the first row, or an invalid QVariant when there is none; the
  // optional value binds to :V, so callers passing one must name their placeholder :V.
  QVariant one(const QString &sql, const QVariant &value = {}) {
    Query q(*db, sql);
    if (value.isValid())
      q.bind(":V", value);
    return q.next() ? q.value(0) : QVariant();
  }
  // An invalid result converts to 0, so a query that returns no row counts as zero.
  qint64 count(const QString &sql, const QVariant &value = {}) { return one(sql, value).toLongLong(); }
  // Keeps the hits in the order SearchGeZhu returned them, so the expected lists also check order.
  QStringList names(const QList<GeZhuSearchHit> &hits) {
    QStringList list;
    for (const GeZhuSearchHit &hit : hits)
      list << hit.name;
    return list;
  }

  TestHome home;
  std::unique_ptr<Db> db;
};

TEST_F(OwnerViewTest, SearchFindsRentingOwnersOnceByAnyFieldWithTheKeywordTakenLiterally) {
  // Each owner is reachable by a different field: phone with two leases, phone with no lease, QQ
  // on an ended lease only, and remark and e-mail on one active lease.
  ShopOwner zhang = shop().addOwner("张晓梅", "K1");
  set(zhang, "Phone", "13812345678");
  shop().lease(zhang, "A01");
  shop().lease(zhang, "A02"); // two leases, one hit
  ShopOwner li = shop().addOwner("李娜", "K2");
  set(li, "Phone", "13912000000"); // no lease: never found
  ShopOwner wang = shop().addOwner("王芳", "K3");
  set(wang, "QQ", "12888");
  const qint64 ended = shop().lease(wang, "C01");
  Query(*db, "Update ZuLin Set State = 1 where ID = :ID").bind(":ID", ended).exec(); // ended: not found
  ShopOwner zhao = shop().addOwner("赵敏", "K4");
  set(zhao, "BeiZhu", "五折50%_后");
  set(zhao, "EMail", "zm@qq.com");
  shop().lease(zhao, "B12");

  // For example, fuzzy "12" matches the first owner's phone and the fourth owner's cubby B12, but
  // not the QQ 12888 of the owner whose only lease ended; exact "12" equals no whole field, so it
  // finds nobody.
  struct Case {
    const char *keyword;
    GeZhuSearch how;
    QStringList found;
  } cases[] = {
      {"12", GeZhuSearch::Fuzzy, {"张晓梅", "赵敏"}}, // phone, cubby number
      {"  12 ", GeZhuSearch::Fuzzy, {"张晓梅", "赵敏"}},
      {"12", GeZhuSearch::Exact, {}},
      {"B12", GeZhuSearch::Exact, {"赵敏"}},
      {"b12", GeZhuSearch::Exact, {"赵敏"}}, // cubby numbers compare without case
      {"张晓梅", GeZhuSearch::Exact, {"张晓梅"}},
      {"晓", GeZhuSearch::Fuzzy, {"张晓梅"}},
      {"qq.com", GeZhuSearch::Fuzzy, {"赵敏"}},
      {"%", GeZhuSearch::Fuzzy, {"赵敏"}}, // only a literal percent sign
      {"_", GeZhuSearch::Fuzzy, {"赵敏"}},
      {"0%_", GeZhuSearch::Fuzzy, {"赵敏"}},
      {"1_8", GeZhuSearch::Fuzzy, {}}, // "_" is no wildcard
      {"A0%", GeZhuSearch::Fuzzy, {}},
      {"C01", GeZhuSearch::Fuzzy, {}},
      {"李娜", GeZhuSearch::Exact, {}},
  };
  // The keyword is streamed on failure so the failing case shows in the output.
  for (const Case &c : cases)
    EXPECT_EQ(names(SearchGeZhu(*db, QString::fromUtf8(c.keyword), c.how)), c.found) << c.keyword;

  // The hit also carries the owner's row ID, checked against the one added.
  const QList<GeZhuSearchHit> hits = SearchGeZhu(*db, "B12", GeZhuSearch::Exact);
  ASSERT_EQ(hits.size(), 1);
  EXPECT_EQ(hits[0].id, zhao.id);
}

// Both a null string and a string of spaces are refused, so the keyword is trimmed before the
// emptiness check; returning instead of throwing is itself a failure.
TEST_F(OwnerViewTest, AnEmptyKeywordIsRefused) {
  for (const QString &keyword : {QString(), QStringLiteral("   ")}) {
    try {
      SearchGeZhu(*db, keyword, GeZhuSearch::Fuzzy);
      ADD_FAILURE() << "no refusal";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), QStringLiteral("请输入要搜索的关键字！"));
    }
  }
}

// The record is looked up by row ID and is empty for an ID with no row; the active leases are
// found by the owner's Pwd key, so his ended lease and the other owner's lease stay out.
TEST_F(OwnerViewTest, TheOwnerIsReadByIdAndHisActiveLeasesByKey) {
  ShopOwner zhang = shop().addOwner("张晓梅", "K1");
  set(zhang, "Sex", "女");
  set(zhang, "QQ", "12345");
  set(zhang, "PIC", "zxm.bmp");
  ShopOwner li = shop().addOwner("李娜", "K2");
  shop().lease(zhang, "A01");
  const qint64 ended = shop().lease(zhang, "A02");
  Query(*db, "Update ZuLin Set State = 1 where ID = :ID").bind(":ID", ended).exec();
  shop().lease(li, "B01");

  const std::optional<KeHuRecord> record = ReadGeZhuById(*db, zhang.id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->pwd, "K1");
  EXPECT_EQ(record->fields.name, "张晓梅");
  EXPECT_EQ(record->fields.sex, "女");
  EXPECT_EQ(record->fields.qq, "12345");
  EXPECT_EQ(record->fields.pic, "zxm.bmp");
  EXPECT_FALSE(ReadGeZhuById(*db, 999));

  // ActiveZuLinStatement returns SQL with named bindings rather than rows, so the test binds and
  // runs it itself and reads the cubby number by its column alias.
  const Statement leases = ActiveZuLinStatement(zhang.pwd);
  Query q(*db, leases.sql);
  for (const auto &[name, value] : leases.bindings)
    q.bind(name, value);
  QStringList geZi;
  while (q.next())
    geZi << q.value("格子号").toString();
  EXPECT_EQ(geZi, QStringList{"A01"});
}

// An owner with goods, movements, an active and an ended lease, sales,
// a settlement, a return and a booking; a second owner and goods of no owner
// beside him.
class OwnerDeletionTest : public OwnerViewTest {
protected:
  void SetUp() override {
    OwnerViewTest::SetUp();
    zhang = shop().addOwner("张晓梅", "K1");
    li = shop().addOwner("李娜", "K2");
    // A01 and B01, under active leases, start at State 1; A02, whose lease is ended below, starts
    // at 0; all start with Flag 1 so a change stands out.
    a01 = addGeZi("A01", 1);
    a02 = addGeZi("A02", 0);
    b01 = addGeZi("B01", 1);
    shop().lease(zhang, "A01");
    const qint64 ended = shop().lease(zhang, "A02");
    Query(*db, "Update ZuLin Set State = 1 where ID = :ID").bind(":ID", ended).exec();
    shop().lease(li, "B01");
    // The scarf sits in A01 and the cup in no cubby; both carry zhang's key, so both must go with
    // him.
    scarf = shop().addGoods({.num = "TSY001", .name = "围巾", .owner = zhang, .geZi = "A01"});
    cup = shop().addGoods({.num = "TSY002", .name = "杯子", .owner = zhang});
    shop().addGoods({.num = "TSY003", .name = "台灯", .owner = li, .geZi = "B01"});
    shop().addGoods({.num = "TSY004", .name = "无主物品"}); // empty key
    m1 = addMovement(zhang, scarf);
    m2 = addMovement(zhang, cup);
    // Li's movement exists only so the test can see another owner's movements survive.
    addMovement(li, 3);
    // One row under zhang's key and ID in each of three money tables; deletion must leave all of
    // them.
    for (const char *table : {"Sell", "JieSuanXSK", "TuiHuo"})
      Query(*db, QStringLiteral("Insert Into %1 (Pwd, KeHuID) Values ('K1', :ID)").arg(QLatin1String(table)))
          .bind(":ID", zhang.id)
          .exec();
    // This row names the owner only in its remark, and it must survive too.
    Query(*db, "Insert Into ZhangWu (Name, BeiZhu) Values ('格子租金', '张晓梅')").exec();
    set(zhang, "PIC", "zxm.bmp");
    // A real file where PIC points, so the tests can see deletion remove it and a rollback keep
    // it.
    QDir().mkpath(home.file("Files/KeHu_Pic"));
    photo = home.file("Files/KeHu_Pic/zxm.bmp");
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM");
  }

  // The IDs journalled in DeleteRecord for one table, joined with commas; empty when there are
  // none.
  QString deleted(const QString &table) {
    return one("Select group_concat(IDs) from DeleteRecord where TabName = :V", table).toString();
  }

  ShopOwner zhang, li;
  qint64 a01 = 0, a02 = 0, b01 = 0, scarf = 0, cup = 0, m1 = 0, m2 = 0;
  QString photo;
};

// One call removes the owner, his goods and movements, and journals each removed ID under its
// table name.
TEST_F(OwnerDeletionTest, DeletesTheOwnerWithHisGoodsMovementsAndLeasesAndKeepsHisMoney) {
  DeleteGeZhu(*db, zhang.id, zhang.name);

  EXPECT_EQ(count("Select count(*) from KeHu where ID = :V", zhang.id), 0);
  EXPECT_EQ(count("Select count(*) from WuPin where Pwd = 'K1'"), 0);
  EXPECT_EQ(count("Select count(*) from ShangHuoCheHuo where Pwd = 'K1'"), 0);
  EXPECT_EQ(deleted("WuPin"), QStringLiteral("%1,%2").arg(scarf).arg(cup));
  EXPECT_EQ(deleted("ShangHuoCheHuo"), QStringLiteral("%1,%2").arg(m1).arg(m2));
  EXPECT_EQ(deleted("KeHu"), QString::number(zhang.id));

  // His active lease's cubby is free and marked for the upload; every lease
  // of his ended; the rows stay.
  EXPECT_EQ(one("Select State from GeZi where ID = :V", a01).toInt(), 0);
  EXPECT_EQ(one("Select Flag from GeZi where ID = :V", a01).toInt(), -1);
  EXPECT_EQ(one("Select Flag from GeZi where ID = :V", a02).toInt(), 1); // not his any more: untouched
  // Two ended leases: the active one ended by the deletion plus the one ended in SetUp.
  EXPECT_EQ(count("Select count(*) from ZuLin where Pwd = 'K1' and State = 1"), 2);

  // The other owner, goods of no owner, his sales, settlements, returns and bookings stay.
  EXPECT_EQ(count("Select count(*) from WuPin where Pwd = 'K2'"), 1);
  EXPECT_EQ(count("Select count(*) from WuPin where WuPinNum = 'TSY004'"), 1);
  EXPECT_EQ(count("Select count(*) from ShangHuoCheHuo where Pwd = 'K2'"), 1);
  EXPECT_EQ(one("Select State from GeZi where ID = :V", b01).toInt(), 1);
  EXPECT_EQ(count("Select count(*) from ZuLin where Pwd = 'K2' and State = 0"), 1);
  for (const char *table : {"Sell", "JieSuanXSK", "TuiHuo"})
    EXPECT_EQ(count(QStringLiteral("Select count(*) from %1 where Pwd = 'K1'").arg(QLatin1String(table))), 1)
        << table;
  EXPECT_EQ(count("Select count(*) from ZhangWu"), 1);

  // Two log lines, one for the owner and one for his goods and movements, each ending with the
  // session user set in SetUp.
  EXPECT_EQ(count("Select count(*) from RiZhi where MiaoShu = :V",
                  QStringLiteral("删除格主，格主姓名：张晓梅 操作人：收银员")),
            1);
  EXPECT_EQ(
      count("Select count(*) from RiZhi where MiaoShu = :V",
            QStringLiteral("删除格主同时清除格主物品信息以及上货撤货记录，格主姓名：张晓梅 操作人：收银员")),
      1);
  EXPECT_FALSE(QFile::exists(photo));
}

TEST_F(OwnerDeletionTest, AFailureRollsEverythingBackAndKeepsThePhoto) {
  // Every delete on KeHu now aborts, so the test sees the whole deletion undone together: rows,
  // journal, log lines and the photo file.
  db->exec("CREATE TRIGGER KeepKeHu BEFORE DELETE ON KeHu BEGIN SELECT RAISE(ABORT, 'kept'); END");
  // Counts taken before the call must be unchanged after the failure.
  const qint64 journal = count("Select count(*) from DeleteRecord");
  const qint64 log = count("Select count(*) from RiZhi");

  // The database error reaches the caller, and no transaction is left open.
  EXPECT_THROW(DeleteGeZhu(*db, zhang.id, zhang.name), DbError);

  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(count("Select count(*) from KeHu where ID = :V", zhang.id), 1);
  EXPECT_EQ(count("Select count(*) from WuPin where Pwd = 'K1'"), 2);
  EXPECT_EQ(count("Select count(*) from ShangHuoCheHuo where Pwd = 'K1'"), 2);
  EXPECT_EQ(one("Select State from GeZi where ID = :V", a01).toInt(), 1);
  EXPECT_EQ(count("Select count(*) from ZuLin where Pwd = 'K1' and State = 0"), 1);
  EXPECT_EQ(count("Select count(*) from DeleteRecord"), journal);
  EXPECT_EQ(count("Select count(*) from RiZhi"), log);
  EXPECT_TRUE(QFile::exists(photo));
}

// An owner whose key is empty must not match goods whose key is empty too, or deleting him would
// take the keyless goods along.
TEST_F(OwnerDeletionTest, AnOwnerWithoutKeyTakesNoGoodsOfNoOwnerAlong) {
  Query(*db, "Insert Into KeHu (Name, Pwd) Values ('无钥匙', '')").exec();
  const qint64 keyless = db->lastInsertId();

  DeleteGeZhu(*db, keyless, QStringLiteral("无钥匙"));

  EXPECT_EQ(count("Select count(*) from KeHu where ID = :V", keyless), 0);
  EXPECT_EQ(count("Select count(*) from WuPin where WuPinNum = 'TSY004'"), 1);
  EXPECT_EQ(deleted("WuPin"), QString());
  EXPECT_EQ(deleted("KeHu"), QString::number(keyless));

  // An owner that is gone already deletes nothing.
  const qint64 journal = count("Select count(*) from DeleteRecord");
  // The second call finds no row, throws nothing and journals nothing.
  DeleteGeZhu(*db, keyless, QStringLiteral("无钥匙"));
  EXPECT_EQ(count("Select count(*) from DeleteRecord"), journal);
}

TEST_F(OwnerDeletionTest, TheViewsStatementsSearchTheirTablesThroughIndexes) {
  // Records every statement run while reading and deleting an owner; the lease statement and the
  // goods list's two queries are added by hand, so their text must match the goods list's SQL.
  StatementRecorder recorder(*db);
  ReadGeZhuById(*db, zhang.id);
  DeleteGeZhu(*db, zhang.id, zhang.name);
  QStringList statements = recorder.statements();
  statements << ActiveZuLinStatement("K2").sql;
  // The goods list's statements: the owner's goods and a cubby's.
  statements << "select *,ChengBenJia*ShuLiang as KuCunChengBen,DanJia*ShuLiang as LingShouJinE from WuPin "
                "where Pwd = :Pwd"
             << "select *,ChengBenJia*ShuLiang as KuCunChengBen, DanJia*ShuLiang as LingShouJinE from WuPin "
                "where GeZi = :GeZi";
  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, statements));
  // The query plans must not fully scan any of these tables.
  EXPECT_EQ(FullScans(*db, statements, {"ZuLin", "GeZi", "KeHu", "DeleteRecord"}), QStringList());

  // The search compares text anywhere in an owner's fields: it reads the
  // owners, but the leases only through their index.
  const QStringList search = {GeZhuSearchSql(GeZhuSearch::Fuzzy), GeZhuSearchSql(GeZhuSearch::Exact)};
  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, search));
  EXPECT_EQ(FullScans(*db, search, {"ZuLin"}), QStringList());
}

} // namespace
