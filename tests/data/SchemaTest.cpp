// The schema of a new database at 9.43, read back from a real file: the
// columns every other module relies on, their defaults, the views and the
// seed rows; and the rights tree the seed comes from.
#include "data/Schema.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/RiZhiCount.h"
#include "data/RightsTree.h"
#include "data/SellSums.h"
#include "tests/support/TestHome.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>

#include <ctime>
#include <set>

namespace {

struct ColumnInfo {
  QString name;
  QString type;
  QVariant defaultValue; // the declared default as SQL text, null for none
  int pk = 0;
};

// Table names below come from this file's fixed lists, never from data.
QList<ColumnInfo> columnsOf(Db &db, const QString &table) {
  QList<ColumnInfo> columns;
  Query q(db, "PRAGMA table_info(" + table + ")");
  while (q.next())
    columns.append({q.value("name").toString(), q.value("type").toString(), q.value("dflt_value"),
                    q.value("pk").toInt()});
  return columns;
}

QStringList columnNames(Db &db, const QString &table) {
  QStringList names;
  for (const ColumnInfo &c : columnsOf(db, table))
    names << c.name;
  return names;
}

// First column of the first row, or a null QVariant when there is no row.
QVariant scalar(Db &db, const QString &sql) {
  Query q(db, sql);
  return q.next() ? q.value(0) : QVariant();
}

// Names of every sqlite_master entry of one type, in name order. LIKE ignores ASCII case, so
// internal objects whose names start with sqlite are left out whatever their case.
QStringList objectNames(Db &db, const char *type) {
  Query q(db, "SELECT name FROM sqlite_master WHERE type = :Type AND name NOT LIKE 'sqlite%' ORDER BY name");
  q.bind(":Type", QString::fromLatin1(type));
  QStringList names;
  while (q.next())
    names << q.value(0).toString();
  return names;
}

// Splits on single spaces with empty parts dropped, so "" gives an empty list.
QStringList words(const char *list) { return QString::fromUtf8(list).split(' ', Qt::SkipEmptyParts); }

// Every table that is not a copy of another, with its columns in order.
const std::pair<const char *, const char *> kTableColumns[] = {
    {"Config", "CName CValue UID HostID"},
    {"Versions", "Versions BianHao QueryPwd"},
    {"Users", "ID UID Pwd Phone QQ MSN Email BeiZhu QuanXian"},
    {"QuanXian", "ID PID QuanXian Text"},
    {"RiZhi", "ID MiaoShu CreateDt Flag"},
    {"Languages", "JianTi FanTi YingWen"},
    {"MyFiles", "ID CName CValue"},
    {"DeleteRecord", "ID TabName IDs"},
    {"TiaoMaTab", "ID UID BTop BBottom BCode Flag"},
    {"HuoJia", "ID Text GeZiCount Flag"},
    {"XingHao", "ID Text Flag"},
    {"LeiBie", "ID Text Flag"},
    {"GeZi", "ID UID Num HuoJiaID HangNum LieNum XingHaoID State ZuJin CreateDt BeiZhu TempName Flag"},
    {"KeHu",
     "ID Name Pwd Sex Phone QQ MSN Email CreateDt BeiZhu ICOIndex PIC Flag Num ShenFenZheng QianKuan"},
    {"ZuLin", "ID KeHu KeHuID Pwd UID ZuJin GeZi BeginDt EndDt ShiJian BeiZhu State ZheKou YouHui Flag"},
    {"WuPin",
     "ID WuPin WuPinNum LeiBieID LeiBie GeZi KeHu KeHuID Pwd UID DanJia CreateDt ShuLiang BeiZhu PIC "
     "Checked Flag ChengBenJia DanJia1 DanJia2 DanJia3 DanJia4 UseHuiYuanZheKou PinYin CXZheKou CXEndDt"},
    {"WuPinNum", "MaxNum"},
    {"ShangHuoCheHuo",
     "ID KeHu KeHuID Pwd WuPin WuPinNum WuPinID ShuLiang GeZi Operate UID OperateDt DanJia ChengBenJia Flag"},
    {"Sell",
     "ID SellNum ShuLiang JinE SellDt BeiZhu Seller WuPin GeZi KeHu WuPinNum ZheKou YuanDanJia KeHuID "
     "Pwd Flag JieSuan HuiYuanKaHao ZhiFuShouDuan ChengBenJia ZengSongFlag HostID UserID"},
    {"SellNum", "Num"},
    {"PanDianTemp", "ID UID WuPin WuPinNum KeHuID KeHu GeZi ShuLiang PanDianShuLiang YingKui"},
    {"PanDianRecord",
     "ID PiHao UID WuPinID WuPin WuPinNum KeHuID KeHu GeZi ShuLiang PanDianShuLiang YingKui CreateDt"},
    {"TuiHuo",
     "ID KeHu KeHuID Pwd Flag WuPin WuPinNum UID YuanShuLiang TuiHuoShuLiang JinE TuiHuanJinE LiYou GeZi "
     "TuiHuoDt"},
    {"JieSuanXSK", "ID KeHuID UID JinE TiCheng CreateDt LastSellID BeiZhu KeHuName Pwd Flag JieZhiDt UName"},
    {"ZhangWu", "ID JinE CreateDt Name UName LeiBie FaShengDt BeiZhu Flag"},
    {"JiaoBan",
     "ID JiaoBanNum UserName UserID HostID YuanShiBeiYongJin ShiJiBeiYongJin TiZou BeiZhu BeiYongJin "
     "LoginDt JiaoBanDt State LiuYan Flag"},
    {"JiaoBanDetail", "ID JiaoBanNum Name CValue Flag TypeFlag"},
    {"HuiYuan",
     "ID Name Sex PWD Phone Mobile QQ HBirthday CrteateDt BeiZhu CID JiFen ChuZhi Flag LastUseDt TiXing "
     "Checked PID State RiLi"},
    {"HuiYuanFenLei", "ID PID Name Flag BeiZhu JiaGeField ZheKou"},
    {"ChongZhiRecord", "ID ChongZhi CreateDt UName CID Name Flag ZengSong HostID UserID"},
    {"JiFenDuiHuanRecord", "ID CID YuanShiJiFen DuiHuanJiFen ShengYuJiFen CaoZuoRen CreateDt BeiZhu Flag"},
    {"WebImported", "ID BianHao Tab RemoteID ImportDt"},
    {"WithheldRent", "ID JieSuanID QianKuan"},
};

// The work tables: the columns of their source up to a point, then their own.
struct CopyCase {
  // The work table under test.
  const char *table;
  // The table whose columns it repeats.
  const char *source;
  // The last source column that is copied; the source columns after it are not expected.
  const char *lastCopied;
  // The work table's own columns after the copied ones, as a space-separated list.
  const char *extra;
};
// For example Sell_GuaQi repeats Sell from ID through ChengBenJia and then has UID; WuPinTemp's
// empty extra gives no columns of its own.
const CopyCase kCopies[] = {
    {"SellTemp", "Sell", "ChengBenJia", "UID ZengSongFlag HostID UserID"},
    {"Sell_GuaQi", "Sell", "ChengBenJia", "UID"},
    {"ShangHuoCheHuoTemp", "ShangHuoCheHuo", "Flag", "KuCun"},
    {"WuPinTemp", "WuPin", "DanJia4", ""},
};

// Each view with its column names in order, as the lists read them.
const std::pair<const char *, const char *> kViewColumns[] = {
    {"V_Sell",
     "序号 销售编号 会员卡号 物品名称 金额 数量 ShuLiang 销售时间 售货员 格子号 客户姓名 备注 物品编号 折扣 "
     "单价 原金额 ChengBenJia ChengBenJinE LiRun JinE 年 月 日 KeHuID Pwd Flag JieSuan ZhiFuShouDuan"},
    {"V_GeZi", "序号 格子号 货架号 所在行 所在列 型号 租金 备注"},
    {"V_ZuLin",
     "序号 格子号 客户姓名 租金 出租时间 到期时间 租赁时间 折扣 优惠 操作员 备注 Pwd State KeHuID"},
    {"V_KeHuZuLin", "Name ID Phone QQ MSN EMail 格子号 BeiZhu State"},
};

class SchemaTest : public ::testing::Test {
protected:
  TestHome home;
  // home is declared before db, so the home exists when createDatabase runs; every test gets a new
  // database.
  std::unique_ptr<Db> db = home.createDatabase();
};

// ---------------------------------------------------------------- tables and columns

TEST_F(SchemaTest, HoldsExactlyTheProgramsTablesAndViews) {
  QStringList tables;
  for (const auto &[table, columns] : kTableColumns)
    tables << table;
  for (const CopyCase &copy : kCopies)
    tables << copy.table;
  tables.sort();
  // 33 tables with their own columns and 4 work tables make 37.
  ASSERT_EQ(tables.size(), 37);
  // Beside them, the tables that triggers keep: the sums of the sale lines,
  // the goods search's pieces of text and the count of the log's lines.
  QStringList held = tables + SellSumsTableNames() + GoodsGramsTableNames() + QStringList{kRiZhiCountTable};
  // Sorted like objectNames, which returns its names in name order, so the lists compare element
  // by element.
  held.sort();
  EXPECT_EQ(objectNames(*db, "table"), held);

  QStringList views;
  for (const auto &[view, columns] : kViewColumns)
    views << view;
  views.sort();
  EXPECT_EQ(objectNames(*db, "view"), views);

  // The schema's declared lists must match the listed tables and views exactly; the trigger-kept
  // tables are not among them.
  QStringList declaredTables = SchemaTableNames(), declaredViews = SchemaViewNames();
  declaredTables.sort();
  declaredViews.sort();
  EXPECT_EQ(declaredTables, tables);
  EXPECT_EQ(declaredViews, views);
}

TEST_F(SchemaTest, TablesHaveTheirColumnsInOrder) {
  // Names are compared as ordered lists, so a column out of place fails as surely as a missing
  // one.
  for (const auto &[table, columns] : kTableColumns)
    EXPECT_EQ(columnNames(*db, table), words(columns)) << table;
}

TEST_F(SchemaTest, WorkTablesRepeatTheirSourceColumnsThenAddTheirOwn) {
  for (const CopyCase &copy : kCopies) {
    const QList<ColumnInfo> source = columnsOf(*db, copy.source);
    const QList<ColumnInfo> table = columnsOf(*db, copy.table);
    QStringList expected;
    int i = 0;
    // Walks the source columns in order and checks each one's type and default against the work
    // table's column at the same position.
    for (; i < source.size(); ++i) {
      expected << source[i].name;
      // The guard keeps a work table with too few columns from being read past its end; the name
      // comparison below still catches it.
      if (i < table.size()) {
        EXPECT_EQ(table[i].type, source[i].type) << copy.table << "." << source[i].name.toStdString();
        EXPECT_EQ(table[i].defaultValue, source[i].defaultValue)
            << copy.table << "." << source[i].name.toStdString();
      }
      // Stops after the last copied column; if that name never appears, the whole source is
      // expected.
      if (source[i].name == copy.lastCopied)
        break;
    }
    expected << words(copy.extra);
    EXPECT_EQ(columnNames(*db, copy.table), expected) << copy.table;
  }
}

TEST_F(SchemaTest, ColumnsUseOnlyTheFourStorageTypes) {
  // The four SQLite storage types as declared type names.
  const QSet<QString> storage = {"INTEGER", "REAL", "TEXT", "BLOB"};
  for (const QString &table : SchemaTableNames())
    for (const ColumnInfo &c : columnsOf(*db, table)) {
      EXPECT_TRUE(storage.contains(c.type)) << table.toStdString() << "." << c.name.toStdString();
      // Any name ending in Dt, including CrteateDt, and HBirthday must be TEXT.
      if (c.name.endsWith("Dt") || c.name == "HBirthday") {
        EXPECT_EQ(c.type, "TEXT") << table.toStdString() << "." << c.name.toStdString();
      }
      if (c.name == "Flag") {
        EXPECT_EQ(c.type, "INTEGER") << table.toStdString();
        // The default comes back as SQL text, so the integer default 0 reads "0".
        EXPECT_EQ(c.defaultValue.toString(), "0") << table.toStdString();
      }
    }
}

TEST_F(SchemaTest, DeclaredDefaults) {
  struct Case {
    const char *table, *column, *type, *defaultValue; // nullptr: no default
  };
  const Case cases[] = {
      {"Config", "UID", "INTEGER", "0"},
      {"Config", "HostID", "TEXT", "''"},
      {"Versions", "BianHao", "TEXT", nullptr},
      {"Users", "Pwd", "TEXT", "'FE5E74C0'"},
      {"GeZi", "State", "INTEGER", "0"},
      {"GeZi", "ZuJin", "REAL", nullptr},
      {"KeHu", "QianKuan", "REAL", "0"},
      {"KeHu", "Num", "INTEGER", "0"},
      {"ZuLin", "State", "INTEGER", "0"},
      {"WuPin", "ChengBenJia", "REAL", "0"},
      {"WuPin", "DanJia1", "REAL", "0"},
      {"WuPin", "DanJia4", "REAL", "0"},
      {"WuPin", "UseHuiYuanZheKou", "INTEGER", "1"},
      {"WuPin", "PinYin", "TEXT", "''"},
      {"WuPin", "CXZheKou", "REAL", "0"},
      {"WuPinNum", "MaxNum", "INTEGER", "0"},
      {"SellNum", "Num", "INTEGER", "0"},
      {"ShangHuoCheHuo", "ChengBenJia", "REAL", "0"},
      {"ShangHuoCheHuoTemp", "KuCun", "REAL", "0"},
      {"Sell", "JieSuan", "INTEGER", "0"},
      {"Sell", "ChengBenJia", "REAL", "0"},
      {"Sell", "ZengSongFlag", "INTEGER", "0"},
      {"Sell", "HostID", "TEXT", "''"},
      {"Sell", "UserID", "INTEGER", "0"},
      {"SellTemp", "UID", "INTEGER", "0"},
      {"Sell_GuaQi", "UID", "INTEGER", "0"},
      {"PanDianTemp", "ID", "INTEGER", nullptr},
      {"PanDianTemp", "PanDianShuLiang", "REAL", "0"},
      {"PanDianRecord", "YingKui", "REAL", "0"},
      {"JiaoBan", "JiaoBanNum", "TEXT", "''"},
      {"JiaoBan", "UserName", "TEXT", "''"},
      {"JiaoBan", "HostID", "TEXT", "''"},
      {"JiaoBan", "LiuYan", "TEXT", "''"},
      {"JiaoBanDetail", "Name", "TEXT", "''"},
      {"JiaoBanDetail", "CValue", "REAL", "0"},
      {"JiaoBanDetail", "TypeFlag", "INTEGER", "0"},
      {"HuiYuan", "State", "INTEGER", "0"},
      {"HuiYuan", "RiLi", "TEXT", "'阳历'"},
      {"HuiYuanFenLei", "ZheKou", "REAL", "0"},
      {"ChongZhiRecord", "ZengSong", "REAL", "0"},
      {"ChongZhiRecord", "HostID", "TEXT", "''"},
      {"ChongZhiRecord", "UserID", "INTEGER", "0"},
      {"MyFiles", "CValue", "BLOB", nullptr},
  };
  // For each case, finds the named column among the table's columns.
  for (const Case &c : cases) {
    const QString where = QString("%1.%2").arg(c.table, c.column);
    bool found = false;
    for (const ColumnInfo &info : columnsOf(*db, c.table)) {
      if (info.name != c.column)
        continue;
      found = true;
      EXPECT_EQ(info.type, c.type) << where.toStdString();
      // Defaults compare as their SQL text, so a text default keeps its quotes: an empty string
      // default reads "''".
      if (c.defaultValue)
        EXPECT_EQ(info.defaultValue.toString(), QString::fromUtf8(c.defaultValue)) << where.toStdString();
      else
        EXPECT_TRUE(info.defaultValue.isNull()) << where.toStdString();
    }
    // Fails the case when no column of that name exists, so a misspelt column cannot pass
    // unchecked.
    EXPECT_TRUE(found) << where.toStdString();
  }
}

// Runs a test in a zone other than UTC, so that a default written in UTC is
// told from local time also on a machine that runs in UTC.
class ScopedTimeZone {
public:
  // Saves whether TZ was set and its value, then sets the zone and calls tzset so that the C time
  // functions read it.
  explicit ScopedTimeZone(const char *zone)
      : hadZone_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  // Puts back the saved value, or unsets TZ when it was not set before, and calls tzset again.
  ~ScopedTimeZone() {
    if (hadZone_)
      qputenv("TZ", previous_);
    else
      qunsetenv("TZ");
    tzset();
  }

private:
  bool hadZone_;
  QByteArray previous_;
};

TEST_F(SchemaTest, DatesFilledByTheDatabaseAreLocalTimeText) {
  // In POSIX TZ notation "CST-8" lies eight hours east of UTC, so local time and UTC differ.
  ScopedTimeZone shopZone("CST-8");
  const std::pair<const char *, const char *> cases[] = {
      {"GeZi", "CreateDt"},       {"KeHu", "CreateDt"},   {"WuPin", "CXEndDt"},
      {"JieSuanXSK", "JieZhiDt"}, {"JiaoBan", "LoginDt"}, {"JiaoBan", "JiaoBanDt"},
  };
  for (const auto &[table, column] : cases) {
    QDateTime before = QDateTime::currentDateTime();
    // The stored text has whole seconds only, so before is cut to whole seconds; otherwise a
    // stored 10:00:00 would compare below a before of 10:00:00.700.
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    // DEFAULT VALUES leaves every column to its declared default, date columns included.
    db->exec(QString("INSERT INTO %1 DEFAULT VALUES").arg(table));
    const QDateTime after = QDateTime::currentDateTime();

    Query q(*db, QString("SELECT %1 FROM %2 WHERE ID = :ID").arg(column, table));
    q.bind(":ID", db->lastInsertId());
    ASSERT_TRUE(q.next());
    const QString text = q.value(0).toString();
    // A text in any form other than kDbDateTimeFormat parses as invalid and fails the next check.
    const QDateTime stored = QDateTime::fromString(text, kDbDateTimeFormat);
    ASSERT_TRUE(stored.isValid()) << table << "." << column << " = " << text.toStdString();
    EXPECT_GE(stored, before) << table << "." << column;
    // A default in UTC would fall eight hours outside the interval from before to after in this
    // zone.
    EXPECT_LE(stored, after) << table << "." << column;
  }
}

TEST_F(SchemaTest, IdsAreNeverReused) {
  // The deletion journal and the server address rows by ID, so a deleted
  // row's ID must not come back with the next insert.
  for (const QString &table : SchemaTableNames()) {
    const QList<ColumnInfo> columns = columnsOf(*db, table);
    // Only tables whose first column is ID are checked.
    const bool hasId = !columns.isEmpty() && columns.first().name == "ID";
    if (!hasId)
      continue;
    if (table == "PanDianTemp") {
      EXPECT_EQ(columns.first().pk, 0) << "PanDianTemp.ID copies WuPin.ID";
      continue;
    }
    // Each table is emptied, given one row, and emptied again. A plain rowid table gives its next
    // row the ID 1 once it is empty, so the second ID would equal the first; only IDs that keep
    // growing pass.
    db->exec("DELETE FROM " + table);
    db->exec("INSERT INTO " + table + " DEFAULT VALUES");
    const qint64 first = db->lastInsertId();
    db->exec("DELETE FROM " + table);
    db->exec("INSERT INTO " + table + " DEFAULT VALUES");
    EXPECT_GT(db->lastInsertId(), first) << table.toStdString();
  }
}

TEST_F(SchemaTest, TextKeysIgnoreCase) {
  const std::pair<const char *, const char *> cases[] = {
      {"GeZi", "Num"},           {"ZuLin", "GeZi"},
      {"WuPin", "WuPinNum"},     {"WuPin", "GeZi"},
      {"Sell", "WuPinNum"},      {"Sell", "HuiYuanKaHao"},
      {"SellTemp", "WuPinNum"},  {"PanDianTemp", "WuPinNum"},
      {"HuiYuan", "CID"},        {"ChongZhiRecord", "CID"},
      {"KeHu", "Name"},          {"KeHu", "Pwd"},
      {"Users", "UID"},          {"Config", "CName"},
      {"Languages", "JianTi"},   {"DeleteRecord", "TabName"},
      {"JiaoBan", "JiaoBanNum"}, {"MyFiles", "CName"},
  };
  for (const auto &[table, column] : cases) {
    // The value is stored in lower case and looked up in upper case below.
    Query insert(*db, QString("INSERT INTO %1 (%2) VALUES (:V)").arg(table, column));
    insert.bind(":V", "ab-01x").exec();
    Query find(*db, QString("SELECT count(*) FROM %1 WHERE %2 = :V").arg(table, column));
    find.bind(":V", "AB-01X");
    ASSERT_TRUE(find.next());
    // A count of 1 shows that the comparison on that column ignores ASCII case.
    EXPECT_EQ(find.value(0).toInt(), 1) << table << "." << column;
  }
}

TEST_F(SchemaTest, SettingAndPhraseKeysAreUniqueWhateverTheirCase) {
  for (const auto &[table, column] : {std::pair{"Config", "CName"}, std::pair{"Languages", "JianTi"}}) {
    Query insert(*db, QString("INSERT INTO %1 (%2) VALUES (:V)").arg(table, column));
    insert.bind(":V", "TiQian").exec();
    try {
      // The same statement is rebound with the key in another case; it must raise a constraint
      // error rather than add a row.
      insert.bind(":V", "tiqian").exec();
      ADD_FAILURE() << table << " accepted a second key differing only in case";
    } catch (const DbError &e) {
      EXPECT_EQ(e.kind(), DbError::Kind::Constraint) << table;
    }
  }
}

// ---------------------------------------------------------------- views

class SchemaViewTest : public SchemaTest {
protected:
  // Shelf 7 and model 3 exist and cubby 1 refers to both; cubby 2 refers to shelf 99 and model 98,
  // which do not exist.
  void SetUp() override {
    exec("INSERT INTO HuoJia (ID, Text, Flag) VALUES (7, :T, 0)", {{":T", "A架"}});
    exec("INSERT INTO XingHao (ID, Text, Flag) VALUES (3, :T, 0)", {{":T", "大号"}});
    exec("INSERT INTO GeZi (ID, Num, HuoJiaID, HangNum, LieNum, XingHaoID, ZuJin, BeiZhu) "
         "VALUES (1, :Num, 7, '2', '5', 3, 30, :B)",
         {{":Num", "a-01"}, {":B", "靠窗"}});
    // Its shelf and model were deleted in the base-data grids.
    exec("INSERT INTO GeZi (ID, Num, HuoJiaID, XingHaoID, ZuJin) VALUES (2, :Num, 99, 98, 20)",
         {{":Num", "B-02"}});
    // Owner 11 gets a lease below, owner 12 none.
    exec("INSERT INTO KeHu (ID, Name, Pwd, Phone, Email, BeiZhu) VALUES (11, :N, 'AAAA0001', '555', 'z@x', "
         ":B)",
         {{":N", "张三"}, {":B", "老客户"}});
    exec("INSERT INTO KeHu (ID, Name, Pwd) VALUES (12, :N, 'AAAA0002')", {{":N", "李四"}});
    // Lease 21 is active (State 0) on cubby "a-01", stored in lower case.
    exec("INSERT INTO ZuLin (ID, KeHu, KeHuID, Pwd, UID, ZuJin, GeZi, BeginDt, EndDt, ShiJian, BeiZhu, "
         "State, ZheKou, "
         "YouHui) VALUES (21, :N, 11, 'AAAA0001', :U, 90, 'a-01', '2024-01-01 09:00:00', '2024-04-01 "
         "09:00:00', 3, "
         "'', 0, 10, 5)",
         {{":N", "张三"}, {":U", "管理员"}});
    // Sale 31: quantity 2, amount 18, original unit price 10, cost price 5, sold on 2024-03-05.
    exec(
        "INSERT INTO Sell (ID, SellNum, ShuLiang, JinE, SellDt, Seller, WuPin, GeZi, KeHu, WuPinNum, ZheKou, "
        "YuanDanJia, KeHuID, Pwd, Flag, ZhiFuShouDuan, ChengBenJia) VALUES (31, 4, 2, 18, '2024-03-05 "
        "14:07:09', "
        ":S, :W, 'a-01', :N, '000042', 9, 10, 11, 'AAAA0001', 0, :Z, 5)",
        {{":S", "小王"}, {":W", "发夹"}, {":N", "张三"}, {":Z", "现金"}});
  }

