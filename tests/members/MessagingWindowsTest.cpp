// The messaging windows over a real database, with an HTTP server playing
// the text-message gateway and an SMTP server on loopback: who they list,
// what they refuse, and what goes out when the operator sends.
#include "common/Gbk.h"
#include "common/SyncState.h"
#include "common/Util.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "members/MailJob.h"
#include "members/OwnerMailJobs.h"
#include "members/SendMail.h"
#include "members/SmsGateway.h"
#include "members/SmsGatewayClient.h"
#include "members/SmsRecipients.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/LoopbackSmtpServer.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/ProgramLogFile.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ScriptedPrompts.h"
#include "ui/common/DesktopOpen.h"
#include "ui/common/Tree.h"
#include "ui/cubbies/OwnerTree.h"
#include "ui/members/Form_FaSongFuJian.h"
#include "ui/members/Form_P2PEmail.h"
#include "ui/members/Form_QQList.h"
#include "ui/members/Form_SendEmail.h"
#include "ui/members/Form_SendMsg.h"
#include "ui/members/MailJobFailures.h"
#include "ui/members/PersonInfoBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

class MessagingWindows : public LoggedInWindowTest {
protected:
  // The clock is set in the constructor, before SetUp runs. The birthday test depends on it:
  // 1990-05-10 falls on this day and 1990-05-11 does not.
  MessagingWindows() { now = QDateTime(QDate(2024, 5, 10), QTime(10, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // The loopback SMTP server's CA file goes into the ini, and the mail settings point at that
    // server, so mail jobs send to it.
    module->ini().setValue(kSmtpCaFileKey, smtp.caFile());
    ChangeSettings([&](ShopSettings &s) {
      s.SmtpHost = smtp.hostText();
      s.MailName = QStringLiteral("shop");
      s.MailPwd = QStringLiteral("pw");
      s.MyEmail = QStringLiteral("shop@example.com");
      s.PiaoTitle = QStringLiteral("小店");
    });
  }
  void TearDown() override {
    // Running mail jobs are stopped before the settings they were started with are cleared.
    StopMailJobs(5000);
    ChangeSettings([&](ShopSettings &s) {
      s.SmtpHost.clear();
      s.MailName.clear();
      s.MailPwd.clear();
      s.MyEmail.clear();
      s.PiaoTitle.clear();
    });
    // The QQ test installs an opener that captures a list local to that test; resetting it here
    // means it is not kept after the test ends.
    SetDesktopOpenerForTesting(nullptr);
    LoggedInWindowTest::TearDown();
  }

  qint64 addOwner(const QString &name, const QString &phone = {}, const QString &email = {},
                  const QString &qq = {}, double qianKuan = 0, const QString &sex = QStringLiteral("男")) {
    Query(db(), "Insert Into KeHu (Name, Phone, Email, QQ, QianKuan, Sex, Pwd) "
                "Values (:Name, :Phone, :Email, :QQ, :QianKuan, :Sex, :Name)")
        .bind(":Name", name)
        .bind(":Phone", phone)
        .bind(":Email", email)
        .bind(":QQ", qq)
        .bind(":QianKuan", qianKuan)
        .bind(":Sex", sex)
        .exec();
    // The new owner's row id, which the tests place in XuanZhongIDs. The owner's Pwd is set to the
    // name.
    return db().lastInsertId();
  }

  static QTreeWidgetItem *find(QTreeWidget *tree, const QString &caption) {
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  // Only leaves are collected, so a partly or fully ticked group node never appears among the
  // names.
  static QStringList checked(QTreeWidget *tree) {
    QStringList names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->childCount() == 0 && (*it)->checkState(0) == Qt::Checked)
        names << (*it)->text(0);
    return names;
  }

  // Stores the loopback gateway's address in the ini. Without it, sending stops at the prompt that
  // no gateway address is set.
  void useGateway() { module->ini().setValue(kSmsGatewayKey, gateway.baseUrl()); }

  LoopbackSmtpServer smtp;
  LoopbackHttpServer gateway;
};

// ---- text messages

TEST_F(MessagingWindows, TheOwnerListTicksThoseGivenAndShowsThePersonPicked) {
  const qint64 zhang = addOwner(QStringLiteral("张三"), QStringLiteral("13800001111"));
  addOwner(QStringLiteral("李四"), QStringLiteral("13800002222"), {}, {}, 0, QStringLiteral("女"));
  const qint64 wang = addOwner(QStringLiteral("王五"));
  TForm_SendMsg window;
  window.ListMode = SmsList_GeZhu;
  window.DefaultMsg = QStringLiteral("尊敬的格主您好");
  // Ids are wrapped in commas. zhang appears twice and is still ticked once; 李四 is not listed and
  // stays unticked.
  window.XuanZhongIDs = QStringLiteral(",%1,%2,%1,").arg(zhang).arg(wang);
  window.show();

  QTreeWidgetItem *top = window.tree()->topLevelItem(0);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->text(0), QStringLiteral("格主列表"));
  EXPECT_EQ(checked(window.tree()), (QStringList{QStringLiteral("张三"), QStringLiteral("王五")}));
  // Two of the three owners are ticked, so the top node is partly checked.
  EXPECT_EQ(top->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(window.message()->toPlainText(), QStringLiteral("尊敬的格主您好"));
  // Each Chinese character counts as two bytes: the 7-character default text gives 14, and the 70
  // characters below give 140.
  EXPECT_EQ(window.counter()->text(), QStringLiteral("字数统计： 14 字节"));

  // Selecting an owner fills the person box with the name, the phone in the contact field and the
  // woman button for 女.
  window.tree()->setCurrentItem(find(window.tree(), QStringLiteral("李四")));
  EXPECT_EQ(window.person()->LabeledEdit_Name->text(), QStringLiteral("李四"));
  EXPECT_EQ(window.person()->contactField->text(), QStringLiteral("13800002222"));
  EXPECT_TRUE(window.person()->RadioButton_Nv->isChecked());

  window.message()->setPlainText(QString(70, QChar(0x4E2D)));
  EXPECT_EQ(window.counter()->text(), QStringLiteral("字数统计： 140 字节"));
}

TEST_F(MessagingWindows, SendingWantsAnAccountAMessageAndAGateway) {
  addOwner(QStringLiteral("张三"), QStringLiteral("13800001111"));
  TForm_SendMsg window;
  window.XuanZhongIDs = QStringLiteral(",1,");
  window.show();
  // Collects every prompt shown from here on, in order.
  ScriptedPrompts prompts;
  window.BitBtn_SendClick();
  window.account()->setText(QStringLiteral("shop"));
  // A password of spaces counts as empty and gets the same prompt as no account.
  window.password()->setText(QStringLiteral("  "));
  window.BitBtn_SendClick();
  window.password()->setText(QStringLiteral("pw"));
  window.BitBtn_SendClick();
  window.message()->setPlainText(QStringLiteral("你好"));
  window.BitBtn_SendClick();
  EXPECT_EQ(prompts.texts(),
            (QStringList{QStringLiteral("请填写用户名和密码！"), QStringLiteral("请填写用户名和密码！"),
                         QStringLiteral("请填写短信内容！"),
                         QStringLiteral("没有设置短信网关的地址，请联系软件供应商！")}));
  // None of the four refusals reached the gateway.
  EXPECT_TRUE(gateway.targets().isEmpty());
}

TEST_F(MessagingWindows, TwoHundredFiftyTickedMembersGoOutInThreeBatchesOnce) {
  // 250 members in one category, each with its own mobile number, written in a single transaction.
  Query(db(), "Insert Into HuiYuanFenLei (PID, Name) Values (1, '金卡')").exec();
  const qint64 gold = db().lastInsertId();
  Transaction all(db());
  Query member(db(), "Insert Into HuiYuan (Name, PID, Mobile, State) Values (:Name, :PID, :Mobile, 0)");
  for (int i = 0; i < 250; ++i)
    member.bind(":Name", QStringLiteral("会员%1").arg(i, 3, 10, QLatin1Char('0')))
        .bind(":PID", gold)
        .bind(":Mobile", QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')))
        .exec();
  all.commit();
  useGateway();
  gateway.setAnswer(ToGbk(QStringLiteral("<html><body>发送成功</body></html>")));

  TForm_SendMsg window;
  window.ListMode = SmsList_HuiYuan;
  window.show();
  // Ticking the top node ticks every member beneath it.
  window.tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
  window.account()->setText(QStringLiteral("shop"));
  window.password()->setText(QStringLiteral("pw"));
  window.message()->setPlainText(QStringLiteral("店庆八折"));
  // Two monitor numbers, which go out with the batches as well as the members.
  window.monitorNumbers()->setText(QStringLiteral("13911112222;13933334444"));
  // A 100 pause is set on the window's gateway client, so the buttons are still disabled while
  // they are checked and clicked below.
  window.gateway()->pauseMs = 100;

  window.BitBtn_SendClick();
  EXPECT_FALSE(window.sendButton()->isEnabled());
  EXPECT_FALSE(window.clearButton()->isEnabled());
  EXPECT_FALSE(window.balanceButton()->isEnabled());
  // The send button is disabled while sending, so this click adds no batch; exactly three requests
  // reach the gateway.
  window.sendButton()->click(); // a second click while it sends does nothing
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.sendButton()->isEnabled(); }, 10000));

