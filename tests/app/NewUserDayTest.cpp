// A new operator's first day, through the windows as the shop meets them:
// the administrator adds 小李 in the user manager with a few rights, 小李
// logs in with the empty password and finds only his commands, changes his
// password and logs in again with it; later the administrator changes the
// money precision and the receipt in the settings window while the till and
// a list window are open, and both follow without a restart.
#include "app/Form_Main.h"
#include "app/NavigationBar.h"
#include "common/Gbk.h"
#include "common/Login.h"
#include "common/PasswordHash.h"
#include "common/Restart.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "devices/DeviceBytes.h"
#include "devices/ReceiptLines.h"
#include "devices/XiaoPiaoSetup.h"
#include "tests/support/TestShop.h"
#include "tests/support/WindowTestTools.h"
#include "tests/system/ConfigFixture.h"
#include "ui/common/Form_Login.h"
#include "ui/common/GridView.h"
#include "ui/goods/Form_WuPinPanDian.h"
#include "ui/settlement/Form_BeiYongJin.h"
#include "ui/system/Form_ChangePwd.h"
#include "ui/system/Form_Config.h"
#include "ui/system/Form_UserManager.h"
#include "ui/till/Form_JieZhang.h"
#include "ui/till/Form_Pos.h"
#include "ui/till/PosSellGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kXiaoLi = QStringLiteral("小李");

class NewUserDay : public ConfigFixture {
protected:
  NewUserDay() { now = QDateTime(QDate(2024, 5, 10), QTime(9, 0)); }

  void SetUp() override {
    ConfigFixture::SetUp();
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    // The program's own login road: a new shift starts in the float dialog.
    SetFloatDialogOpener([](QWidget *parent) { return TForm_BeiYongJin::Execute(parent); });
    SetRestartActionForTesting([this] { ++restarts; });
    openMainWindow();
  }

  void TearDown() override {
    delete till.data();
    window.reset();
    SetRestartActionForTesting(nullptr);
    SetFloatDialogOpener(nullptr);
    ChangeSettings([&](ShopSettings &s) {
      s.PrintOnSell = false;
      s.XiaoPiaoPrinterName.clear();
      s.PiaoTitle.clear();
      s.PiaoWei.clear();
    });
    ConfigFixture::TearDown();
  }

  void openMainWindow() {
    window = std::make_unique<TForm_Main>();
    window->show();
  }

  // "重新登录" starts the program again; the new one shows the start-up
  // login over the same shop. Returns the login's tag once the name and
  // password are typed and "登陆" is pressed (1: in, 0: still at the login).
  int reLogin(TForm_Login &login, const QString &name, const QString &password) {
    if (window) {
      const int before = restarts;
      window->command("N_ReLogin")->trigger();
      EXPECT_EQ(restarts, before + 1);
      window.reset();
    }
    login.show();
    TypeOver(login.nameEdit(), name);
    TypeOver(login.passwordEdit(), password);
    login.loginButton()->click();
    return login.tag();
  }

  // Visible and usable, or hidden and disabled: nothing in between.
  static bool offered(QAction *command) {
    EXPECT_EQ(command->isVisible(), command->isEnabled()) << command->objectName().toStdString();
    return command->isVisible() && command->isEnabled();
  }

  QString lastPrompt() const { return prompts.texts().value(prompts.texts().size() - 1); }

  static QString cellText(DataGrid *grid, int row, const char *field) {
    return grid->model().index(row, grid->columnOfField(QString::fromLatin1(field))).data().toString();
  }

  template <class View> View *openView(const char *command) {
    window->command(command)->trigger();
    for (QMdiSubWindow *sub : window->mdiArea()->subWindowList())
      if (auto *view = qobject_cast<View *>(sub->widget()))
        return view;
    return nullptr;
  }

  // The lines of the receipts on the parallel-port device, kicks dropped.
  QStringList receiptLines() const {
    QFile file(receiptDevice);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    QStringList lines;
    for (const QByteArray &line : file.readAll().replace(DrawerKickBytes(), "").split('\n'))
      lines << FromGbk(line.endsWith('\r') ? line.chopped(1) : line);
    return lines;
  }

  std::unique_ptr<TForm_Main> window;
  QPointer<TForm_Pos> till;
  QString receiptDevice;
  int restarts = 0;
};

