// The schema upgrade on database files of older versions, made by
// tests/support/OldSchema, and run as the program runs it (UpgradeDB).
#include "data/Upgrade.h"
#include "common/Restart.h"
#include "data/Clock.h"
#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/MyDataModule.h"
#include "data/OpeningWork.h"
#include "data/RightsFile.h"
#include "data/RightsTree.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "data/UpgradeSteps.h"
#include "tests/data/SellSumsRows.h"
#include "tests/data/ShopWithoutKeptTables.h"
#include "tests/support/OldSchema.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/system/Form_ShowInfo.h"
#include "ui/system/UpgradeDB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

// The macro is set before the SQLCipher header because the header reads it. The header supplies
// sqlite3_table_column_metadata, which tableShapes uses.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

namespace {

// SetUp installs this as the clock, so every stamp the upgrade writes, such as the log time and
// CXEndDt, can be compared as an exact string.
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 30, 0));
// The log text the upgrade writes on success. The operator's user ID is appended to it, and that
// ID is empty in every test that does not set one.
const QString kDone = QStringLiteral("数据库已经升级成功，当前版本：9.43 操作人：");

// Counts calls, so tests can check that the upgrade pauses the registered connection owner once
// and resumes it once, on success and on failure alike.
struct FakeUploadThread : PausableConnectionOwner {
  int paused = 0;
  int resumed = 0;
  void pauseAndRelease() override { ++paused; }
  void resume() override { ++resumed; }
};

// A file that cannot be opened yields a short marker. A missing file therefore fails a byte
// comparison instead of matching an empty one.
QByteArray bytesOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QVariant scalarOf(Db &db, const QString &sql) {
  Query q(db, sql);
  return q.next() ? q.value(0) : QVariant(QStringLiteral("<none>"));
}

// A program folder with its database file and the data module on it.
class Shop {
public:
  // Registration lets the upgrade reach the counting owner. The destructor stops the module before
  // it unregisters the owner.
  Shop() { RegisterConnectionOwner(&upload); }
  ~Shop() {
    stop();
    UnregisterConnectionOwner(&upload);
  }

  // Writes an old-version schema at the shop's database path and returns it open. Tests close this
  // handle before start(), so the module is the only one holding the file.
  std::unique_ptr<Db> oldFile(const QString &version) {
    return CreateOldDatabase(home.dbFile(), version, TestHome::defaultKey());
  }
  void start() {
    // The global MyDataModule is set before DataModuleCreate runs, and the upgrade works through
    // that global.
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    module->DataModuleCreate();
  }
  void stop() {
    // The global is cleared only if it still points at this shop's module, so another module set
    // later is not clobbered.
    if (MyDataModule == module.get())
      MyDataModule = nullptr;
    module.reset();
  }
  Db &db() { return module->db(); }
  QVariant scalar(const QString &sql) { return scalarOf(db(), sql); }

  // The database file as it lies on disk, with the module's connection closed.
  QByteArray fileNow() {
    module->closeLocalDB();
    return bytesOf(home.dbFile());
  }
  QString safetyCopy() const { return SafetyCopyPath(home.dbFile()); }

  // What the restore does before it runs the upgrade: the live file becomes
  // the safety copy, and the restored file (written by `write`) takes its place.
  template <typename Write> void restoreOver(Write write) {
    // The steps keep this order: close the connection, copy the live file to the safety path, then
    // remove the file and its side files so that write() starts on an empty path.
    module->closeLocalDB();
    CopyDatabaseFile(home.dbFile(), safetyCopy(), TestHome::defaultKey());
    QFile::remove(home.dbFile());
    RemoveDatabaseSideFiles(home.dbFile());
    write();
  }

  TestHome home;
  FakeUploadThread upload;
  std::unique_ptr<TMyDataModule> module;
};

class UpgradeTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetClockForTesting([] { return kNow; });
    // Restarts are only counted, so a test can tell a restore-mode upgrade, which restarts, from a
    // start-up one, which does not.
    SetRestartActionForTesting([this] { ++restarts; });
    // Each wait of the progress window is logged as "caption|ms" instead of being slept. The
    // upgrade tests check the first entry (100 ms) and the last one (200 ms).
    SetShowInfoDelayForTesting([this](int ms) {
      progress
          << QStringLiteral("%1|%2").arg(Form_ShowInfo ? Form_ShowInfo->captionPanel()->text() : "?").arg(ms);
    });
    CurrentSession().userUid.clear();
    CurrentSession().userName.clear();
    // A known money format, which OldRowsAreCarriedIntoTheNewColumns expects to find unchanged
    // after the upgrade.
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  }
  void TearDown() override {
    SetClockForTesting(nullptr);
    SetRestartActionForTesting(nullptr);
    SetShowInfoDelayForTesting(nullptr);
    CurrentSession().userUid.clear();
    // Form_ShowInfo is a guarded pointer. If the window has already freed itself, it reads null,
    // and deleting null does nothing.
    delete Form_ShowInfo;
  }

  // The progress window closes itself; its deletion waits for the event loop.
  bool progressWindowGone() {
    // No event loop runs in these tests, so the window's deferred deletion happens only once
    // posted DeferredDelete events are delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Form_ShowInfo.isNull();
  }

  int restarts = 0;
  QStringList progress;
};

// ---------------------------------------------------------------- schema

// Every column of every table: declared type, collation, NOT NULL, key,
// autonumber and default. Compared by name, since a column that a step adds
// comes last where the program's schema may list it earlier.
QMap<QString, QMap<QString, QString>> tableShapes(Db &db) {
  QMap<QString, QMap<QString, QString>> shapes;
  Query tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
  while (tables.next()) {
    const QString table = tables.value(0).toString();
    // table_info gives each column's name and default text. The metadata call adds the collation
    // and the autoincrement flag, which table_info does not report.
    Query info(db, "PRAGMA table_info(" + table + ")");
    while (info.next()) {
      const QString column = info.value("name").toString();
      const char *type = nullptr, *collation = nullptr;
      int notNull = 0, key = 0, autonumber = 0;
      sqlite3_table_column_metadata(db.handle(), "main", table.toUtf8().constData(),
                                    column.toUtf8().constData(), &type, &collation, &notNull, &key,
                                    &autonumber);
      // One string per column. For example, an AUTOINCREMENT key declared INTEGER reads "INTEGER
      // BINARY notnull=0 key=1 auto=1 default=".
      shapes[table][column] = QStringLiteral("%1 %2 notnull=%3 key=%4 auto=%5 default=%6")
                                  .arg(QString::fromUtf8(type), QString::fromUtf8(collation))
                                  .arg(notNull)
                                  .arg(key)
                                  .arg(autonumber)
                                  .arg(info.value("dflt_value").toString());
    }
  }
  return shapes;
}

QStringList schemaNames(Db &db, const char *type) {
  Query objects(
      db, "SELECT name FROM sqlite_master WHERE type = :Type AND name NOT LIKE 'sqlite%' ORDER BY name");
  objects.bind(":Type", QString::fromLatin1(type));
  QStringList names;
  while (objects.next())
    names << objects.value(0).toString();
  return names;
}

QStringList viewNames(Db &db) { return schemaNames(db, "view"); }

// The list grids read V_Sell's columns by name and position.
QStringList vSellColumns(Db &db) {
  Query info(db, "PRAGMA table_info(V_Sell)");
  QStringList names;
  while (info.next())
    names << info.value("name").toString();
  return names;
}

void expectProgramSchema(Db &upgraded, const QString &home, const QString &from) {
  // The reference schema is built by CreateSchema in a second file inside the same home, and that
  // file is not touched by the upgrade.
  Db fresh;
  fresh.open(home + "data/fresh.mdb", TestHome::defaultKey());
  CreateSchema(fresh);

  const auto want = tableShapes(fresh);
  const auto got = tableShapes(upgraded);
  EXPECT_EQ(got.keys(), want.keys()) << "tables after upgrading " << from.toStdString();
  for (auto table = want.begin(); table != want.end(); ++table) {
    // Uses the union of both column sets, so a column missing on either side shows as "<missing>"
    // against the other side's shape.
    QStringList columns = table.value().keys() + got.value(table.key()).keys();
    columns.removeDuplicates();
    for (const QString &column : columns)
      EXPECT_EQ(got.value(table.key()).value(column, "<missing>").toStdString(),
                table.value().value(column, "<missing>").toStdString())
          << table.key().toStdString() << "." << column.toStdString() << " after upgrading "
          << from.toStdString();
  }
  // Views and indexes are compared by name only. V_Sell is also compared by column order, because
  // grids read it by position.
  EXPECT_EQ(viewNames(upgraded), viewNames(fresh)) << from.toStdString();
  EXPECT_EQ(schemaNames(upgraded, "index"), schemaNames(fresh, "index"))
      << "indexes after upgrading " << from.toStdString();
  EXPECT_EQ(vSellColumns(upgraded), vSellColumns(fresh)) << from.toStdString();
}

