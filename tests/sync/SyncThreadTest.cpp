// The upload thread against the test server and a real database file: it
// uploads what waits within a few polls, ends with its hint without a shop
// number or a server, stops on an account that is unknown or not open, keeps
// the program working while the server is gone and catches up when it comes
// back, lets go of its connection for a backup, and neither a pause nor a
// stop waits for a call the server holds.
#include "common/SyncState.h"
#include "common/WindowMessages.h"
#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/ShopSettings.h"
#include "sync/ReUploadRequest.h"
#include "sync/ServerSettings.h"
#include "sync/ShopAccount.h"
#include "sync/SyncData.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestHome.h"
#include "tests/sync/PgAdmin.h"
#include "tests/sync/SocketProxy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>

namespace {

constexpr const char *kPwd = "query-pw";

// Waits, handling posted messages, until done() holds or a generous limit
// passed (a thread that never gets there fails the test, not hangs it).
bool WaitUntil(const std::function<bool()> &done, int limitMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs)
      return false;
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  return true;
}

void SetShop(const QString &bianHao, const QString &pwd) {
  PublishShopAccount({bianHao, pwd});
  ChangeSettings([&](ShopSettings &s) {
    s.SyncHuiYuanOn = s.SyncChongZhiJiLuOn = s.SyncJieSuanXSKOn = s.SyncShangHuoCheHuoOn = s.SyncZhangWuOn =
        true;
  });
}

// Plays the main window: records the WM_NETSTATE it is posted.
struct NetStateRecorder : QObject {
  NetStateRecorder() { SetMessageMainWindow(this); }
  ~NetStateRecorder() override { WithdrawMessageMainWindow(this); }
  void customEvent(QEvent *event) override {
    if (const auto *net = AsWindowMessage(event, WM_NETSTATE))
      states << int(net->lParam());
  }
  QList<int> states;
};

// The descriptors of this process open on a file.
int OpenDescriptors(const QString &file) {
  const QString target = QFileInfo(file).canonicalFilePath();
  int n = 0;
  for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
    if (fd.symLinkTarget() == target)
      ++n;
  return n;
}

// The address setting as shops write it: a name or address with or without
// a port (after ':' or, as the older program wrote it, ','), a socket folder.
TEST(ServerSettings, TheAddressGivesHostAndPort) {
  struct Case {
    const char *address;
    const char *host;
    int port;
  } cases[] = {
      {"db.example.com", "db.example.com", 5432},
      {" 192.168.1.5:5433 ", "192.168.1.5", 5433},
      {"192.168.1.5,1433", "192.168.1.5", 1433},
      {"/var/run/postgresql", "/var/run/postgresql", 5432},
      {"[::1]:6000", "::1", 6000},
      {"::1", "::1", 5432},
      {"host:notaport", "host:notaport", 5432},
      {"", "", 5432},
  };
  for (const Case &c : cases) {
    const RemoteSettings settings =
        ServerSettingsFrom(QString::fromUtf8(c.address), QStringLiteral(" tsyquery "),
                           QStringLiteral("tsy_app"), QStringLiteral(" pw "));
    EXPECT_EQ(settings.host, QString::fromUtf8(c.host)) << c.address;
    EXPECT_EQ(settings.port, c.port) << c.address;
    EXPECT_EQ(settings.dbName, QStringLiteral("tsyquery"));
    EXPECT_EQ(settings.password, QStringLiteral(" pw ")); // a password is taken as typed
    EXPECT_EQ(NamesAServer(settings), *c.host != 0);
  }
}

TEST(SyncThreadStart, WithoutShopOrServerItEndsWithItsHint) {
  TestHome home;
  struct Case {
    QString bianHao;
    QString host;
    QString text;
  } cases[] = {
      {QString(), QStringLiteral("/tmp"), SyncTexts::NoShop},
      {QStringLiteral("0000ABCD"), QString(), SyncTexts::NoServer},
  };
  for (const Case &c : cases) {
    SetShop(c.bianHao, QString::fromLatin1(kPwd));
    SyncThreadSettings settings;
    settings.remote.host = c.host;
    settings.remote.dbName = settings.remote.user = QStringLiteral("tsy");
    settings.localFile = home.dbFile();
    settings.localKey = TestHome::defaultKey();
    TThreadQuery thread(settings);
    thread.Resume();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    EXPECT_EQ(SyncStateText(), c.text);
  }
  SetShop(QString(), QString());
}

class SyncThread : public ::testing::Test {
protected:
  void SetUp() override {
    if (TestServerSettings().host.isEmpty())
      GTEST_SKIP() << "the test server is not running (TSY_TEST_PGHOST)";
    admin = std::make_unique<PgAdmin>();
    db = home.createDatabase();
    shop = admin->newShop(QString::fromLatin1(kPwd));
    SetShop(shop, QString::fromLatin1(kPwd));
  }

  void TearDown() override {
    thread.reset();
    SetShop(QString(), QString());
  }