TEST_F(NewUserDay, AnOperatorIsAddedLogsInToHisRightsAndSetsHisPassword) {
  // 1. The administrator adds 小李 in "用户管理": the till's discount and the
  //    return records, and the cash drawer, whose group also holds the
  //    settings and the user manager.
  OnModal([this](QDialog &modal) {
    auto *manager = qobject_cast<TForm_UserManager *>(&modal);
    if (!manager) {
      modal.reject();
      return;
    }
    Child<QToolButton>(manager, "ToolButton_Add")->click();
    TypeOver(Child(manager, "LabeledEdit_UID"), kXiaoLi);
    manager->pages()->setCurrentIndex(1);
    QTreeWidget *tree = manager->rightsTree();
    for (const char *right : {"打折", "退货记录", "打开钱箱"}) {
      const auto found = tree->findItems(QString::fromUtf8(right), Qt::MatchExactly | Qt::MatchRecursive);
      EXPECT_EQ(found.size(), 1) << right;
      for (QTreeWidgetItem *node : found)
        node->setCheckState(0, Qt::Checked);
    }
    EXPECT_EQ(tree->findItems(QStringLiteral("系统管理"), Qt::MatchExactly).first()->checkState(0),
              Qt::PartiallyChecked);
    Child<QToolButton>(manager, "ToolButton_Save")->click();
    EXPECT_EQ(lastPrompt(), kUserAdded);
    EXPECT_EQ(manager->userList()->findItems(kXiaoLi, Qt::MatchExactly).size(), 1);
    manager->reject();
  });
  window->command("N_UserManager")->trigger();
  Query stored(db(), "Select ID, QuanXian From Users Where UID = :UID");
  stored.bind(":UID", kXiaoLi);
  ASSERT_TRUE(stored.next());
  const QString xiaoLiId = stored.value("ID").toString();
  EXPECT_EQ(stored.value("QuanXian").toString(), "_1_42_53_69_7_")
      << "a partly ticked group grants itself only";
  stored.reset();

  // 2. He logs in with the empty password; his first login opens a shift
  //    with a float.
  OnModal([](QDialog &modal) {
    if (auto *float_ = qobject_cast<TForm_BeiYongJin *>(&modal)) {
      TypeOver(float_->yiLiuJinEEdit(), "200");
      float_->okButton()->click();
    }
    if (modal.isVisible())
      modal.reject();
  });
  {
    TForm_Login login;
    ASSERT_EQ(reLogin(login, kXiaoLi, ""), 1);
  }
  EXPECT_EQ(CurrentSession().userId, xiaoLiId);
  EXPECT_EQ(CurrentSession().userName, kXiaoLi);
  openMainWindow();
  EXPECT_EQ(window->statusText(1), QStringLiteral("当前用户：小李"));
  const struct {
    const char *command;
    bool offered;
  } commands[] = {
      {"N_UserManager", false},  {"N_Config", false},     {"N_CRDB", false},
      {"N_JieSuanQuery", false}, {"N_TuiHuoQuery", true}, {"N_OpenQianXiang", true},
      {"ToolButton_Pos", true},  {"N_ChangePwd", true},   {"N_ReLogin", true},
  };
  for (const auto &c : commands)
    EXPECT_EQ(offered(window->command(QString::fromLatin1(c.command))), c.offered) << c.command;
  EXPECT_TRUE(window->navigationBar()->item(TForm_Main::RzGroup_Common, 14)->isHidden()) << "系统设置";

  // 3. He sets his own password in "修改密码"; the login's first-use hint
  //    has served its purpose.
  ASSERT_FALSE(HasLoggedInBefore(*module));
  OnModal([](QDialog &modal) {
    if (auto *change = qobject_cast<TForm_ChangePwd *>(&modal)) {
      TypeOver(change->oldPwdEdit(), "");
      TypeOver(change->newPwd1Edit(), "xl0510");
      TypeOver(change->newPwd2Edit(), "xl0510");
      change->okButton()->click();
    }
    if (modal.isVisible())
      modal.reject();
  });
  window->command("N_ChangePwd")->trigger();
  EXPECT_EQ(lastPrompt(), kPasswordChanged);
  EXPECT_TRUE(HasLoggedInBefore(*module));

  //    Logged in again: the empty password is refused, the new one lets him
  //    back into his open shift.
  TForm_Login login;
  EXPECT_EQ(reLogin(login, kXiaoLi, ""), 0);
  EXPECT_TRUE(login.hintLabel()->isHidden());
  EXPECT_EQ(lastPrompt(), QStringLiteral("密码错误！"));
  EXPECT_EQ(reLogin(login, kXiaoLi, "xl0510"), 1);
  EXPECT_EQ(CurrentSession().userId, xiaoLiId);
  EXPECT_TRUE(VerifyPassword("xl0510", CurrentSession().pwdHash));
  Query shifts(db(), "Select Count(*) From JiaoBan Where UserID = :ID And State = 0");
  shifts.bind(":ID", xiaoLiId.toLongLong());
  ASSERT_TRUE(shifts.next());
  EXPECT_EQ(shifts.value(0).toInt(), 1) << "the second login goes on in the same shift";
  EXPECT_EQ(prompts.unexpected(), 0) << prompts.texts().join(" | ").toStdString();
}

