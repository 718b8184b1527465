// The lease dialogs and the owner editor, driven by clicks and keys on a
// real database with scripted answers, as a new operator would use them.
#include "common/Gbk.h"
#include "common/WindowMessages.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/ShopSettings.h"
#include "devices/XiaoPiaoSetup.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/DataChangedCounter.h"
#include "tests/support/FakeCamera.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/Camera.h"
#include "ui/cubbies/Form_ChangeBox.h"
#include "ui/cubbies/Form_ChangeZuQi.h"
#include "ui/cubbies/Form_KeHuEdit.h"
#include "ui/cubbies/Form_TuiGeZi.h"
#include "ui/cubbies/Form_WuPinChangeBox.h"
#include "ui/cubbies/Form_XuZu.h"
#include "ui/cubbies/Form_ZuGeZi.h"
#include "ui/cubbies/GeZiDetailsBox.h"
#include "ui/cubbies/LeasePaymentFields.h"
#include "ui/cubbies/LeaseTermFields.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A fixed clock for every test here. The rent dialog starts its terms from it, so a one-month
// lease begun at 2010-01-15 10:30 ends on 2010-02-14 at 10:30, and the photo names carry this
// time.
const QDateTime kNow(QDate(2010, 1, 15), QTime(10, 30, 0));

class LeaseWindows : public LoggedInWindowTest {
protected:
  // The clock and the operator are set here, before SetUp runs, so the logged-in base test can use
  // them when it builds its session.
  LeaseWindows() {
    now = kNow;
    operatorName = QStringLiteral("收银员");
  }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // This points the lease code's globals at the same fixed clock. TearDown resets them, so one
    // test's clock cannot leak into the next.
    SetLeaseTestGlobals(kNow);
    // With the fee per day at zero, each row's amount is its rent alone, so totals such as 375
    // depend only on rent and discount. Printing is off so renting does not try to reach a receipt
    // printer.
    ChangeSettings([&](ShopSettings &s) {
      s.GuanLiFeiPerDay = "0";
      s.PrintOnZuGeZi = false;
    });
    // The shop is built on the test database and a shift is opened, so rent, renewal, move and
    // refund bookings have a shift to land in. It is reset in TearDown before the base test tears
    // down the database.
    shop = std::make_unique<LeaseShop>(db());
    shop->openShift();
    // Monthly rents of 100, 40 and 130 are what every figure below is computed from. A1 sits on
    // shelf A, and B2 and C3 share shelf B.
    a1 = shop->addCubby("A1", shop->shelfA, 100);
    b2 = shop->addCubby("B2", shop->shelfB, 40);
    c3 = shop->addCubby("C3", shop->shelfB, 130);
    // The counter stands in for the main window. The dialogs post their change notifications to
    // it, and the tests count them after flushing the posted events.
    SetMessageMainWindow(&mainWindow);
  }

  void TearDown() override {
    // Undoing is done in the reverse order of SetUp. The capture source is cleared first, so a
    // fake camera installed by a test does not outlive it.
    SetCaptureSource(nullptr);
    WithdrawMessageMainWindow(&mainWindow);
    ResetLeaseTestGlobals();
    shop.reset();
    LoggedInWindowTest::TearDown();
  }

  // The window is also made the active window, so that typed keys, focus checks and Escape reach
  // it as they would for an operator.
  static void show(QWidget *window) {
    window->show();
    QApplication::setActiveWindow(window);
  }

  // The search is exact and recursive, so it finds cubbies nested under shelf and root nodes. It
  // returns null when the caption is absent, which the tests use to check that a cubby has left
  // the tree.
  static QTreeWidgetItem *node(QTreeWidget *tree, const QString &caption) {
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  static void pick(QTreeWidget *tree, const QString &caption) {
    QTreeWidgetItem *item = node(tree, caption);
    // An assertion inside a void helper only stops the helper, not the calling test. If the
    // caption is missing, setCurrentItem is simply never reached.
    ASSERT_TRUE(item) << caption.toStdString();
    tree->setCurrentItem(item);
  }

  // Rents the cubby's row in an open rent dialog: months and discount typed.
  static void addRow(TForm_ZuGeZi &rent, const QString &num, const QString &months, const QString &zheKou) {
    // Order matters here. The tree selection decides which cubby the row is for, and the term
    // fields are typed before the add button reads them.
    pick(rent.tree(), num);
    TypeOver(rent.term()->LabeledEdit_Month, months);
    TypeOver(rent.term()->LabeledEdit_ZheKou, zheKou);
    rent.addButton()->click();
  }

  // The shop as the operator must find it after each step.
  void expectShop(const GeZhu &owner, const QString &states, double debt, const QStringList &bookings) {
    // States are listed in a fixed order, A1, B2, C3, so one string compares all three cubbies.
    // For example, "A1=1 B2=1 C3=0" means the first two are rented.
    QStringList seen;
    for (const char *num : {"A1", "B2", "C3"})
      seen << QString(num) + "=" + QString::number(shop->geZiState(num));
    EXPECT_EQ(seen.join(' '), states);
    EXPECT_DOUBLE_EQ(shop->debtOf(owner), debt);
    EXPECT_EQ(shop->bookings(), bookings);
  }

  qint64 leaseOf(const QString &num) {
    // Only the open lease (State = 0) of the cubby is returned, so an ended lease on the same
    // cubby does not shadow the live one.
    return shop->value("Select ID from ZuLin where State = 0 and GeZi = :V", num).toLongLong();
  }

  std::unique_ptr<LeaseShop> shop;
  DataChangedCounter mainWindow;
  qint64 a1 = 0, b2 = 0, c3 = 0;
};

// ------------------------------------------------------------ a new operator's day