  ASSERT_EQ(gateway.targets().size(), 3);
  QList<int> sizes;
  for (const QByteArray &target : gateway.targets())
    sizes << LoopbackHttpServer::gbkQueryValue(target, "destaddr").split(';', Qt::SkipEmptyParts).size();
  // The 250 members split 101, 101 and 48, and the two monitor numbers go only in the last batch,
  // which makes 50 addresses.
  EXPECT_EQ(sizes, (QList<int>{101, 101, 48 + 2}));
  EXPECT_EQ(LoopbackHttpServer::gbkQueryValue(gateway.targets()[2], "content"), QStringLiteral("店庆八折"));
  EXPECT_EQ(window.answerPanel()->text(), QStringLiteral("发送成功"));
}

TEST_F(MessagingWindows, TheBalanceIsShownAsTheGatewayGivesIt) {
  useGateway();
  struct Case {
    const char *name;
    QByteArray answer;
    QString panel, box;
  } cases[] = {
      {"the balance",
       ToGbk(QStringLiteral("<html><body>errid=0&amp;帐号余额=123&amp;企业简称=小店</body></html>")),
       QStringLiteral("当前帐户剩余123条可用短信"), QStringLiteral("errid=0&帐号余额=123&企业简称=小店")},
      {"an answer too large", QByteArray(kSmsAnswerLimit + 1, 'x'), QString(), kSmsBalanceNotAnswered},
  };
  TForm_SendMsg window;
  window.show();
  // The account is typed with spaces around it, and the request below carries it trimmed to
  // "shop".
  window.account()->setText(QStringLiteral(" shop "));
  window.password()->setText(QStringLiteral("pw"));
  // Each case waits until the balance button is enabled again, which marks the end of that query.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gateway.setAnswer(c.answer);
    window.BitBtn_YuEClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.balanceButton()->isEnabled(); }, 5000));
    EXPECT_EQ(window.answerPanel()->text(), c.panel);
    EXPECT_EQ(window.answerBox()->toPlainText(), c.box);
  }
  // One query per case, both sent to QueryAccInfos.asp.
  ASSERT_EQ(gateway.targets().size(), 2);
  EXPECT_TRUE(gateway.targets()[0].startsWith("/sms/QueryAccInfos.asp?"));
  EXPECT_EQ(LoopbackHttpServer::gbkQueryValue(gateway.targets()[0], "username"), QStringLiteral("shop"));

  // Clearing empties the answer panel.
  window.BitBtn_ClearClick();
  EXPECT_TRUE(window.answerPanel()->text().isEmpty());
}

