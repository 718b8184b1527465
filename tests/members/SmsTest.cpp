// Text messages: the batches, the gateway's requests and answers against an
// HTTP server on loopback, and who can be written to.
#include "common/Gbk.h"
#include "cubbies/LunarCalendar.h"
#include "data/Db.h"
#include "members/SmsGateway.h"
#include "members/SmsGatewayClient.h"
#include "members/SmsRecipients.h"
#include "tests/members/MemberFixture.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

namespace {

// Splits on ';' and drops empty pieces, so the ';' that closes every number adds no empty entry:
// "a;b;" gives two numbers.
QStringList numbersIn(const QString &batch) { return batch.split(';', Qt::SkipEmptyParts); }

// Pads each index to four digits after "1380000", giving eleven-digit numbers in order;
// mobiles(250) ends with "13800000249".
QStringList mobiles(int count, int from = 0) {
  QStringList list;
  for (int i = from; i < from + count; ++i)
    list << QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
  return list;
}

// The 250 numbers fill batches of 101 and 101, leaving 48 for the third batch. The two monitor
// numbers go at the end of that last batch, making 50 there. The endsWith check shows the monitor
// numbers follow the last member number, each closed by ';'.
TEST(SmsBatches, HoldOneHundredAndOneNumbersEach) {
  const QStringList batches = SmsBatches(mobiles(250), QStringLiteral("13911112222;13933334444"));
  ASSERT_EQ(batches.size(), 3);
  EXPECT_EQ(numbersIn(batches[0]).size(), 101);
  EXPECT_EQ(numbersIn(batches[1]).size(), 101);
  EXPECT_EQ(numbersIn(batches[2]).size(), 48 + 2);
  EXPECT_TRUE(batches[2].endsWith(QStringLiteral("13800000249;13911112222;13933334444;")));
}

// The first case trims a leading space and drops the repeat, the empty and blank entries, and the
// landline number. The second shows that the monitor alone still makes one batch. The third shows
// that a blank monitor and no usable number give no batch at all, rather than an empty one.
TEST(SmsBatches, LeaveOutWhatIsNoMobileNumberOrIsThereAlready) {
  struct Case {
    QStringList numbers;
    QString monitor;
    QStringList batches;
  } cases[] = {
      {{" 13800001111", "13800001111", "", "  ", "02112345678", "13800002222"},
       {},
       {"13800001111;13800002222;"}},
      {{}, "13911112222", {"13911112222;"}},
      {{"0571123"}, "  ", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SmsBatches(c.numbers, c.monitor), c.batches);
  // A number that closed a batch may come again in the next one.
  QStringList twice = mobiles(101);
  // The 102nd entry repeats the first number of the full first batch.
  twice << twice.first();
  // The repeat is not dropped, because its earlier copy sits in a batch already closed, so it
  // forms a second batch on its own.
  EXPECT_EQ(SmsBatches(twice, {}).last(), QStringLiteral("13800000000;"));
}

// GBK gives two bytes to each Chinese character and one to each ASCII letter, so 70 × 2 = 140, and
// "ab中" = 1 + 1 + 2 = 4.
TEST(SmsCounter, CountsGbkBytes) {
  EXPECT_EQ(SmsByteCountText(QString(70, QChar(0x4E2D))), QStringLiteral("字数统计： 140 字节"));
  EXPECT_EQ(SmsByteCountText(QStringLiteral("ab中")), QStringLiteral("字数统计： 4 字节"));
}

// Each case pairs a raw page and its content type with the sentence shown. The balance after 帐号余额
// becomes the remaining-messages sentence, whether the page is GBK or UTF-8 declared by its
// charset. errid=1 becomes the wrong-login message. A page with neither a balance nor a success
// shows nothing. Tags go, entities decode, and the text comes out upper-cased ("ok" to "OK"). A
// long answer is cut so that 发送成功 plus its X's total kSmsPanelChars.
TEST(SmsAnswers, SayWhatTheGatewayAnswered) {
  struct Case {
    QByteArray page, type;
    QString shown;
  } cases[] = {
      {ToGbk(QStringLiteral("<html><body>errid=0&amp;帐号余额=123&amp;企业简称=小店</body></html>")),
       "text/html", QStringLiteral("当前帐户剩余123条可用短信")},
      {QStringLiteral("<HTML><BODY bgcolor=white>errid=0&帐号余额=7&企业简称=x</BODY></HTML>").toUtf8(),
       "text/html; charset=utf-8", QStringLiteral("当前帐户剩余7条可用短信")},
      {ToGbk(QStringLiteral("errid=1")), "text/plain", QStringLiteral("查询失败，用户名或密码错误！")},
      {ToGbk(QStringLiteral("<html><body>发送成功 ok</body></html>")), "text/html",
       QStringLiteral("发送成功 OK")},
      {ToGbk(QStringLiteral("<html><body>余额不足</body></html>")), "text/html", QString()},
      {ToGbk(QStringLiteral(
           "<html><body><p>发送<b>成功</b></p><img src=\"/dev/zero\">共&nbsp;3&#26465;</body></html>")),
       "text/html", QStringLiteral("发送成功 共 3条")},
      {ToGbk(QStringLiteral("发送成功") + QString(3000, 'x')), "text/plain",
       QStringLiteral("发送成功") + QString(kSmsPanelChars - 4, 'X')},
  };
  // Each case's shown text must match exactly, the empty string included.
  for (const Case &c : cases)
    EXPECT_EQ(SmsAnswerText(c.page, c.type), c.shown);
}

// The answer box drops the head, style, script and event attributes, so 网关 and alert('成功') vanish.
// Runs of spaces become one, and <br/> becomes a newline. Named and numeric entities decode, but
// &#0; stays as text. A page three times kSmsAnswerLimit is cut to exactly that limit, and a plain
// "errid=1" passes unchanged.
TEST(SmsAnswers, TheAnswerBoxGetsPlainTextOnly) {
  struct Case {
    QByteArray page;
    QString shown;
  } cases[] = {
      {ToGbk(QStringLiteral("<html><head><title>网关</title><style>p{color:red}</style></head>"
                            "<body onload=\"x()\"><SCRIPT>alert('成功')</SCRIPT><p>发送  成功</p>"
                            "<br/>&lt;b&gt; &amp;x; &#x4E2D;&#25991;&#0;</body></html>")),
       QStringLiteral("发送 成功\n<b> &x; 中文&#0;")},
      {ToGbk(QStringLiteral("errid=1")), QStringLiteral("errid=1")},
      {QByteArray(3 * kSmsAnswerLimit, 'a'), QString(kSmsAnswerLimit, 'a')},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SmsShownText(c.page, "text/html"), c.shown);
}

// A file: base and an empty base give an invalid URL, so no request can be made. A web base gets
// /QueryAccInfos.asp appended, with the trimmed user name and the password as query values.
TEST(SmsRequests, OnlyWebAddressesMakeRequests) {
  EXPECT_FALSE(SmsBalanceUrl(QStringLiteral("file:///etc/"), "u", "p").isValid());
  EXPECT_FALSE(SmsBalanceUrl(QString(), "u", "p").isValid());
  EXPECT_EQ(SmsBalanceUrl(QStringLiteral("http://gw.example.com/sms"), " u ", "p").toString(),
            QStringLiteral("http://gw.example.com/sms/QueryAccInfos.asp?username=u&password=p"));
}

// Members are destroyed in reverse order, so the client goes before the server it talks to. Each
// test gets a fresh pair.
class SmsGatewayTest : public ::testing::Test {
protected:
  LoopbackHttpServer gateway;
  SmsGatewayClient client;
};

// The 150 numbers plus the monitor make two batches, 101 and 49 + 1, so exactly two requests reach
// the gateway, 50 ms apart.
TEST_F(SmsGatewayTest, BatchesGoOutAPauseApartWithTheirValuesInGbk) {
  gateway.setAnswer(ToGbk(QStringLiteral("<html><body>发送成功</body></html>")));
  client.pauseMs = 50;
  QSignalSpy answers(&client, &SmsGatewayClient::answered);
  QSignalSpy busy(&client, &SmsGatewayClient::busyChanged);
  // The content holds &, = and #, which must survive query encoding to arrive unchanged.
  const QString content = QStringLiteral("店庆&优惠=8折 #1");
  QList<QUrl> requests;
  for (const QString &batch : SmsBatches(mobiles(150), QStringLiteral("13911112222")))
    requests << SmsSendUrl(gateway.baseUrl(), QStringLiteral(" 账号 "), QStringLiteral("密&码"), batch,
                           content);
  ASSERT_TRUE(client.start(requests));
  // The first run is still going, so a second start is refused and sends nothing.
  EXPECT_FALSE(client.start(requests)); // one run at a time
  // Two busyChanged signals mean the client went busy and came back, so the whole run is over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return busy.size() == 2; }, 10000));
  EXPECT_FALSE(client.isBusy());

  ASSERT_EQ(gateway.targets().size(), 2);
  const QByteArray second = gateway.targets()[1];
  EXPECT_TRUE(second.startsWith("/sms/sendSmsadv.asp?"));
  // The values are read back from GBK: the user name arrives trimmed, and the & inside the
  // password does not split the query.
  EXPECT_EQ(LoopbackHttpServer::gbkQueryValue(second, "username"), QStringLiteral("账号"));
  EXPECT_EQ(LoopbackHttpServer::gbkQueryValue(second, "password"), QStringLiteral("密&码"));
  EXPECT_EQ(LoopbackHttpServer::gbkQueryValue(second, "content"), content);
  EXPECT_EQ(numbersIn(LoopbackHttpServer::gbkQueryValue(second, "destaddr")).size(), 49 + 1);
  ASSERT_FALSE(answers.isEmpty());
  EXPECT_EQ(answers.last().at(0).toString(), QStringLiteral("发送成功"));
}

// A silent gateway got the request but never answered. After the 300 ms limit the run ends with
// one empty answer, marked NotConfirmed rather than NotSent.
TEST_F(SmsGatewayTest, AGatewayThatDoesNotAnswerEndsTheRunAtItsTimeLimit) {
  gateway.setSilent(true);
  client.timeoutMs = 300;
  QSignalSpy answers(&client, &SmsGatewayClient::answered);
  ASSERT_TRUE(client.start({SmsBalanceUrl(gateway.baseUrl(), "u", "p")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isBusy(); }, 5000));
  ASSERT_EQ(answers.size(), 1);
  EXPECT_EQ(answers[0].at(0).toString(), QString());
  EXPECT_EQ(answers[0].at(2).value<SmsOutcome>(), SmsOutcome::NotConfirmed);
}

// A gateway whose answer is lost or no HTTP answer at all still got the
// request, and may have sent the message: it is asked once, never again on
// the program's own, and the run ends as not confirmed.
TEST_F(SmsGatewayTest, AGarbledOrLostAnswerIsAskedForOnceAndNotConfirmed) {
  const struct {
    const char *name;
    QByteArray raw;
  } cases[] = {
      {"no HTTP", "garbage"},
      {"nothing", ""},
      {"binary", QByteArray("\x00\xff\xfe\r\n\r\n", 6)},
      {"header cut", "HTTP/1.1 200 OK\r\nContent-Ty"},
      {"page cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n发送"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    gateway.setRawAnswer(c.raw);
    // The server persists across cases, so requests are counted from this case's start.
    const qsizetype before = gateway.targets().size();
    // The spy is made anew in each case, so its count covers this run only.
    QSignalSpy answers(&client, &SmsGatewayClient::answered);
    ASSERT_TRUE(client.start({SmsSendUrl(gateway.baseUrl(), "u", "p", "13800000000;", "x")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isBusy(); }, 10000));
    // Time enough for a resend to reach the server.
    QTest::qWait(200);
    // Exactly one request per case: none of the broken answers triggers a resend.
    EXPECT_EQ(gateway.targets().size() - before, 1);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].at(0).toString(), QString());
    EXPECT_EQ(answers[0].at(2).value<SmsOutcome>(), SmsOutcome::NotConfirmed);
  }
}

// The port comes from a server that listened and then closed, so nothing takes the connection. The
// request never reached a gateway, hence NotSent, unlike the NotConfirmed of a gateway that was
// reached.
TEST(SmsGatewayUnreachable, AGatewayThatTakesNoConnectionGotNothing) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/sms/").arg(closed.serverPort()));
  closed.close();
  EXPECT_EQ(AskSmsGateway(url, 5000, nullptr).outcome, SmsOutcome::NotSent);
}