TEST_F(LeaseWindows, AddRentRenewMoveAndEndAsANewOperatorWould) {
  // 1. A new owner, and straight on to renting two cubbies, underpaid.
  TForm_KeHuEdit editor;
  show(&editor);
  EXPECT_TRUE(editor.addMode());
  // Add mode fills in a fresh eight-character key. It is kept here to check later that the stored
  // owner got this key and that the next owner gets a different one.
  const QString key = editor.pwdEdit()->text();
  EXPECT_EQ(key.size(), 8);
  TypeOver(editor.nameEdit(), "张三");
  TypeOver(editor.phoneEdit(), "13800000000");
  // Scripted answers are consumed in the order the prompts appear. The first Yes starts renting
  // after the save, and the second accepts recording the shortfall as debt.
  prompts.answer(TiShi_Yes); // start renting
  prompts.answer(TiShi_Yes); // the payment is short: record the debt
  QString rentCaption;
  // The handler runs for each modal opened while the editor's OK is handled. Only the rent dialog
  // is driven. Any modal still visible is rejected, so its exec returns and the click completes.
  OnModal([&](QDialog &modal) {
    auto *rent = qobject_cast<TForm_ZuGeZi *>(&modal);
    if (rent) {
      rentCaption = rent->windowTitle();
      addRow(*rent, "A1", "3", "8.5");
      addRow(*rent, "B2", "3", "10");
      // The total is A1 at 100 × 3 × 8.5 / 10 = 255 plus B2 at 40 × 3 × 10 / 10 = 120, giving 375.
      EXPECT_EQ(rent->payment()->LabeledEdit_ZongJinE->text(), "375");
      TypeOver(rent->payment()->LabeledEdit_FuKuan, "300");
      // The change is paid minus total, 300 − 375 = −75. The negative value is what triggers the
      // short-payment prompt.
      EXPECT_EQ(rent->payment()->LabeledEdit_ZhaoLing->text(), "-75");
      rent->rentButton()->click();
      EXPECT_EQ(rent->result(), QDialog::Accepted);
    }
    if (modal.isVisible())
      modal.reject();
  });
  editor.okButton()->click();
  EXPECT_EQ(rentCaption, "选择格子 【租格人：张三】");
  EXPECT_EQ(prompts.texts(),
            (QStringList{"格主信息添加成功，是否开始租赁格子？",
                         "付款金额小于租赁总金额，这将记录到该格主名下。是否继续？", "租赁成功！"}));
  EXPECT_EQ(prompts.unexpected(), 0);
  // After a successful add, the editor clears itself for the next entry instead of closing.
  EXPECT_TRUE(editor.isVisible()) << "add mode stays open for the next owner";
  EXPECT_EQ(editor.nameEdit()->text(), "");
  EXPECT_NE(editor.pwdEdit()->text(), key) << "a fresh key for the next owner";
  editor.close();

  const GeZhu owner{shop->value("Select ID from KeHu").toLongLong(), "张三", key};
  // The owner's debt is the 75 left unpaid. The booking records only the 300 actually received,
  // with the owner and both cubbies named.
  expectShop(owner, "A1=1 B2=1 C3=0", 75, {"格子租金 收入 300 张三,A1,B2"});
  // Three months from 2010-01-15 10:30 ends the day before the 15th, three months on, keeping the
  // time of renting.
  EXPECT_EQ(shop->value("Select EndDt from ZuLin where GeZi = 'A1'").toString(), "2010-04-14 10:30:00");

  // 2. Renewing A1 by a month, paid in full.
  TForm_XuZu renew(owner, "A1");
  show(&renew);
  EXPECT_EQ(renew.windowTitle(), "续租 [续租人：张三]");
  // Picker 2 holds the current end and picker 3 the proposed end. A month past April 14 is May 14,
  // and the rent defaults to one month of A1, 100.
  EXPECT_EQ(renew.term()->DateTimePicker2->dateTime(), QDateTime(QDate(2010, 4, 14), QTime(10, 30)));
  EXPECT_EQ(renew.term()->DateTimePicker3->date(), QDate(2010, 5, 14));
  EXPECT_EQ(renew.term()->LabeledEdit_JinE->text(), "100");
  renew.addButton()->click();
  TypeOver(renew.payment()->LabeledEdit_FuKuan, "100");
  renew.rentButton()->click();
  EXPECT_EQ(prompts.texts().last(), "续租成功！");
  EXPECT_EQ(renew.result(), QDialog::Accepted);
  expectShop(owner, "A1=1 B2=1 C3=0", 75, {"格子租金 收入 300 张三,A1,B2", "格子租金 收入 100 张三,A1"});
  // A renewal stores the new end as a date at midnight, unlike a new lease, which keeps the time
  // of day. The months held grow from 3 to 4.
  EXPECT_EQ(shop->value("Select EndDt from ZuLin where GeZi = 'A1'").toString(), "2010-05-14 00:00:00");
  EXPECT_EQ(shop->value("Select ShiJian from ZuLin where GeZi = 'A1'").toInt(), 4);

  // 3. Moving B2 into the dearer C3: the difference is suggested and booked.
  TForm_ChangeBox move("B2");
  show(&move);
  pick(move.tree(), "C3");
  // The suggested extra rent is C3's 130 minus B2's 40, which is 90.
  EXPECT_EQ(move.addZuJinEdit()->text(), "90");
  prompts.answer(TiShi_Yes);
  move.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "B2->C3 换格子完成！");
  EXPECT_EQ(move.result(), QDialog::Accepted);
  expectShop(owner, "A1=1 B2=0 C3=1", 75,
             {"格子租金 收入 300 张三,A1,B2", "格子租金 收入 100 张三,A1", "换格子 收入 90 B2->C3"});

  // 4. Ending C3 early with a refund.
  TForm_TuiGeZi end(leaseOf("C3"), "C3");
  show(&end);
  // The end dialog shows the lease as a list of rows, with values in column 1. The rent shown,
  // 210, is B2's original 120 plus the 90 paid on the move.
  EXPECT_EQ(end.leaseList()->topLevelItemCount(), 9);
  EXPECT_EQ(end.leaseList()->topLevelItem(1)->text(1), "C3");
  EXPECT_EQ(end.leaseList()->topLevelItem(3)->text(1), "210");
  TypeOver(end.refundEdit(), "50");
  end.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "C3 退格完成！");
  expectShop(owner, "A1=1 B2=0 C3=0", 75,
             {"格子租金 收入 300 张三,A1,B2", "格子租金 收入 100 张三,A1", "换格子 收入 90 B2->C3",
              "退格子 支出 50 C3"});
  // The lease's stored rent after the refund is 210 − 50 = 160.
  EXPECT_EQ(shop->value("Select ZuJin from ZuLin where GeZi = 'C3'").toDouble(), 160);
  // The shift totals sum bookings by kind: the rents 300 + 100 = 400, the move 90, and the refund
  // as −50.
  EXPECT_EQ(shop->shiftItems(), (QStringList{"格子租金 400", "换格子 90", "退格子 -50"}));
  EXPECT_EQ(prompts.unexpected(), 0);
  // Each step told the open lists and the status bar's rental figures.
  QCoreApplication::sendPostedEvents(&mainWindow);
  // There are four notifications, one per step: rent, renew, move and end. They are counted only
  // after the posted events are delivered.
  EXPECT_EQ(mainWindow.cubbiesChanged, 4);
}

