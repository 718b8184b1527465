// The operator login: names and passwords, the shift rule, what a start-up
// login leaves behind, and the lock screen.
#include "common/Login.h"
#include "common/PasswordHash.h"
#include "common/Restart.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/common/Form_Ceng.h"
#include "ui/common/Form_Login.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kAdmin = QStringLiteral("管理员");
const QString kCashier = QStringLiteral("收银员");

class LoginFixture : public ::testing::Test {
public:
  void SetUp() override {
    // Fixed at 2024-03-05 09:07:01, which is why a start-up login stores loginTime "2024-03-05
    // 09:07:01".
    SetClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1)); });
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    // Code under test reaches the module through this global, so it must point at this fixture's
    // module before any login runs.
    MyDataModule = module.get();
    ASSERT_NO_THROW(module->DataModuleCreate());
    // Cleared so that a check on the session sees only what the login under test wrote, and
    // nothing left by an earlier test.
    CurrentSession().userId = CurrentSession().userName = CurrentSession().userUid =
        CurrentSession().pwdHash = CurrentSession().quanXian = QString();
    CurrentSession().iniName = CurrentSession().loginTime = QString();
    // Emptied so FirstLoginOnANewDatabaseOpensTheFloatDialog can prove that a login applies the
    // runtime settings: afterwards the format reads "￥0.#" again.
    ChangeSettings([](ShopSettings &s) { s.MoneyDisplayFormat = QString(); });
    // Off, so no login tries a customer-display port except in
    // CustomerDisplayPortIsTestedWhenUsed, which turns it on.
    ChangeSettings([&](ShopSettings &s) { s.UseKeXian = false; });
    // Each call records the parent window. When floatOpensShift is set, it also inserts an open
    // (State 0) shift under the current session's user, so the next shift-rule check sees the
    // operator's own shift. The user is read at call time, so the shift carries the right name
    // only if the login has already filled the session.
    SetFloatDialogOpener([this](QWidget *parent) {
      floatParents.append(parent);
      if (floatOpensShift)
        addShift(CurrentSession().userId.toInt(), CurrentSession().userName, 0);
      return floatOpensShift;
    });
    // Counts quit requests instead of ending the test process.
    SetQuitActionForTesting([this] { ++quitRequests; });
  }

  void TearDown() override {
    // The hooks are cleared before the module goes, and the global is nulled before the module is
    // destroyed, so it never points at a freed module.
    SetQuitActionForTesting(nullptr);
    SetFloatDialogOpener(nullptr);
    SetClockForTesting(nullptr);
    MyDataModule = nullptr;
    module.reset();
  }

  Db &db() { return module->db(); }

  // A user with a chosen ID; a null pwd leaves the column's default.
  void addUser(int id, const QString &uid, const QVariant &pwd = QVariant()) {
    // Two statements are needed because binding a null :Pwd would store Null. With pwd left
    // invalid, the column's default applies instead.
    Query insert(db(), pwd.isValid()
                           ? "Insert Into Users (ID, UID, Pwd, QuanXian) Values (:ID, :UID, :Pwd, '')"
                           : "Insert Into Users (ID, UID, QuanXian) Values (:ID, :UID, '')");
    insert.bind(":ID", id).bind(":UID", uid);
    if (pwd.isValid())
      insert.bind(":Pwd", pwd);
    insert.exec();
  }

  void addShift(int userId, const QString &userName, int state, const QString &hostId = "LocalHost") {
    Query insert(db(), "Insert Into JiaoBan (JiaoBanNum, UserName, UserID, HostID, State) "
                       "Values (:Num, :UserName, :UserID, :HostID, :State)");
    // shiftSerial rises with each insert, so within one test JiaoBanNum is "1", "2", … in
    // insertion order. The cases that rely on the newest shift add it last.
    insert.bind(":Num", QString::number(++shiftSerial))
        .bind(":UserName", userName)
        .bind(":UserID", userId)
        .bind(":HostID", hostId)
        .bind(":State", state)
        .exec();
  }

  QString storedPwd(int id) {
    Query q(db(), "Select Pwd From Users Where ID = :ID");
    q.bind(":ID", id);
    // Returns an empty string when no user has that ID.
    return q.next() ? q.value(0).toString() : QString();
  }

  // Counts State 0 rows over all hosts. The tests use 0 for a shift still open and 1 for one
  // handed over.
  int openShiftCount() {
    Query q(db(), "Select Count(*) From JiaoBan Where State = 0");
    q.next();
    return q.value(0).toInt();
  }

  void setIni(const QString &key, const QVariant &value) {
    module->ini().setValue("Config/" + key, value);
    // Synced so the file on disk already holds the value when a new form or LoadGlobalConfig reads
    // the configuration.
    module->ini().sync();
  }

  // Types the name and password and presses "登陆".
  static void logIn(TForm_Login &login, const QString &name, const QString &password) {
    login.nameEdit()->setText(name);
    login.passwordEdit()->setText(password);
    // click() runs the login synchronously, so the caller can check the tag, prompts and session
    // right after it returns.
    login.loginButton()->click();
  }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
  // Gets one entry per float dialog opening, so its size is the number of times a login asked for
  // a float.
  QList<QWidget *> floatParents;
  // Per-test switch for the fake float dialog: true opens a shift and reports success, false
  // behaves as a cancel.
  bool floatOpensShift = true;
  int quitRequests = 0;
  // Source of unique JiaoBanNum values; it is never reset within a test.
  int shiftSerial = 0;
};