// The peak memory of the process so far, in MB.
long peakMemoryMb() {
  // ru_maxrss is treated as kilobytes, as Linux reports it, so dividing by 1024 gives MB. Being a
  // peak, it only grows, so a difference measures new highs only.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// A gateway gone wrong holds neither the window thread, nor the buttons,
// nor the memory: the run ends at the answer's size limit or at the
// request's time limit, as a gateway that could not be reached.
TEST_F(SmsGatewayTest, AHugeOrEndlessAnswerEndsAtItsLimitWithTheWindowThreadFree) {
  // Each case must end by the limit it tests: the 200 MB answer long before
  // its time is out.
  struct Case {
    // hugeBytes is the size of the answer body, and trickleMs is the pause between single bytes.
    const char *name;
    qint64 hugeBytes;
    int trickleMs;
    int timeoutMs;
  } cases[] = {
      {"200 MB", 200 * 1024 * 1024, 0, 600000},
      {"one byte at a time", 0, 100, 1500},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are set in every case, so the trickle case runs with no huge answer left over
    // from the first.
    gateway.setHugeAnswer(c.hugeBytes);
    gateway.setTrickle(c.trickleMs);
    client.timeoutMs = c.timeoutMs;
    QSignalSpy answers(&client, &SmsGatewayClient::answered);
    // The ticker fires every 20 ms on the test thread. A gap near 2 s between ticks would mean the
    // run held the window thread.
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
    const long memoryBefore = peakMemoryMb();
    sinceTick.start();
    ticker.start(20);
    ASSERT_TRUE(client.start({SmsBalanceUrl(gateway.baseUrl(), "u", "p")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isBusy(); }, 30000));
    ticker.stop();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].at(0).toString(), QString());
    EXPECT_EQ(answers[0].at(2).value<SmsOutcome>(), SmsOutcome::NotConfirmed);
    EXPECT_LT(longestGapMs, 2000);
    // Growth under 50 MB against a 200 MB answer shows the answer is not held whole in memory.
    EXPECT_LT(peakMemoryMb() - memoryBefore, 50);
  }
}