// ------------------------------------------------------------ renting

TEST_F(LeaseWindows, ThePreselectedCubbyGetsItsTermAndFee) {
  // A fee of 1 per day makes the fee equal to the covered day count, so "31" is the 31 days from
  // Jan 15 to Feb 14 inclusive.
  ChangeSettings([&](ShopSettings &s) { s.GuanLiFeiPerDay = "1"; });
  const GeZhu owner = shop->addOwner("李四", "11111111");
  TForm_ZuGeZi rent(owner, "A1");
  show(&rent);
  EXPECT_EQ(rent.tree()->currentItem()->text(0), "A1");
  EXPECT_EQ(rent.details()->num(), "A1");
  // When the dialog opens on a preselected cubby, the term is already computed: one month from
  // kNow, keeping 10:30.
  EXPECT_EQ(rent.term()->DateTimePicker2->dateTime(), QDateTime(QDate(2010, 2, 14), QTime(10, 30)));
  EXPECT_EQ(rent.term()->LabeledEdit_JinE->text(), "100");
  EXPECT_EQ(rent.term()->LabeledEdit_GuanLiFei->text(), "31");
  EXPECT_EQ(rent.term()->Label_GuanLiFeiUnit->text(), "元[1元/天 可自行设置]");

  TypeOver(rent.term()->LabeledEdit_YouHui, "10"); // bonus days: end and fee, not the rent
  // Ten bonus days move Feb 14 to Feb 24, and the fee to 41 days. The rent stays 100.
  EXPECT_EQ(rent.term()->DateTimePicker2->date(), QDate(2010, 2, 24));
  EXPECT_EQ(rent.term()->LabeledEdit_GuanLiFei->text(), "41");
  // A later start moves the end and the fee with it.
  rent.term()->DateTimePicker1->setDateTime(QDateTime(QDate(2010, 1, 31), QTime(10, 30)));
  // From Jan 31, one month gives Feb 27, and ten bonus days give Mar 9. The days covered are 1 in
  // January, 28 in February and 9 in March, 38 in all.
  EXPECT_EQ(rent.term()->DateTimePicker2->date(), QDate(2010, 3, 9));
  EXPECT_EQ(rent.term()->LabeledEdit_GuanLiFei->text(), "38");

  rent.addButton()->click();
  ASSERT_EQ(rent.pendingList()->topLevelItemCount(), 1);
  // Column 5 holds the row's amount, rent plus fee: 100 + 38 = 138.
  EXPECT_EQ(rent.pendingList()->topLevelItem(0)->text(5), "138");
  // After a row is added, the term goes back to one month, no bonus and a discount of 10, and
  // focus moves to the payment field.
  EXPECT_EQ(rent.term()->LabeledEdit_Month->text(), "1");
  EXPECT_EQ(rent.term()->LabeledEdit_YouHui->text(), "0");
  EXPECT_EQ(rent.term()->LabeledEdit_ZheKou->text(), "10");
  EXPECT_EQ(rent.focusWidget(), rent.payment()->LabeledEdit_FuKuan);
}