// ------------------------------------------------------------ operations

using Login = LoginFixture;

// The table expects names to be trimmed of spaces and tabs and matched case-insensitively
// ("CASHIER" finds "Cashier"), while passwords compare exactly: " ab" and "ab " both fail against
// a hash of "ab". A found name with a wrong password still reports the user's ID; only WrongName
// leaves it empty.
TEST_F(Login, NamesAreTrimmedAndPasswordsAreNot) {
  addUser(2, kCashier, LegacyPasswordHash("ab"));
  addUser(3, "Cashier", LegacyPasswordHash(""));
  addUser(4, QStringLiteral("无密码"));
  // The default of the Pwd column need not be Null, so user 4 is set to Null explicitly.
  db().exec("Update Users Set Pwd = Null Where ID = 4");
  const struct {
    const char *name;
    const char *password;
    LoginCheck::Status status;
    const char *id;
  } cases[] = {
      {"管理员", "", LoginCheck::Ok, "1"},
      {"  管理员\t", "", LoginCheck::Ok, "1"},
      {"管理", "", LoginCheck::WrongName, ""},
      {"", "", LoginCheck::WrongName, ""},
      {"管理员", " ", LoginCheck::WrongPassword, "1"},
      {"收银员", "ab", LoginCheck::Ok, "2"},
      {" 收银员 ", " ab", LoginCheck::WrongPassword, "2"},
      {"收银员", "ab ", LoginCheck::WrongPassword, "2"},
      {"CASHIER", "", LoginCheck::Ok, "3"},
      // A Null password matches nothing, the empty one included.
      {"无密码", "", LoginCheck::WrongPassword, "4"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.password);
    const LoginCheck check = CheckLogin(db(), QString::fromUtf8(c.name), QString::fromUtf8(c.password));
    EXPECT_EQ(check.status, c.status);
    EXPECT_EQ(check.user.id, c.id);
  }
}

TEST_F(Login, OldPasswordHashIsReplacedAtTheFirstGoodLogin) {
  // Lowercased to check that a legacy hash is recognised whatever its letter case.
  addUser(2, kCashier, LegacyPasswordHash("8888").toLower());

  EXPECT_EQ(CheckLogin(db(), kCashier, "8889").status, LoginCheck::WrongPassword);
  EXPECT_TRUE(IsLegacyPasswordHash(storedPwd(2))) << "a wrong password changes nothing";

  const LoginCheck first = CheckLogin(db(), kCashier, "8888");
  ASSERT_EQ(first.status, LoginCheck::Ok);
  const QString upgraded = storedPwd(2);
  // A good login rewrites the stored value into the "$pbkdf2-sha256$" form, and the returned user
  // carries the new value, so the session hash matches the database afterwards.
  EXPECT_TRUE(upgraded.startsWith("$pbkdf2-sha256$")) << upgraded.toStdString();
  EXPECT_EQ(first.user.pwdHash, upgraded) << "the globals must carry the hash now stored";
  EXPECT_TRUE(VerifyPassword("8888", upgraded));

  const LoginCheck second = CheckLogin(db(), kCashier, "8888");
  EXPECT_EQ(second.status, LoginCheck::Ok);
  // A second good login leaves a current hash untouched, and the wrong password still fails
  // against it.
  EXPECT_EQ(storedPwd(2), upgraded) << "a current hash is kept";
  EXPECT_EQ(CheckLogin(db(), kCashier, "8889").status, LoginCheck::WrongPassword);
}