TEST_F(UpgradeTest, EveryOlderVersionReachesTheProgramSchema) {
  // Every listed version must reach 9.43 through the same start-up upgrade, in its own shop with
  // its own prompts.
  for (const char *version : {"8.1", "8.2", "8.51", "8.55", "8.6", "8.66", "8.9", "9.2", "9.3", "9.42"}) {
    SCOPED_TRACE(version);
    ScriptedPrompts prompts;
    Shop shop;
    // The handle is closed at once, so the page-size change and the module each get the file to
    // themselves.
    shop.oldFile(version).reset();
    UseOldPageSize(shop.home.dbFile(), TestHome::defaultKey()); // as older versions wrote it
    shop.start();
    progress.clear();

    // Mode 1 is the start-up upgrade. The restore tests pass 0, and only that mode restarts the
    // program.
    UpgradeDB(1);

    // A successful upgrade from any listed version asks nothing and shows nothing.
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(shop.scalar("SELECT Versions FROM Versions").toString(), "9.43");
    expectProgramSchema(shop.db(), shop.home.path(), version);
    EXPECT_EQ(shop.scalar("SELECT MiaoShu FROM RiZhi ORDER BY ID DESC LIMIT 1").toString(), kDone);
    EXPECT_EQ(shop.scalar("SELECT CreateDt FROM RiZhi ORDER BY ID DESC LIMIT 1").toString(),
              "2026-03-02 09:30:00");
    // The safety copy exists only while an upgrade runs, and a success removes it.
    EXPECT_FALSE(QFileInfo::exists(shop.safetyCopy()));
    EXPECT_EQ(restarts, 0) << "start-up goes on without a restart";
    // The upload connection is paused once for the whole upgrade, not once per step, and is
    // resumed once.
    EXPECT_EQ(shop.upload.paused, 1);
    EXPECT_EQ(shop.upload.resumed, 1);
    ASSERT_FALSE(progress.isEmpty());
    // The first caption is waited on for 100 ms and the closing one for 200 ms, as the delay hook
    // logged them.
    EXPECT_EQ(progress.front(), "正在升级数据库，请稍等。。。|100");
    EXPECT_EQ(progress.back(), "数据库升级完成！|200");
    EXPECT_TRUE(progressWindowGone());
  }
}

// A large shop upgraded at start-up makes its kept tables at the end of the
// upgrade, as an opening does: beside the window's events, in the upgrade's
// own window, which says each step and stays up for the upgrade's last
// words; the sums are those a rebuild makes.
TEST_F(UpgradeTest, ALargeShopMakesItsKeptTablesInTheUpgradesOwnWindow) {
  ScriptedPrompts prompts;
  Shop shop;
  MakeShopWithoutKeptTables(*shop.oldFile("9.42"));
  shop.start();
  progress.clear();
  QStringList steps;
  QPointer<TForm_ShowInfo> upgradeWindow;
  // Each notice is passed on to ShowOpeningProgress and records the step line, or "-" while it is
  // hidden. The first window seen becomes the one every later notice must use.
  SetOpeningProgressNotice([&](const OpeningProgress &told) {
    upgradeWindow = upgradeWindow ? upgradeWindow : Form_ShowInfo;
    ShowOpeningProgress(told);
    EXPECT_EQ(Form_ShowInfo, upgradeWindow) << "one window throughout";
    steps << (Form_ShowInfo && Form_ShowInfo->stepPanel()->isVisibleTo(Form_ShowInfo)
                  ? Form_ShowInfo->stepPanel()->text()
                  : QStringLiteral("-"));
  });
  {
    // Held for exactly the upgrade's duration, so the kept tables are made as they are during an
    // opening, beside the window's events.
    const OpeningWorkBeside beside;
    UpgradeDB(1);
  }
  SetOpeningProgressNotice({});

  EXPECT_EQ(prompts.texts(), QStringList());
  ASSERT_FALSE(steps.isEmpty());
  // The first visible step is step 1 of 4, and step 4 must appear somewhere among the notices.
  EXPECT_EQ(steps.front(), QStringLiteral("正在生成销售汇总…（第1步，共4步）"));
  EXPECT_TRUE(steps.contains(QStringLiteral("正在更新查询统计…（第4步，共4步）")))
      << steps.join(' ').toStdString();
  // The step line is hidden once the work ends, so the last notice records "-".
  EXPECT_EQ(steps.back(), "-") << "the step's line goes when the work ends";
  EXPECT_EQ(progress.back(), "数据库升级完成！|200");
  EXPECT_TRUE(progressWindowGone());
  // The sums the upgrade wrote must equal those a full rebuild computes from the same sales.
  EXPECT_EQ(SellSumsRows(shop.db()), RebuiltSellSumsRows(shop.db()));
}