class SmsRecipientsTest : public MemberFixture {
protected:
  // Each owner row gets the sex 男, which ReadSmsPerson reports as male.
  void addOwner(const QString &name, const QString &phone) {
    Query(*db, "Insert Into KeHu (Name, Phone, Sex) Values (:Name, :Phone, '男')")
        .bind(":Name", name)
        .bind(":Phone", phone)
        .exec();
  }
  // Each member gets the same mobile, so only the name tells the members apart. The default 是 with
  // state 0 makes a member eligible, and the new row id is returned.
  qint64 addBirthdayMember(const QString &name, qint64 category, const QString &birthday, const QString &riLi,
                           const QString &tiXing = QStringLiteral("是"), int state = 0) {
    Query(*db, "Insert Into HuiYuan (Name, PID, Mobile, HBirthday, RiLi, TiXing, State) "
               "Values (:Name, :PID, '13900001111', :HBirthday, :RiLi, :TiXing, :State)")
        .bind(":Name", name)
        .bind(":PID", category)
        .bind(":HBirthday", birthday)
        .bind(":RiLi", riLi)
        .bind(":TiXing", tiXing)
        .bind(":State", state)
        .exec();
    return db->lastInsertId();
  }
  static QStringList names(const QList<SmsRecipient> &list) {
    QStringList texts;
    for (const SmsRecipient &one : list)
      texts << one.name;
    return texts;
  }
};