// The gateway may have sent a message whose answer came back garbled: the
// operator is told so, and it is not sent again.
TEST_F(MessagingWindows, AMessageWhoseAnswerIsGarbledGoesOnceAndIsNotConfirmed) {
  Query(db(), "Insert Into KeHu (Name, Phone, Sex) Values ('王五', '13700000001', '男')").exec();
  useGateway();
  // The raw answer is not a web page, so the gateway's reply cannot be read as a success.
  gateway.setRawAnswer("garbage");
  TForm_SendMsg window;
  window.ListMode = SmsList_GeZhu;
  window.show();
  window.tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
  window.account()->setText(QStringLiteral("shop"));
  window.password()->setText(QStringLiteral("pw"));
  window.message()->setPlainText(QStringLiteral("店庆八折"));
  window.BitBtn_SendClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.sendButton()->isEnabled(); }, 10000));
  // Waits 200 more so that any request sent a second time would have arrived before the count is
  // read.
  QTest::qWait(200); // time enough for a request sent again to arrive
  EXPECT_EQ(gateway.targets().size(), 1);
  EXPECT_EQ(window.answerBox()->toPlainText(), kSmsNotConfirmed);
  EXPECT_TRUE(window.answerPanel()->text().isEmpty());

  // Two batches, the first garbled: the second's answer is shown, and the
  // first is not passed over.
  Query owner(db(), "Insert Into KeHu (Name, Phone, Sex) Values (:Name, :Phone, '男')");
  // With Wang that makes 151 owners, sent as 101 and 50. The first batch meets the garbled answer,
  // and the 300 pause leaves time to switch to a good answer before the second batch is sent.
  for (int i = 0; i < 150; ++i)
    owner.bind(":Name", QStringLiteral("格主%1").arg(i, 3, 10, QLatin1Char('0')))
        .bind(":Phone", QStringLiteral("1370000%1").arg(i, 4, 10, QLatin1Char('0')))
        .exec();
  // Reloads the tree so the new owners can be ticked.
  window.LoadRenYuanList(SmsList_GeZhu);
  window.tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
  window.gateway()->pauseMs = 300;
  window.BitBtn_SendClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.targets().size() == 2; }, 10000));
  gateway.setAnswer(ToGbk(QStringLiteral("<html><body>发送成功</body></html>")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.sendButton()->isEnabled(); }, 10000));
  EXPECT_EQ(gateway.targets().size(), 3);
  EXPECT_EQ(window.answerPanel()->text(), QStringLiteral("发送成功"));
  // The box shows the good answer followed by a note that one batch was not confirmed; the garbled
  // batch is neither resent nor dropped from the report.
  EXPECT_EQ(window.answerBox()->toPlainText(), QStringLiteral("发送成功\n") + kSmsBatchesNotConfirmed.arg(1));
}