// ---------------------------------------------------------------- data

TEST_F(UpgradeTest, OldRowsAreCarriedIntoTheNewColumns) {
  // The retail price seeds the cost and member prices in the shop's precision.
  struct Case {
    const char *jingDu;
    double price;
  } cases[] = {{"0", 2.3}, {"1", 2.25}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.jingDu);
    ScriptedPrompts prompts;
    Shop shop;
    {
      auto old = shop.oldFile("8.1");
      Query(*old, "INSERT INTO Config (CName, CValue) VALUES ('ComboBox_JingDu', :V)")
          .bind(":V", c.jingDu)
          .exec();
      old->exec("INSERT INTO WuPin (WuPin, DanJia, UID) VALUES ('中国牙刷', 2.25, 'a')");
      old->exec("INSERT INTO HuiYuan (Name, CID, TiXing) VALUES ('张三', '001', '否')");
      // Rows 2 and 3 are inserted and row 3 is deleted, so the counter stays at 3. The insert
      // after the upgrade must then get 4, proving the rebuilt table kept the counter.
      old->exec(
          "INSERT INTO HuiYuanFenLei (ID, PID, Name, ZheKou) VALUES (2, 1, '金卡', 8), (3, 1, '银卡', 9)");
      old->exec("DELETE FROM HuiYuanFenLei WHERE ID = 3");
      // Two settlements: UID 1 matches a user and gets that user's name, while UID 99 matches none
      // and keeps a null UName, shown as "-".
      old->exec("INSERT INTO JieSuanXSK (KeHuID, UID, JinE, CreateDt) VALUES "
                "(1, 1, 10, '2010-05-01 09:00:00'), (1, 99, 20, '2010-06-01 09:00:00')");
      old->exec("INSERT INTO Sell (SellNum, JinE, SellDt, ZhiFuShouDuan) VALUES (5001, 3, '2010-02-01 "
                "10:00:00', '现金')");
      old->exec("INSERT INTO Sell_GuaQi (SellNum, JinE) VALUES (6001, 4)");
      old->exec("INSERT INTO KeHu (Name) VALUES ('李四')");
      old->exec("INSERT INTO ShangHuoCheHuo (WuPin, ShuLiang) VALUES ('中国牙刷', 5)");
      old->exec("INSERT INTO ChongZhiRecord (ChongZhi, CID) VALUES (100, '001')");
    }
    shop.start();

    UpgradeDB(1);

    ASSERT_EQ(prompts.texts(), QStringList());
    auto row = [&](const QString &sql) {
      Query q(shop.db(), sql);
      QStringList values;
      if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
          values << q.value(i).toString();
      return values.join('|');
    };
    // QString::number drops trailing zeros, so the expected text is "2.3" or "2.25", repeated
    // across the five price columns.
    const QString p = QString::number(c.price);
    EXPECT_EQ(row("SELECT ChengBenJia, DanJia1, DanJia2, DanJia3, DanJia4 FROM WuPin"),
              QStringList({p, p, p, p, p}).join('|'));
    EXPECT_EQ(row("SELECT PinYin, UseHuiYuanZheKou, CXZheKou, CXEndDt FROM WuPin"),
              "ZGYS|1|10|2026-03-02 09:30:00");
    EXPECT_EQ(row("SELECT State, RiLi, TiXing FROM HuiYuan"), "0|阳历|是");
    // The upgrade adds the first category row. The inserted category's ZheKou of 8 reads 10.0
    // afterwards, just like the added row.
    EXPECT_EQ(row("SELECT group_concat(ID || ':' || Name || ':' || JiaGeField || ':' || ZheKou, ',') "
                  "FROM (SELECT * FROM HuiYuanFenLei ORDER BY ID)"),
              "1:会员分类:DanJia:10.0,2:金卡:DanJia:10.0");
    shop.db().exec("INSERT INTO HuiYuanFenLei (PID, Name) VALUES (1, '新卡')");
    EXPECT_EQ(shop.db().lastInsertId(), 4) << "the rebuilt table hands out no deleted ID again";
    EXPECT_EQ(row("SELECT group_concat(JieZhiDt || ':' || IFNULL(UName, '-'), ',') FROM JieSuanXSK"),
              "2010-05-01 09:00:00:管理员,2010-06-01 09:00:00:-");
    // Every Config row ends with UID -1 and an empty HostID, including the row inserted before the
    // upgrade.
    EXPECT_EQ(row("SELECT count(*) FROM Config WHERE UID <> -1 OR HostID <> ''"), "0");
    EXPECT_EQ(row("SELECT ChengBenJia, ZengSongFlag, HostID, UserID FROM Sell"), "0|0|LocalHost|0");
    EXPECT_EQ(row("SELECT count(*) FROM ZhangWu"), "0") << "an 8.1 file gets no entries for its sales";
    EXPECT_EQ(row("SELECT count(*) FROM Sell_GuaQi"), "0");
    EXPECT_EQ(row("SELECT QianKuan FROM KeHu"), "0");
    EXPECT_EQ(row("SELECT ChengBenJia FROM ShangHuoCheHuo"), "0");
    EXPECT_EQ(row("SELECT ZengSong, HostID, UserID FROM ChongZhiRecord"), "0|LocalHost|0");
    EXPECT_EQ(CurrentSettings()->MoneyFormat, "0.#")
        << "the program's format is applied at login, not by the upgrade";
  }
}

