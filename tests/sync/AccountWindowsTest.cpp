// The online account windows, offscreen, over a real database and the test
// server: what each window does itself (the order of the checks and where
// the focus goes, the masks, the heights, the window's result).
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "sync/OnlineAccount.h"
#include "sync/ReUploadRequest.h"
#include "sync/ShopAccount.h"
#include "sync/SyncData.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/WindowTestTools.h"
#include "tests/sync/PgAdmin.h"
#include "ui/sync/Form_DianNeiGongGao.h"
#include "ui/sync/Form_NetLogin.h"
#include "ui/sync/Form_NetTest.h"
#include "ui/sync/Form_ReSyncBeginDt.h"
#include "ui/sync/Form_TiJiaoShenQing.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace T = OnlineAccountTexts;

namespace {

// The character a password field shows for each typed one.
QChar MaskOf(QLineEdit *edit) {
  // The character comes from the field's style hint, which is what the field draws. A field not in
  // Password mode is reported by name, but its style's character is still returned.
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << edit->objectName().toStdString();
  return QChar(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
}

// Each test starts logged in, with the shop settings holding the test server's database name, user
// and password and online query on. Each ends with the account, the re-upload date and those
// settings cleared.
class AccountWindowsTest : public LoggedInWindowTest {
protected:
  // A fixed clock, so any date a window derives from now is known in advance.
  AccountWindowsTest() { now = QDateTime(QDate(2024, 5, 31), QTime(10, 30)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    const RemoteSettings server = TestServerSettings();
    pointAt(server.host);
    // With UseDuLiDB off, the windows use the public server set through NetDBIP; one test below
    // turns it on to see the shop's own.
    ChangeSettings([&](ShopSettings &s) {
      s.NetDBName = server.dbName;
      s.NetDBID = server.user;
      s.NetDBPwd = server.password;
      s.UseNetQuery = true;
      s.UseDuLiDB = false;
    });
  }

  void TearDown() override {
    {
      // These are cleared before the settings, so no test inherits a logged-in account or a
      // re-upload date from another.
      PublishShopAccount({});
      SetReUploadBeginDt({});
    }
    ChangeSettings([&](ShopSettings &s) {
      s.UseNetQuery = false;
      s.UseDuLiDB = false;
    });
    ChangeSettings([](ShopSettings &s) { s.NetDBIP = s.NetDBName = s.NetDBID = s.NetDBPwd = QString(); });
    LoggedInWindowTest::TearDown();
  }

  // The public server's address: the test server's socket folder, or another.
  void pointAt(const QString &folder) {
    // NetDBIP holds address and port joined by a comma. The test server's socket folder with its
    // port reaches it; a folder with no server gives a failing connection.
    ChangeSettings(
        [&](ShopSettings &s) { s.NetDBIP = folder + u',' + QString::number(TestServerSettings().port); });
  }

  void showActive(QWidget &window) {
    // The focus checks read QApplication::focusWidget, which follows the active window, so each
    // window is made active explicitly.
    window.show();
    QApplication::setActiveWindow(&window);
  }

  // Reads and changes rows on the test server directly, past the windows.
  PgAdmin admin;
};

TEST_F(AccountWindowsTest, TheApplicationChecksInOrderAndGoesOnce) {
  TForm_TiJiaoShenQing apply;
  showActive(apply);
  auto *name = Child(&apply, "LabeledEdit_Name");
  auto *pwd = Child(&apply, "LabeledEdit_Pwd");
  auto *pwd2 = Child(&apply, "LabeledEdit_Pwd2");
  auto *number = Child(&apply, "LabeledEdit_BianHao");
  auto *getNumber = Child<QPushButton>(&apply, "BitBtn_GetBianHao");
  auto *submit = Child<QPushButton>(&apply, "BitBtn_TiJiao");
  EXPECT_EQ(QApplication::focusWidget(), name);
  EXPECT_EQ(MaskOf(pwd), u'$');
  EXPECT_EQ(MaskOf(pwd2), u'$');
  EXPECT_TRUE(number->isReadOnly());
  EXPECT_EQ(number->toolTip(), T::BianHaoHint);

  // With every field empty, the name is checked first and focus goes back to it.
  submit->click();
  EXPECT_EQ(prompts.texts().last(), T::NoName);
  EXPECT_EQ(QApplication::focusWidget(), name);

  TypeOver(name, QStringLiteral("小铺"));
  submit->click();
  // Next the number: with none drawn, focus moves to the button that draws one.
  EXPECT_EQ(prompts.texts().last(), T::NoBianHao);
  EXPECT_EQ(QApplication::focusWidget(), getNumber);

  getNumber->click();
  // A drawn number is eight characters long.
  ASSERT_EQ(number->text().size(), 8);

  // " 12345678 " is ten characters but eight once trimmed, and is judged too short; the
  // nine-character password below passes.
  TypeOver(pwd, QStringLiteral(" 12345678 "));
  TypeOver(pwd2, QStringLiteral(" 12345678 "));
  submit->click();
  EXPECT_EQ(prompts.texts().last(), T::PwdTooShort);
  EXPECT_EQ(QApplication::focusWidget(), pwd);

  TypeOver(pwd, QStringLiteral("123456789"));
  // When the two passwords differ, both are cleared and focus returns to the first.
  TypeOver(pwd2, QStringLiteral("123456780"));
  submit->click();
  EXPECT_EQ(prompts.texts().last(), T::PwdsDiffer);
  EXPECT_TRUE(pwd->text().isEmpty());
  EXPECT_TRUE(pwd2->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), pwd);

  TypeOver(pwd, QStringLiteral("123456789"));
  TypeOver(pwd2, QStringLiteral("123456789"));
  submit->click();
  EXPECT_EQ(prompts.texts().last(), T::Applied);
  EXPECT_TRUE(apply.submitted());
  // On success, the whole number is selected, and the server's row for it holds flag 0.
  EXPECT_EQ(number->selectedText(), number->text());
  EXPECT_EQ(admin.value(QStringLiteral("SELECT flag::text FROM tsy.dianpulist WHERE bianhao = $1"),
                        {number->text()}),
            QStringLiteral("0"));

  // A second click only reports the earlier submission, and no prompt outside the expected ones
  // was counted.
  submit->click();
  EXPECT_EQ(prompts.texts().last(), T::Submitted);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(AccountWindowsTest, ANumberThatCannotBeDrawnOpensTheConnectionTest) {
  // The address names a folder with no server, so drawing a number fails.
  pointAt(home.path() + QStringLiteral("no-server-here"));
  TForm_TiJiaoShenQing apply;
  showActive(apply);
  bool testOpened = false;
  // Queued before the click, because the click runs the dialog's modal loop and returns only after
  // it closes; the action rejects the dialog from inside that loop.
  OnModal([&](QDialog &dialog) {
    testOpened = qobject_cast<TForm_NetTest *>(&dialog) != nullptr;
    dialog.reject();
  });
  Child<QPushButton>(&apply, "BitBtn_GetBianHao")->click();
  EXPECT_TRUE(testOpened);
  // CheckNetwork is the only prompt, and the number stays empty.
  EXPECT_EQ(prompts.texts(), QStringList{T::CheckNetwork});
  EXPECT_TRUE(Child(&apply, "LabeledEdit_BianHao")->text().isEmpty());
}

// The public server: only its address, 110 pixels. The shop's own: its
// panel from the settings, 213 pixels.
TEST_F(AccountWindowsTest, TheConnectionTestShowsThePanelOfTheOwnServerOnly) {
  {
    TForm_NetTest test;
    showActive(test);
    EXPECT_FALSE(test.panelInfo()->isVisible());
    EXPECT_EQ(test.height(), TForm_NetTest::kHeightWithoutPanel);
    // The address field starts from NetDBIP as SetUp left it.
    EXPECT_EQ(test.addressEdit()->text(), CurrentSettings()->NetDBIP);

    // A failure keeps the window open; the address that works closes it with OK.
    const QString working = CurrentSettings()->NetDBIP;
    // A failing address keeps the window open; the working one accepts it with ConnectionSaved.
    TypeOver(test.addressEdit(), home.path() + QStringLiteral("no-server-here"));
    test.testButton()->click();
    EXPECT_EQ(prompts.texts().last(), T::ServerFailed);
    EXPECT_TRUE(test.isVisible());
    TypeOver(test.addressEdit(), working);
    test.testButton()->click();
    EXPECT_EQ(prompts.texts().last(), T::ConnectionSaved);
    EXPECT_EQ(test.result(), QDialog::Accepted);
  }
  // With UseDuLiDB on, the window reads the shop's own server from these Config rows and shows the
  // panel.
  ChangeSettings([&](ShopSettings &s) { s.UseDuLiDB = true; });
  SetConfigStr(db(), QStringLiteral("LabeledEdit_DBName"), QStringLiteral("shopdb"));
  SetConfigStr(db(), QStringLiteral("LabeledEdit_DBID"), QStringLiteral("shopuser"));
  // The password is stored in the form protectSecret returns. The window shows it as typed, masked
  // with '*' rather than the '$' of the account windows.
  SetConfigStr(db(), QStringLiteral("LabeledEdit_DBPwd"), module->protectSecret(QStringLiteral("shop-pw")));
  SetConfigStr(db(), QStringLiteral("IP"), QStringLiteral("192.168.1.5,5433"));
  TForm_NetTest test;
  showActive(test);
  EXPECT_TRUE(test.panelInfo()->isVisible());
  EXPECT_EQ(test.height(), TForm_NetTest::kHeightWithPanel);
  EXPECT_EQ(Child(&test, "LabeledEdit_DBName")->text(), QStringLiteral("shopdb"));
  EXPECT_EQ(Child(&test, "LabeledEdit_DBID")->text(), QStringLiteral("shopuser"));
  EXPECT_EQ(Child(&test, "LabeledEdit_DBPwd")->text(), QStringLiteral("shop-pw"));
  EXPECT_EQ(MaskOf(Child(&test, "LabeledEdit_DBPwd")), u'*');
  EXPECT_EQ(test.addressEdit()->text(), QStringLiteral("192.168.1.5,5433"));
}

TEST_F(AccountWindowsTest, TheLogInOffersTheKeptNumberAndEndsByTheAccountsState) {
  // The kept number the log-in window offers; each case also checks that focus starts on the
  // password and that the save-number box is checked.
  SetConfigStr(db(), QStringLiteral("DianPuID"), QStringLiteral("0A1B2C3D"));
  struct Case {
    const char *what;
    int flag;
    QString typed;
    int result; // -1: the window stays
    QString said;
  } cases[] = {
      {"open", 1, QStringLiteral("login-pw"), QDialog::Accepted, {}},
      {"not open", 0, QStringLiteral("login-pw"), QDialog::Rejected, T::NotOpenYet},
      {"a wrong password", 1, QStringLiteral("login-PW"), -1, T::WrongLogin},
  };
  for (const Case &c : cases) {
    TForm_NetLogin login;
    showActive(login);
    auto *number = Child(&login, "LabeledEdit_BianHao");
    auto *pwd = Child(&login, "LabeledEdit_Pwd");
    // The expected number is read from Config each round, so the check follows whatever number the
    // previous round left kept.
    EXPECT_EQ(number->text(), GetConfigStr(db(), QStringLiteral("DianPuID"), QString())) << c.what;
    EXPECT_EQ(QApplication::focusWidget(), pwd) << c.what;
    EXPECT_EQ(MaskOf(pwd), u'$');
    EXPECT_TRUE(Child<QCheckBox>(&login, "CheckBox_SaveBianHao")->isChecked());

    // A fresh shop each round with password login-pw and the case's flag. The wrong-password case
    // differs only in letter case.
    const QString shop = admin.newShop(QStringLiteral("login-pw"), c.flag);
    TypeOver(number, shop);
    TypeOver(pwd, c.typed);
    // Only the prompts this click adds are compared; an empty said means the click adds none.
    const qsizetype before = prompts.texts().size();
    Child<QPushButton>(&login, "BitBtn_TiJiao")->click();
    EXPECT_EQ(prompts.texts().mid(before), c.said.isEmpty() ? QStringList() : QStringList{c.said}) << c.what;
    if (c.result == -1) {
      EXPECT_TRUE(login.isVisible()) << c.what;
      // A wrong password leaves the window open with the typed password selected for retyping.
      EXPECT_EQ(pwd->selectedText(), c.typed) << c.what;
    } else {
      EXPECT_FALSE(login.isVisible()) << c.what;
      EXPECT_EQ(login.result(), c.result) << c.what;
    }
  }
  TForm_NetLogin login;
  showActive(login);
  Child(&login, "LabeledEdit_Pwd")->setText(QStringLiteral("x"));
  // Reset empties both the number and the password.
  Child<QPushButton>(&login, "BitBtn_Reset")->click();
  EXPECT_TRUE(Child(&login, "LabeledEdit_BianHao")->text().isEmpty());
  EXPECT_TRUE(Child(&login, "LabeledEdit_Pwd")->text().isEmpty());
}

TEST_F(AccountWindowsTest, TheNoticeWindowShowsTheAccountsNoticeUnderItsNumber) {
  {
    // Without online query, the notice window shows ApplyFirst under the plain title.
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    TForm_DianNeiGongGao notice;
    showActive(notice);
    EXPECT_EQ(Child<QPlainTextEdit>(&notice, "Memo_GongGao")->toPlainText(), T::ApplyFirst);
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("店内公告"));
  }
  ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = true; });
  const QString shop = admin.newShop(QStringLiteral("notice-pw"), 1);
  admin.exec(QStringLiteral("UPDATE tsy.dianpulist SET gonggao = '国庆照常营业' WHERE bianhao = $1"), {shop});
  // Once the account is published, the window loads that shop's notice, and the title ends with
  // its number.
  PublishShopAccount({shop, QStringLiteral("notice-pw")});
  TForm_DianNeiGongGao notice;
  showActive(notice);
  auto *memo = Child<QPlainTextEdit>(&notice, "Memo_GongGao");
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("国庆照常营业"));
  EXPECT_EQ(notice.windowTitle(), T::NoticeTitle + shop);
  Child<QPushButton>(&notice, "BitBtn_Reset")->click();
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  memo->setPlainText(QStringLiteral("十一放假"));
  // The update leaves the window open. NoticeUpdated is the only prompt in the whole test, so the
  // earlier window showed none.
  Child<QPushButton>(&notice, "BitBtn_GengXin")->click();
  EXPECT_EQ(prompts.texts().last(), T::NoticeUpdated);
  EXPECT_TRUE(notice.isVisible());
  EXPECT_EQ(prompts.texts(), QStringList{T::NoticeUpdated});
}

TEST_F(AccountWindowsTest, TheUploadAgainDateIsPickedFromThreeMonthsBack) {
  {
    TForm_ReSyncBeginDt date;
    showActive(date);
    // Three months back from the fixed clock's 31st lands in February, which has no 31st, so the
    // date moves to February's last day.
    EXPECT_EQ(date.picker()->date(), QDate(2024, 2, 29));
    QTest::keyClick(&date, Qt::Key_Escape);
    EXPECT_EQ(date.result(), QDialog::Rejected);
    // Escape rejects the dialog and leaves no re-upload date.
    EXPECT_FALSE(CurrentReUploadRequest().beginDt.isValid());
  }
  TForm_ReSyncBeginDt date;
  showActive(date);
  date.picker()->setDate(QDate(2024, 1, 7));
  Child<QPushButton>(&date, "BitBtn_OK")->click();
  EXPECT_EQ(date.result(), QDialog::Accepted);
  // The picked day is stored at midnight.
  EXPECT_EQ(CurrentReUploadRequest().beginDt, QDateTime(QDate(2024, 1, 7), QTime(0, 0)));
}

} // namespace