// Only the newest shift recorded for this host decides. No shift, or a handed-over one, asks for a
// float; an open shift of user 1 continues; an open shift of another user blocks and names that
// user. An open cashier shift followed by a handed-over admin shift gives NeedsFloat, and an open
// shift on "OtherHost" is ignored.
TEST_F(Login, ShiftRuleLooksAtTheNewestShiftOfThisHost) {
  const struct {
    const char *what;
    std::function<void(LoginFixture &)> shifts;
    ShiftRuleResult::Decision decision;
    const char *shiftUserName;
  } cases[] = {
      {"no shift yet", [](LoginFixture &) {}, ShiftRuleResult::NeedsFloat, ""},
      {"last shift handed over", [](LoginFixture &f) { f.addShift(2, "收银员", 1); },
       ShiftRuleResult::NeedsFloat, ""},
      {"own shift open", [](LoginFixture &f) { f.addShift(1, "管理员", 0); }, ShiftRuleResult::Continue,
       "管理员"},
      {"another's shift open", [](LoginFixture &f) { f.addShift(2, "收银员", 0); }, ShiftRuleResult::Blocked,
       "收银员"},
      {"an older open shift does not count",
       [](LoginFixture &f) {
         f.addShift(2, "收银员", 0);
         f.addShift(1, "管理员", 1);
       },
       ShiftRuleResult::NeedsFloat, ""},
      {"another host's shift does not count",
       [](LoginFixture &f) { f.addShift(2, "收银员", 0, "OtherHost"); }, ShiftRuleResult::NeedsFloat, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty shift table, so one case's rows cannot decide the next.
    db().exec("Delete From JiaoBan");
    c.shifts(*this);
    const ShiftRuleResult rule = CheckShiftRule(db(), "1");
    EXPECT_EQ(rule.decision, c.decision);
    EXPECT_EQ(rule.shiftUserName, QString::fromUtf8(c.shiftUserName));
  }
}

// ------------------------------------------------------------ start-up mode

using LoginWindow = LoginFixture;

// A fresh database has no shift, so the first login asks for a float, with the login window as
// parent. The first float is cancelled: the window stays at tag 0 and emits no tagChanged. That is
// why the spy holds exactly one emission after the second, accepted attempt, which leaves one open
// shift.
TEST_F(LoginWindow, FirstLoginOnANewDatabaseOpensTheFloatDialog) {
  TForm_Login login;
  login.show();
  EXPECT_TRUE(login.nameEdit()->text().isEmpty());
  EXPECT_FALSE(login.hintLabel()->isHidden()) << "the first-use hint shows until HasLogin";
  QSignalSpy tagSpy(&login, &TForm_Login::tagChanged);

  floatOpensShift = false;
  logIn(login, kAdmin, "");
  ASSERT_EQ(floatParents.size(), 1);
  EXPECT_EQ(floatParents[0], &login);
  EXPECT_EQ(login.tag(), 0) << "a cancelled float dialog keeps the operator at the login";
  EXPECT_TRUE(login.isVisible());
  EXPECT_TRUE(prompts.shown().isEmpty());

  floatOpensShift = true;
  logIn(login, kAdmin, "");
  EXPECT_EQ(floatParents.size(), 2);
  EXPECT_EQ(login.tag(), 1);
  ASSERT_EQ(tagSpy.size(), 1);
  EXPECT_EQ(tagSpy[0][0].toInt(), 1);
  EXPECT_EQ(openShiftCount(), 1);

  EXPECT_EQ(CurrentSession().userId, "1");
  EXPECT_EQ(CurrentSession().userName, kAdmin);
  EXPECT_EQ(CurrentSession().userUid, kAdmin);
  EXPECT_EQ(CurrentSession().pwdHash, storedPwd(1));
  EXPECT_TRUE(VerifyPassword("", CurrentSession().pwdHash));
  EXPECT_FALSE(IsLegacyPasswordHash(CurrentSession().pwdHash));
  EXPECT_FALSE(CurrentSession().quanXian.isEmpty());
  // ID 1 gives "CONFIG001.ini"; the padding rule is traced in LayoutFileNameHasAtLeastThreeDigits.
  EXPECT_EQ(CurrentSession().iniName, "CONFIG001.ini");
  EXPECT_EQ(CurrentSession().loginTime, "2024-03-05 09:07:01");
  EXPECT_EQ(module->ini().value("Config/LastUID").toString(), kAdmin);
  EXPECT_EQ(CurrentSettings()->MoneyDisplayFormat, QStringLiteral("￥0.#"))
      << "the runtime settings are applied";
  EXPECT_TRUE(prompts.shown().isEmpty());
}

// Each case has its own ScriptedPrompts, so the single error message is counted per case. A wrong
// name clears the name field and a wrong password clears the password field. The other field keeps
// its text, focus goes to the cleared field, and neither the float dialog nor the session is
// touched.
TEST_F(LoginWindow, WrongNameOrPasswordIsRefusedAndItsFieldCleared) {
  const struct {
    const char *name;
    const char *password;
    const char *message;
    bool nameCleared;
  } cases[] = {
      {"经理", "", "用户名错误！", true},
      {"管理员", "x", "密码错误！", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedPrompts boxes;
    TForm_Login login;
    login.show();
    logIn(login, QString::fromUtf8(c.name), QString::fromUtf8(c.password));

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(boxes.shown()[0].icon, TiShi_IconError);
    QLineEdit *cleared = c.nameCleared ? login.nameEdit() : login.passwordEdit();
    QLineEdit *kept = c.nameCleared ? login.passwordEdit() : login.nameEdit();
    EXPECT_TRUE(cleared->text().isEmpty());
    EXPECT_EQ(kept->text(), QString::fromUtf8(c.nameCleared ? c.password : c.name));
    EXPECT_EQ(login.focusWidget(), cleared);
    EXPECT_EQ(login.tag(), 0);
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(floatParents.isEmpty());
    EXPECT_TRUE(CurrentSession().userId.isEmpty()) << "a refused login sets no globals";
  }
}

// The first block logs in without show(), so the window need not be visible for a login. Its float
// opens a shift for the admin, so his second login continues without a new float and reports that
// shift's user. The cashier then meets the open shift of user 1 and is blocked by a message naming
// him. The layout file and last login name stay as the admin's login left them.
TEST_F(LoginWindow, OneOperatorKeepsHisShiftAndBlocksAnotherUntilTheHandover) {
  addUser(2, kCashier);
  {
    TForm_Login login;
    logIn(login, kAdmin, "");
    ASSERT_EQ(login.tag(), 1);
  }
  {
    TForm_Login again;
    logIn(again, kAdmin, "");
    EXPECT_EQ(again.tag(), 1);
    EXPECT_EQ(floatParents.size(), 1) << "the same operator's shift goes on";
    EXPECT_EQ(again.shiftUserName(), kAdmin);
  }
  TForm_Login other;
  other.show();
  logIn(other, kCashier, "");
  ASSERT_EQ(prompts.shown().size(), 1);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("上一班 管理员 还未交班，交班后下一班才能进行销售！"));
  EXPECT_EQ(other.tag(), 0);
  EXPECT_TRUE(other.isVisible());
  EXPECT_EQ(other.shiftUserId(), "1");
  EXPECT_EQ(floatParents.size(), 1);
  EXPECT_EQ(openShiftCount(), 1);
  EXPECT_TRUE(CurrentSession().iniName == "CONFIG001.ini" && module->ini().value("Config/LastUID") == kAdmin)
      << "a blocked login completes nothing";
}

// ID 7 becomes "CONFIG007.ini" and 42 becomes "CONFIG042.ini": the number is padded with zeros to
// three digits, and 1234, already longer, is used as is. Users and open shifts of earlier cases
// remain, but each case adds its own shift last, so the newest shift always belongs to the user
// logging in.
TEST_F(LoginWindow, LayoutFileNameHasAtLeastThreeDigits) {
  const struct {
    int id;
    const char *iniName;
  } cases[] = {{7, "CONFIG007.ini"}, {42, "CONFIG042.ini"}, {1234, "CONFIG1234.ini"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.iniName);
    addUser(c.id, QStringLiteral("op%1").arg(c.id));
    addShift(c.id, QStringLiteral("op%1").arg(c.id), 0);
    TForm_Login login;
    logIn(login, QStringLiteral("op%1").arg(c.id), "");
    ASSERT_EQ(login.tag(), 1);
    EXPECT_EQ(CurrentSession().iniName, c.iniName);
  }
}

TEST_F(LoginWindow, LastLoginNameIsRememberedOnlyWhileSaveLastUIDIsOn) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "SaveLastUID on" : "SaveLastUID off");
    // SaveLastUID is stored as "-1" for on and "0" for off.
    setIni("SaveLastUID", save ? "-1" : "0");
    setIni("LastUID", QStringLiteral("老王"));
    // Reloaded so the values just written take effect before the form is built and fills its name
    // field.
    LoadGlobalConfig();
    addShift(1, kAdmin, 0);

    TForm_Login login;
    EXPECT_EQ(login.nameEdit()->text(), save ? QStringLiteral("老王") : QString());
    logIn(login, kAdmin, "");
    ASSERT_EQ(login.tag(), 1);
    // With saving on, a good login replaces the stored name; with it off, the old value stays. The
    // next iteration writes the old name again, so the two cases do not affect each other.
    EXPECT_EQ(module->ini().value("Config/LastUID").toString(), save ? kAdmin : QStringLiteral("老王"));
  }
}