TEST_F(UpgradeTest, SalesOfExactly82GetOneIncomeEntryPerSale) {
  struct Case {
    const char *version;
    bool booked;
  } cases[] = {{"8.2", true}, {"8.1", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    ScriptedPrompts prompts;
    Shop shop;
    {
      auto old = shop.oldFile(c.version);
      old->exec("INSERT INTO Config (CName, CValue) VALUES ('ComboBox_JingDu', '1')");
      // Sale 1001 has three cash rows totalling 1.1 + 2.2 + 3.345 = 6.645, stored as 6.65, and it
      // takes its first row's time for both entry dates. Sales 1002 to 1005 get nothing: 1002 and
      // 1003 were paid by other means, 1004 is dated earlier, and 1005 was paid by card and
      // already has an entry.
      old->exec("INSERT INTO Sell (SellNum, JinE, SellDt, ZhiFuShouDuan) VALUES "
                "(1001, 1.1, '2010-03-05 10:00:00', '现金'),"
                "(1001, 2.2, '2010-03-05 10:00:01', '现金'),"
                "(1001, 3.345, '2010-03-05 10:00:02', '现金'),"
                "(1002, 9, '2010-03-06 10:00:00', '储值卡'),"
                "(1003, 7, '2010-03-07 10:00:00', '消费卷'),"
                "(1004, 6, '2009-12-30 10:00:00', '现金'),"
                "(1005, 5, '2010-04-01 10:00:00', '银行卡')");
      old->exec(
          "INSERT INTO ZhangWu (Name, JinE, BeiZhu, LeiBie) VALUES ('销售款', 99, '销售编号：1005', '收入')");
    }
    shop.start();

    UpgradeDB(1);

    ASSERT_EQ(prompts.texts(), QStringList());
    Query entries(shop.db(),
                  "SELECT Name, JinE, LeiBie, BeiZhu, CreateDt, FaShengDt FROM ZhangWu ORDER BY ID");
    QStringList got;
    while (entries.next())
      got << QStringList({entries.value(0).toString(), entries.value(1).toString(),
                          entries.value(2).toString(), entries.value(3).toString(),
                          entries.value(4).toString(), entries.value(5).toString()})
                 .join('|');
    // The entry that existed before keeps its amount and its empty dates. Any new entry comes
    // after it.
    QStringList want = {"销售款|99|收入|销售编号：1005||"};
    if (c.booked)
      want << "销售款|6.65|收入|销售编号：1001|2010-03-05 10:00:00|2010-03-05 10:00:00";
    EXPECT_EQ(got, want);
  }
}

TEST_F(UpgradeTest, SaleMoneyEntriesWithoutAmountGetTheSaleTotal) {
  ScriptedPrompts prompts;
  Shop shop;
  {
    auto old = shop.oldFile("9.0");
    old->exec("INSERT INTO Sell (SellNum, JinE, SellDt) VALUES (77, 5, '2011-05-01 10:00:00'), "
              "(77, 2.5, '2011-05-01 10:00:00')");
    // Only entry 1 receives sale 77's total of 5 + 2.5 = 7.5, because it has the sale-money name,
    // names sale 77 and matches the sale's time. Entry 2 has another time, entry 3 names a sale
    // with no rows, and entry 4 has another Name.
    old->exec("INSERT INTO ZhangWu (ID, Name, JinE, CreateDt, BeiZhu) VALUES "
              "(1, '销售款', 0, '2011-05-01 10:00:00', '销售编号：77'),"
              "(2, '销售款', 0, '2011-01-01 10:00:00', '销售编号：77'),"
              "(3, '销售款', 0, '2011-05-01 10:00:00', '销售编号：88'),"
              "(4, '格子租金', 0, '2011-05-01 10:00:00', '销售编号：77')");
  }
  shop.start();

  UpgradeDB(1);

  ASSERT_EQ(prompts.texts(), QStringList());
  EXPECT_EQ(
      shop.scalar("SELECT group_concat(ID || ':' || JinE, ',') FROM (SELECT * FROM ZhangWu ORDER BY ID)")
          .toString(),
      "1:7.5,2:0.0,3:0.0,4:0.0");
}

// A sale work table left from an older installation makes the 8.62 group stop
// where it fails; the upgrade itself goes on and nothing of the group is half
// done.
TEST_F(UpgradeTest, LeftoverSaleWorkTableDoesNotStopTheUpgrade) {
  ScriptedPrompts prompts;
  Shop shop;
  {
    auto old = shop.oldFile("8.6");
    // The group in question runs on an 8.6 file. Its failure must roll back only the group, so the
    // held sale row survives and no Sell_GuaQi_ work table is left behind.
    old->exec("CREATE TABLE SellTemp (ID INTEGER PRIMARY KEY AUTOINCREMENT, SellNum INTEGER)");
    old->exec("INSERT INTO Sell_GuaQi (SellNum, JinE) VALUES (6001, 4)");
  }
  shop.start();

  UpgradeDB(1);

  EXPECT_EQ(prompts.texts(), QStringList());
  EXPECT_EQ(shop.scalar("SELECT Versions FROM Versions").toString(), "9.43");
  EXPECT_EQ(shop.scalar("SELECT count(*) FROM Sell_GuaQi WHERE SellNum = 6001").toInt(), 1);
  EXPECT_EQ(shop.scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Sell_GuaQi_%'").toInt(), 0);
}

// ---------------------------------------------------------------- failure

// An 8.9 step meets a table it must create: the upgrade fails after the
// steps before it (the 8.2 tables, the 8.3 entries, the rebuilds) have run.
void makeFailingFile(Db &old) {
  // The sale and goods rows give the steps before the failure data to change. A rollback that
  // missed any of those changes would alter the file's bytes.
  old.exec("INSERT INTO Sell (SellNum, JinE, SellDt, ZhiFuShouDuan) VALUES (1001, 3, '2010-03-05 10:00:00', "
           "'现金')");
  old.exec("INSERT INTO WuPin (WuPin, DanJia) VALUES ('牙刷', 2)");
  old.exec("CREATE TABLE ShangHuoCheHuoTemp (ID INTEGER)");
}

TEST_F(UpgradeTest, FailureLeavesTheDatabaseByteForByteAsBefore) {
  enum Setup { StartUp, StartUpWithoutSafetyCopy, AfterRestore };
  // Start-up, start-up with the safety path blocked by a folder, and a restore. The expected bytes
  // are the live file in the first two and the pre-restore file in the third.
  for (Setup setup : {StartUp, StartUpWithoutSafetyCopy, AfterRestore}) {
    SCOPED_TRACE(setup);
    ScriptedPrompts prompts;
    Shop shop;
    QByteArray before;
    if (setup == AfterRestore) {
      // The current-schema file with one log row is what the restore replaces. After the failure,
      // that file's bytes must be back in place.
      shop.home.createDatabase()->exec("INSERT INTO RiZhi (MiaoShu) VALUES ('恢复前')");
      shop.start();
      shop.restoreOver([&] { makeFailingFile(*shop.oldFile("8.2")); });
      before = bytesOf(shop.safetyCopy());
    } else {
      makeFailingFile(*shop.oldFile("8.2"));
      shop.start();
      before = shop.fileNow();
      if (setup == StartUpWithoutSafetyCopy)
        QDir().mkpath(shop.safetyCopy()); // a folder where the copy would go
    }

    // Mode 0 for the restore, 1 for start-up, as the upgrade is called in each case.
    UpgradeDB(setup == AfterRestore ? 0 : 1);

    // Each setup ends with exactly one prompt, the failure text, whether or not a safety copy
    // could be made.
    EXPECT_EQ(prompts.texts(), QStringList({kUpgradeFailedText}));
    EXPECT_TRUE(shop.module->isConnected()) << "the connection is open again";
    EXPECT_TRUE(shop.fileNow() == before) << "the database file is not what it was";
    // With a folder at the safety path, that path still exists after the run, so the check applies
    // only to the other two setups.
    if (setup != StartUpWithoutSafetyCopy) {
      EXPECT_FALSE(QFileInfo::exists(shop.safetyCopy()));
    }
    EXPECT_EQ(restarts, 0);
    // A failed upgrade still resumes the upload connection once, matching its one pause.
    EXPECT_EQ(shop.upload.resumed, shop.upload.paused);
    EXPECT_EQ(shop.upload.resumed, 1);
    EXPECT_TRUE(progressWindowGone());
  }
}

TEST_F(UpgradeTest, NewerFileIsRefusedAndTheFileBeforeComesBack) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    ScriptedPrompts prompts;
    Shop shop;
    // In mode 1 the current file is marked 9.5, newer than the program. In mode 0 it is left
    // current by a no-op statement and a newer file is restored over it.
    shop.home.createDatabase()->exec(mode == 1 ? "UPDATE Versions SET Versions = '9.5'" : "SELECT 1");
    shop.start();
    QByteArray before = shop.fileNow();
    if (mode == 0) {
      shop.restoreOver([&] {
        auto restored = shop.home.createDatabase();
        restored->exec("UPDATE Versions SET Versions = '9.5'");
        restored->exec("INSERT INTO RiZhi (MiaoShu) VALUES ('较新的备份')");
      });
      // After a refused restore, the expected file is the one that was live before the restore,
      // now held as the safety copy.
      before = bytesOf(shop.safetyCopy());
    }

    UpgradeDB(mode);

    EXPECT_EQ(prompts.texts(), QStringList({kDbNewerText}));
    EXPECT_TRUE(shop.fileNow() == before) << "the file before is not back";
    // Neither the live file nor the refused newer one may end with a log row; the restored file's
    // row must vanish with it.
    EXPECT_EQ(shop.scalar("SELECT count(*) FROM RiZhi").toInt(), 0) << "no log line";
    EXPECT_FALSE(QFileInfo::exists(shop.safetyCopy()));
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(shop.upload.resumed, 1);
    EXPECT_TRUE(progressWindowGone());
  }
}

