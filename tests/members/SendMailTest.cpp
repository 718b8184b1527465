// Sending one mail against a real SMTP server on loopback: the results,
// what the server receives and how a mail reader reads it, that nothing
// goes out unencrypted, and the time limits against a server that never
// answers, one that never takes the connection and one that is slow.
#include "members/SendMail.h"
#include "members/TestMail.h"
#include "tests/support/LoopbackSmtpServer.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/QStringPrinting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

using namespace std::chrono_literals;

namespace {

SmtpSettings settingsFor(const LoopbackSmtpServer &server) {
  SmtpSettings smtp;
  smtp.host = server.hostText();
  smtp.user = QStringLiteral("shop");
  smtp.password = QStringLiteral("秘密pw");
  smtp.sender = QStringLiteral("shop@example.com");
  smtp.caFile = server.caFile();
  smtp.responseTimeout = 2s;
  return smtp;
}

// The commands heard that would give away the login or the mail.
QString secretsHeard(const LoopbackSmtpServer &server) {
  QStringList heard;
  for (const QByteArray &verb : server.commands())
    if (verb == "AUTH" || verb == "MAIL" || verb == "RCPT" || verb == "DATA" || verb == ".")
      heard << QString::fromLatin1(verb);
  return heard.join(' ');
}

MailMessage mailTo(const QString &to, const QString &subject = QStringLiteral("来自 小店 的通知"),
                   const QString &body = QStringLiteral("张三你好：货款已结清。")) {
  return {QStringLiteral("shop@example.com"), to, subject, body, {}};
}

TEST(SendMail, WithoutHostOrUserNothingIsTouched) {
  LoopbackSmtpServer server;
  SmtpSettings smtp = settingsFor(server);
  smtp.host = QStringLiteral("  ");
  EXPECT_EQ(SendMail(mailTo("a@example.com"), smtp), kMailNoHost);
  smtp = settingsFor(server);
  smtp.user.clear();
  EXPECT_EQ(SendMail(mailTo("a@example.com"), smtp), kMailNoUser);
  EXPECT_EQ(server.connections(), 0);
}

TEST(SendMail, TheServerReceivesTheMailAsAReaderShowsIt) {
  LoopbackSmtpServer server;
  ASSERT_EQ(SendMail(mailTo(QStringLiteral("张三 <zhang@example.com>; li@example.com")), settingsFor(server)),
            kMailSent);
  ASSERT_TRUE(server.waitForMails(1, 5000));
  const ReceivedMail got = server.mails().first();
  EXPECT_TRUE(got.encrypted);
  EXPECT_EQ(server.commands().mid(0, 4), (QList<QByteArray>{"EHLO", "STARTTLS", "EHLO", "AUTH"}));
  EXPECT_EQ(got.from, "shop@example.com");
  EXPECT_EQ(got.rcpt, (QList<QByteArray>{"zhang@example.com", "li@example.com"}));
  EXPECT_EQ(got.user, "shop");
  EXPECT_EQ(QString::fromUtf8(got.password), QStringLiteral("秘密pw"));

  QTemporaryDir folder;
  const PythonMail read = ReadMailWithPython(got.data, folder.path());
  EXPECT_EQ(read.subject, QStringLiteral("来自 小店 的通知"));
  EXPECT_EQ(read.body.trimmed(), QStringLiteral("张三你好：货款已结清。"));
  EXPECT_EQ(read.from, QStringLiteral("shop@example.com"));
  EXPECT_EQ(read.to, QStringLiteral("zhang@example.com, li@example.com"));
}

TEST(SendMail, TextsFromTheDatabaseCannotAddHeaderLines) {
  LoopbackSmtpServer server;
  const QString subject = QStringLiteral("通知\r\nBcc: thief@example.com");
  ASSERT_EQ(SendMail(mailTo("a@example.com", subject), settingsFor(server)), kMailSent);
  ASSERT_TRUE(server.waitForMails(1, 5000));
  const ReceivedMail got = server.mails().first();
  EXPECT_EQ(got.rcpt, QList<QByteArray>{"a@example.com"});
  EXPECT_FALSE(got.data.contains("Bcc:"));
  QTemporaryDir folder;
  EXPECT_EQ(ReadMailWithPython(got.data, folder.path()).subject,
            QStringLiteral("通知\r\nBcc: thief@example.com"));
}

TEST(SendMail, AnAttachedWorkbookOpensAsOneUnderItsOwnName) {
  QTemporaryDir folder;
  const QString workbook = folder.filePath(QStringLiteral("【张三】进销存统计信息.xlsx"));
  ASSERT_TRUE(WriteWithOpenpyxl(workbook, "ws['A1'] = '物品名称'\nws['B2'] = 12.5"));
  LoopbackSmtpServer server;
  MailMessage mail = mailTo("a@example.com");
  mail.attachments = {workbook, folder.filePath("missing.xlsx")};
  ASSERT_EQ(SendMail(mail, settingsFor(server)), kMailSent);
  ASSERT_TRUE(server.waitForMails(1, 5000));

  QTemporaryDir saved;
  const PythonMail read = ReadMailWithPython(server.mails().first().data, saved.path());
  ASSERT_EQ(read.attachments, QStringList{QStringLiteral("【张三】进销存统计信息.xlsx")});
  const OpenpyxlWorkbook book = ReadWithOpenpyxl(read.savedFiles.first());
  EXPECT_EQ(book.cell(1, 1).value.toString(), QStringLiteral("物品名称"));
  EXPECT_EQ(book.cell(2, 2).value.toDouble(), 12.5);
}

TEST(SendMail, WithoutAnEncryptedConnectionNeitherLoginNorMailIsSent) {
  const QString noTls = QStringLiteral("邮件服务器不支持加密连接（STARTTLS），为保护密码没有发送。");
  const QString failed = QStringLiteral("邮件发送失败，请到邮箱确认信息填写是否正确！");
  struct Case {
    const char *name;
    LoopbackSmtpServer::Mode mode;
    bool trusted;
    int result;
    QString shown;
  } cases[] = {
      {"no STARTTLS offered", LoopbackSmtpServer::Mode::NoStartTls, true, kMailNotEncrypted, noTls},
      {"STARTTLS refused", LoopbackSmtpServer::Mode::RefuseStartTls, true, kMailNotEncrypted, noTls},
      {"certificate unknown to the system", LoopbackSmtpServer::Mode::Normal, false, kMailFailed, failed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackSmtpServer server(c.mode);
    SmtpSettings smtp = settingsFor(server);
    if (!c.trusted)
      smtp.caFile.clear();
    EXPECT_EQ(SendMail(mailTo("a@example.com"), smtp), c.result);
    EXPECT_EQ(TestMailResultText(SendTestMail(smtp, QStringLiteral("小店"))), c.shown);
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(secretsHeard(server), QString());
    EXPECT_TRUE(server.mails().isEmpty());
  }
}

TEST(SendMail, FailuresGiveMinus100) {
  LoopbackSmtpServer refusing(LoopbackSmtpServer::Mode::RefuseLogin);
  EXPECT_EQ(SendMail(mailTo("a@example.com"), settingsFor(refusing)), kMailFailed);

  quint16 closedPort = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closedPort = probe.serverPort();
  }
  SmtpSettings nobody = settingsFor(refusing);
  nobody.host = QStringLiteral("127.0.0.1:%1").arg(closedPort);
  EXPECT_EQ(SendMail(mailTo("a@example.com"), nobody), kMailFailed);

  LoopbackSmtpServer server;
  SmtpSettings odd = settingsFor(server);
  for (const QString &host :
       {QStringLiteral("127.0.0.1/evil"), QStringLiteral("a b"), QStringLiteral("h:99999")}) {
    odd.host = host;
    EXPECT_EQ(SendMail(mailTo("a@example.com"), odd), kMailFailed) << host.toStdString();
  }
  EXPECT_EQ(SendMail(mailTo("not an address"), settingsFor(server)), kMailFailed);
  EXPECT_EQ(server.connections(), 0);
}

TEST(SendMail, AServerThatNeverAnswersCannotHoldItLonger) {
  LoopbackSmtpServer silent(LoopbackSmtpServer::Mode::Silent);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(SendMail(mailTo("a@example.com"), settingsFor(silent)), kMailFailed);
  EXPECT_EQ(silent.connections(), 1);
  EXPECT_LT(clock.elapsed(), 8000);
}

TEST(SendMail, ConnectingHasItsOwnLimit) {
  // A listener whose queue is full: the kernel drops further connection
  // attempts, so connecting never ends by itself.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
  const quint16 port = ntohs(address.sin_port);
  QTcpSocket queued;
  queued.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(queued.waitForConnected(2000));

  LoopbackSmtpServer unused;
  SmtpSettings smtp = settingsFor(unused);
  smtp.host = QStringLiteral("127.0.0.1:%1").arg(port);
  smtp.connectTimeout = 500ms;
  smtp.responseTimeout = 60s;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(SendMail(mailTo("a@example.com"), smtp), kMailFailed);
  EXPECT_LT(clock.elapsed(), 10000);
  ::close(listener);
}

// A real server may greet late and think over its answers: as long as each
// comes within its limit the mail goes, and a late "250" after the data is a
// mail sent. The limits are the program's cut short, the server as slow in
// proportion: it greets later than connecting may take.
TEST(SendMail, ASlowServerStillGetsTheMail) {
  LoopbackSmtpServer slow(LoopbackSmtpServer::Mode::Normal, {400, {{"AUTH", 600}, {".", 600}}});
  SmtpSettings smtp = settingsFor(slow);
  smtp.connectTimeout = 200ms;
  smtp.responseTimeout = 1s;
  EXPECT_EQ(SendMail(mailTo("a@example.com"), smtp), kMailSent);
  EXPECT_EQ(slow.mails().size(), 1);
}

// Servers check a mail for viruses and spam before they take it, and the
// mail standard gives that answer ten minutes: a "250" that comes after the
// data four times later than any other answer may is a mail sent, not one
// to send again.
TEST(SendMail, TheAnswerAfterTheDataMayTakeMinutes) {
  LoopbackSmtpServer scanning(LoopbackSmtpServer::Mode::Normal, {0, {{".", 1200}}});
  SmtpSettings smtp = settingsFor(scanning);
  smtp.responseTimeout = 300ms;
  smtp.finalAnswerTimeout = SmtpSettings().finalAnswerTimeout;
  EXPECT_EQ(SendMail(mailTo("a@example.com"), smtp), kMailSent);
  EXPECT_EQ(scanning.mails().size(), 1);
}

// Only the answer after the data has the long limit: the greeting and every
// other answer that comes later than its own limit ends the send, and so does
// a final answer later than the long one.
TEST(SendMail, EveryOtherAnswerKeepsItsShortLimit) {
  struct Case {
    const char *name;
    SmtpDelays delays;
    int result;
  } cases[] = {
      {"greeting", {1500, {}}, kMailFailed},
      {"EHLO", {0, {{"EHLO", 1500}}}, kMailFailed},
      {"STARTTLS", {0, {{"STARTTLS", 1500}}}, kMailFailed},
      {"AUTH", {0, {{"AUTH", 1500}}}, kMailFailed},
      {"MAIL FROM", {0, {{"MAIL", 1500}}}, kMailFailed},
      {"RCPT TO", {0, {{"RCPT", 1500}}}, kMailFailed},
      {"DATA", {0, {{"DATA", 1500}}}, kMailFailed},
      {"after the data, within its limit", {0, {{".", 600}}}, kMailSent},
      {"after the data, past its limit", {0, {{".", 3000}}}, kMailFailed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackSmtpServer server(LoopbackSmtpServer::Mode::Normal, c.delays);
    SmtpSettings smtp = settingsFor(server);
    smtp.responseTimeout = 250ms;
    smtp.finalAnswerTimeout = 1s;
    EXPECT_EQ(SendMail(mailTo("a@example.com"), smtp), c.result);
  }
}

// The mail is taken when its "250" has come: a server that then keeps its
// answer to QUIT to itself changes nothing and holds nothing up.
TEST(SendMail, ALateGoodbyeLeavesTheMailSent) {
  LoopbackSmtpServer server(LoopbackSmtpServer::Mode::Normal, {0, {{"QUIT", 30000}}});
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(SendMail(mailTo("a@example.com"), settingsFor(server)), kMailSent);
  EXPECT_LT(clock.elapsed(), 15000);
  EXPECT_EQ(server.commands().last(), "QUIT");
}

// A server that stops reading in the middle of the mail gives no answer to
// wait for: the upload stalls and ends after the short limit, not after the
// long one of the answer after the data.
TEST(SendMail, AStalledUploadEndsAfterTheShortLimit) {
  // Far more than the kernel buffers on both ends hold.
  QTemporaryDir folder;
  const QString big = folder.filePath(QStringLiteral("big.bin"));
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 48; ++i)
      ASSERT_EQ(file.write(block), block.size());
  }
  LoopbackSmtpServer server(LoopbackSmtpServer::Mode::StallsInData);
  MailMessage mail = mailTo("a@example.com");
  mail.attachments = {big};
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(SendMail(mail, settingsFor(server)), kMailFailed);
  EXPECT_LT(clock.elapsed(), 60000);
  EXPECT_TRUE(server.mails().isEmpty());
}