// The hint hides for "-1", "true" and a boolean true, and shows for a missing key, "0" and
// "false". Its text is the same in every case.
TEST_F(LoginWindow, FirstUseHintHidesOnceHasLoginIsSet) {
  const struct {
    QVariant hasLogin;
    bool hidden;
  } cases[] = {{QVariant(), false}, {"0", false},   {"false", false},
               {"-1", true},        {"true", true}, {true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.hasLogin.toString().toStdString());
    if (c.hasLogin.isValid())
      setIni("HasLogin", c.hasLogin);
    else
      module->ini().remove("Config/HasLogin");
    TForm_Login login;
    login.show();
    EXPECT_EQ(login.hintLabel()->isHidden(), c.hidden);
    EXPECT_EQ(login.hintLabel()->text(),
              QStringLiteral("默认用户名是“管理员”，密码为空 点击登陆按钮直接进入"));
  }
}

TEST_F(LoginWindow, EnterMovesOnFromTheNameAndLogsInFromThePassword) {
  // An open shift for the admin lets the login finish without the float dialog.
  addShift(1, kAdmin, 0);
  TForm_Login login;
  login.show();
  login.nameEdit()->setText(kAdmin);
  login.nameEdit()->setFocus();
  QTest::keyClick(login.nameEdit(), Qt::Key_Return);
  EXPECT_EQ(login.focusWidget(), login.passwordEdit());
  EXPECT_EQ(login.tag(), 0) << "Enter in the name field does not log in";

  QTest::keyClick(login.passwordEdit(), Qt::Key_Return);
  EXPECT_EQ(login.tag(), 1);
  EXPECT_TRUE(prompts.shown().isEmpty());
}