TEST_F(LeaseWindows, TheChangeFollowsTheTotalAndRowsComeAndGo) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  TForm_ZuGeZi rent(owner);
  show(&rent);
  // The pending root's children are the shelves holding free cubbies, not the cubbies themselves.
  // There are two shelves here.
  EXPECT_EQ(node(rent.tree(), "待租格子列表")->childCount(), 2);
  addRow(rent, "A1", "1", "10");
  TypeOver(rent.payment()->LabeledEdit_FuKuan, "150");
  // With one row of 100 and 150 paid, the change is 50.
  EXPECT_EQ(rent.payment()->LabeledEdit_ZhaoLing->text(), "50");
  addRow(rent, "B2", "1", "10");
  // The change is recomputed from the new total of 140, so it drops to 10.
  EXPECT_EQ(rent.payment()->LabeledEdit_ZhaoLing->text(), "10") << "a new row changes the change";

  // Adding the same cubby twice is refused with a prompt, and the row count stays at 2.
  addRow(rent, "B2", "1", "10");
  EXPECT_EQ(prompts.texts().last(), "该格子已经添加！");
  EXPECT_EQ(rent.pendingList()->topLevelItemCount(), 2);

  rent.pendingList()->clearSelection();
  rent.removeButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请选择要删除的项目！");
  rent.pendingList()->setCurrentItem(rent.pendingList()->topLevelItem(0));
  rent.removeButton()->click();
  // Removing the A1 row leaves B2's 40 as the total. The payment of 150 is kept, so the change
  // becomes 110.
  EXPECT_EQ(rent.payment()->LabeledEdit_ZongJinE->text(), "40");
  EXPECT_EQ(rent.payment()->LabeledEdit_ZhaoLing->text(), "110");
  ASSERT_EQ(rent.pendingRows().size(), 1);
  EXPECT_EQ(rent.pendingRows()[0].num, "B2");

  // A shelf node is not a cubby, so adding with it selected is refused.
  pick(rent.tree(), "A区");
  rent.addButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请选择要租用的格子！");
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(LeaseWindows, WhatIsNotANumberIsRefused) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  TForm_ZuGeZi rent(owner, "A1");
  show(&rent);
  {
    ScriptedPrompts script;
    // A keystroke that cannot be part of a number is refused at once, with the error icon. The
    // scoped script collects only this prompt.
    QTest::keyClicks(rent.term()->LabeledEdit_ZheKou, "x");
    EXPECT_EQ(script.texts(), QStringList{"请输入数字！"});
    EXPECT_EQ(script.shown()[0].icon, TiShi_IconError);
  }
  // A lone "." gets past the keystroke check but is not a number, so the add button catches it and
  // puts focus back on the field.
  TypeOver(rent.term()->LabeledEdit_ZheKou, ".");
  rent.addButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请输入数字！");
  EXPECT_EQ(rent.pendingList()->topLevelItemCount(), 0);
  EXPECT_EQ(rent.focusWidget(), rent.term()->LabeledEdit_ZheKou);

  TypeOver(rent.term()->LabeledEdit_ZheKou, "10");
  rent.addButton()->click();
  // The payment field is checked the same way at renting time, and nothing is written.
  TypeOver(rent.payment()->LabeledEdit_FuKuan, ".");
  rent.rentButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请输入数字！");
  EXPECT_EQ(shop->count("ZuLin"), 0);
}

TEST_F(LeaseWindows, AFigureBeyondItsFieldIsRefusedAsNoNumber) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  TForm_ZuGeZi rent(owner, "A1");
  show(&rent);
  LeaseTermFields *term = rent.term();
  const QString huge = QStringLiteral("99999999999999999999");
  const struct {
    QLineEdit *field;
    QString typed;
  } cases[] = {
      {term->LabeledEdit_Month, huge},     {term->LabeledEdit_Month, "1201"},
      {term->LabeledEdit_ZheKou, huge},    {term->LabeledEdit_ZheKou, "100.1"},
      {term->LabeledEdit_YouHui, huge},    {term->LabeledEdit_YouHui, "36501"},
      {term->LabeledEdit_JinE, huge},      {term->LabeledEdit_JinE, "100000000"},
      {term->LabeledEdit_GuanLiFei, huge},
  };
  for (const auto &c : cases) {
    // Before each case, the term is reset and the amount and fee are set to valid values, so only
    // the field under test is out of range.
    term->resetTerm();
    term->LabeledEdit_JinE->setText("100");
    term->LabeledEdit_GuanLiFei->setText("0");
    TypeOver(c.field, c.typed);
    rent.addButton()->click();
    // The object name and typed text go into each failure message, so a failing case can be told
    // apart in the loop.
    const std::string what = (c.field->objectName() + " " + c.typed).toStdString();
    EXPECT_EQ(prompts.texts().last(), "请输入数字！") << what;
    EXPECT_EQ(rent.focusWidget(), c.field) << what;
    EXPECT_EQ(rent.pendingList()->topLevelItemCount(), 0) << what;
  }

  // Once the fields are valid, the row is added. This shows the refusals above were caused by the
  // bad values alone.
  term->resetTerm();
  term->LabeledEdit_GuanLiFei->setText("0");
  rent.addButton()->click();
  ASSERT_EQ(rent.pendingList()->topLevelItemCount(), 1);
  // A payment too large for its field is refused the same way, and no lease or booking is written.
  TypeOver(rent.payment()->LabeledEdit_FuKuan, huge);
  rent.rentButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请输入数字！");
  EXPECT_EQ(rent.focusWidget(), rent.payment()->LabeledEdit_FuKuan);
  EXPECT_EQ(shop->count("ZuLin"), 0);
  EXPECT_TRUE(shop->bookings().isEmpty());
}

TEST_F(LeaseWindows, ACubbyRentedMeanwhileIsRefusedAndLeavesTheTree) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  TForm_ZuGeZi rent(owner);
  show(&rent);
  addRow(rent, "A1", "1", "10");
  addRow(rent, "B2", "1", "10");
  TypeOver(rent.payment()->LabeledEdit_FuKuan, "140");
  // Marking B2 rented behind the dialog's back imitates another window renting it between adding
  // the row and paying.
  Query(db(), "Update GeZi set State = 1 where Num = 'B2'").exec(); // another window rented it
  rent.rentButton()->click();
  // The whole rent is refused, including A1. The dialog stays open with both rows kept, and only
  // B2 leaves the tree.
  EXPECT_EQ(prompts.texts().last(), "格子 B2 已经出租或已删除，请重新选择格子！");
  EXPECT_TRUE(rent.isVisible());
  EXPECT_EQ(rent.pendingRows().size(), 2);
  EXPECT_EQ(shop->count("ZuLin"), 0);
  EXPECT_EQ(shop->geZiState("A1"), 0);
  EXPECT_TRUE(shop->bookings().isEmpty());
  EXPECT_FALSE(node(rent.tree(), "B2"));
}