  // Binds each named value, then runs the statement.
  void exec(const QString &sql, const QList<std::pair<const char *, QVariant>> &values) {
    Query q(*db, sql);
    for (const auto &[name, value] : values)
      q.bind(name, value);
    q.exec();
  }
};

TEST_F(SchemaViewTest, ViewsHaveTheColumnsTheListsRead) {
  // Column names are compared in order, as the lists read them by position.
  for (const auto &[view, columns] : kViewColumns)
    EXPECT_EQ(Query(*db, QString("SELECT * FROM %1").arg(view)).columnNames(), words(columns)) << view;
}

TEST_F(SchemaViewTest, SellViewDerivesDatePartsAndProfit) {
  Query q(*db, "SELECT * FROM V_Sell WHERE 序号 = 31");
  ASSERT_TRUE(q.next());
  // The year list and the trend chart compare these with whole numbers.
  for (const auto &[column, expected] : {std::pair{"年", 2024}, std::pair{"月", 3}, std::pair{"日", 5}}) {
    // LongLong means the view yields integers, not text.
    EXPECT_EQ(q.value(column).typeId(), QMetaType::LongLong) << column;
    EXPECT_EQ(q.value(column).toInt(), expected) << column;
  }
  // From the sale row: original amount 2 × 10 = 20, cost amount 2 × 5 = 10, profit 18 − 10 = 8.
  EXPECT_DOUBLE_EQ(q.value("原金额").toDouble(), 20);
  EXPECT_DOUBLE_EQ(q.value("ChengBenJinE").toDouble(), 10);
  EXPECT_DOUBLE_EQ(q.value("LiRun").toDouble(), 8);
  EXPECT_DOUBLE_EQ(q.value("金额").toDouble(), 18);
  EXPECT_EQ(q.value("JieSuan").toInt(), 0); // a stored sale starts unsettled
  EXPECT_EQ(q.value("格子号").toString(), "a-01");
  EXPECT_EQ(q.value("ZhiFuShouDuan").toString(), "现金");
}

TEST_F(SchemaViewTest, CubbyViewShowsEmptyNamesForAMissingShelfOrModel) {
  // Ordered by number, so cubby 1 comes first and cubby 2 second.
  Query q(*db, "SELECT 格子号, 货架号, 型号, 所在行, 所在列, 租金 FROM V_GeZi ORDER BY 序号");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("货架号").toString(), "A架");
  EXPECT_EQ(q.value("型号").toString(), "大号");
  EXPECT_EQ(q.value("所在列").toString(), "5");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("格子号").toString(), "B-02");
  // A missing shelf or model shows as an empty string, not as NULL.
  EXPECT_FALSE(q.value("货架号").isNull());
  EXPECT_EQ(q.value("货架号").toString(), "");
  EXPECT_EQ(q.value("型号").toString(), "");
  EXPECT_FALSE(q.next());
}

