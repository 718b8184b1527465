// The mail jobs against a real SMTP server on loopback and a real database
// file: what each sends to whom, its status texts, and how it stops and
// pauses.
#include "common/SyncState.h"
#include "cubbies/StockWorkbook.h"
#include "data/Clock.h"
#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/ShopSettings.h"
#include "members/HuiYuanWorkbooks.h"
#include "members/MailJob.h"
#include "members/OwnerMailJobs.h"
#include "members/SmsRecipients.h"
#include "members/WorkbookMailJob.h"
#include "members/WorkbookMailJobs.h"
#include "tests/support/LoopbackSmtpServer.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Each test gets a fresh database and a clock pinned to one morning. TearDown stops any job still
// running before the clock is released, since jobs read it.
class MailJobs : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    SetClockForTesting([] { return QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0)); });
  }
  void TearDown() override {
    // Waits up to 5000 ms, so no job outlives its test.
    StopMailJobs(5000);
    SetClockForTesting(nullptr);
  }

  // Points the job at the loopback server and its CA file, with a two-second reply timeout, three
  // warning days and the fixture's database file and key.
  MailJobSettings settingsFor(const LoopbackSmtpServer &server) {
    MailJobSettings settings;
    settings.smtp.host = server.hostText();
    settings.smtp.user = QStringLiteral("shop");
    settings.smtp.password = QStringLiteral("pw");
    settings.smtp.sender = QStringLiteral("shop@example.com");
    settings.smtp.caFile = server.caFile();
    settings.smtp.responseTimeout = std::chrono::seconds(2);
    settings.piaoTitle = QStringLiteral("小店");
    settings.tiQianDays = 3;
    settings.appPath = home.path();
    settings.dbFile = home.dbFile();
    settings.dbKey = TestHome::defaultKey();
    return settings;
  }

  // Pwd defaults to the owner's name. Leases point to an owner through this Pwd (see addLease and
  // the KeHu lookup by Pwd), not through the ID.
  qint64 addOwner(const QString &name, const QString &email, const QString &pwd = {}) {
    Query(*db, "Insert Into KeHu (Name, Email, Pwd) Values (:Name, :Email, :Pwd)")
        .bind(":Name", name)
        .bind(":Email", email)
        .bind(":Pwd", pwd.isEmpty() ? name : pwd)
        .exec();
    return db->lastInsertId();
  }
  void addLease(const QString &geZi, const QString &ownerKey, const QString &endDt, int state = 0) {
    Query(*db, "Insert Into ZuLin (GeZi, Pwd, EndDt, State) Values (:GeZi, :Pwd, :EndDt, :State)")
        .bind(":GeZi", geZi)
        .bind(":Pwd", ownerKey)
        .bind(":EndDt", endDt)
        .bind(":State", state)
        .exec();
  }

  // Runs the job to its end; the texts it reported.
  QStringList run(std::unique_ptr<MailJob> job) {
    QStringList texts;
    bool finished = false;
    // The finish callback copies the reported texts. WaitForMailJobs blocks until every job ends,
    // and the test fails if that takes over 20 s or the callback never ran.
    StartMailJob(std::move(job), [&](const MailJob &ended) {
      texts = ended.reported();
      finished = true;
    });
    EXPECT_TRUE(WaitForMailJobs(20000));
    EXPECT_TRUE(finished);
    return texts;
  }

  struct Read {
    QList<QByteArray> rcpt;
    QString subject, body;
    QStringList attachments, savedFiles;
  };
  QList<Read> readAll(const LoopbackSmtpServer &server) {
    QList<Read> all;
    for (const ReceivedMail &mail : server.mails()) {
      // Python's mail parser saves the attachments into the temporary folder, so the workbooks can
      // be opened afterwards.
      const PythonMail read = ReadMailWithPython(mail.data, attachmentFolder.path());
      all.append({mail.rcpt, read.subject, read.body.trimmed(), read.attachments, read.savedFiles});
    }
    return all;
  }

  // Writes the template into Files/Excel under the app path, where the workbook jobs find it. The
  // restock test removes it again to show that the notice then goes without it.
  void installTemplate(const WorkbookTemplate &shipped) {
    QDir(home.path()).mkpath(QStringLiteral("Files/Excel"));
    MakeWorkbookTemplate(shipped).save(home.file(QStringLiteral("Files/Excel/") + shipped.fileName));
  }

  TestHome home;
  std::unique_ptr<Db> db;
  QTemporaryDir attachmentFolder;
};