TEST_F(LeaseWindows, TheRowIsTheTreesCubbyWhateverTheQueryShows) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  TForm_ZuGeZi rent(owner);
  show(&rent);
  pick(rent.tree(), "A1");
  // The query page only changes the details box. The row added still comes from the tree's
  // selection, A1 with its rent of 100.
  rent.pages()->setCurrentIndex(1);
  rent.queryButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请输入要查询的格子号码！");
  TypeOver(rent.queryEdit(), "C3");
  rent.queryButton()->click();
  EXPECT_EQ(rent.details()->num(), "C3");
  rent.addButton()->click();
  ASSERT_EQ(rent.pendingRows().size(), 1);
  EXPECT_EQ(rent.pendingRows()[0].num, "A1");
  EXPECT_EQ(rent.pendingRows()[0].geZiId, a1);
  EXPECT_DOUBLE_EQ(rent.pendingRows()[0].jinE, 100);
}

TEST_F(LeaseWindows, TheRentReceiptGoesToThePrinter) {
  // An ordinary file serves as the port device, and the receipt is read back from it as GBK text.
  const QString device = home.file("lp0");
  QFile port(device);
  ASSERT_TRUE(port.open(QIODevice::WriteOnly));
  port.close();
  module->ini().setValue(kXiaoPiaoLPTDeviceKey, device);
  ChangeSettings([&](ShopSettings &s) {
    s.XiaoPiaoPrinterName = kBingKouXiaoPiaoPrinter;
    s.PrintOnZuGeZi = true;
    s.PiaoTitle = "小店";
  });

  const GeZhu owner = shop->addOwner("李四", "11111111");
  TForm_ZuGeZi rent(owner);
  show(&rent);
  addRow(rent, "A1", "1", "10");
  TypeOver(rent.payment()->LabeledEdit_FuKuan, "100");
  rent.rentButton()->click();
  ASSERT_TRUE(port.open(QIODevice::ReadOnly));
  const QString printed = FromGbk(port.readAll());
  EXPECT_TRUE(printed.contains("小店租格小票")) << printed.toStdString();
  // The receipt row shows the cubby, months, bonus days, discount and amount in fixed columns, so
  // the spacing is part of the check.
  EXPECT_TRUE(printed.contains("A1      1月  0天   10折    100元"));
  EXPECT_TRUE(printed.contains("顾客付款：                 100元"));
  // The printer settings are restored, because settings persist beyond this test.
  ChangeSettings([&](ShopSettings &s) {
    s.PrintOnZuGeZi = false;
    s.XiaoPiaoPrinterName.clear();
  });
}

TEST_F(LeaseWindows, CloseAnswersOkAndEscapeCancelsWithoutWriting) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  {
    TForm_ZuGeZi rent(owner);
    show(&rent);
    addRow(rent, "A1", "1", "10");
    // The close button accepts the dialog even with a row pending, but writes no lease.
    rent.closeButton()->click();
    EXPECT_EQ(rent.result(), QDialog::Accepted);
  }
  {
    TForm_ZuGeZi rent(owner);
    show(&rent);
    // Escape rejects the dialog and hides it.
    QTest::keyClick(&rent, Qt::Key_Escape);
    EXPECT_EQ(rent.result(), QDialog::Rejected);
    EXPECT_FALSE(rent.isVisible());
  }
  EXPECT_EQ(shop->count("ZuLin"), 0);
  // Closing also saves the dialog's width to the Config table under the form's name.
  EXPECT_EQ(shop->value("Select CValue from Config where CName = 'Form_ZuGeZi_Width'").toInt(), 840);
}

// ------------------------------------------------------------ renewal

TEST_F(LeaseWindows, ARenewalListsTheOwnersLeasesOnly) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  const GeZhu other = shop->addOwner("王五", "22222222");
  shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  // The C3 lease is added with further arguments and, unlike A1, does not appear in the owner's
  // list. B2 belongs to another owner and is also left out.
  shop->addLease(owner, "C3", "2009-01-15 10:30:00", "2009-02-14 10:30:00", 100, 1, 0, 1);
  shop->addLease(other, "B2", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 40);
  TForm_XuZu renew(owner);
  show(&renew);
  QTreeWidgetItem *root = node(renew.tree(), "李四已租格子列表");
  ASSERT_TRUE(root);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), "A1");

  pick(renew.tree(), "A1");
  TypeOver(renew.term()->LabeledEdit_YouHui, "5");
  // Five bonus days on top of one month move Feb 14 to Mar 14, then to Mar 19.
  EXPECT_EQ(renew.term()->DateTimePicker3->date(), QDate(2010, 3, 19));
  TypeOver(renew.term()->LabeledEdit_Month, "0");
  renew.addButton()->click();
  // Zero months is refused as no extension, even though bonus days are set.
  EXPECT_EQ(prompts.texts().last(), "请填写要延长的时间！");
  EXPECT_EQ(renew.pendingRows().size(), 0);
  TypeOver(renew.term()->LabeledEdit_Month, "2");
  // The rent follows the months: 2 × 100 = 200.
  EXPECT_EQ(renew.term()->LabeledEdit_JinE->text(), "200");
  renew.addButton()->click();
  ASSERT_EQ(renew.pendingRows().size(), 1);
  // The new end, Apr 19, is two months plus the five bonus days typed earlier. The list's column 2
  // shows it without leading zeros.
  EXPECT_EQ(renew.pendingRows()[0].newEnd, QDate(2010, 4, 19)) << "the bonus days typed before stay";
  EXPECT_EQ(renew.pendingList()->topLevelItem(0)->text(2), "2010-4-19");

  renew.rentButton()->click();
  // Renting with no payment is refused, and the payment field is shown as "0".
  EXPECT_EQ(prompts.texts().last(), "请填写付款金额！");
  EXPECT_EQ(renew.payment()->LabeledEdit_FuKuan->text(), "0");
  renew.closeButton()->click();
  EXPECT_EQ(renew.result(), QDialog::Accepted);
  EXPECT_EQ(shop->count("ZhangWu"), 0);
}