TEST_F(SchemaViewTest, LeaseViewIsFoundByCubbyNumberInAnyCase) {
  Query q(*db, "SELECT * FROM V_ZuLin WHERE State = 0 AND 格子号 = :GeZi");
  // Bound in upper case while the lease stores "a-01", so a match shows that the view compares the
  // cubby number without regard to case.
  q.bind(":GeZi", "A-01");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("序号").toInt(), 21);
  EXPECT_EQ(q.value("客户姓名").toString(), "张三");
  EXPECT_EQ(q.value("到期时间").toString(), "2024-04-01 09:00:00");
  EXPECT_EQ(q.value("操作员").toString(), "管理员");
  EXPECT_EQ(q.value("KeHuID").toInt(), 11);
  EXPECT_EQ(q.value("Pwd").toString(), "AAAA0001");
  EXPECT_FALSE(q.next());
}

TEST_F(SchemaViewTest, OwnerLeaseViewListsOwnersWithAndWithoutLeases) {
  // Owner 11 appears with his cubby and owner 12 appears with a NULL cubby, so owners without a
  // lease are listed too.
  Query q(*db, "SELECT * FROM V_KeHuZuLin ORDER BY ID");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("Name").toString(), "张三");
  EXPECT_EQ(q.value("格子号").toString(), "a-01");
  EXPECT_EQ(q.value("EMail").toString(), "z@x");
  EXPECT_EQ(q.value("BeiZhu").toString(), "老客户");
  EXPECT_EQ(q.value("State").toInt(), 0);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("Name").toString(), "李四");
  EXPECT_EQ(q.value("ID").toInt(), 12);
  EXPECT_TRUE(q.value("格子号").isNull());
  EXPECT_FALSE(q.next());
}