// ---------------------------------------------------------------- after a restore, rights

TEST_F(UpgradeTest, RestoredCurrentFileIsStillStampedAndTheProgramRestarts) {
  ScriptedPrompts prompts;
  Shop shop;
  shop.home.createDatabase().reset();
  shop.start();
  shop.restoreOver([&] {
    auto restored = shop.home.createDatabase();
    // '9.430' matches 9.43 in value but not in text. The file still gets the rights rebuild, the
    // stamp "9.43" and, in restore mode, a restart.
    restored->exec("UPDATE Versions SET Versions = '9.430'");
    restored->exec("DELETE FROM QuanXian");
    restored->exec("INSERT INTO QuanXian (ID, PID, QuanXian, Text) VALUES (1, 0, 1, '旧的')");
    restored->exec("UPDATE Users SET QuanXian = '_1_' WHERE ID = 1");
  });
  WriteRightsFile(shop.home.path() + kRightsFileName, TestHome::defaultKey());
  // The user ID set here is appended to the success log text.
  CurrentSession().userUid = QStringLiteral("店长");

  UpgradeDB(0);

  EXPECT_EQ(prompts.texts(), QStringList());
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(shop.scalar("SELECT Versions FROM Versions").toString(), "9.43");
  // The rights table is rebuilt from the rights file with one row per node of ProgramRightsTree,
  // replacing the single old row.
  EXPECT_EQ(shop.scalar("SELECT count(*) FROM QuanXian").toInt(),
            static_cast<int>(ProgramRightsTree().size()));
  EXPECT_EQ(shop.scalar("SELECT QuanXian FROM Users WHERE ID = 1").toString(), AllRightsString());
  EXPECT_EQ(shop.scalar("SELECT CValue FROM Config WHERE CName = 'HasClearTestData'").toString(), "true");
  EXPECT_EQ(shop.module->ini().value("Config/HasLogin").toString(), "true");
  EXPECT_EQ(shop.scalar("SELECT MiaoShu FROM RiZhi ORDER BY ID DESC LIMIT 1").toString(), kDone + "店长");
  EXPECT_FALSE(QFileInfo::exists(shop.safetyCopy()));
}