// Renting brings the fee per day to the money format first; a renewal takes
// the setting as it stands.
TEST_F(LeaseWindows, TheFeePerDayOfRentingAndOfRenewing) {
  ChangeSettings([&](ShopSettings &s) { s.GuanLiFeiPerDay = "0.35"; });
  const GeZhu owner = shop->addOwner("李四", "11111111");
  shop->addLease(owner, "B2", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 40);
  TForm_ZuGeZi rent(owner, "A1");
  // Renting brings 0.35 to the "0.#" money format as 0.4, so 31 days cost 12.4.
  EXPECT_EQ(rent.term()->LabeledEdit_GuanLiFei->text(), "12.4"); // 31 days at 0.4
  TForm_XuZu renew(owner, "B2");
  // The renewal runs from Feb 14 to Mar 14, which is 28 days at 0.35, giving 9.8.
  EXPECT_EQ(renew.term()->LabeledEdit_GuanLiFei->text(), "9.8"); // 28 days at 0.35
}

// ------------------------------------------------------------ lease data

TEST_F(LeaseWindows, ChangingTheMonthsMovesTheEndAndAsksToBookTheMoney) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  struct Case {
    int answer;
    QStringList booked;
  } cases[] = {{TiShi_No, {}}, {TiShi_Yes, {"增加租金 收入 100 格子号：A1"}}};
  for (const Case &c : cases) {
    // Each pass first restores the lease to one month at 100, so both answers start from the same
    // rent and end.
    Query(db(), "Update ZuLin set ShiJian = 1, ZuJin = 100").exec();
    TForm_ChangeZuQi change(lease, "A1");
    show(&change);
    EXPECT_EQ(change.windowTitle(), "租期修改");
    EXPECT_EQ(change.term()->DateTimePicker2->date(), QDate(2010, 2, 14));
    EXPECT_EQ(change.term()->LabeledEdit_JinE->text(), "100");
    TypeOver(change.term()->LabeledEdit_Month, "2");
    // Typing 2 months moves the end from Feb 14 to Mar 14 and the rent to 200.
    EXPECT_EQ(change.term()->DateTimePicker2->date(), QDate(2010, 3, 14));
    EXPECT_EQ(change.term()->LabeledEdit_JinE->text(), "200");
    // The answer decides only whether the 100 rise is booked. The lease's rent and end change
    // either way.
    prompts.answer(c.answer);
    change.okButton()->click();
    EXPECT_EQ(prompts.texts().mid(prompts.texts().size() - 2),
              (QStringList{"租金已经改变，是否增加账务信息？", "修改成功！"}));
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(shop->value("Select ZuJin from ZuLin").toDouble(), 200);
    EXPECT_EQ(shop->value("Select EndDt from ZuLin").toString(), "2010-03-14 10:30:00");
    EXPECT_EQ(shop->bookings(), c.booked);
  }
  QCoreApplication::sendPostedEvents(&mainWindow);
  // Each save posts one notification, so two passes give two.
  EXPECT_EQ(mainWindow.cubbiesChanged, 2);
}

// ------------------------------------------------------------ moves and the end

TEST_F(LeaseWindows, AMoveThatCannotBeDoneKeepsTheDialogOpen) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  // A1 is marked rented so that the move dialog treats it as the cubby being left.
  Query(db(), "Update GeZi set State = 1 where Num = 'A1'").exec();
  shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  TForm_ChangeBox move("A1");
  show(&move);
  EXPECT_EQ(move.oldDetails()->num(), "A1");
  EXPECT_FALSE(node(move.tree(), "A1")) << "only free cubbies";
  pick(move.tree(), "B2");
  // B2's 40 is below A1's 100, so the suggestion is 0 rather than a negative figure.
  EXPECT_EQ(move.addZuJinEdit()->text(), "0") << "a cheaper cubby suggests nothing";

  // A value that is not a number is refused after the confirmation, and the dialog stays open.
  TypeOver(move.addZuJinEdit(), "abc");
  prompts.answer(TiShi_Yes);
  move.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请输入数字！");
  EXPECT_TRUE(move.isVisible());

  // B2 is taken meanwhile, so even a valid amount fails. The lease stays on A1 and nothing is
  // booked.
  Query(db(), "Update GeZi set State = 1 where Num = 'B2'").exec();
  TypeOver(move.addZuJinEdit(), "-20");
  prompts.answer(TiShi_Yes);
  move.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "所选格子已经出租或已删除，请重新选择！");
  EXPECT_TRUE(move.isVisible());
  EXPECT_EQ(shop->value("Select GeZi from ZuLin").toString(), "A1");
  EXPECT_TRUE(shop->bookings().isEmpty());

  // Without a chosen cubby "确定" changes nothing and closes.
  move.tree()->setCurrentItem(node(move.tree(), "可换格子列表"));
  move.okButton()->click();
  EXPECT_EQ(move.result(), QDialog::Accepted);
}