TEST(SendMail, AStopBreaksOffASendUnderWay) {
  LoopbackSmtpServer silent(LoopbackSmtpServer::Mode::Silent);
  SmtpSettings smtp = settingsFor(silent);
  smtp.responseTimeout = 60s;
  std::atomic<bool> stop = false;
  std::thread stopper([&] {
    silent.waitForMails(1, 500); // never comes: just a pause
    stop = true;
  });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(SendMail(mailTo("a@example.com"), smtp, &stop), kMailFailed);
  EXPECT_LT(clock.elapsed(), 5000);
  stopper.join();
}

// Closing the program does not wait out the long limit of the answer after
// the data.
TEST(SendMail, AStopBreaksOffTheWaitForTheAnswerAfterTheData) {
  LoopbackSmtpServer scanning(LoopbackSmtpServer::Mode::Normal, {0, {{".", 120000}}});
  std::atomic<bool> stop = false;
  QElapsedTimer clock;
  std::thread stopper([&] {
    scanning.waitForMails(1, 10000);
    clock.start();
    stop = true;
  });
  EXPECT_EQ(SendMail(mailTo("a@example.com"), settingsFor(scanning), &stop), kMailFailed);
  stopper.join();
  EXPECT_EQ(scanning.mails().size(), 1);
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST(SendMail, TheTestMailGoesToTheShopItself) {
  LoopbackSmtpServer server;
  EXPECT_EQ(TestMailResultText(SendTestMail(settingsFor(server), QStringLiteral("小店"))),
            QStringLiteral("邮件发送成功，请到邮箱确认是否收到！"));
  ASSERT_EQ(server.mails().size(), 1);
  EXPECT_EQ(server.mails()[0].rcpt, QList<QByteArray>{"shop@example.com"});
  QTemporaryDir folder;
  const PythonMail read = ReadMailWithPython(server.mails()[0].data, folder.path());
  EXPECT_EQ(read.subject, QStringLiteral("小店 邮件测试"));
  EXPECT_EQ(read.body.trimmed(), QStringLiteral("祝您身体健康,万事如意!"));
}

TEST(MailAddresses, OnlyPlainAddressesAreKept) {
  EXPECT_EQ(ParseMailAddresses(
                QStringLiteral(" a@b.com ,张三 <c@d.cn>;; x y@z.com; e@f.com\r\nBcc: g@h.com; 无@i.cn")),
            (QStringList{"a@b.com", "c@d.cn"}));
  EXPECT_EQ(EncodedHeaderText("Plain ASCII"), "Plain ASCII");
  const QByteArray long_ = EncodedHeaderText(QString(40, QChar(0x4E2D)));
  for (const QByteArray &word : long_.split(' '))
    EXPECT_LE(word.size(), 75);
}

} // namespace