TEST_F(UpgradeTest, RightsFileDecidesTheRightsAndTheReportTemplates) {
  enum RightsFile { None, Present, PresentWithOldPages, PresentTemplateFolderBlocked, OtherKey };
  struct Case {
    RightsFile file;
    bool imported;
    QStringList messages;
  } cases[] = {
      {None, false, {}},
      {Present, true, {}},
      {PresentWithOldPages, true, {}},
      {PresentTemplateFolderBlocked, true, {kTemplateFailedText}},
      // An unreadable file is met at each template.
      {OtherKey, false, {kTemplateFailedText, kTemplateFailedText}},
  };
  const QByteArray report = "<report name=\"导购统计\"/>";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    ScriptedPrompts prompts;
    Shop shop;
    shop.oldFile("8.1").reset();
    const QString rightsFile = shop.home.path() + kRightsFileName;
    if (c.file != None)
      WriteRightsFile(rightsFile, c.file == OtherKey ? QByteArray("another") : TestHome::defaultKey(),
                      {{kDaoGouTongJiTemplate, report}});
    if (c.file == PresentWithOldPages)
      UseOldPageSize(rightsFile, TestHome::defaultKey());
    if (c.file == PresentTemplateFolderBlocked) {
      // An ordinary file at the template folder's path blocks the folder. Copying the template
      // then fails with one message, while the rights are still imported.
      QDir().mkpath(shop.home.path() + "Files");
      QFile blocker(shop.home.path() + "Files/baobiao");
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    shop.start();

    UpgradeDB(1);

    EXPECT_EQ(prompts.texts(), c.messages);
    EXPECT_EQ(shop.scalar("SELECT Versions FROM Versions").toString(), "9.43");
    EXPECT_EQ(shop.scalar("SELECT QuanXian FROM Users WHERE ID = 1").toString(),
              c.imported ? AllRightsString() : QString::fromLatin1(kOldAdminRights));
    // The 2 rows in the fallback are those the 8.1 file already had, left as they were because
    // nothing was imported.
    EXPECT_EQ(shop.scalar("SELECT count(*) FROM QuanXian").toInt(),
              c.imported ? static_cast<int>(ProgramRightsTree().size()) : 2);
    const QString templates = shop.home.path() + "Files/baobiao/";
    if (c.file == Present || c.file == PresentWithOldPages) {
      EXPECT_EQ(bytesOf(templates + kDaoGouTongJiTemplate), report);
    } else {
      EXPECT_FALSE(QFileInfo(templates + kDaoGouTongJiTemplate).isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(templates + kJieSuanTongJiTemplate)) << "a template the file lacks";
    EXPECT_FALSE(QFileInfo::exists(rightsFile + "-wal")) << "the shipped file is read in place";
  }
}

// ---------------------------------------------------------------- progress window

TEST(UpgradeProgressWindow, ShowsTextOnTopAndKeepsTheBarMoving) {
  // A no-op delay, so ShowInfoText returns at once instead of waiting out its 100 ms.
  SetShowInfoDelayForTesting([](int) {});
  QPointer<TForm_ShowInfo> window = new TForm_ShowInfo;
  window->ShowInfoText(QStringLiteral("正在升级数据库，请稍等。。。"), 100);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->captionPanel()->text(), "正在升级数据库，请稍等。。。");
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);

  QProgressBar *bar = window->progressBar();
  // One step below the maximum: the first advance reaches the maximum, and the next one wraps to
  // the minimum instead of going past it.
  bar->setValue(bar->maximum() - 1);
  window->advance();
  EXPECT_EQ(bar->value(), bar->maximum());
  window->advance();
  EXPECT_EQ(bar->value(), bar->minimum()) << "the bar starts over";

  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "the window frees itself when closed";
  SetShowInfoDelayForTesting(nullptr);
}

} // namespace