TEST_F(LeaseWindows, AMoveTakesOnlyARentChangeABookingCanHold) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  Query(db(), "Update GeZi set State = 1 where Num = 'A1'").exec();
  shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  TForm_ChangeBox move("A1");
  show(&move);
  pick(move.tree(), "B2");
  // The field takes any key: a rise is typed as it is, a cut with its minus.
  for (const char *typed : {"1e300", "inf", "99999999999999999999", "-100000000", "1,5"}) {
    TypeOver(move.addZuJinEdit(), QString::fromLatin1(typed));
    prompts.answer(TiShi_Yes);
    move.okButton()->click();
    EXPECT_EQ(prompts.texts().last(), "请输入数字！") << typed;
    EXPECT_EQ(move.focusWidget(), move.addZuJinEdit()) << typed;
  }
  EXPECT_EQ(shop->value("Select GeZi from ZuLin").toString(), "A1");
  EXPECT_TRUE(shop->bookings().isEmpty());

  // A cut of 20 is booked as an expense of 20.
  TypeOver(move.addZuJinEdit(), "-20");
  prompts.answer(TiShi_Yes);
  move.okButton()->click();
  EXPECT_EQ(move.result(), QDialog::Accepted);
  EXPECT_EQ(shop->bookings(), QStringList{"换格子 支出 20 A1->B2"});
}

TEST_F(LeaseWindows, GoodsMoveByADoubleClickOnACubby) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  shop->addLease(owner, "B2", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 40);
  const qint64 cup = shop->addGoods(owner, "A1", "杯子");
  // The goods' id is passed as text followed by a comma, together with the owner's name and key.
  TForm_WuPinChangeBox move(QString::number(cup) + ",", "李四", "11111111");
  show(&move);
  EXPECT_EQ(move.windowTitle(), "换格子（双击确定）");
  QTreeWidgetItem *root = node(move.tree(), "李四已租格子列表");
  // Double-clicking the root is refused with a prompt, and the dialog stays open.
  emit move.tree()->itemDoubleClicked(root, 0);
  EXPECT_EQ(prompts.texts().last(), "请选择要调换到的格子");
  EXPECT_TRUE(move.isVisible());
  pick(move.tree(), "B2");
  // Double-clicking a cubby completes the move. The goods' row now names B2.
  emit move.tree()->itemDoubleClicked(node(move.tree(), "B2"), 0);
  EXPECT_EQ(prompts.texts().last(), "所选物品调换格子成功！调换到：B2");
  EXPECT_EQ(move.result(), QDialog::Accepted);
  EXPECT_EQ(shop->value("Select GeZi from WuPin").toString(), "B2");
}

TEST_F(LeaseWindows, ALeaseEndedInAnotherWindowIsNotRefundedAgain) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  const qint64 lease = shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  // Two end dialogs are opened on the same lease, imitating two windows.
  TForm_TuiGeZi first(lease, "A1");
  TForm_TuiGeZi second(lease, "A1");
  show(&second);
  {
    ScriptedPrompts script;
    // This dialog's keystroke check shows a different prompt, without an icon, unlike the rent
    // dialog's.
    QTest::keyClicks(second.refundEdit(), "a");
    EXPECT_EQ(script.texts(), QStringList{"请输入数字!"});
    EXPECT_EQ(script.shown()[0].icon, TiShi_IconNone);
  }
  show(&first);
  TypeOver(first.refundEdit(), "30");
  first.okButton()->click();
  show(&second);
  TypeOver(second.refundEdit(), "30");
  // The second refund finds the lease already ended. It is refused, the dialog stays open, and
  // only one refund is booked.
  second.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "该格子已经退格，不能重复退格！");
  EXPECT_TRUE(second.isVisible());
  EXPECT_EQ(shop->bookings(), QStringList{"退格子 支出 30 A1"});
}

// ------------------------------------------------------------ the owner editor

TEST_F(LeaseWindows, EditingAnOwnerCarriesHisNameAndTellsTheLists) {
  const GeZhu owner = shop->addOwner("李四", "11111111");
  shop->addLease(owner, "A1", "2010-01-15 10:30:00", "2010-02-14 10:30:00", 100);
  // Sex and QQ are set directly in the database, so the editor loads them rather than defaults.
  Query(db(), "Update KeHu set Sex = '女', QQ = '' where ID = 1").exec();
  TForm_KeHuEdit editor("11111111");
  show(&editor);
  EXPECT_FALSE(editor.addMode());
  EXPECT_EQ(editor.nameEdit()->text(), "李四");
  EXPECT_TRUE(editor.femaleButton()->isChecked());
  EXPECT_EQ(editor.pwdEdit()->text(), "11111111");

  TypeOver(editor.qqEdit(), "12345");
  // Moving focus out of QQ fills the e-mail from the number.
  editor.msnEdit()->setFocus(); // leaving the QQ field fills the e-mail
  EXPECT_EQ(editor.emailEdit()->text(), "12345@QQ.COM");
  TypeOver(editor.nameEdit(), "李四四");
  editor.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "数据更新成功！");
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  // The renamed owner's lease carries the new name too.
  EXPECT_EQ(shop->value("Select KeHu from ZuLin").toString(), "李四四");
  QCoreApplication::sendPostedEvents(&mainWindow);
  EXPECT_EQ(mainWindow.dataChanged, 1);
}

TEST_F(LeaseWindows, TheOwnerEditorRefusesAndShows) {
  shop->addOwner("李四", "11111111");
  {
    TForm_KeHuEdit editor;
    show(&editor);
    // An empty name is refused first.
    editor.okButton()->click();
    EXPECT_EQ(prompts.texts().last(), "请填写格主姓名！");
    // The surrounding spaces do not make the name new: it is refused as a duplicate, with focus on
    // the name.
    TypeOver(editor.nameEdit(), " 李四 ");
    editor.okButton()->click();
    EXPECT_EQ(prompts.texts().last(), "格主姓名不能重复，请重新填写！");
    EXPECT_EQ(editor.focusWidget(), editor.nameEdit());
    TypeOver(editor.nameEdit(), "王五");
    // A single quote in any field is refused, and the owner count stays at one.
    TypeOver(editor.phoneEdit(), "1'2");
    editor.okButton()->click();
    EXPECT_EQ(prompts.texts().last(), "格主信息中含有非法字符，不能用英文的单引号！");
    EXPECT_EQ(shop->count("KeHu"), 1);
  }
  // With the second argument true, the editor only shows the owner. Saving and both photo buttons
  // are hidden.
  TForm_KeHuEdit shown("11111111", true);
  show(&shown);
  EXPECT_FALSE(shown.okButton()->isVisible());
  EXPECT_FALSE(shown.captureButton()->isVisible());
  EXPECT_FALSE(shown.fileButton()->isVisible());
}

