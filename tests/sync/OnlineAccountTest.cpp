// The shop's online account against the test server and a real database:
// applying, logging in, the connection test, the notice and the
// upload-again date.
#include "sync/OnlineAccount.h"
#include "common/CRC32.h"
#include "data/SecretProtect.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "sync/ReUploadRequest.h"
#include "sync/ShopAccount.h"
#include "sync/SyncData.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/sync/PgAdmin.h"

#include <gtest/gtest.h>

namespace T = OnlineAccountTexts;

namespace {

// The refusal the work throws; a failure when it throws none.
Refusal RefusalOf(const std::function<void()> &work) {
  try {
    work();
  } catch (const Refusal &refusal) {
    return refusal;
  }
  // Reached only when work returns without throwing. Any exception other than Refusal passes
  // straight through.
  ADD_FAILURE() << "no refusal";
  return Refusal(QString());
}

// Settings of a server that is not there.
RemoteSettings NoServer() {
  RemoteSettings settings = TestServerSettings();
  // A host that does not exist, so every attempt to reach the server fails and the no-connection
  // paths run.
  settings.host = QStringLiteral("/nonexistent/tsy-no-server");
  return settings;
}

// The address of the test server as the operator types it.
QString TestServerAddress() {
  const RemoteSettings settings = TestServerSettings();
  // The operator's form joins host and port with a comma. The connection tests expect this text to
  // be stored unchanged as "IP" and NetDBIP.
  return settings.host + u',' + QString::number(settings.port);
}

// Fixture: each test starts with no published account, the online query on and UseDuLiDB off.
// TearDown also clears the NetDB fields and the upload-again date, so no test sees another's
// settings.
class OnlineAccountTest : public LoggedInWindowTest {
protected:
  void SetUp() override {
    LoggedInWindowTest::SetUp();
    setAccount({});
    ChangeSettings([&](ShopSettings &s) {
      s.UseNetQuery = true;
      s.UseDuLiDB = false;
    });
  }

  void TearDown() override {
    setAccount({});
    ChangeSettings([&](ShopSettings &s) {
      s.UseNetQuery = false;
      s.NetDBIP.clear();
      s.NetDBName.clear();
      s.NetDBID.clear();
      s.NetDBPwd.clear();
    });
    SetReUploadBeginDt({});
    LoggedInWindowTest::TearDown();
  }

  void setAccount(const ShopAccount &account) { PublishShopAccount(account); }

  // Versions.BianHao and the stored form of Versions.QueryPwd.
  QStringList versions() {
    // Versions is expected to hold a row; the EXPECT fails the test when it has none.
    Query query(db(), "Select BianHao, QueryPwd From Versions");
    EXPECT_TRUE(query.next());
    return {query.value("BianHao").toString(), query.value("QueryPwd").toString()};
  }
  QString setting(const char *name) {
    // "(none)" marks a setting never written, so it can be told apart from one stored empty. For
    // example, DianPuID after a login without saving reads an empty string, not "(none)".
    return GetConfigStr(db(), QString::fromLatin1(name), QStringLiteral("(none)"));
  }

  // The password goes in twice, as password and confirmation, so the form passes the equality
  // check.
  ShenQing application(const QString &number, const QString &pwd) {
    return {QStringLiteral("小铺"), pwd, pwd, number, QStringLiteral("13800000000"), QStringLiteral("10001"),
            QStringLiteral("备注")};
  }