  void start(const RemoteSettings &remote = TestServerSettings()) {
    SyncThreadSettings settings;
    settings.remote = remote;
    settings.localFile = home.dbFile();
    settings.localKey = TestHome::defaultKey();
    settings.pollMs = 50;
    settings.retryMs = 200;
    settings.onStatus = [this](const QString &text) {
      {
        std::lock_guard guard(textsLock);
        texts << text;
      }
      if (onStatus)
        onStatus(text);
    };
    thread = std::make_unique<TThreadQuery>(settings);
    thread->Resume();
  }

  QStringList seen() {
    std::lock_guard guard(textsLock);
    return texts;
  }

  void insertSales(int n) {
    Transaction transaction(*db);
    Query insert(*db, QStringLiteral("INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, WuPin, Flag) "
                                     "VALUES (:SellNum, 1, 12.5, '2024-05-10 10:00:00', '茶杯', 0)"));
    for (int i = 1; i <= n; ++i)
      insert.bind(QStringLiteral(":SellNum"), i).exec();
    transaction.commit();
  }

  int localCount(const QString &sql) {
    Query count(*db, sql);
    return count.next() ? count.value(0).toInt() : -1;
  }
  int waitingSales() { return localCount(QStringLiteral("SELECT count(*) FROM Sell WHERE Flag < 1")); }
  int serverSales() {
    return admin->value(QStringLiteral("SELECT count(*) FROM tsy.orv_sell WHERE shop = $1"), {shop}).toInt();
  }

  // Every local sale is marked and the server holds exactly these, once each.
  void expectServerEqualsLocal() {
    EXPECT_EQ(waitingSales(), 0);
    QStringList localIds;
    Query ids(*db, QStringLiteral("SELECT ID FROM Sell ORDER BY ID"));
    while (ids.next())
      localIds << ids.value(0).toString();
    QStringList serverIds;
    for (const QStringList &row :
         admin->rows(QStringLiteral("SELECT id FROM tsy.orv_sell WHERE shop = $1 ORDER BY id"), {shop}))
      serverIds << row.value(0);
    EXPECT_EQ(serverIds, localIds);
  }

  TestHome home;
  std::unique_ptr<Db> db;
  std::unique_ptr<PgAdmin> admin;
  QString shop;
  std::unique_ptr<TThreadQuery> thread;
  std::function<void(const QString &)> onStatus; // on the thread
  std::mutex textsLock;
  QStringList texts;
};

TEST_F(SyncThread, UploadsWhatWaitsWithinAFewPolls) {
  NetStateRecorder net;
  insertSales(5);
  start();
  ASSERT_TRUE(WaitUntil([&] { return waitingSales() == 0 && serverSales() == 5; }));
  // The pass says it is done after its last row went up.
  EXPECT_TRUE(WaitUntil([&] { return seen().contains(SyncTexts::PassDone); }));
  ASSERT_TRUE(WaitUntil([&] { return !net.states.isEmpty(); }));
  EXPECT_EQ(net.states.first(), 1);

  // Rows made while it runs: a new one, a changed one and two deletions.
  insertSales(1);
  db->exec(QStringLiteral("UPDATE Sell SET JinE = 99, Flag = -1 WHERE ID = 3"));
  AddDeleteRecord(*db, QStringLiteral("Sell"), QStringLiteral("1,2,"));
  db->exec(QStringLiteral("DELETE FROM Sell WHERE ID IN (1, 2)"));
  ASSERT_TRUE(WaitUntil([&] {
    return waitingSales() == 0 && localCount(QStringLiteral("SELECT count(*) FROM DeleteRecord")) == 0 &&
           serverSales() == 4;
  }));
  expectServerEqualsLocal();
  EXPECT_EQ(admin->value(QStringLiteral("SELECT jine FROM tsy.orv_sell WHERE shop = $1 AND id = 3"), {shop})
                .toDouble(),
            99);
  EXPECT_FALSE(thread->Finished());
}

TEST_F(SyncThread, AnAccountUnknownOrNotOpenStopsTheThread) {
  struct Case {
    int flag;
    QString pwd;
    QString text;
  } cases[] = {
      {1, QStringLiteral("wrong"), SyncTexts::NoAccount},
      {0, QString::fromLatin1(kPwd), SyncTexts::AccountClosed},
  };
  insertSales(2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QString other = admin->newShop(QString::fromLatin1(kPwd), c.flag);
    SetShop(other, c.pwd);
    {
      std::lock_guard guard(textsLock);
      texts.clear();
    }
    start();
    thread->WaitFor();
    EXPECT_TRUE(thread->Finished());
    const QStringList expected{c.text, SyncTexts::PassFailed, SyncTexts::ThreadStopped};
    EXPECT_EQ(seen().mid(seen().size() - 3), expected);
    EXPECT_EQ(SyncStateText(), SyncTexts::ThreadStopped);
    EXPECT_EQ(waitingSales(), 2);
  }
}