TEST_F(LeaseWindows, APhotoFromAFileIsKeptOnlyWhenTheOwnerIsSaved) {
  // The application path points into the temporary home, so photos are written under its
  // Files/KeHu_Pic folder.
  AppPath = home.path();
  const QString source = home.file("me.png");
  QImage(8, 8, QImage::Format_RGB32).save(source);
  shop->addOwner("李四", "11111111");
  {
    TForm_KeHuEdit editor("11111111");
    show(&editor);
    prompts.answerFile(source);
    editor.fileButton()->click();
    EXPECT_TRUE(editor.photoName().endsWith(".png"));
    EXPECT_FALSE(editor.picture()->pixmap().isNull());
    // Picking a file copies it into the photo folder at once.
    EXPECT_TRUE(QFile::exists(home.file("Files/KeHu_Pic/" + editor.photoName())));
    const QString abandoned = home.file("Files/KeHu_Pic/" + editor.photoName());
    editor.close();
    // Closing without saving deletes the copy made by this edit.
    EXPECT_FALSE(QFile::exists(abandoned)) << "a photo of an edit that was not saved goes";
  }
  TForm_KeHuEdit editor("11111111");
  show(&editor);
  prompts.answerFile(source);
  editor.fileButton()->click();
  editor.okButton()->click();
  const QString stored = shop->value("Select PIC from KeHu").toString();
  // The stored name is built from the owner's initials and kNow, with full-width colons in the
  // time, and keeps the source's extension.
  EXPECT_EQ(stored, "LS_2010-01-15 10：30：00.png");
  EXPECT_TRUE(QFile::exists(home.file("Files/KeHu_Pic/" + stored)));
}

// The webcam: the first press shows the live picture, the second takes the
// photo under the owner's initials and the time; the owner keeps it once
// saved.
TEST_F(LeaseWindows, APhotoFromTheCameraGoesWithTheNewOwner) {
  AppPath = home.path();
  auto fake = std::make_unique<FakeCamera>();
  FakeCamera *camera = fake.get();
  // The editor takes the fake camera through the capture source. TearDown clears it.
  SetCaptureSource(std::move(fake));
  camera->frame = QImage(16, 16, QImage::Format_RGB32);
  camera->frame.fill(Qt::green);

  TForm_KeHuEdit editor;
  show(&editor);
  EXPECT_EQ(editor.captureButton()->text(), "开始抓拍");
  editor.captureButton()->click();
  ASSERT_TRUE(camera->isRunning());
  EXPECT_EQ(editor.captureButton()->text(), "抓拍");
  editor.captureButton()->click();
  // Without a name, capture is refused, and the live picture keeps running.
  EXPECT_EQ(prompts.texts().last(), "请先输入格主姓名！");
  EXPECT_TRUE(camera->isRunning()) << "the live picture goes on";

  TypeOver(editor.nameEdit(), "张三");
  editor.captureButton()->click();
  EXPECT_FALSE(camera->isRunning());
  EXPECT_EQ(editor.captureButton()->text(), "重新抓拍");
  // The capture stops the camera and saves a .bmp named from 张三's initials and kNow.
  EXPECT_EQ(editor.photoName(), "ZS_2010-01-15 10：30：00.bmp");
  EXPECT_FALSE(editor.picture()->pixmap().isNull());
  EXPECT_FALSE(QImage(home.file("Files/KeHu_Pic/" + editor.photoName())).isNull());

  // No declines the follow-up prompt after saving. The owner is still stored with the photo name.
  prompts.answer(TiShi_No);
  editor.okButton()->click();
  EXPECT_EQ(shop->value("Select PIC from KeHu where Name = '张三'").toString(),
            "ZS_2010-01-15 10：30：00.bmp");
  // After saving, add mode clears the photo and the button for the next owner.
  EXPECT_EQ(editor.photoName(), "") << "cleared for the next owner";
  EXPECT_TRUE(editor.picture()->pixmap().isNull());
  EXPECT_EQ(editor.captureButton()->text(), "开始抓拍");

  // A camera without a frame writes nothing, and no name is kept.
  camera->frame = QImage();
  TypeOver(editor.nameEdit(), "李四");
  editor.captureButton()->click();
  editor.captureButton()->click();
  // An empty frame shows the no-frame prompt, and no photo name is kept.
  EXPECT_EQ(prompts.texts().last(), kNoCameraFrame);
  EXPECT_EQ(editor.photoName(), "");
  // Closing the dialog stops a running capture.
  editor.captureButton()->click();
  EXPECT_TRUE(camera->isRunning());
  // Closing the editor stops the camera.
  editor.close();
  EXPECT_FALSE(camera->isRunning());

  // With no camera present, the start press shows the no-camera prompt, and the button keeps its
  // start caption.
  camera->present = false;
  TForm_KeHuEdit other;
  show(&other);
  other.captureButton()->click();
  EXPECT_EQ(prompts.texts().last(), kNoCamera);
  EXPECT_EQ(other.captureButton()->text(), "开始抓拍");
}

} // namespace