  PgAdmin admin;
  const RemoteSettings server = TestServerSettings();
};

// ---- applying

TEST_F(OnlineAccountTest, TheApplicationsChecksComeInTheirOrderBeforeTheServer) {
  const QString nine = QStringLiteral("123456789");
  struct Case {
    const char *what;
    ShenQing form;
    bool submitted;
    QString text;
    RefusalField field;
  } cases[] = {
      {"submitted before", {}, true, T::Submitted, {}},
      {"a blank name",
       {QStringLiteral("  "), nine, nine, QStringLiteral("0A1B2C3D")},
       false,
       T::NoName,
       ShenQingField::Name},
      {"no number",
       {QStringLiteral("店"), nine, nine, QStringLiteral(" ")},
       false,
       T::NoBianHao,
       ShenQingField::BianHao},
      {"8 characters and blanks",
       {QStringLiteral("店"), QStringLiteral(" 12345678 "), QStringLiteral(" 12345678 "),
        QStringLiteral("0A1B2C3D")},
       false,
       T::PwdTooShort,
       ShenQingField::Pwd},
      {"passwords that differ",
       {QStringLiteral("店"), nine, QStringLiteral("123456780"), QStringLiteral("0A1B2C3D")},
       false,
       T::PwdsDiffer,
       ShenQingField::Passwords},
      {"passwords that differ in a blank",
       {QStringLiteral("店"), nine, nine + u' ', QStringLiteral("0A1B2C3D")},
       false,
       T::PwdsDiffer,
       ShenQingField::Passwords},
      // Past every check: only then is the server tried.
      {"9 characters",
       {QStringLiteral("店"), nine, nine, QStringLiteral("0A1B2C3D")},
       false,
       T::NoConnection,
       {}},
  };
  for (const Case &c : cases) {
    const Refusal refusal = RefusalOf([&] { SubmitShenQing(*module, NoServer(), c.form, c.submitted); });
    EXPECT_EQ(refusal.text(), c.text) << c.what;
    EXPECT_TRUE(refusal.field() == c.field) << c.what;
  }
  // No refusal writes anything locally: Versions keeps both columns empty.
  EXPECT_EQ(versions(), (QStringList{QString(), QString()}));
}

// The drawn number is 8 uppercase characters. On the server the row is unopened (flag 0) and holds
// a hash of the password, blanks included. Locally Versions gets the number and a protected
// QueryPwd that unprotectSecret turns back into the password. DianPuID is set too.
TEST_F(OnlineAccountTest, AnApplicationIsStoredUnopenedOnTheServerAndProtectedLocally) {
  const QString number = DrawShopNumber(server);
  ASSERT_EQ(number.size(), 8);
  EXPECT_EQ(number, number.toUpper());
  const QString pwd = QStringLiteral(" 查询密码abcdef "); // 9 characters within the blanks, stored with them
  setAccount({QStringLiteral("0000AAAA"), QStringLiteral("old")});

  SubmitShenQing(*module, server, application(number, pwd), false);

  // crypt of the given password with the stored hash as salt equals that hash only for the right
  // password, so the third column reads "t".
  EXPECT_EQ(admin.rows(
                QStringLiteral("SELECT name, flag::text, tsy_crypto.crypt($2, pwd) = pwd FROM tsy.dianpulist "
                               "WHERE bianhao = $1"),
                {number, pwd}),
            (QList<QStringList>{{QStringLiteral("小铺"), QStringLiteral("0"), QStringLiteral("t")}}));
  const QStringList stored = versions();
  EXPECT_EQ(stored[0], number);
  EXPECT_TRUE(IsProtectedSecret(stored[1]));
  EXPECT_FALSE(stored[1].contains(QStringLiteral("查询密码")));
  EXPECT_EQ(module->unprotectSecret(stored[1]), pwd);
  EXPECT_EQ(setting("DianPuID"), number);
  // The program goes on with the account it had until it logs in.
  EXPECT_EQ(CurrentShopAccount().bianHao, QStringLiteral("0000AAAA"));

  // A number the server has already: nothing local changes.
  const QString taken = admin.newShop(QStringLiteral("another-pw"), 0);
  EXPECT_EQ(RefusalOf([&] { SubmitShenQing(*module, server, application(taken, pwd), false); }).text(),
            T::ApplyFailed);
  EXPECT_EQ(versions(), stored);
  EXPECT_EQ(setting("DianPuID"), number);
}

// The number is CRC32Hex of a GUID from kPasswordHashStart. When that number already has an
// account, a further GUID is drawn. The DELETE clears both numbers left by earlier runs, and
// add_shop then takes the first one.
TEST_F(OnlineAccountTest, ATakenNumberIsDrawnAgain) {
  const QString first = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
  const QString second = QStringLiteral("{66666666-7777-8888-9999-AAAAAAAAAAAA}");
  // The first GUID's number belongs to an account already.
  admin.exec(QStringLiteral("DELETE FROM tsy.dianpulist WHERE bianhao IN ($1, $2)"),
             {CRC32Hex(first, kPasswordHashStart), CRC32Hex(second, kPasswordHashStart)});
  admin.exec(QStringLiteral("SELECT tsy.add_shop($1, 'pw', 0, 'taken')"),
             {CRC32Hex(first, kPasswordHashStart)});
  QStringList guids{first, second};
  int drawn = 0;
  // Hands out the GUIDs in order, counting them in `drawn`. Once they are used up it returns empty
  // strings.
  const auto source = [&] { return drawn < guids.size() ? guids[drawn++] : QString(); };

  EXPECT_EQ(DrawShopNumber(server, source), CRC32Hex(second, kPasswordHashStart));
  // Two draws show the first GUID was passed over for the taken number.
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(DrawShopNumber(server, source), QString()) << "no GUID, no number";
  // An unreachable server gives CheckNetwork here, not NoConnection.
  EXPECT_EQ(RefusalOf([&] { DrawShopNumber(NoServer(), source); }).text(), T::CheckNetwork);
}

// ---- logging in

TEST_F(OnlineAccountTest, LoggingInToAnOpenAccountMakesItTheProgramsAccount) {
  // The number is matched after trimming and uppercasing, so a leading blank and lower case still
  // log in. The account becomes the current one. Versions stores the number with a protected
  // password, and DianPuID is set because the last argument is true.
  const QString shop = admin.newShop(QStringLiteral("open-pw-123"), 1);
  EXPECT_EQ(NetLogin(*module, server, u' ' + shop.toLower(), QStringLiteral("open-pw-123"), true),
            NetLoginResult::LoggedIn);
  EXPECT_EQ(CurrentShopAccount().bianHao, shop);
  EXPECT_EQ(CurrentShopAccount().pwd, QStringLiteral("open-pw-123"));
  QStringList stored = versions();
  EXPECT_EQ(stored[0], shop);
  EXPECT_EQ(module->unprotectSecret(stored[1]), QStringLiteral("open-pw-123"));
  EXPECT_NE(stored[1], QStringLiteral("open-pw-123"));
  EXPECT_EQ(setting("DianPuID"), shop);

  // Without "保存店铺编号" the number is not kept for the window.
  EXPECT_EQ(NetLogin(*module, server, shop, QStringLiteral("open-pw-123"), false), NetLoginResult::LoggedIn);
  EXPECT_EQ(setting("DianPuID"), QString());
  EXPECT_EQ(versions()[0], shop);
}

// Starts from a known local state: DianPuID and the current account are 0000AAAA/old. An unopened
// account returns NotOpen instead of refusing. A password differing only in case refuses with
// WrongLogin, names the password field and asks for its text to be selected. None of these
// outcomes touches the local state.
TEST_F(OnlineAccountTest, AnUnopenedOrUnknownAccountChangesNothing) {
  SetConfigStr(db(), QStringLiteral("DianPuID"), QStringLiteral("0000AAAA"));
  setAccount({QStringLiteral("0000AAAA"), QStringLiteral("old")});
  const QString applied = admin.newShop(QStringLiteral("applied-pw"), 0);
  EXPECT_EQ(NetLogin(*module, server, applied, QStringLiteral("applied-pw"), true), NetLoginResult::NotOpen);

  const QString open = admin.newShop(QStringLiteral("open-pw"), 1);
  const Refusal wrong = RefusalOf([&] { NetLogin(*module, server, open, QStringLiteral("open-PW"), true); });
  EXPECT_EQ(wrong.text(), T::WrongLogin);
  EXPECT_TRUE(wrong.names(NetLoginField::Pwd));
  EXPECT_TRUE(wrong.selectText());
  EXPECT_EQ(RefusalOf([&] { NetLogin(*module, NoServer(), open, QStringLiteral("open-pw"), true); }).text(),
            T::NoConnection);
  // Five failures from here (the server's own socket) bar even the right
  // password for a while.
  admin.exec(QStringLiteral("INSERT INTO tsy.shop_login_failure (address, shop, at) "
                            "SELECT 'local', $1, now() FROM generate_series(1, 4)"),
             {open});
  EXPECT_EQ(RefusalOf([&] { NetLogin(*module, server, open, QStringLiteral("open-pw"), true); }).text(),
            kLoginBarredText);

  EXPECT_EQ(versions(), (QStringList{QString(), QString()}));
  EXPECT_EQ(setting("DianPuID"), QStringLiteral("0000AAAA"));
  EXPECT_EQ(CurrentShopAccount().bianHao, QStringLiteral("0000AAAA"));
  EXPECT_EQ(CurrentShopAccount().pwd, QStringLiteral("old"));
}

// ---- the connection test

TEST_F(OnlineAccountTest, ThePublicServersTestKeepsOnlyTheAddress) {
  // With the public server chosen (first field false), only the typed address is stored, as "IP"
  // and NetDBIP. The seeded "kept" fields and the NetDB name, user and password stay untouched,
  // although the form passes "x" for them.
  ChangeSettings([&](ShopSettings &s) {
    s.NetDBName = server.dbName;
    s.NetDBID = server.user;
    s.NetDBPwd = server.password;
  });
  for (const char *name : {"LabeledEdit_DBName", "LabeledEdit_DBID", "LabeledEdit_DBPwd"})
    SetConfigStr(db(), QString::fromLatin1(name), QStringLiteral("kept"));

  // The panel's fields are not what it connects with.
  TestAndSaveConnection(
      *module, {false, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), TestServerAddress()});
  EXPECT_EQ(setting("IP"), TestServerAddress());
  EXPECT_EQ(CurrentSettings()->NetDBIP, TestServerAddress());
  for (const char *name : {"LabeledEdit_DBName", "LabeledEdit_DBID", "LabeledEdit_DBPwd"})
    EXPECT_EQ(setting(name), QStringLiteral("kept")) << name;
  EXPECT_EQ(CurrentSettings()->NetDBName, server.dbName);
  EXPECT_EQ(CurrentSettings()->NetDBPwd, server.password);
}