// Owners come back with 李四 first though inserted second. The owner with no phone is listed too.
TEST_F(SmsRecipientsTest, OwnersAndActiveMembersByCategory) {
  addOwner(QStringLiteral("王五"), QStringLiteral("13700000001"));
  addOwner(QStringLiteral("李四"), QString());
  const QList<SmsRecipient> owners = ReadSmsGeZhu(*db);
  EXPECT_EQ(names(owners), (QStringList{QStringLiteral("李四"), QStringLiteral("王五")}));
  EXPECT_EQ(owners[1].number, QStringLiteral("13700000001"));

  const qint64 gold = addCategory(QStringLiteral("金卡"));
  addCategory(QStringLiteral("银卡"));
  addMember({.card = "C1", .name = QStringLiteral("赵六"), .category = gold});
  addMember({.card = "C2", .name = QStringLiteral("钱七"), .category = gold, .state = 1});
  // There is one group per category, even the empty 银卡. The stopped member 钱七 (state 1) is left
  // out.
  const QList<SmsRecipientGroup> groups = ReadSmsHuiYuan(*db);
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].name, QStringLiteral("金卡"));
  EXPECT_EQ(names(groups[0].recipients), QStringList{QStringLiteral("赵六")});
  EXPECT_EQ(groups[0].recipients[0].number, QStringLiteral("13900001111"));
  EXPECT_TRUE(groups[1].recipients.isEmpty());

  const auto person = ReadSmsPerson(*db, SmsList_GeZhu, owners[1].id);
  ASSERT_TRUE(person);
  EXPECT_TRUE(person->male);
  // The next id belongs to 钱七, added right after 赵六, and the stopped member yields no person.
  EXPECT_FALSE(ReadSmsPerson(*db, SmsList_HuiYuan, groups[0].recipients[0].id + 1)); // the stopped one
}