TEST_F(NewUserDay, MoneyPrecisionAndReceiptSettingsReachTheOpenTillAndLists) {
  TestShop shop(db());
  const ShopOwner zhang = shop.addOwner(QStringLiteral("张三"), "K1");
  shop.addGoods({.num = "LS0001",
                 .name = QStringLiteral("银手镯"),
                 .owner = zhang,
                 .danJia = 7.25,
                 .stock = 5,
                 .geZi = "A01",
                 .chengBenJia = 1.25});
  shop.openShift();
  receiptDevice = home.file("lp0");
  QFile(receiptDevice).open(QIODevice::WriteOnly);
  module->ini().setValue(kXiaoPiaoLPTDeviceKey, receiptDevice);

  // The inventory statistics and the till are open before the change.
  auto *statistics = openView<TForm_WuPinPanDian>("N_TongJi");
  ASSERT_TRUE(statistics);
  statistics->TreeView_LeiBie->setCurrentItem(statistics->TreeView_LeiBie->topLevelItem(0));
  DataGrid *goods = statistics->DBGridEh_WuPin;
  ASSERT_EQ(goods->rowCount(), 1);
  EXPECT_EQ(cellText(goods, 0, "DanJia"), QStringLiteral("￥7.3"));
  window->command("ToolButton_Pos")->trigger();
  till = TForm_Pos::Instance();
  ASSERT_TRUE(till);

  // The administrator asks for cents, a receipt at each sale on the
  // parallel-port printer, with the shop's name and a footer.
  OnModal([](QDialog &modal) {
    if (auto *config = qobject_cast<TForm_Config *>(&modal)) {
      config->ComboBox_JingDu->setCurrentText(QStringLiteral("精确到分"));
      config->CheckBox_PrintOnSell->setChecked(true);
      config->ComboBox_XiaoPiaoPrinterName->setCurrentText(kBingKouXiaoPiaoPrinter);
      TypeOver(config->LabeledEdit_PiaoTitle, QStringLiteral("小格子"));
      config->LabeledEdit_PiaoWei->setPlainText(QStringLiteral("谢谢惠顾"));
      config->BitBtn_Save->click();
    }
    if (modal.isVisible())
      modal.reject();
  });
  window->command("N_Config")->trigger();
  EXPECT_EQ(CurrentSettings()->MoneyFormat, "0.##");
  EXPECT_EQ(CurrentSettings()->MoneyDisplayFormat, QStringLiteral("￥0.##"));

  // The open list shows the same row in cents, its sum too.
  EXPECT_EQ(cellText(goods, 0, "DanJia"), QStringLiteral("￥7.25"));
  EXPECT_EQ(goods->footerText(goods->columnOfField("KuCunChengBen")), QStringLiteral("￥6.25"));

  // The open till sells in cents and prints the receipt 32 columns wide.
  QApplication::setActiveWindow(till);
  QTest::keyClicks(till->scanBox(), "LS0001");
  QTest::keyClick(till->scanBox(), Qt::Key_Return);
  EXPECT_EQ(cellText(till->sellGrid(), 0, "JinE"), QStringLiteral("￥7.25"));
  EXPECT_EQ(till->total(), "7.25");
  QString due;
  OnModal([&due](QDialog &dialog) {
    auto &checkout = dynamic_cast<TForm_JieZhang &>(dialog);
    due = checkout.paidEdit()->text();
    QTest::keyClick(checkout.paidEdit(), Qt::Key_Return);
  });
  QTest::keyClick(till->scanBox(), Qt::Key_Return);
  EXPECT_EQ(due, "7.25");

  const QStringList receipt = receiptLines();
  ASSERT_GT(receipt.size(), 10) << receipt.join('\n').toStdString();
  EXPECT_EQ(receipt.first(), QStringLiteral("小格子购物小票"));
  EXPECT_TRUE(receipt.contains(QStringLiteral("银手镯         A01    1     7.25")));
  EXPECT_TRUE(receipt.contains(QStringLiteral("应收：                    ￥7.25")));
  EXPECT_TRUE(receipt.contains(QStringLiteral("谢谢惠顾")));
  for (const QString &line : receipt)
    EXPECT_LE(GbkWidth(line), kXiaoPiaoWidth) << line.toStdString();
  EXPECT_EQ(receipt.count(XiaoPiaoRule('=')), 2) << "under the head and over the footer";
  EXPECT_EQ(prompts.unexpected(), 0) << prompts.texts().join(" | ").toStdString();
}

} // namespace