// Own server: qDebug output is captured to check that no line carries a password. The handler must
// be a captureless lambda to convert to QtMessageHandler, so it reaches `logged` through a static
// pointer. A failed test stores nothing, so the settings still read "(none)" and NetDB fields stay
// empty.
TEST_F(OnlineAccountTest, TheOwnServersTestKeepsWhatItConnectedWithTheFailureNothing) {
  QStringList logged;
  static QStringList *log = nullptr;
  log = &logged;
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext &, const QString &text) { *log << text; });

  NetTestForm form{true, server.dbName, server.user, QStringLiteral("wrong-secret-pw"), TestServerAddress()};
  EXPECT_EQ(RefusalOf([&] { TestAndSaveConnection(*module, form); }).text(), T::ServerFailed);
  EXPECT_EQ(setting("IP"), QStringLiteral("(none)"));
  EXPECT_EQ(setting("LabeledEdit_DBPwd"), QStringLiteral("(none)"));
  EXPECT_TRUE(CurrentSettings()->NetDBIP.isEmpty());
  EXPECT_TRUE(CurrentSettings()->NetDBPwd.isEmpty());
  EXPECT_EQ(RefusalOf([&] {
              TestAndSaveConnection(*module, {true, server.dbName, server.user, server.password, {}});
            }).text(),
            T::ServerFailed)
      << "no address, no server";

  form.dbPwd = server.password;
  TestAndSaveConnection(*module, form);
  // Restored once the connection calls are done; later output is not captured.
  qInstallMessageHandler(previous);
  EXPECT_EQ(setting("LabeledEdit_DBName"), server.dbName);
  EXPECT_EQ(setting("LabeledEdit_DBID"), server.user);
  // The stored password is protected, while the live settings hold the plain one.
  EXPECT_TRUE(IsProtectedSecret(setting("LabeledEdit_DBPwd")));
  EXPECT_EQ(setting("IP"), TestServerAddress());
  EXPECT_EQ(CurrentSettings()->NetDBName, server.dbName);
  EXPECT_EQ(CurrentSettings()->NetDBID, server.user);
  EXPECT_EQ(CurrentSettings()->NetDBPwd, server.password);
  EXPECT_EQ(CurrentSettings()->NetDBIP, TestServerAddress());

  // What the window shows next time is what was kept.
  ChangeSettings([&](ShopSettings &s) { s.UseDuLiDB = true; });
  const NetTestForm shown = StoredNetTestForm(*module);
  EXPECT_EQ(shown.dbPwd, server.password);
  EXPECT_EQ(shown.address, TestServerAddress());
  ChangeSettings([&](ShopSettings &s) { s.UseDuLiDB = false; });
  EXPECT_EQ(StoredNetTestForm(*module).dbPwd, QString());
  // "secret" comes from the wrong password used above, so neither attempt may have logged its
  // password.
  for (const QString &line : logged)
    EXPECT_FALSE(line.contains(QStringLiteral("secret")) || line.contains(server.password))
        << line.toStdString();
}