TEST_F(MailJobs, OneOwnerGetsTheTextWithHisName) {
  LoopbackSmtpServer server;
  // The body is the owner's name, the greeting and the text, in that order.
  const QStringList texts = run(std::make_unique<TThreadDanFa>(
      settingsFor(server), QStringLiteral("张三"), QStringLiteral("zhang@example.com"),
      QStringLiteral("您的货已售完。"), QStringLiteral("补货")));
  EXPECT_EQ(texts, QStringList{QStringLiteral("发送给张三的邮件发送完成~")});
  const QList<Read> mails = readAll(server);
  ASSERT_EQ(mails.size(), 1);
  EXPECT_EQ(mails[0].rcpt, QList<QByteArray>{"zhang@example.com"});
  EXPECT_EQ(mails[0].subject, QStringLiteral("补货"));
  EXPECT_EQ(mails[0].body, QStringLiteral("张三你好：您的货已售完。"));

  // With no address the job sends nothing and reports no text at all.
  EXPECT_TRUE(run(std::make_unique<TThreadDanFa>(settingsFor(server), QStringLiteral("李四"), QString(),
                                                 QStringLiteral("x"), QStringLiteral("y")))
                  .isEmpty());
}

TEST_F(MailJobs, AGroupMailGoesToEachTickedOwnerWithAnAddressAndTheExtraAddress) {
  const qint64 zhang = addOwner(QStringLiteral("张三"), QStringLiteral("zhang@example.com"));
  const qint64 li = addOwner(QStringLiteral("李四"), QString());
  const qint64 wang = addOwner(QStringLiteral("王五"), QStringLiteral("wang@example.com"));
  addOwner(QStringLiteral("赵六"), QStringLiteral("zhao@example.com"));
  LoopbackSmtpServer server;
  // An owner listed in two groups comes twice; anything but an ID is no owner.
  const QString ids = QStringLiteral("%1,%2,%3,%1,1 or 1=1").arg(wang).arg(zhang).arg(li);
  // li has no address and is skipped without a text, zhao is not listed, and wang's second ID
  // gives no second mail. "1 or 1=1" matches no owner. Owners are mailed in ID order, then the
  // extra address, and a final text closes the job.
  const QStringList texts =
      run(std::make_unique<TThreadQunFa>(settingsFor(server), QStringLiteral("boss@example.com"), ids,
                                         QStringLiteral("店庆打折。"), QStringLiteral("通知")));
  EXPECT_EQ(texts, (QStringList{QStringLiteral("发送给张三的邮件发送成功~"),
                                QStringLiteral("发送给王五的邮件发送成功~"),
                                QStringLiteral("发送给boss@example.com的邮件发送完成~"),
                                QStringLiteral("邮件发送完成~")}));
  const QList<Read> mails = readAll(server);
  ASSERT_EQ(mails.size(), 3);
  EXPECT_EQ(mails[0].body, QStringLiteral("张三你好：店庆打折。"));
  EXPECT_EQ(mails[1].rcpt, QList<QByteArray>{"wang@example.com"});
  EXPECT_EQ(mails[2].rcpt, QList<QByteArray>{"boss@example.com"});
  // The extra address has no owner name, so the greeting starts without one.
  EXPECT_EQ(mails[2].body, QStringLiteral("你好：店庆打折。"));
  EXPECT_EQ(mails[2].subject, QStringLiteral("通知"));
}