// ---------------------------------------------------------------- seed rows

TEST_F(SchemaTest, NewDatabaseHoldsOnlyTheSeedRows) {
  // Tables with seed rows and their counts; QuanXian holds one row per node of the rights tree.
  const QMap<QString, int> seeded = {{"Versions", 1},      {"Users", 1},
                                     {"WuPinNum", 1},      {"SellNum", 1},
                                     {"HuiYuanFenLei", 1}, {"QuanXian", int(ProgramRightsTree().size())}};
  // Every declared table not named in the map must be empty.
  for (const QString &table : SchemaTableNames())
    EXPECT_EQ(scalar(*db, "SELECT count(*) FROM " + table).toInt(), seeded.value(table, 0))
        << table.toStdString();
}

TEST_F(SchemaTest, SeedRowsCarryVersionCountersAndRootCategory) {
  Query version(*db, "SELECT * FROM Versions");
  ASSERT_TRUE(version.next());
  EXPECT_EQ(version.value("Versions").toString(), "9.43");
  EXPECT_TRUE(version.value("BianHao").isNull());
  EXPECT_TRUE(version.value("QueryPwd").isNull());

  // The goods and sale number counters start at 0.
  EXPECT_EQ(scalar(*db, "SELECT MaxNum FROM WuPinNum").toInt(), 0);
  EXPECT_EQ(scalar(*db, "SELECT Num FROM SellNum").toInt(), 0);

  Query root(*db, "SELECT * FROM HuiYuanFenLei");
  ASSERT_TRUE(root.next());
  EXPECT_EQ(root.value("ID").toInt(), 1); // the category editor hangs new categories under PID 1
  EXPECT_EQ(root.value("PID").toInt(), 0);
  EXPECT_EQ(root.value("Name").toString(), "会员分类");
  EXPECT_EQ(root.value("JiaGeField").toString(), "DanJia");
  EXPECT_DOUBLE_EQ(root.value("ZheKou").toDouble(), 10);
  EXPECT_EQ(root.value("Flag").toInt(), 0);
}