// Pressing 退出 and closing the window both end the start-up login with tag -1, one tagChanged
// emission and a hidden window; Escape changes nothing. None of them asks a question or calls the
// quit action, unlike lock mode.
TEST_F(LoginWindow, QuitOrCloseCancelsTheStartUpLogin) {
  const struct {
    const char *what;
    std::function<void(TForm_Login &)> leave;
    int tag;
  } cases[] = {
      {"退出", [](TForm_Login &w) { w.quitButton()->click(); }, -1},
      {"window closed", [](TForm_Login &w) { w.close(); }, -1},
      {"Esc is not a way out", [](TForm_Login &w) { QTest::keyClick(w.nameEdit(), Qt::Key_Escape); }, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TForm_Login login;
    login.show();
    QSignalSpy tagSpy(&login, &TForm_Login::tagChanged);
    c.leave(login);
    EXPECT_EQ(login.tag(), c.tag);
    EXPECT_EQ(tagSpy.size(), c.tag == 0 ? 0 : 1);
    EXPECT_EQ(login.isVisible(), c.tag == 0);
  }
  EXPECT_TRUE(prompts.shown().isEmpty()) << "start-up mode asks nothing";
  EXPECT_EQ(quitRequests, 0);
}

// WaitForStartUpLogin returns the tag once it changes. The timer fires while it waits, and finding
// no active modal widget at that moment shows the wait runs without a modal loop. sawModal starts
// true, so a timer that never fires also fails the check.
TEST_F(LoginWindow, StartUpWaitsWithoutAModalLoop) {
  addShift(1, kAdmin, 0);
  TForm_Login login;
  bool sawModal = true;
  QTimer::singleShot(0, &login, [&] {
    sawModal = QApplication::activeModalWidget() != nullptr;
    logIn(login, kAdmin, "");
    if (login.tag() == 0)
      login.close(); // never leave the wait hanging
  });
  EXPECT_EQ(WaitForStartUpLogin(login), 1);
  EXPECT_FALSE(sawModal);

  TForm_Login cancelled;
  // Quitting from inside the wait makes it return -1.
  QTimer::singleShot(0, &cancelled, [&] { cancelled.quitButton()->click(); });
  EXPECT_EQ(WaitForStartUpLogin(cancelled), -1);
}

// The port is a path in the test home that does not exist, so opening it fails. The login
// completes with tag 1 either way; the port error appears only when the display is in use.
TEST_F(LoginWindow, CustomerDisplayPortIsTestedWhenUsed) {
  for (const bool used : {false, true}) {
    SCOPED_TRACE(used ? "display used" : "no display");
    ScriptedPrompts boxes;
    ChangeSettings([&](ShopSettings &s) {
      s.UseKeXian = used;
      s.KeXianPort = home.file("no-such-tty");
    });
    addShift(1, kAdmin, 0);
    TForm_Login login;
    logIn(login, kAdmin, "");
    EXPECT_EQ(login.tag(), 1);
    EXPECT_EQ(boxes.sawText(QStringLiteral("无法打开串口！ ")), used);
  }
}

TEST_F(LoginWindow, DatabaseErrorIsShownAndTheWindowStays) {
  // With the Users table gone, the name check fails inside the database. This must end in one
  // error message and the window left open, not in a login.
  db().exec("Drop Table Users");
  TForm_Login login;
  login.show();
  logIn(login, kAdmin, "");
  ASSERT_EQ(prompts.shown().size(), 1);
  EXPECT_EQ(prompts.shown()[0].icon, TiShi_IconError);
  EXPECT_FALSE(prompts.shown()[0].text.isEmpty());
  EXPECT_EQ(login.tag(), 0);
  EXPECT_TRUE(login.isVisible());
}

// ------------------------------------------------------------ lock mode

class LoginLockScreen : public LoginFixture {
protected:
  // Puts the session in the state of an admin logged in at 08:00 with his shift open, as when the
  // screen is locked in the middle of work.
  void SetUp() override {
    LoginFixture::SetUp();
    // The operator who locked the screen.
    CurrentSession().userId = "1";
    CurrentSession().userName = CurrentSession().userUid = kAdmin;
    CurrentSession().iniName = "CONFIG001.ini";
    CurrentSession().loginTime = "2024-03-05 08:00:00";
    addShift(1, kAdmin, 0);
  }
};

// In lock mode the name comes from the session and cannot be edited, and focus starts at the
// password. A good password accepts the dialog but keeps the session's layout file, the 08:00
// login time and the stored last name, all of which a start-up login would overwrite.
TEST_F(LoginLockScreen, NameIsFixedAndTheStartUpStateIsLeftAlone) {
  setIni("LastUID", QStringLiteral("老王"));
  TForm_Login login(TForm_Login::LockMode);
  login.show();
  EXPECT_EQ(login.nameEdit()->text(), kAdmin);
  EXPECT_TRUE(login.nameEdit()->isReadOnly());
  EXPECT_EQ(login.focusWidget(), login.passwordEdit());

  logIn(login, kAdmin, "x");
  EXPECT_TRUE(prompts.sawText(QStringLiteral("密码错误！")));
  EXPECT_TRUE(login.isVisible());

  logIn(login, kAdmin, "");
  EXPECT_EQ(login.result(), QDialog::Accepted);
  EXPECT_FALSE(login.isVisible());
  EXPECT_EQ(CurrentSession().iniName, "CONFIG001.ini");
  EXPECT_EQ(CurrentSession().loginTime, "2024-03-05 08:00:00");
  EXPECT_EQ(module->ini().value("Config/LastUID").toString(), QStringLiteral("老王"));
  EXPECT_EQ(quitRequests, 0);
}

TEST_F(LoginLockScreen, ShiftHandedOverWhileLockedNeedsANewOne) {
  // This handed-over shift is newer than the open one from SetUp, so the rule asks for a float.
  // While the float is cancelled the screen stays; once it opens a shift, the dialog is accepted.
  addShift(1, kAdmin, 1);
  TForm_Login login(TForm_Login::LockMode);
  login.show();
  floatOpensShift = false;
  logIn(login, kAdmin, "");
  EXPECT_EQ(floatParents.size(), 1);
  EXPECT_TRUE(login.isVisible()) << "no shift, no way back in";

  floatOpensShift = true;
  logIn(login, kAdmin, "");
  EXPECT_EQ(login.result(), QDialog::Accepted);
  EXPECT_FALSE(login.isVisible());
}

// Leaving the lock screen, by closing it or by 退出, always asks one yes/no question. Only Yes calls
// the quit action, and in every case the screen stays visible and not accepted, so a No returns
// the operator to the lock.
TEST_F(LoginLockScreen, LeavingAsksAndOnlyYesEndsTheProgram) {
  const struct {
    const char *what;
    std::function<void(TForm_Login &)> leave;
    int answer;
  } cases[] = {
      {"closed, No", [](TForm_Login &w) { w.close(); }, TiShi_No},
      {"closed, Yes", [](TForm_Login &w) { w.close(); }, TiShi_Yes},
      {"退出, No", [](TForm_Login &w) { w.quitButton()->click(); }, TiShi_No},
      {"退出, Yes", [](TForm_Login &w) { w.quitButton()->click(); }, TiShi_Yes},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Reset per case because the count is compared per case.
    quitRequests = 0;
    ScriptedPrompts boxes;
    boxes.answer(c.answer);
    TForm_Login login(TForm_Login::LockMode);
    login.show();
    c.leave(login);

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("是否要退出系统？"));
    EXPECT_EQ(boxes.shown()[0].buttons, TiShi_ButtonsYesNo);
    EXPECT_EQ(boxes.shown()[0].icon, TiShi_IconQuestion);
    EXPECT_EQ(quitRequests, c.answer == TiShi_Yes ? 1 : 0);
    EXPECT_TRUE(login.isVisible()) << "the screen stays locked";
    EXPECT_NE(login.result(), QDialog::Accepted);
  }
}