TEST_F(MessagingWindows, TheBirthdayListHoldsTodaysBirthdaysOnly) {
  Query(db(), "Insert Into HuiYuanFenLei (PID, Name) Values (1, '金卡')").exec();
  const qint64 gold = db().lastInsertId();
  // Both members have TiXing set to 是 and a solar (阳历) calendar, so only the birthday date decides
  // who is listed.
  Query member(db(), "Insert Into HuiYuan (Name, PID, Mobile, State, TiXing, RiLi, HBirthday) "
                     "Values (:Name, :PID, '13900000000', 0, '是', '阳历', :HBirthday)");
  member.bind(":Name", QStringLiteral("寿星")).bind(":PID", gold).bind(":HBirthday", "1990-05-10").exec();
  member.bind(":Name", QStringLiteral("明天")).bind(":PID", gold).bind(":HBirthday", "1990-05-11").exec();
  TForm_SendMsg window;
  window.ListMode = SmsList_ShengRiHuiYuan;
  window.show();
  QTreeWidgetItem *category = find(window.tree(), QStringLiteral("金卡"));
  ASSERT_TRUE(category);
  ASSERT_EQ(category->childCount(), 1);
  EXPECT_EQ(category->child(0)->text(0), QStringLiteral("寿星"));
}

// ---- e-mail

TEST_F(MessagingWindows, OneOwnersMailIsCheckedThenSentByAJobAndTheWindowCloses) {
  // QPointer turns null once the window is deleted, which the test uses to see that it closed.
  QPointer<TForm_P2PEmail> window = new TForm_P2PEmail;
  window->GeZhuName = QStringLiteral("张三");
  // An address of only spaces counts as missing.
  window->GeZhuEMail = QStringLiteral("  ");
  window->show();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("收件人：张三"));

  ScriptedPrompts prompts;
  window->BitBtn_SendClick();
  window->address()->setText(QStringLiteral("zhang@example.com"));
  window->BitBtn_SendClick();
  window->title()->setText(QStringLiteral("补货"));
  // A body of only whitespace counts as empty.
  window->content()->setPlainText(QStringLiteral(" \n"));
  window->BitBtn_SendClick();
  EXPECT_EQ(prompts.texts(),
            (QStringList{QStringLiteral("请填写邮件发送地址！"), QStringLiteral("邮件标题不能为空！"),
                         QStringLiteral("邮件内容不能为空！")}));

  window->content()->setPlainText(QStringLiteral("您的货已售完。"));
  window->BitBtn_SendClick();
  // Runs the pending deferred deletes, so a window that closed itself with deleteLater is gone
  // now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  ASSERT_TRUE(WaitForMailJobs(10000));
  ASSERT_EQ(smtp.mails().size(), 1);
  QTemporaryDir folder;
  const PythonMail mail = ReadMailWithPython(smtp.mails()[0].data, folder.path());
  EXPECT_EQ(mail.subject, QStringLiteral("补货"));
  // The sent body starts with the recipient's name and a greeting before the typed text.
  EXPECT_EQ(mail.body.trimmed(), QStringLiteral("张三你好：您的货已售完。"));
}