TEST_F(SchemaTest, AdministratorHasTheEmptyPasswordAndEveryRightOfTheTree) {
  EXPECT_EQ(EmptyPasswordHash(), "FE5E74C0"); // CRC32Hex("", 27364159)

  Query admin(*db, "SELECT * FROM Users");
  ASSERT_TRUE(admin.next());
  EXPECT_EQ(admin.value("ID").toInt(), 1);
  EXPECT_EQ(admin.value("UID").toString(), "管理员");
  EXPECT_EQ(admin.value("Pwd").toString(), EmptyPasswordHash());

  // The rights string as an upgrade would grant it from the stored tree.
  QString fromTable = "_";
  Query rights(*db, "SELECT ID, PID, QuanXian, Text FROM QuanXian ORDER BY ID");
  // The table, read in ID order, must match the tree row for row.
  for (const RightRow &row : ProgramRightsTree()) {
    ASSERT_TRUE(rights.next());
    EXPECT_EQ(rights.value("ID").toInt(), row.id);
    EXPECT_EQ(rights.value("PID").toInt(), row.pid);
    EXPECT_EQ(rights.value("QuanXian").toInt(), row.code);
    EXPECT_EQ(rights.value("Text").toString(), QString::fromUtf8(row.text));
    fromTable += rights.value("QuanXian").toString() + "_";
  }
  // No rows beyond the tree's.
  EXPECT_FALSE(rights.next());
  EXPECT_EQ(admin.value("QuanXian").toString(), fromTable);
  EXPECT_EQ(AllRightsString(), fromTable);
}