// LockScreen runs the lock login modally, and the timer fires inside that loop while the login is
// the active modal widget. The callback finds the layer among the top-level windows, records that
// it was visible under a login in lock mode, then logs in. After LockScreen returns true, the
// layer is hidden, frameless, always on top and at opacity 180/255, about 0.71.
TEST_F(LoginLockScreen, LayerCoversTheScreenUntilTheOperatorIsBack) {
  QWidget opener;
  opener.show();
  QPointer<TForm_Ceng> layer;
  bool layerShownUnderLogin = false;
  QTimer::singleShot(0, &opener, [&] {
    auto *login = qobject_cast<TForm_Login *>(QApplication::activeModalWidget());
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *found = qobject_cast<TForm_Ceng *>(w))
        layer = found;
    layerShownUnderLogin = layer && layer->isVisible() && login && login->lockMode();
    if (login) {
      logIn(*login, kAdmin, "");
      if (login->isVisible())
        login->done(QDialog::Rejected); // never leave the modal loop running
    }
  });

  EXPECT_TRUE(LockScreen(&opener));
  EXPECT_TRUE(layerShownUnderLogin);
  ASSERT_TRUE(layer);
  EXPECT_FALSE(layer->isVisible());
  const Qt::WindowFlags flags = layer->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint) && flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_NEAR(layer->windowOpacity(), 180.0 / 255.0, 0.01);
  // Runs the pending deferred deletions, so the QPointer can show whether the layer deleted
  // itself.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(layer.isNull()) << "the layer frees itself when closed";
  EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