// The program's teller of failed jobs: the expiry notices that the leases'
// table ends early are told in a box, with the detail in the log.
TEST_F(MessagingWindows, AMailJobThatAnErrorEndsEarlyIsShown) {
  ScriptedPrompts prompts;
  ProgramLogFile log;
  // The teller of failed jobs is installed before the job starts, so the failure is shown in a
  // prompt.
  InstallMailJobFailureTeller();
  // With the leases table renamed, the expiry-notice job fails partway through and ends early. The
  // table is renamed back once the jobs are done.
  db().exec("ALTER TABLE ZuLin RENAME TO ZuLinAway");
  StartExpiryNotices();
  ASSERT_TRUE(WaitForMailJobs(10000));
  db().exec("ALTER TABLE ZuLinAway RENAME TO ZuLin");
  // Removes the teller, so later tests show no prompt for failed jobs.
  SetMailJobFailureTeller({});

  EXPECT_EQ(prompts.texts(), QStringList{kMailJobEndedEarly});
  EXPECT_EQ(SyncStateText(), kMailJobEndedEarly) << "and not that the notices have gone";
  EXPECT_TRUE(log.text().contains("mail job ended early:")) << log.text().toStdString();
}

TEST_F(MessagingWindows, EscClosesTheMailWindow) {
  QPointer<TForm_P2PEmail> window = new TForm_P2PEmail;
  window->show();
  QTest::keyClick(window->title(), Qt::Key_Escape);
  // Escape in the title field closes the window, and running the deferred deletes removes it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(MessagingWindows, AGroupMailGoesToTheTickedOwnersAfterOneQuestion) {
  addOwner(QStringLiteral("张三"), {}, QStringLiteral("zhang@example.com"), {}, 0, QStringLiteral("女"));
  addOwner(QStringLiteral("李四"), {}, QStringLiteral("li@example.com"));
  QPointer<TForm_SendEmail> window = new TForm_SendEmail;
  window->show();
  // Selecting an owner fills the person box with the e-mail address in the contact field.
  QTreeWidgetItem *zhang = find(window->tree(), QStringLiteral("张三"));
  ASSERT_TRUE(zhang);
  window->tree()->setCurrentItem(zhang);
  EXPECT_EQ(window->person()->contactField->text(), QStringLiteral("zhang@example.com"));
  EXPECT_TRUE(window->person()->RadioButton_Nv->isChecked());

  ScriptedPrompts prompts;
  window->title()->setText(QStringLiteral("通知"));
  window->content()->setPlainText(QStringLiteral("店庆。"));
  // Nothing ticked yet: sending only asks for a recipient.
  window->BitBtn_SendClick();
  zhang->setCheckState(0, Qt::Checked);
  // Answering No to the question starts no mail job.
  prompts.answer(TiShi_No);
  window->BitBtn_SendClick();
  EXPECT_EQ(prompts.texts(),
            (QStringList{QStringLiteral("请选择邮件发送人！"), QStringLiteral("确定开始发送邮件？")}));
  EXPECT_EQ(RunningMailJobs(), 0);

  prompts.answer(TiShi_Yes);
  window->BitBtn_SendClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  ASSERT_TRUE(WaitForMailJobs(10000));
  ASSERT_EQ(smtp.mails().size(), 1);
  // Only the ticked owner receives the mail, although 李四 also has an address.
  EXPECT_EQ(smtp.mails()[0].rcpt, QList<QByteArray>{"zhang@example.com"});
}