TEST_F(SchemaTest, AddedUserGetsTheEmptyPasswordHash) {
  // Pwd is left out, so the new user's password comes from the column default.
  Query(*db, "INSERT INTO Users (UID, QuanXian) VALUES ('收银员', '_')").exec();
  EXPECT_EQ(scalar(*db, "SELECT Pwd FROM Users WHERE UID = '收银员'").toString(), EmptyPasswordHash());
}

// ---------------------------------------------------------------- creation

TEST(SchemaCreation, HasSchemaTellsANewFileFromAProgramDatabase) {
  TestHome home;
  Db empty;
  // A newly opened file without any tables.
  empty.open(home.file("data/empty.mdb"), TestHome::defaultKey());
  EXPECT_FALSE(HasSchema(empty));
  EXPECT_TRUE(HasSchema(*home.createDatabase()));
}

TEST(SchemaCreation, AFailedCreationLeavesNothingBehind) {
  TestHome home;
  Db db;
  db.open(home.dbFile(), TestHome::defaultKey());
  db.exec("CREATE TABLE Sell (X)"); // collides halfway through the tables
  // CreateSchema must fail on the collision, after which the file still has no schema.
  EXPECT_THROW(CreateSchema(db), DbError);
  EXPECT_FALSE(HasSchema(db));
  // Only the colliding table is left, so none of the tables or views made before the collision
  // remain.
  EXPECT_EQ(objectNames(db, "table"), QStringList{"Sell"});
  EXPECT_TRUE(objectNames(db, "view").isEmpty());
}