// ---- the notice

TEST_F(OnlineAccountTest, WithoutTheOnlineQueryTheNoticeAsksForAnApplication) {
  // With the online query off, the unreachable server is never contacted. Loading shows ApplyFirst
  // with no title instead of NoConnection, and updating refuses with CannotUpdate.
  ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
  const ShopNoticeView view = LoadShopNotice(NoServer(), CurrentSettings()->UseNetQuery, {});
  EXPECT_EQ(view.text, T::ApplyFirst);
  EXPECT_TRUE(view.title.isEmpty());
  EXPECT_EQ(RefusalOf([&] {
              UpdateShopNotice(NoServer(), CurrentSettings()->UseNetQuery, {}, QStringLiteral("x"));
            }).text(),
            T::CannotUpdate);
}

// Each of three accounts gets its own notice. Loading returns the current account's text, titled
// NoticeTitle plus its number. Updating changes only that account's row. A wrong password, an
// unopened account or an empty account all read as NoAccount, and updating with them is refused,
// leaving the row as it was.
TEST_F(OnlineAccountTest, TheNoticeIsThatOfTheAccountInUse) {
  const ShopAccount shop{admin.newShop(QStringLiteral("pw-one"), 1), QStringLiteral("pw-one")};
  const ShopAccount other{admin.newShop(QStringLiteral("pw-two"), 1), QStringLiteral("pw-two")};
  const ShopAccount applied{admin.newShop(QStringLiteral("pw-three"), 0), QStringLiteral("pw-three")};
  for (const ShopAccount *account : {&shop, &other, &applied})
    admin.exec(QStringLiteral("UPDATE tsy.dianpulist SET gonggao = $1 WHERE bianhao = $2"),
               {QStringLiteral("公告 ") + account->bianHao, account->bianHao});

  const ShopNoticeView view = LoadShopNotice(server, true, shop);
  EXPECT_EQ(view.text, QStringLiteral("公告 ") + shop.bianHao);
  EXPECT_EQ(view.title, T::NoticeTitle + shop.bianHao);

  EXPECT_EQ(UpdateShopNotice(server, true, shop, QStringLiteral("周一休息\n周二照常")), T::NoticeUpdated);
  EXPECT_EQ(LoadShopNotice(server, true, shop).text, QStringLiteral("周一休息\n周二照常"));
  EXPECT_EQ(
      admin.value(QStringLiteral("SELECT gonggao FROM tsy.dianpulist WHERE bianhao = $1"), {other.bianHao}),
      QStringLiteral("公告 ") + other.bianHao);

  // An account that does not log in, or is not open, has no notice.
  for (const ShopAccount &none :
       {ShopAccount{shop.bianHao, QStringLiteral("pw-two")}, applied, ShopAccount{}}) {
    const ShopNoticeView nothing = LoadShopNotice(server, true, none);
    EXPECT_EQ(nothing.text, T::NoAccount);
    EXPECT_TRUE(nothing.title.isEmpty());
    EXPECT_EQ(RefusalOf([&] { UpdateShopNotice(server, true, none, QStringLiteral("x")); }).text(),
              T::NoAccount);
  }
  EXPECT_EQ(
      admin.value(QStringLiteral("SELECT gonggao FROM tsy.dianpulist WHERE bianhao = $1"), {applied.bianHao}),
      QStringLiteral("公告 ") + applied.bianHao);

  // kMaxGongGao + 1 characters are refused and exactly kMaxGongGao are accepted, so the limit is
  // inclusive. The filler character is one UTF-16 unit, so its count equals the QString length.
  EXPECT_EQ(RefusalOf([&] { UpdateShopNotice(server, true, shop, QString(kMaxGongGao + 1, u'字')); }).text(),
            T::NoticeTooLong);
  EXPECT_EQ(UpdateShopNotice(server, true, shop, QString(kMaxGongGao, u'字')), T::NoticeUpdated);
  // Reachability is still checked with the online query on and an account set.
  EXPECT_EQ(RefusalOf([&] { LoadShopNotice(NoServer(), true, shop); }).text(), T::NoConnection);
}