// The clock is fixed at 10:00 and tiQianDays is 3. A02 ends exactly three days later and is sent,
// while A03, one second later, is not. A04 is already past its end and is still sent. A05 (State
// 1) is skipped, and li's lease gets nothing because li has no address.
TEST_F(MailJobs, ExpiryNoticesGoForLeasesEndingWithinTheWarningDays) {
  addOwner(QStringLiteral("张三"), QStringLiteral("zhang@example.com"), QStringLiteral("AAAA0001"));
  addOwner(QStringLiteral("李四"), QString(), QStringLiteral("AAAA0002"));
  addLease(QStringLiteral("A01"), QStringLiteral("AAAA0001"), QStringLiteral("2024-05-12 18:00:00"));
  addLease(QStringLiteral("A02"), QStringLiteral("AAAA0001"), QStringLiteral("2024-05-13 10:00:00"));
  addLease(QStringLiteral("A03"), QStringLiteral("AAAA0001"), QStringLiteral("2024-05-13 10:00:01"));
  addLease(QStringLiteral("A04"), QStringLiteral("AAAA0001"), QStringLiteral("2024-05-01 00:00:00"));
  addLease(QStringLiteral("A05"), QStringLiteral("AAAA0001"), QStringLiteral("2024-05-11 00:00:00"), 1);
  addLease(QStringLiteral("B01"), QStringLiteral("AAAA0002"), QStringLiteral("2024-05-11 00:00:00"));
  LoopbackSmtpServer server;
  const QStringList texts = run(std::make_unique<TThreadQDaoQi>(settingsFor(server)));
  const QString sent = QStringLiteral("发送给张三的租赁到期提醒邮件发送成功~");
  // One text and one mail per lease, not per owner.
  EXPECT_EQ(texts, (QStringList{sent, sent, sent, QStringLiteral("邮件发送完成~")}));
  const QList<Read> mails = readAll(server);
  ASSERT_EQ(mails.size(), 3);
  EXPECT_EQ(mails[0].subject, QStringLiteral("来自 小店 的租赁到期通知"));
  // The date in the body has no leading zeros, and the shop's name comes from piaoTitle.
  EXPECT_EQ(mails[0].body,
            QStringLiteral("张三你好， 您在 小店 租赁的格子“A01”即将于 2024-5-12 到期，特此通知。"
                           "祝您身体健康,万事如意!"));
  EXPECT_TRUE(mails[1].body.contains(QStringLiteral("“A02”即将于 2024-5-13 到期")));
  EXPECT_TRUE(mails[2].body.contains(QStringLiteral("“A04”即将于 2024-5-1 到期")));
}

// StartExpiryNotices builds its own settings from the shop settings and the open data module. So
// the module is created over the test home and the SMTP fields are copied in first.
TEST_F(MailJobs, TheExpiryReminderSaysWhenItsNoticesHaveGone) {
  LoopbackSmtpServer server;
  const MailJobSettings settings = settingsFor(server);
  ChangeSettings([&](ShopSettings &s) {
    s.SmtpHost = settings.smtp.host;
    s.MailName = settings.smtp.user;
    s.MyEmail = settings.smtp.sender;
  });
  // The job's settings come from the open data module: the file and its key.
  TMyDataModule module(home.path());
  // The job reads its database file and key through the global MyDataModule.
  MyDataModule = &module;
  ASSERT_NO_THROW(module.DataModuleCreate());
  StartExpiryNotices();
  // The status text is set when the job starts and replaced when it finishes.
  EXPECT_EQ(SyncStateText(), QStringLiteral("正在发送到期提醒邮件~"));
  EXPECT_TRUE(WaitForMailJobs(10000));
  EXPECT_EQ(SyncStateText(), QStringLiteral("到期提醒邮件发送完毕~"));
  ChangeSettings([&](ShopSettings &s) {
    s.SmtpHost.clear();
    s.MailName.clear();
    s.MyEmail.clear();
  });
  LocalConnStr.clear();
}

// The leases cannot be read: the job ends early, says so in the status
// text instead of its finish text, and hands its error to the teller.
TEST_F(MailJobs, AJobThatAnErrorEndsEarlyIsToldNotFinished) {
  // Renaming the lease table makes the job's lease query fail. It is renamed back once the job is
  // done.
  db->exec("ALTER TABLE ZuLin RENAME TO ZuLinAway");
  std::exception_ptr told;
  bool finished = false;
  // The previous teller is kept and put back, so this capture does not outlive the test.
  const MailJobFailureTeller previous =
      SetMailJobFailureTeller([&](std::exception_ptr error) { told = error; });
  LoopbackSmtpServer server;
  StartMailJob(std::make_unique<TThreadQDaoQi>(settingsFor(server)),
               [&](const MailJob &) { finished = true; });
  ASSERT_TRUE(WaitForMailJobs(10000));
  SetMailJobFailureTeller(previous);
  db->exec("ALTER TABLE ZuLinAway RENAME TO ZuLin");

  EXPECT_FALSE(finished) << "its finish text would say it mailed everyone";
  EXPECT_EQ(SyncStateText(), kMailJobEndedEarly);
  ASSERT_TRUE(told);
  // The captured error is rethrown to check that it is a DbError naming the lease table.
  try {
    std::rethrow_exception(told);
  } catch (const DbError &error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains("ZuLin")) << error.what();
  }
  EXPECT_TRUE(server.mails().isEmpty());
}