// ---------------------------------------------------------------- rights tree

TEST(SchemaRightsTree, HoldsEveryTestedCodeOnceUnderGroupsOfUntestedCodes) {
  std::set<int> tested = {0};
  // Tested codes are 0 and 2 to 82 except 15, 17 and 52 to 58: 81 codes minus 9 is 72, plus 0
  // makes 73.
  for (int code = 2; code <= 82; ++code)
    if (code != 15 && code != 17 && (code < 52 || code > 58))
      tested.insert(code);
  const std::set<int> groupCodes = {1, 15, 17, 52, 53, 54, 55, 56, 57, 58};

  std::set<int> leaves, ids, groupIds, seenCodes;
  for (const RightRow &row : ProgramRightsTree()) {
    // insert's second member is false when the value is already present, which marks a duplicate.
    EXPECT_TRUE(ids.insert(row.id).second) << "duplicate ID " << row.id;
    EXPECT_TRUE(seenCodes.insert(row.code).second) << "duplicate code " << row.code;
    EXPECT_STRNE(row.text, "") << row.code;
    // Rows with PID 0 are groups, and each must carry a group code.
    if (row.pid == 0) {
      EXPECT_TRUE(groupCodes.count(row.code)) << "group with tested code " << row.code;
      groupIds.insert(row.id);
    } else {
      // Tree order: a child follows its group.
      EXPECT_TRUE(groupIds.count(row.pid)) << "code " << row.code << " under unknown parent " << row.pid;
      // Codes of rows under a group are leaves.
      leaves.insert(row.code);
    }
  }
  // The leaves must be exactly the tested codes, none missing and none extra.
  EXPECT_EQ(leaves, tested);
}

