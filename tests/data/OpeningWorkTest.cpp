// The work an opening does over years of rows: told step by step on the
// thread that opened the database, run beside that thread's events when the
// start-up asks so, and never left half-made however it ends.
#include "data/OpeningWork.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/RiZhiCount.h"
#include "data/Schema.h"
#include "data/SellSums.h"
#include "tests/data/SellSumsRows.h"
#include "tests/data/ShopWithoutKeptTables.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include <sqlcipher/sqlite3.h>

namespace {

struct Told {
  QString text, making;
  int step = 0, steps = 0;
  bool onOpeningThread = false;
  bool operator==(const Told &) const = default;
};

void PrintTo(const Told &told, std::ostream *out) {
  *out << '{' << told.text.toStdString() << ", " << told.making.toStdString() << ", " << told.step << '/'
       << told.steps << (told.onOpeningThread ? "" : ", on another thread") << '}';
}

// What the notice hears, and on which thread.
class Listener {
public:
  Listener() {
    SetOpeningProgressNotice([this](const OpeningProgress &progress) {
      told.push_back({progress.text, progress.making, progress.step, progress.steps,
                      QThread::currentThread() == QCoreApplication::instance()->thread()});
    });
  }
  ~Listener() { SetOpeningProgressNotice({}); }
  std::vector<Told> told;
};

// Ticks on this thread while it is free to.
class Ticks {
public:
  Ticks() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { ++count; });
    timer_.start(10);
  }
  int count = 0;

private:
  QTimer timer_;
};

QStringList rowsOf(Db &db, const QString &select) {
  QStringList rows;
  Query query(db, select);
  while (query.next()) {
    QStringList cells;
    for (int i = 0; i < query.columnCount(); ++i)
      cells << query.value(i).toString();
    rows << cells.join('|');
  }
  return rows;
}

// Enough sale lines for the sums to have many rows of every kind; the work
// is told from more (kOpeningWorkToldFromRows), which these tests need not.
constexpr qint64 kLines = 30000;

qint64 countOf(Db &db, const QString &table) {
  return rowsOf(db, "SELECT count(*) FROM " + table).value(0).toLongLong();
}

} // namespace

// Told work keeps the window up from the step that told it to the end of
// the last, each step saying itself; the notice always runs on the opening
// thread. Beside the event loop the steps run on another thread and the
// opening thread's timer goes on ticking; without it, nothing ticks.
TEST(OpeningWork, StepsAreToldOnTheOpeningThreadAndRunBesideItsEvents) {
  const QString sums = QStringLiteral("正在生成销售汇总…");
  const QString log = QStringLiteral("正在统计操作日志…");
  const struct {
    const char *name;
    bool beside;
    qint64 rowsOfFirstStep;
    std::vector<Told> told;
  } cases[] = {
      {"beside the events",
       true,
       kOpeningWorkToldFromRows,
       {{kOpeningWorkText, sums, 1, 2, true},
        {kOpeningWorkText, log, 2, 2, true},
        {QString(), QString(), 0, 0, true}}},
      {"on the opening thread",
       false,
       kOpeningWorkToldFromRows,
       {{kOpeningWorkText, sums, 1, 2, true},
        {kOpeningWorkText, log, 2, 2, true},
        {QString(), QString(), 0, 0, true}}},
      {"a small shop", true, kOpeningWorkToldFromRows - 1, {}},
  };
  TestHome home;
  auto db = home.createDatabase();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Listener listener;
    std::optional<OpeningWorkBeside> beside;
    if (c.beside)
      beside.emplace();
    QThread *ranOn = nullptr;
    Ticks ticks;
    RunOpeningSteps(*db, {
                             {sums,
                              [&](Db &) {
                                const OpeningWork told(c.rowsOfFirstStep);
                                ranOn = QThread::currentThread();
                                QThread::msleep(300);
                              }},
                             {log, [](Db &work) { EnsureRiZhiCount(work); }},
                         });
    EXPECT_EQ(listener.told, c.told);
    EXPECT_EQ(ranOn == QThread::currentThread(), !c.beside);
    if (c.beside)
      EXPECT_GE(ticks.count, 10) << "the opening thread's timer ticks while the work runs";
    else
      EXPECT_EQ(ticks.count, 0);
  }
}

// The tables made beside the event loop are those the opening thread
// makes: the sums equal a rebuild from the lines, and the search pieces and
// the log's count equal those of the same file opened the old way.
TEST(OpeningWork, TablesMadeBesideTheEventsAreThoseMadeOnTheOpeningThread) {
  TestHome besideHome, inlineHome;
  auto beside = besideHome.createDatabase();
  auto onThread = inlineHome.createDatabase();
  MakeShopWithoutKeptTables(*beside, kLines);
  MakeShopWithoutKeptTables(*onThread, kLines);
  {
    const OpeningWorkBeside work;
    CreateSchemaIndexes(*beside);
  }
  CreateSchemaIndexes(*onThread);

  const QStringList kept = SellSumsTableNames() + GoodsGramsTableNames() + QStringList{kRiZhiCountTable};
  EXPECT_EQ(KeptTablesPresent(*beside), kept);
  const QStringList sums = SellSumsRows(*beside);
  EXPECT_GT(sums.size(), 1000);
  EXPECT_EQ(sums, RebuiltSellSumsRows(*beside));
  EXPECT_EQ(sums, SellSumsRows(*onThread));
  const QString grams = QStringLiteral("SELECT Gram, WuPinID FROM WuPinGram ORDER BY 1, 2");
  EXPECT_EQ(rowsOf(*beside, grams), rowsOf(*onThread, grams));
  EXPECT_EQ(KeptRiZhiCount(*beside), countOf(*beside, "RiZhi"));
  // The connection is the opening thread's again.
  EXPECT_NO_THROW(Query(*beside, "INSERT INTO RiZhi (MiaoShu) VALUES ('x')").exec());
  EXPECT_EQ(KeptRiZhiCount(*beside), countOf(*beside, "RiZhi"));
}