TEST_F(SmsRecipientsTest, BirthdayMembersBySolarOrLunarCalendar) {
  // The lunar birthday is built from today's lunar month and day, under a 1985 year.
  const LunarDate today = SolarToLunar(kMemberNow.date());
  // If today were lunar 5-1, the 农历非今天 member would match and the case would prove nothing.
  ASSERT_TRUE(today.month != 5 || today.day != 1);
  const QString lunarBirthday = QStringLiteral("1985-%1-%2 00:00:00")
                                    .arg(today.month, 2, 10, QLatin1Char('0'))
                                    .arg(today.day, 2, 10, QLatin1Char('0'));
  const qint64 gold = addCategory(QStringLiteral("金卡"));
  const qint64 silver = addCategory(QStringLiteral("银卡"));
  // For 阳历生日 to be expected, kMemberNow falls on May 1. The last two members show that 否 and a
  // stopped state keep a birthday out.
  addBirthdayMember(QStringLiteral("阳历生日"), gold, "1990-05-01", QStringLiteral("阳历"));
  addBirthdayMember(QStringLiteral("农历生日"), gold, lunarBirthday, QStringLiteral("农历"));
  addBirthdayMember(QStringLiteral("农历非今天"), gold, "1985-05-01", QStringLiteral("农历"));
  addBirthdayMember(QStringLiteral("不提醒"), gold, "1990-05-01", QStringLiteral("阳历"),
                    QStringLiteral("否"));
  addBirthdayMember(QStringLiteral("已停用"), gold, "1990-05-01", QStringLiteral("阳历"),
                    QStringLiteral("是"), 1);
  const QList<SmsRecipientGroup> groups = ReadSmsShengRiHuiYuan(*db, kMemberNow.date());
  ASSERT_EQ(groups.size(), 2);
  // The lunar match is listed before the solar one. The silver category comes back as an empty
  // group.
  EXPECT_EQ(names(groups[0].recipients),
            (QStringList{QStringLiteral("农历生日"), QStringLiteral("阳历生日")}));
  EXPECT_TRUE(groups[1].recipients.isEmpty());
  Q_UNUSED(silver);
}

} // namespace