TEST(SchemaRightsTree, TokenTestNeedsBothUnderscores) {
  struct Case {
    const char *rights;
    int code;
    bool granted;
  };
  // A code must appear with an underscore on each side: "_113_" and "_131_" do not grant 13,
  // "_10_" does not grant 0, and "_" or an empty string grant nothing.
  const Case cases[] = {
      {"_2_3_13_", 13, true}, {"_2_3_13_", 3, true}, {"_2_3_13_", 1, false}, {"_13_", 3, false},
      {"_113_", 13, false},   {"_131_", 13, false},  {"_0_", 0, true},       {"_10_", 0, false},
      {"_", 0, false},        {"", 2, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(HasRight(QString::fromLatin1(c.rights), c.code), c.granted) << c.rights << " / " << c.code;

  // The full rights string grants every code in the tree and none outside it, here 83.
  for (const RightRow &row : ProgramRightsTree())
    EXPECT_TRUE(HasRight(AllRightsString(), row.code)) << row.code;
  EXPECT_FALSE(HasRight(AllRightsString(), 83));
}

} // namespace

namespace {

// N is deduced from the array passed by reference. Each statement runs under EXPLAIN QUERY PLAN,
// and the detail column of every step is joined with ";".
template <size_t N> void expectEveryLookupUsesAnIndex(Db &db, const char *const (&lookups)[N]) {
  for (const char *sql : lookups) {
    Query plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QString detail;
    while (plan.next())
      detail += plan.value(plan.columnCount() - 1).toString() + ";";
    // Passes when some step of the plan uses an index or a covering index.
    EXPECT_TRUE(detail.contains("USING INDEX") || detail.contains("USING COVERING INDEX"))
        << sql << " " << detail.toStdString();
  }
}

} // namespace

// The till looks goods up by number and sales by sale number on every scan
// and every sale: those lookups must not read whole tables.
TEST(SchemaIndexes, TillLookupsUseAnIndex) {
  TestHome home;
  auto db = home.createDatabase();
  // The till's lookups: goods by number, the newest sale of a sale number, a held sale and the
  // work table by UID.
  const char *lookups[] = {
      "SELECT ID FROM WuPin WHERE WuPinNum = 'abc'",
      "SELECT max(ID) FROM Sell WHERE SellNum = 7",
      "SELECT ID FROM Sell_GuaQi WHERE SellNum = 7",
      "SELECT ID FROM SellTemp WHERE UID = 1",
  };
  expectEveryLookupUsesAnIndex(*db, lookups);
}

// The workbook imports look up one card, one owner's goods, one cubby
// number and a new owner key per row; a shop has a million sales.
TEST(SchemaIndexes, WorkbookImportLookupsUseAnIndex) {
  TestHome home;
  auto db = home.createDatabase();
  // One lookup for each kind of row the imports check, with owner keys counted in every table that
  // holds them.
  const char *lookups[] = {
      "SELECT ID FROM HuiYuan WHERE CID = 'A1'",
      "SELECT * FROM WuPin WHERE KeHuID = 7 ORDER BY ShuLiang",
      "SELECT ID FROM GeZi WHERE Num = 'A01'",
      "SELECT GeZi FROM ZuLin WHERE State = 0 AND KeHuID = 7",
      "SELECT count(ID) FROM KeHu WHERE Pwd = 'ABCD1234'",
      "SELECT count(ID) FROM Sell WHERE Pwd = 'ABCD1234'",
      "SELECT count(ID) FROM ShangHuoCheHuo WHERE Pwd = 'ABCD1234'",
      "SELECT count(ID) FROM ZuLin WHERE Pwd = 'ABCD1234'",
      "SELECT count(ID) FROM WuPin WHERE Pwd = 'ABCD1234'",
      "SELECT count(ID) FROM JieSuanXSK WHERE Pwd = 'ABCD1234'",
  };
  expectEveryLookupUsesAnIndex(*db, lookups);
}