namespace {

// Stops the statement under way after so many calls: the work fails in the
// middle of a table.
int interruptAfter(void *left) { return --*static_cast<std::atomic<int> *>(left) < 0 ? 1 : 0; }

} // namespace

// A step that fails, whether between the tables or in the middle of one,
// ends the run with its error on the opening thread and closes the window:
// the tables made before it stay whole, the one under way is as it was, the
// later ones are not begun, the lines are untouched, and the next opening
// makes what is missing.
TEST(OpeningWork, WorkEndedHalfWayLeavesNothingHalfMade) {
  const struct {
    const char *name;
    bool interruptSums;
    QStringList keptAfter;
  } cases[] = {
      {"a step failing after the sums", false, SellSumsTableNames()},
      {"the sums interrupted half-way", true, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TestHome home;
    auto db = home.createDatabase();
    MakeShopWithoutKeptTables(*db, kLines);
    const QStringList lines = rowsOf(*db, "SELECT count(*), total(JinE) FROM Sell");
    std::atomic<int> left = 200;
    if (c.interruptSums)
      sqlite3_progress_handler(db->handle(), 100, interruptAfter, &left);
    Listener listener;
    {
      const OpeningWorkBeside beside;
      EXPECT_THROW(RunOpeningSteps(*db,
                                   {
                                       // Told, as on a large shop: the window is up.
                                       {QStringLiteral("正在统计操作日志…"),
                                        [](Db &) { const OpeningWork told(kOpeningWorkToldFromRows); }},
                                       {QStringLiteral("正在生成销售汇总…"), EnsureSellSums},
                                       {QStringLiteral("出错"),
                                        [](Db &) { throw DbError(DbError::Kind::Sql, 1, "disk I/O error"); }},
                                       {QStringLiteral("正在生成商品搜索索引…"), EnsureGoodsGrams},
                                   }),
                   DbError);
    }
    sqlite3_progress_handler(db->handle(), 0, nullptr, nullptr);
    ASSERT_FALSE(listener.told.empty());
    EXPECT_EQ(listener.told.back(), (Told{{}, {}, 0, 0, true})) << "the window is closed";
    EXPECT_EQ(KeptTablesPresent(*db), c.keptAfter);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rowsOf(*db, "SELECT count(*), total(JinE) FROM Sell"), lines);
    if (!c.keptAfter.isEmpty()) {
      EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
    }

    CreateSchemaIndexes(*db);
    EXPECT_EQ(KeptTablesPresent(*db).size(), SellSumsTableNames().size() + GoodsGramsTableNames().size() + 1);
    EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
  }
}

// The program killed while it makes the sums on a thread of its own (a
// second process, opening_work_child, killed outright): the file opens
// whole, with the lines as they were and no table of sums at all, and the
// next opening makes every kept table.
TEST(OpeningWork, AProgramKilledWhileMakingTheTablesLeavesTheFileAsItWas) {
  TestHome home;
  QStringList lines;
  {
    auto db = home.createDatabase();
    MakeShopWithoutKeptTables(*db);
    lines = rowsOf(*db, "SELECT count(*), total(JinE) FROM Sell");
  }
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral(OPENING_WORK_CHILD), {home.dbFile()});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray said;
  QElapsedTimer waited;
  waited.start();
  while (!said.contains(QStringLiteral("told 正在生成销售汇总…").toUtf8()) && waited.elapsed() < 20000 &&
         child.state() == QProcess::Running)
    if (child.waitForReadyRead(200))
      said += child.readAllStandardOutput();
  ASSERT_TRUE(said.contains(QStringLiteral("told 正在生成销售汇总…").toUtf8())) << said.toStdString();
  QThread::msleep(300);
  ASSERT_EQ(child.state(), QProcess::Running) << "the work was to be under way still";
  child.kill();
  ASSERT_TRUE(child.waitForFinished());

  Db db;
  db.open(home.dbFile(), TestHome::defaultKey(), false);
  EXPECT_EQ(rowsOf(db, "PRAGMA integrity_check"), QStringList{"ok"});
  EXPECT_EQ(rowsOf(db, "SELECT count(*), total(JinE) FROM Sell"), lines);
  for (const QString &table : KeptTablesPresent(db)) {
    EXPECT_FALSE(SellSumsTableNames().contains(table)) << table.toStdString();
  }
  CreateSchemaIndexes(db);
  EXPECT_EQ(KeptTablesPresent(db).size(), SellSumsTableNames().size() + GoodsGramsTableNames().size() + 1);
}