TEST_F(SyncThread, TheServerGoneMidPassThenBackItCatchesUp) {
  NetStateRecorder net;
  SocketProxy proxy(TestServerSettings());
  insertSales(1500);
  std::atomic<bool> pulled{false};
  onStatus = [&](const QString &text) {
    if (text == QStringLiteral("正在传输销售数据，共1000条，当前第3条") && !pulled.exchange(true))
      proxy.down();
  };
  start(proxy.settings());
  ASSERT_TRUE(WaitUntil([&] { return seen().contains(SyncTexts::NetworkDown); }));
  ASSERT_TRUE(WaitUntil([&] { return net.states.contains(0); }));
  EXPECT_EQ(net.states.first(), 1);

  // The program goes on meanwhile: the till writes, the status says why
  // nothing goes up, the thread keeps trying.
  insertSales(10);
  QThread::msleep(500); // a few failed tries
  EXPECT_EQ(SyncStateText(), SyncTexts::NetworkDown);
  EXPECT_FALSE(thread->Finished());
  EXPECT_GT(waitingSales(), 0);

  proxy.up();
  ASSERT_TRUE(WaitUntil([&] { return waitingSales() == 0 && serverSales() == 1510; }));
  expectServerEqualsLocal();
  EXPECT_EQ(net.states.last(), 1);
  EXPECT_FALSE(thread->Finished());
}

TEST_F(SyncThread, ABackupPausesItWhileAPassRuns) {
  insertSales(1500);
  const int ownDescriptors = OpenDescriptors(home.dbFile());
  std::atomic<bool> running{false};
  onStatus = [&](const QString &text) {
    if (text.endsWith(QStringLiteral("当前第3条")))
      running = true;
  };
  start();
  ASSERT_TRUE(WaitUntil([&] { return running.load(); }));
  EXPECT_GT(OpenDescriptors(home.dbFile()), ownDescriptors);
  {
    ConnectionPauseGuard guard;
    // As a backup does: the file to itself, copied, and nothing goes up.
    db.reset();
    EXPECT_EQ(OpenDescriptors(home.dbFile()), 0);
    const int onServer = serverSales();
    EXPECT_TRUE(QFile::copy(home.dbFile(), home.file(QStringLiteral("data/TSYData.bak"))));
    QThread::msleep(300);
    EXPECT_EQ(serverSales(), onServer);
    EXPECT_EQ(OpenDescriptors(home.dbFile()), 0);
  }
  db = std::make_unique<Db>();
  db->open(home.dbFile(), TestHome::defaultKey(), false);
  ASSERT_TRUE(WaitUntil([&] { return waitingSales() == 0 && serverSales() == 1500; }));
  expectServerEqualsLocal();
}

TEST_F(SyncThread, PauseAndStopDoNotWaitForACallTheServerHolds) {
  insertSales(1);
  RemoteSettings patient = TestServerSettings();
  patient.callTimeoutMs = 120000; // far beyond what a pause may take
  start(patient);
  ASSERT_TRUE(WaitUntil([&] { return waitingSales() == 0 && serverSales() == 1; }));

  // The server row is locked, so the update of its changed copy waits.
  admin->exec(QStringLiteral("BEGIN"));
  admin->exec(QStringLiteral("SELECT 1 FROM tsy.orv_sell WHERE shop = $1 AND id = 1 FOR UPDATE"), {shop});
  db->exec(QStringLiteral("UPDATE Sell SET JinE = 7, Flag = -1 WHERE ID = 1"));
  ASSERT_TRUE(WaitUntil([&] {
    return admin
               ->value(QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                      "WHERE pg_backend_pid() = ANY(pg_blocking_pids(pid))"))
               .toInt() == 1;
  }));

  QElapsedTimer clock;
  clock.start();
  thread->Suspend();
  const qint64 pauseMs = clock.elapsed();
  thread->Terminate();
  thread->WaitFor();
  EXPECT_LT(pauseMs, 5000) << "the pause waited for the server";
  EXPECT_LT(clock.elapsed(), 5000) << "the stop waited for the server";
  EXPECT_TRUE(thread->Finished());
  admin->exec(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(localCount(QStringLiteral("SELECT Flag FROM Sell WHERE ID = 1")), -1);
}

TEST_F(SyncThread, UploadAgainSendsEverythingOnceMore) {
  insertSales(3);
  start();
  ASSERT_TRUE(WaitUntil([&] { return waitingSales() == 0 && serverSales() == 3; }));
  // Rows the server lost or changed come back as the shop has them.
  admin->exec(QStringLiteral("UPDATE tsy.orv_sell SET jine = 0 WHERE shop = $1"), {shop});
  admin->exec(QStringLiteral("DELETE FROM tsy.orv_sell WHERE shop = $1 AND id = 2"), {shop});
  SetReUploadBeginDt(QDate(2024, 1, 1));
  RequestReUpload({});
  // The server holds the rows before the shop marks them as uploaded: wait
  // for both.
  ASSERT_TRUE(WaitUntil([&] {
    return admin->value(QStringLiteral("SELECT count(*) FROM tsy.orv_sell WHERE shop = $1 AND jine = 12.5"),
                        {shop})
                   .toInt() == 3 &&
           waitingSales() == 0;
  }));
  EXPECT_TRUE(seen().contains(SyncTexts::ReUploading));
  // The request is done with a moment after the rows are back.
  EXPECT_TRUE(WaitUntil([&] { return !CurrentReUploadRequest().pending; }));
  expectServerEqualsLocal();
}

} // namespace