// With no host only the plain failure text appears. A server that offers no STARTTLS gets a text
// giving that reason. In both cases the job ends with its final text, and owner ID 1 is the one
// added above.
TEST_F(MailJobs, AMailThatCannotGoFailsWithItsText) {
  addOwner(QStringLiteral("张三"), QStringLiteral("zhang@example.com"));
  struct Case {
    const char *name;
    LoopbackSmtpServer::Mode mode;
    bool withHost;
    QString failed;
  } cases[] = {
      {"no server", LoopbackSmtpServer::Mode::Normal, false, QStringLiteral("发送给张三的邮件发送失败~")},
      {"no encryption", LoopbackSmtpServer::Mode::NoStartTls, true,
       QStringLiteral(
           "发送给张三的邮件发送失败：邮件服务器不支持加密连接（STARTTLS），为保护密码没有发送。")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackSmtpServer server(c.mode);
    MailJobSettings settings = settingsFor(server);
    if (!c.withHost)
      settings.smtp.host.clear();
    const QStringList texts = run(
        std::make_unique<TThreadQunFa>(settings, QString(), QStringLiteral("1"), QStringLiteral("x"), "y"));
    EXPECT_EQ(texts, (QStringList{c.failed, QStringLiteral("邮件发送完成~")}));
    // No mail reaches the server in either case.
    EXPECT_TRUE(server.mails().isEmpty());
  }
}

// The silent server takes the connection but never replies. With a 120 s reply timeout only
// StopMailJobs can end the job, and it must do so in under 4 s and release every connection owner.
TEST_F(MailJobs, ClosingStopsAJobWaitingOnAServerThatNeverAnswers) {
  LoopbackSmtpServer silent(LoopbackSmtpServer::Mode::Silent);
  MailJobSettings settings = settingsFor(silent);
  settings.smtp.responseTimeout = std::chrono::seconds(120);
  StartMailJob(std::make_unique<TThreadDanFa>(settings, QStringLiteral("张三"),
                                              QStringLiteral("a@example.com"), QStringLiteral("x"),
                                              QStringLiteral("y")));
  // Waits until the job has connected, so the stop interrupts a wait on the server and not a job
  // that has yet to begin.
  QTRY_COMPARE_WITH_TIMEOUT(silent.connections(), 1, 5000);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(StopMailJobs(5000));
  EXPECT_LT(clock.elapsed(), 4000);
  EXPECT_EQ(RunningMailJobs(), 0);
  EXPECT_EQ(RegisteredConnectionOwners(), 0);
}

// While the guard lives, the job registers as a connection owner but sends nothing for 300 ms.
// Dropping the guard lets it run to the end and deregister.
TEST_F(MailJobs, APausedJobWaitsWithoutItsConnectionUntilTheFileIsFree) {
  addOwner(QStringLiteral("张三"), QStringLiteral("zhang@example.com"));
  LoopbackSmtpServer server;
  auto pause = std::make_unique<ConnectionPauseGuard>();
  StartMailJob(std::make_unique<TThreadQunFa>(settingsFor(server), QString(), QStringLiteral("1"),
                                              QStringLiteral("x"), QStringLiteral("y")));
  EXPECT_EQ(RegisteredConnectionOwners(), 1);
  EXPECT_FALSE(server.waitForMails(1, 300));
  pause.reset();
  EXPECT_TRUE(WaitForMailJobs(10000));
  EXPECT_EQ(server.mails().size(), 1);
  EXPECT_EQ(RegisteredConnectionOwners(), 0);
}

// Shops keep thousands of members, leases and owners: the member lists, the
// expiry notices and their owners find theirs through an index.
TEST_F(MailJobs, MessageListsReadThroughIndexes) {
  // Records the statements of the three readers and appends the two lease-notice queries by hand.
  // FullScans then checks each one against the three large tables.
  StatementRecorder recorder(*db);
  ReadSmsHuiYuan(*db);
  ReadSmsShengRiHuiYuan(*db, QDate(2024, 5, 10));
  ReadMailOwners(*db, {1, 2});
  QStringList statements = recorder.statements();
  statements
      << "Select 格子号, 到期时间, Pwd From V_ZuLin Where State = 0 And 到期时间 <= :EndDt2 Order By 序号"
      << "Select ID, Name, Email, Sex From KeHu Where Pwd = :Pwd Order By ID Limit 1";
  EXPECT_EQ(FullScans(*db, statements, {"HuiYuan", "ZuLin", "KeHu"}), QStringList());
}

// A workbook job that attaches one file named after an owner, and can be
// held in the middle of its work.
class HeldWorkbookJob : public WorkbookMailJob {
public:
  // A null hold means the job never waits.
  HeldWorkbookJob(MailJobSettings settings, const QString &owner, std::atomic<bool> *hold = nullptr)
      : WorkbookMailJob(std::move(settings)), owner_(owner), hold_(hold) {}
  QString workbook;
  std::atomic<bool> prepared = false; // workbook is written and set

protected:
  void ExecuteWorkbooks() override {
    // prepareWorkbook returns the path for this owner's workbook inside the job's folder.
    workbook = prepareWorkbook(owner_, QStringLiteral("测试"), QStringLiteral("none.xlsx"));
    QFile file(workbook);
    file.open(QIODevice::WriteOnly);
    file.write("book");
    file.close();
    // Set before the hold, so the test can inspect the file while the job waits.
    prepared = true;
    // Polls every 10 ms until the test clears hold. The job keeps its turn the whole time.
    while (hold_ && hold_->load())
      QThread::msleep(10);
    send(QStringLiteral("owner@example.com"), QStringLiteral("附件"), QStringLiteral("见附件"), {workbook});
  }

private:
  QString owner_;
  std::atomic<bool> *hold_;
};

// The first job is held with its file written. The second, started meanwhile, has no folder 300 ms
// later. Once released, both mails go, and only the second job's folder is left.
TEST_F(MailJobs, WorkbookJobsRunOneAtATimeEachInAFolderOfItsOwn) {
  LoopbackSmtpServer server;
  std::atomic<bool> hold = true;
  auto first = std::make_unique<HeldWorkbookJob>(settingsFor(server), QStringLiteral("../../张三"), &hold);
  HeldWorkbookJob *a = first.get();
  auto second = std::make_unique<HeldWorkbookJob>(settingsFor(server), QStringLiteral("李四"));
  HeldWorkbookJob *b = second.get();
  StartMailJob(std::move(first));
  QTRY_VERIFY_WITH_TIMEOUT(a->prepared.load(), 5000);
  StartMailJob(std::move(second));
  QTest::qWait(300);
  EXPECT_TRUE(b->folder().isEmpty()) << "the second waits for the first";
  EXPECT_TRUE(QFile::exists(a->workbook));
  EXPECT_TRUE(a->workbook.startsWith(WorkbookJobsFolder(home.path())));
  EXPECT_EQ(QFileInfo(a->workbook).dir().absolutePath() + '/', a->folder());
  // The path parts of the owner's name are rewritten, so the file stays inside the job's folder.
  EXPECT_TRUE(a->workbook.endsWith(QStringLiteral("【_.._张三】测试.xlsx")));
  const QString firstFolder = a->folder();
  hold = false;
  ASSERT_TRUE(WaitForMailJobs(10000));
  EXPECT_EQ(server.mails().size(), 2);
  EXPECT_FALSE(QFileInfo::exists(firstFolder)) << "the next workbook job clears the folders before it";
  QDir temp(WorkbookJobsFolder(home.path()));
  // Only the second job's folder remains.
  EXPECT_EQ(temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// li has no address and gets neither mail nor text. zhang gets a copy of the restock template
// filled with his goods and named after him.
TEST_F(MailJobs, RestockNoticesAttachEachOwnersStockWorkbook) {
  const qint64 zhang = addOwner(QStringLiteral("张三"), QStringLiteral("zhang@example.com"));
  const qint64 li = addOwner(QStringLiteral("李四"), QString());
  Query(*db, "Insert Into WuPin (WuPin, WuPinNum, KeHuID, ShuLiang) Values ('茶杯', '000010', :K, 3)")
      .bind(":K", zhang)
      .exec();
  // The template must sit where the job looks for it, or the mail goes without an attachment, as
  // the end of this test shows.
  installTemplate(ShangHuoWorkbookTemplate());
  LoopbackSmtpServer server;
  const QString ids = QStringLiteral("%1,%2").arg(li).arg(zhang);
  EXPECT_EQ(
      run(std::make_unique<TThreadShangHuo>(settingsFor(server), ids)),
      (QStringList{QStringLiteral("发送给张三的补货提醒邮件发送成功~"), QStringLiteral("邮件发送完成~")}));
  QList<Read> mails = readAll(server);
  ASSERT_EQ(mails.size(), 1);
  EXPECT_EQ(mails[0].rcpt, QList<QByteArray>{"zhang@example.com"});
  EXPECT_EQ(mails[0].subject, QStringLiteral("来自 小店 的上货通知"));
  EXPECT_EQ(mails[0].body,
            QStringLiteral("张三你好，您在 小店 寄售的物品需要补货，请尽快补货！待补货物品列表在附件里面。"
                           "特此通知。祝您身体健康,万事如意!"));
  ASSERT_EQ(mails[0].attachments, QStringList{QStringLiteral("【张三】上货模板.xlsx")});
  const OpenpyxlWorkbook book = ReadWithOpenpyxl(mails[0].savedFiles[0]);
  const OpenpyxlSheet *goods = book.sheet(QStringLiteral("上货撤货"));
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->text(2, 2), QStringLiteral("茶杯"));

  // Without the template there is nothing to fill: the notice goes without it.
  QFile::remove(home.file(QStringLiteral("Files/Excel/上货撤货模版.xlsx")));
  LoopbackSmtpServer second;
  // Same owner on a fresh server, so only the new mail is read.
  run(std::make_unique<TThreadShangHuo>(settingsFor(second), QString::number(zhang)));
  mails = readAll(second);
  ASSERT_EQ(mails.size(), 1);
  EXPECT_TRUE(mails[0].attachments.isEmpty());
}

// The body carries the fixed clock time as its cut-off. The attached workbook has a row for the
// sold goods with its number and sale amount.
TEST_F(MailJobs, SalesReportsAttachEachOwnersFiguresUpToNow) {
  const qint64 zhang = addOwner(QStringLiteral("张三"), QStringLiteral("zhang@example.com"));
  addOwner(QStringLiteral("李四"), QStringLiteral("li@example.com"));
  Query(*db, "Insert Into Sell (KeHuID, WuPin, WuPinNum, ShuLiang, JinE, SellDt) "
             "Values (:K, '茶杯', '000010', 2, 24.5, '2024-05-09 12:00:00')")
      .bind(":K", zhang)
      .exec();
  installTemplate(JinXiaoCunWorkbookTemplate());
  LoopbackSmtpServer server;
  EXPECT_EQ(run(std::make_unique<TThreadJinXiaoCun>(settingsFor(server), QString::number(zhang))),
            (QStringList{QStringLiteral("发送给张三的销售邮件发送成功~"), QStringLiteral("邮件发送完成~")}));
  const QList<Read> mails = readAll(server);
  ASSERT_EQ(mails.size(), 1);
  EXPECT_EQ(mails[0].subject, QStringLiteral("来自 小店 销售数据"));
  EXPECT_EQ(mails[0].body, QStringLiteral("张三你好，您在 小店 寄售的物品的销售数据在附件里面。截止日期为："
                                          "2024-5-10 10:00:00  特此通知。祝您身体健康,万事如意!"));
  ASSERT_EQ(mails[0].attachments, QStringList{QStringLiteral("【张三】进销存统计信息.xlsx")});
  const OpenpyxlWorkbook book = ReadWithOpenpyxl(mails[0].savedFiles[0]);
  const OpenpyxlSheet *report = book.sheet(QStringLiteral("进销存统计信息"));
  ASSERT_TRUE(report);
  const QList<OpenpyxlCell> goods = book.rowWith(QStringLiteral("茶杯"));
  ASSERT_FALSE(goods.isEmpty());
  const int row = goods[0].row;
  EXPECT_EQ(report->text(row, 2), QStringLiteral("000010"));
  // Column 5 holds the amount as sold, 24.5.
  EXPECT_EQ(report->text(row, 5), QStringLiteral("24.5"));
}

TEST(OwnerIDs, AreWholeNumbersEachOnce) {
  // Splits on commas and trims, keeps only positive whole numbers, drops repeats and sorts them.
  // "12,40, 3,12,,x,-1,0,7);drop" gives 3, 12 and 40, since "7);drop", "x", "-1", "0" and the
  // empty part are no owner IDs.
  EXPECT_EQ(ParseOwnerIDs(QStringLiteral("12,40, 3,12,,x,-1,0,7);drop")), (QList<qint64>{3, 12, 40}));
  EXPECT_TRUE(ParseOwnerIDs(QString()).isEmpty());
}

} // namespace