// ---- the upload-again date

TEST_F(OnlineAccountTest, TheUploadAgainStartsThreeMonthsBackAtMidnight) {
  // Three months back, with a day past the end of the target month pulled back to that month's
  // last day. The time always drops to midnight, even when the clock is one second past it.
  EXPECT_EQ(DefaultReUploadBeginDt(QDateTime(QDate(2024, 5, 31), QTime(10, 30))),
            QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
  EXPECT_EQ(DefaultReUploadBeginDt(QDateTime(QDate(2024, 1, 15), QTime(0, 0, 1))),
            QDateTime(QDate(2023, 10, 15), QTime(0, 0)));
  // A date the operator sets becomes that day at midnight, replacing the three-months default.
  SetReUploadBeginDt(QDate(2024, 3, 9));
  EXPECT_EQ(CurrentReUploadRequest().beginDt, QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
}

// Each request carries a number. Serving one clears `pending` only when no later request has
// arrived. The pass serves the copy it took, so a request made meanwhile stays pending with its
// own begin date.
TEST_F(OnlineAccountTest, ARequestToUploadAgainGivenDuringAPassIsNotLost) {
  const QDateTime threeMonthsBack(QDate(2024, 2, 29), QTime(0, 0));
  RequestReUpload(threeMonthsBack);
  const ReUploadRequest served = CurrentReUploadRequest(); // the thread's copy
  EXPECT_TRUE(served.pending);
  EXPECT_EQ(served.beginDt, threeMonthsBack) << "no date picked: the default";

  // The operator asks again, from another date, while the pass runs.
  SetReUploadBeginDt(QDate(2024, 1, 7));
  // The argument is the default, but the date set just before takes its place, as next.beginDt
  // shows.
  RequestReUpload(threeMonthsBack);
  ReUploadServed(served.number);
  const ReUploadRequest next = CurrentReUploadRequest();
  EXPECT_TRUE(next.pending) << "the pass served the earlier request only";
  EXPECT_EQ(next.beginDt, QDateTime(QDate(2024, 1, 7), QTime(0, 0)));

  ReUploadServed(next.number);
  EXPECT_FALSE(CurrentReUploadRequest().pending);
  RequestReUpload(threeMonthsBack);
  // Cancelling clears a pending request without it being served.
  CancelReUpload(); // a new upload thread starts without one
  EXPECT_FALSE(CurrentReUploadRequest().pending);
}

} // namespace
