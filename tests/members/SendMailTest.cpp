// Sending one mail against a real SMTP server on loopback: the results,
// what the server receives and how a mail reader reads it, and the time
// limits against a server that never answers.
#include "members/SendMail.h"
#include "members/TestMail.h"
#include "tests/support/LoopbackSmtpServer.h"
#include "tests/support/OutsideReaders.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

SmtpSettings settingsFor(const LoopbackSmtpServer &server) {
  SmtpSettings smtp;
  smtp.host = server.hostText();
  smtp.user = QStringLiteral("shop");
  smtp.password = QStringLiteral("秘密pw");
  smtp.sender = QStringLiteral("shop@example.com");
  smtp.responseTimeoutSeconds = 2;
  return smtp;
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

TEST(SendMail, StartTlsIsAskedForWheneverTheServerOffersIt) {
  LoopbackSmtpServer offering(LoopbackSmtpServer::Mode::OfferStartTls);
  // This server refuses it when asked, so the mail goes on in the clear.
  ASSERT_EQ(SendMail(mailTo("a@example.com"), settingsFor(offering)), kMailSent);
  ASSERT_TRUE(offering.waitForMails(1, 5000));
  EXPECT_TRUE(offering.mails().first().askedStartTls);

  LoopbackSmtpServer plain;
  ASSERT_EQ(SendMail(mailTo("a@example.com"), settingsFor(plain)), kMailSent);
  ASSERT_TRUE(plain.waitForMails(1, 5000));
  EXPECT_FALSE(plain.mails().first().askedStartTls);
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

TEST(SendMail, AStopBreaksOffASendUnderWay) {
  LoopbackSmtpServer silent(LoopbackSmtpServer::Mode::Silent);
  SmtpSettings smtp = settingsFor(silent);
  smtp.responseTimeoutSeconds = 60;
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

TEST(SendMail, TheTestMailGoesToTheShopItself) {
  LoopbackSmtpServer server;
  EXPECT_EQ(SendTestMail(settingsFor(server), QStringLiteral("小店")), kMailSent);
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