TEST_F(MessagingWindows, TheWorkbookMailsGoToTheTickedOwnersAfterOneQuestion) {
  addOwner(QStringLiteral("张三"), {}, QStringLiteral("zhang@example.com"));
  addOwner(QStringLiteral("李四"), {}, QStringLiteral("li@example.com"));
  struct Case {
    const char *button;
    QString question, sent;
  };
  for (const Case &c :
       {Case{"shangHuo", QStringLiteral("确定要发送上货通知邮件？"), QStringLiteral("来自 小店 的上货通知")},
        Case{"jinXiaoCun", QStringLiteral("确定要发送销售通知邮件？"),
             QStringLiteral("来自 小店 销售数据")}}) {
    SCOPED_TRACE(c.button);
    QPointer<TForm_FaSongFuJian> window = new TForm_FaSongFuJian;
    window->show();
    // Both buttons follow the same steps: a prompt when no owner is ticked, one question, and then
    // a mail job.
    QPushButton *button =
        QByteArray(c.button) == "shangHuo" ? window->shangHuoButton() : window->jinXiaoCunButton();
    ScriptedPrompts prompts;
    button->click();
    QTreeWidgetItem *li = find(window->tree(), QStringLiteral("李四"));
    ASSERT_TRUE(li);
    li->setCheckState(0, Qt::Checked);
    prompts.answer(TiShi_No);
    button->click();
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("请选择格主！"), c.question}));
    EXPECT_EQ(RunningMailJobs(), 0);

    // Counted before sending, since the second case adds to the mails of the first.
    const qsizetype before = smtp.mails().size();
    prompts.answer(TiShi_Yes);
    button->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    ASSERT_TRUE(WaitForMailJobs(10000));
    ASSERT_EQ(smtp.mails().size(), before + 1);
    EXPECT_EQ(smtp.mails().last().rcpt, QList<QByteArray>{"li@example.com"});
    QTemporaryDir folder;
    // The subject includes the shop title PiaoTitle, set in SetUp as 小店.
    EXPECT_EQ(ReadMailWithPython(smtp.mails().last().data, folder.path()).subject, c.sent);
  }
}

// ---- QQ

TEST_F(MessagingWindows, TheQQListMarksWhoLeftANumberAndOpensAChatWithHim) {
  // 张三 has a QQ number and a debt of 25.5, so he shows with his debt under the debtors' group; 李四
  // has neither.
  addOwner(QStringLiteral("张三"), {}, {}, QStringLiteral("12345678"), 25.5);
  addOwner(QStringLiteral("李四"));
  QList<QUrl> opened;
  // Records each link instead of opening it, and reports success.
  SetDesktopOpenerForTesting([&](const QUrl &url) {
    opened << url;
    return true;
  });
  QPointer<TForm_QQList> window = TForm_QQList::Open();
  QTreeWidget *tree = window->tree();
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  // Both owners are counted among those who do not rent, and the group of those who rent shows 0.
  EXPECT_TRUE(find(tree, QStringLiteral("未租格主(2)")));
  EXPECT_TRUE(find(tree, QStringLiteral("在租格主(0)")));
  QTreeWidgetItem *debt = find(tree, QStringLiteral("张三(25.5元)"));
  ASSERT_TRUE(debt);
  EXPECT_EQ(debt->parent()->text(0), QStringLiteral("欠款格主(1)"));
  EXPECT_EQ(TForm_QQList::nodeImage(debt), TForm_QQList::QQImage_HasQQ);
  QTreeWidgetItem *li = find(tree, QStringLiteral("李四"));
  EXPECT_EQ(TForm_QQList::nodeImage(li), TForm_QQList::QQImage_NoQQ);
  EXPECT_EQ(TForm_QQList::nodeImage(debt->parent()), TForm_QQList::QQImage_Group);

  ScriptedPrompts prompts;
  tree->setCurrentItem(li);
  // The three double-clicks give a prompt for an owner with no QQ number, a chat link for the
  // owner with one, and nothing for a group node.
  window->RzTreeView_GeZhuListDblClick();
  tree->setCurrentItem(debt);
  window->RzTreeView_GeZhuListDblClick();
  tree->setCurrentItem(debt->parent());
  window->RzTreeView_GeZhuListDblClick();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("李四没有留下QQ号码")});
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QQChatUrl(QStringLiteral("12345678")));

  // After the resize the window is closed; it saves its width and height to the config and is
  // deleted.
  window->resize(230, 500);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(GetConfigInt("Form_QQList_Width", 0), 230);
  EXPECT_EQ(GetConfigInt("Form_QQList_Height", 0), 500);
}

} // namespace
