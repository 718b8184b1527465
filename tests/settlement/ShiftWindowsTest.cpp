// The float dialog, the manual item dialog and the handover window, driven
// by keys and clicks on a real database with scripted answers.
#include "common/Gbk.h"
#include "common/Restart.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/Session.h"
#include "data/ShiftLookup.h"
#include "data/ShopSettings.h"
#include "tests/support/LoggedInWindow.h"
#include "till/Shift.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/settlement/Form_AddJiaoBanDetail.h"
#include "ui/settlement/Form_BeiYongJin.h"
#include "ui/settlement/Form_JiaoBan.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Shown once for every key that cannot be part of an amount, as
// AmountFieldsRefuseAnythingButAnAmount counts.
const QString kRefusal = QStringLiteral("请输入数字！");
const QString kZeroFloat = QStringLiteral("为下一班留下的备用金为0，是否继续？");
const QString kHandOver = QStringLiteral("确定要交班？");

// The clock returns at, so tests move time by changing at. restarts counts the calls to the
// restart action, which the fixture replaces so that a handover does not really restart.
class ShiftWindows : public LoggedInWindowTest {
protected:
  ShiftWindows() { rights.clear(); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    SetClockForTesting([this] { return at; });
    SetRestartActionForTesting([this] { ++restarts; });
  }

  void TearDown() override {
    // Resets the restart action and clears iniName so neither carries over to later tests.
    SetRestartActionForTesting(nullptr);
    CurrentSession().iniName.clear();
    LoggedInWindowTest::TearDown();
  }

  // An open shift with a cash sale of 50 on a carried float of 200: cash 250.
  QString openShiftWithSale() {
    // Both floats are passed as text. The sale is booked as income with a trailing 0, which places
    // it among the items that items(0) reads; the card sale elsewhere uses 1.
    const QString num = OpenShift(db(), "200", "200", "");
    EXPECT_NO_THROW(AddZhangWu(db(), QStringLiteral("销售款(现金)"), 50, Now(), "", kShouRu, 0));
    return num;
  }

  QVariant newestShiftValue(const QString &column) {
    // Reads the row with the highest ID and takes the named column from it, or an invalid QVariant
    // when JiaoBan is empty.
    Query q(db(), "Select * From JiaoBan Order By ID Desc Limit 1");
    return q.next() ? q.value(column) : QVariant();
  }

  // Maps item names to values for the open shift. As these tests use it, typeFlag 0 gives cash
  // items and 1 non-cash ones. A repeated name keeps the last value.
  QMap<QString, double> items(int typeFlag) {
    QMap<QString, double> byName;
    const QString num = OpenJiaoBanNum(db());
    for (const ShiftItem &item : ShiftItems(db(), num, typeFlag))
      byName.insert(item.name, item.value);
    return byName;
  }

  // selectAll first, so the typed text replaces whatever the field holds.
  static void typeOver(QLineEdit *field, const QString &text) {
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  // The start time of the pinned clock. Handover tests move it on with addSecs so the handover
  // time differs from the opening.
  QDateTime at{QDate(2026, 12, 16), QTime(9, 5, 3)};
  int restarts = 0;
};

// ------------------------------------------------------------ float dialog

TEST_F(ShiftWindows, FirstUseTypesTheInitialFloatOnce) {
  TForm_BeiYongJin dialog;
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  QLineEdit *yiLiu = dialog.yiLiuJinEEdit();
  QLineEdit *shiJi = dialog.shiJiJinEEdit();
  EXPECT_FALSE(yiLiu->isReadOnly());
  EXPECT_TRUE(shiJi->isReadOnly());
  EXPECT_EQ(dialog.focusWidget(), yiLiu);
  EXPECT_EQ(dialog.beiZhuEdit()->text(), QStringLiteral("LocalHost 第一次使用，初始备用金"));

  // Typing into the initial float copies each change into the read-only counted float.
  QTest::keyClicks(yiLiu, "200");
  EXPECT_EQ(shiJi->text(), "200") << "the counted float follows the initial one";
  QTest::keyClick(yiLiu, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), dialog.beiZhuEdit()) << "Enter passes over the field that follows";

  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // The accepted dialog opened a shift with both floats at 200 under the logged-in user, and
  // stored the preset remark.
  const auto shift = CurrentOpenShift(db());
  ASSERT_TRUE(shift);
  EXPECT_DOUBLE_EQ(shift->yuanShiBeiYongJin, 200);
  EXPECT_DOUBLE_EQ(shift->shiJiBeiYongJin, 200);
  EXPECT_EQ(shift->userName, QStringLiteral("管理员"));
  EXPECT_EQ(newestShiftValue("BeiZhu").toString(), QStringLiteral("LocalHost 第一次使用，初始备用金"));
  EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('|').toStdString();
}

// With an empty initial float, OK is refused, focus goes back to that field, and no shift is
// written.
TEST_F(ShiftWindows, EmptyInitialFloatIsRefused) {
  TForm_BeiYongJin dialog;
  dialog.show();
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请正确填写遗留备用金！")});
  EXPECT_EQ(dialog.focusWidget(), dialog.yiLiuJinEEdit());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(NewestShift(db()));
}

TEST_F(ShiftWindows, CountedFloatThatDiffersNeedsAReason) {
  // A handed-over shift leaves 200 for the next one, which the dialog then shows read-only. The
  // clock moves on an hour so the new shift opens later.
  HandOverShift(db(), OpenShift(db(), "300", "300", ""), "200", "100", "");
  at = at.addSecs(3600);

  TForm_BeiYongJin dialog;
  dialog.show();
  EXPECT_EQ(dialog.yiLiuJinEEdit()->text(), "200");
  EXPECT_TRUE(dialog.yiLiuJinEEdit()->isReadOnly());
  EXPECT_EQ(dialog.yiLiuJinEEdit()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(dialog.focusWidget(), dialog.shiJiJinEEdit());
  EXPECT_EQ(dialog.shiJiJinEEdit()->selectedText(), "200");

  // The counted float was selected, so typing replaces 200 with 180. A counted float that differs
  // from the carried one is refused until a remark is given.
  QTest::keyClicks(dialog.shiJiJinEEdit(), "180");
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("备用金不一致请填写原因！")});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(CurrentOpenShift(db()));

  dialog.beiZhuEdit()->setText(QStringLiteral("少了20"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto shift = CurrentOpenShift(db());
  ASSERT_TRUE(shift);
  EXPECT_DOUBLE_EQ(shift->yuanShiBeiYongJin, 200);
  EXPECT_DOUBLE_EQ(shift->shiJiBeiYongJin, 180);

  TForm_JiaoBan handover;
  handover.show();
  // The handover cash starts from the carried 200, not from the counted 180.
  EXPECT_EQ(handover.xianJinZongJiEdit()->text(), "200") << "the cash starts from the carried float";
}

// ------------------------------------------------------------ amount fields

TEST_F(ShiftWindows, AmountFieldsRefuseAnythingButAnAmount) {
  TForm_BeiYongJin floatDialog;
  TForm_AddJiaoBanDetail itemDialog;
  TForm_JiaoBan handover;
  const struct {
    const char *what;
    QWidget *window;
    QLineEdit *field;
  } fields[] = {
      {"上一班遗留备用金", &floatDialog, floatDialog.yiLiuJinEEdit()},
      {"实际遗留备用金", &floatDialog, floatDialog.shiJiJinEEdit()},
      {"金额", &itemDialog, itemDialog.jinEEdit()},
      {"实际提走现金金额", &handover, handover.tiZouEdit()},
  };
  for (const auto &f : fields) {
    SCOPED_TRACE(f.what);
    f.window->show();
    // A fresh ScriptedPrompts for each field, so the refusal count starts at zero for each one.
    ScriptedPrompts script;
    f.field->setReadOnly(false); // the first-use dialog locks one of them
    f.field->clear();
    // From "7a.-5 x" only 7, . and 5 get in; a, -, space and x are the four refused keys.
    // Backspace then removes the 5, which leaves "7.".
    QTest::keyClicks(f.field, "7a.-5 x");
    QTest::keyClick(f.field, Qt::Key_Backspace);
    EXPECT_EQ(f.field->text(), "7.");
    EXPECT_EQ(script.texts(), QStringList(4, kRefusal)) << "one refusal per letter, minus and blank";
    // insert() sends no key events, so only the field's check of its whole text can drop this.
    f.field->insert(QStringLiteral("1元"));
    EXPECT_EQ(f.field->text(), "7.") << "pasted text that is no amount is dropped";
    EXPECT_TRUE(f.window->isVisible());
    QTest::keyClick(f.field, Qt::Key_Escape);
    EXPECT_FALSE(f.window->isVisible()) << "Esc still closes the window";
  }
}

// ------------------------------------------------------------ manual item dialog

TEST_F(ShiftWindows, ManualItemIsCheckedConfirmedAndStamped) {
  openShiftWithSale();
  // Forty-two characters, more than the 40 the refusal allows.
  const QString tooLong(42, QChar(u'长'));
  const QString amountRefusal = QStringLiteral("请填写正确的金额，不必填写负数！");
  const struct {
    const char *what;
    QString name;
    QString amount;
    bool jin;
    QList<int> answers;
    QString lastText;
    bool accepted;
    QMap<QString, double> added;
  } cases[] = {
      {"no name", " ", "5", false, {}, QStringLiteral("请填写项目名称！"), false, {}},
      {"no amount", "找零", "", false, {}, amountRefusal, false, {}},
      {"zero amount", "找零", "0", false, {}, amountRefusal, false, {}},
      {"more than any drawer holds", "找零", "99999999999999999999", false, {}, amountRefusal, false, {}},
      {"not confirmed",
       "找零",
       "5",
       false,
       {TiShi_No},
       QStringLiteral("项目名称：找零   金额：5元   账目类型：出"),
       false,
       {}},
      {"name too long with its stamp",
       tooLong,
       "5",
       false,
       {TiShi_Yes},
       QStringLiteral("项目名称太长，请不要超过40个字！"),
       false,
       {}},
      {"money out",
       "找零",
       "5",
       false,
       {TiShi_Yes},
       QStringLiteral("找零：￥5 添加成功！"),
       true,
       {{QStringLiteral("找零[9:05:03]"), -5}}},
      {"money in",
       "备用零钱",
       "20.5",
       true,
       {TiShi_Yes},
       QStringLiteral("备用零钱：￥20.5 添加成功！"),
       true,
       {{QStringLiteral("备用零钱[9:05:03]"), 20.5}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the items of the previous case but keeps the sale, so items(0) still holds it and is
    // removed below.
    db().exec("Delete From JiaoBanDetail Where Name <> '销售款(现金)'");
    ScriptedPrompts script;
    for (int answer : c.answers)
      script.answer(answer);
    TForm_AddJiaoBanDetail dialog;
    dialog.show();
    // Money out is preselected; cases with jin set click the money-in button instead.
    EXPECT_TRUE(dialog.chuButton()->isChecked());
    dialog.nameEdit()->setText(c.name);
    QTest::keyClicks(dialog.jinEEdit(), c.amount);
    if (c.jin)
      dialog.jinButton()->click();
    dialog.okButton()->click();

    ASSERT_FALSE(script.texts().isEmpty());
    EXPECT_EQ(script.texts().last(), c.lastText);
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    EXPECT_EQ(dialog.isVisible(), !c.accepted);
    // Added items carry the clock time in brackets, and money out is stored negative, so 5 out
    // becomes −5.
    QMap<QString, double> added = items(0);
    added.remove(QStringLiteral("销售款(现金)"));
    EXPECT_EQ(added, c.added);
  }
}

TEST_F(ShiftWindows, ManualItemWithoutAnOpenShiftKeepsTheDialogOpen) {
  // The item is confirmed, but no shift is open, so nothing is written and the dialog stays open.
  prompts.answer(TiShi_Yes);
  TForm_AddJiaoBanDetail dialog;
  dialog.show();
  dialog.nameEdit()->setText(QStringLiteral("找零"));
  QTest::keyClicks(dialog.jinEEdit(), "5");
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("项目名称：找零   金额：5元   账目类型：出")});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Query(db(), "Select * From JiaoBanDetail").next(), false);
}

// ------------------------------------------------------------ handover window

TEST_F(ShiftWindows, HandoverShowsTheShiftAndFollowsManualItems) {
  openShiftWithSale();
  ASSERT_NO_THROW(AddZhangWu(db(), QStringLiteral("销售款(银行卡)"), 30, Now(), "", kShouRu, 1));

  TForm_JiaoBan window;
  window.show();
  EXPECT_EQ(window.jiaoBanRenEdit()->text(), QStringLiteral("管理员"));
  EXPECT_EQ(window.yiLiuJinEEdit()->text(), "200");
  // Cash is the carried 200 plus the 50 cash sale = 250. The 30 card sale appears only in the
  // non-cash grid.
  EXPECT_EQ(window.xianJinZongJiEdit()->text(), "250") << "non-cash takings stay out of the drawer";
  EXPECT_EQ(window.beiYongJinEdit()->text(), "250");
  EXPECT_EQ(window.focusWidget(), window.tiZouEdit());
  EXPECT_EQ(window.tiZouEdit()->selectedText(), "0");
  DataGrid *cash = window.cashGrid();
  ASSERT_EQ(cash->rowCount(), 1);
  EXPECT_EQ(cash->footerText(0), QStringLiteral("累计：1笔"));
  EXPECT_EQ(cash->footerText(1), QStringLiteral("￥50"));
  ASSERT_EQ(window.nonCashGrid()->rowCount(), 1);
  EXPECT_EQ(window.nonCashGrid()->model().displayText(0, 1), QStringLiteral("￥30"));

  // Taking 200 of 250 leaves 50 as the float.
  QTest::keyClicks(window.tiZouEdit(), "200");
  EXPECT_EQ(window.beiYongJinEdit()->text(), "50");

  window.addButton()->click();
  // The add dialog is a child of the handover window. Accepting its 5 out drops the cash to 245
  // and the float left to 245 − 200 = 45, while the 200 taken is kept.
  auto *dialog = window.findChild<TForm_AddJiaoBanDetail *>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  dialog->nameEdit()->setText(QStringLiteral("找零"));
  QTest::keyClicks(dialog->jinEEdit(), "5");
  prompts.answer(TiShi_Yes);
  dialog->okButton()->click();

  EXPECT_EQ(cash->rowCount(), 2);
  EXPECT_EQ(cash->footerText(0), QStringLiteral("累计：2笔"));
  EXPECT_EQ(window.xianJinZongJiEdit()->text(), "245");
  EXPECT_EQ(window.beiYongJinEdit()->text(), "45") << "the float left follows the cash total";
  EXPECT_EQ(window.tiZouEdit()->text(), "200");
}

TEST_F(ShiftWindows, HandoverPrintsItsLinesOnTheReceiptPrinter) {
  openShiftWithSale();
  // An ordinary file stands in for the receipt printer device. Opening it write-only empties it,
  // so it holds only what this print writes.
  QFile device(home.file("lp0"));
  ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  device.close();
  // The device path is stored in the module's ini under the key as it stands.
  module->ini().setValue("Config/XiaoPiaoLPTDevice", device.fileName());
  ChangeSettings([&](ShopSettings &s) {
    s.XiaoPiaoPrinterName = QStringLiteral("并口小票打印机");
    s.JinZhi = 0;
  });

  TForm_JiaoBan window;
  window.show();
  ASSERT_TRUE(window.printButton()->isEnabled());
  window.printButton()->click();
  ChangeSettings([&](ShopSettings &s) { s.XiaoPiaoPrinterName.clear(); });

  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  const QByteArray printed = device.readAll();
  // The output must begin with these fixed bytes, followed by the GBK-encoded heading line that
  // ends in CR LF.
  const QByteArray head =
      QByteArray::fromHex("1b70003cff") + ToGbk(QStringLiteral("交班明细[16 09:05:03]，管理员\r\n"));
  EXPECT_TRUE(printed.startsWith(head)) << printed.toHex(' ').toStdString();
  // Each item is printed as its name, padding spaces and the amount in 元, in GBK.
  EXPECT_TRUE(printed.contains(ToGbk(QStringLiteral("销售款(现金)                50元\r\n"))));
  EXPECT_TRUE(printed.endsWith(ToGbk(QStringLiteral("接班人：\r\n"))));
  EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('|').toStdString();
}

TEST_F(ShiftWindows, OnlyManualItemsCanBeDeleted) {
  openShiftWithSale();
  // Asserted to add one row. false makes it money out, so cash is 250 − 5 = 245.
  ASSERT_EQ(AddManualShiftItem(db(), QStringLiteral("找零"), 5, false), 1);
  ASSERT_NO_THROW(AddZhangWu(db(), QStringLiteral("销售款(银行卡)"), 30, Now(), "", kShouRu, 1));

  TForm_JiaoBan window;
  window.show();
  DataGrid *cash = window.cashGrid();
  ASSERT_EQ(cash->rowCount(), 2);
  EXPECT_EQ(window.xianJinZongJiEdit()->text(), "245");
  QTest::keyClicks(window.tiZouEdit(), "100");

  // Row 0 is the automatic sale row, which Delete refuses.
  cash->setCurrentRow(0);
  QTest::keyClick(cash->view(), Qt::Key_Delete);
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("自动账目不能删除！"));
  EXPECT_EQ(cash->rowCount(), 2);

  cash->setCurrentRow(1);
  // The deletion is first declined, then confirmed on the same row. Removing the 5 out brings cash
  // back to 250, and with 100 taken the float is 150.
  prompts.answer(TiShi_No);
  QTest::keyClick(cash->view(), Qt::Key_Delete);
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("确定要删除，项目名称：找零[9:05:03]   金额：-5元"));
  EXPECT_EQ(cash->rowCount(), 2);

  cash->setCurrentRow(1);
  prompts.answer(TiShi_Yes);
  QTest::keyClick(cash->view(), Qt::Key_Delete);
  EXPECT_EQ(cash->rowCount(), 1);
  EXPECT_EQ(window.xianJinZongJiEdit()->text(), "250");
  EXPECT_EQ(window.beiYongJinEdit()->text(), "150");

  const int shown = prompts.shown().size();
  // Delete on the non-cash grid shows no prompt, and the card item stays.
  QTest::keyClick(window.nonCashGrid()->view(), Qt::Key_Delete);
  EXPECT_EQ(prompts.shown().size(), shown) << "the non-cash list has no Delete key";
  EXPECT_EQ(items(1).size(), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(ShiftWindows, HandoverChecksAndAsksInOrder) {
  const QString aboveCash = QStringLiteral("提走现金金额不能大于当前现金总计！");
  const QString noTaken = QStringLiteral("请输入本次提走金额！");
  const struct {
    const char *what;
    QString taken;
    QList<int> answers;
    QStringList texts;
    bool handedOver;
  } cases[] = {
      {"empty drawer, first No", "250", {TiShi_No}, {kZeroFloat}, false},
      {"empty drawer, second No", "250", {TiShi_Yes, TiShi_No}, {kZeroFloat, kZeroFloat}, false},
      {"empty drawer, handover declined",
       "250",
       {TiShi_Yes, TiShi_Yes, TiShi_No},
       {kZeroFloat, kZeroFloat, kHandOver},
       false},
      {"empty drawer, all confirmed",
       "250",
       {TiShi_Yes, TiShi_Yes, TiShi_Yes},
       {kZeroFloat, kZeroFloat, kHandOver},
       true},
      {"float left", "200", {TiShi_Yes}, {kHandOver}, true},
      {"more than the drawer holds", "300", {}, {aboveCash}, false},
      {"taken amount emptied", "", {}, {noTaken}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from empty shift tables with the clock reset. It then opens the shift and
    // moves an hour on, so the stored handover time is one hour after the opening.
    db().exec("Delete From JiaoBan; Delete From JiaoBanDetail;");
    at = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3));
    restarts = 0;
    openShiftWithSale();
    at = at.addSecs(3600);

    ScriptedPrompts script;
    for (int answer : c.answers)
      script.answer(answer);
    TForm_JiaoBan window;
    window.show();
    window.tiZouEdit()->setText(c.taken);
    window.liuYanEdit()->setText(QStringLiteral("交给小王"));
    window.okButton()->click();

    EXPECT_EQ(script.texts(), c.texts);
    EXPECT_EQ(script.unexpected(), 0);
    // The zero-float question comes at most twice, first with the question icon and then with the
    // error icon. mid cuts the expected list to as many as were shown.
    QList<int> zeroFloatIcons;
    for (const ShownPrompt &p : script.shown())
      if (p.text == kZeroFloat)
        zeroFloatIcons << p.icon;
    EXPECT_EQ(zeroFloatIcons,
              QList<int>({TiShi_IconQuestion, TiShi_IconError}).mid(0, zeroFloatIcons.size()));

    // A handover closes the open shift, calls the restart action once and accepts the window.
    EXPECT_EQ(!CurrentOpenShift(db()), c.handedOver);
    EXPECT_EQ(restarts, c.handedOver ? 1 : 0);
    EXPECT_EQ(window.isVisible(), !c.handedOver);
    if (c.handedOver) {
      EXPECT_EQ(window.result(), QDialog::Accepted);
      const double taken = c.taken.toDouble();
      EXPECT_DOUBLE_EQ(newestShiftValue("TiZou").toDouble(), taken);
      // The stored float is 250 minus the amount taken, e.g. 250 − 200 = 50, and 0 when all 250
      // are taken.
      EXPECT_DOUBLE_EQ(newestShiftValue("BeiYongJin").toDouble(), 250 - taken);
      EXPECT_EQ(newestShiftValue("LiuYan").toString(), QStringLiteral("交给小王"));
      EXPECT_EQ(newestShiftValue("JiaoBanDt").toString(), "2026-12-16 10:05:03");
    } else if (c.texts.last() == kZeroFloat) {
      EXPECT_EQ(window.focusWidget(), window.beiYongJinEdit());
    } else {
      EXPECT_EQ(window.focusWidget(), window.tiZouEdit());
    }
  }
}

TEST_F(ShiftWindows, HandoverWithoutAnOpenShiftIsRefused) {
  {
    TForm_JiaoBan window;
    window.show();
    for (QLineEdit *field : {window.yiLiuJinEEdit(), window.xianJinZongJiEdit(), window.beiYongJinEdit()})
      EXPECT_EQ(field->text(), "0");
    EXPECT_EQ(window.cashGrid()->rowCount(), 0);
    // With no shift open, OK is refused at once, before the zero-float question that the all-zero
    // fields would otherwise raise.
    window.okButton()->click();
    EXPECT_EQ(prompts.texts(), QStringList{NoOpenShiftMessage()}) << "no zero-float questions first";
    EXPECT_TRUE(window.isVisible());
  }

  // Handed over by another instance on the same database meanwhile.
  const QString num = openShiftWithSale();
  TForm_JiaoBan window;
  window.show();
  // The shift is handed over while this window is open. The window's own confirmed handover then
  // finds no open shift, reports it, shows 0 cash and does not restart.
  HandOverShift(db(), num, "0", "250", QStringLiteral("另一台"));
  ScriptedPrompts script;
  script.answer(TiShi_Yes);
  window.tiZouEdit()->setText("100");
  window.okButton()->click();
  EXPECT_EQ(script.texts(), QStringList({kHandOver, NoOpenShiftMessage()}));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.xianJinZongJiEdit()->text(), "0");
  EXPECT_EQ(newestShiftValue("LiuYan").toString(), QStringLiteral("另一台"));
  EXPECT_EQ(restarts, 0);
}

TEST_F(ShiftWindows, HandoverClosesWithoutChange) {
  const struct {
    const char *what;
    std::function<void(TForm_JiaoBan &)> close;
  } ways[] = {
      {"取消", [](TForm_JiaoBan &w) { w.cancelButton()->click(); }},
      {"关闭", [](TForm_JiaoBan &w) { w.closeButton()->click(); }},
      {"Esc", [](TForm_JiaoBan &w) { QTest::keyClick(w.tiZouEdit(), Qt::Key_Escape); }},
  };
  openShiftWithSale();
  // Cancel, Close and Esc each reject the window, leave the shift open and show no prompt.
  for (const auto &way : ways) {
    SCOPED_TRACE(way.what);
    TForm_JiaoBan window;
    window.show();
    window.tiZouEdit()->setText("100");
    way.close(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
  }
  EXPECT_TRUE(CurrentOpenShift(db()));
  EXPECT_TRUE(prompts.shown().isEmpty());
  EXPECT_EQ(restarts, 0);
}

TEST_F(ShiftWindows, OpenedWindowsFreeThemselvesAndOwnedOnesDoNot) {
  // Windows made by Create delete themselves after closing, which shows once deferred deletions
  // are delivered. The window on the stack is not deleted by closing, so its guard stays set.
  QPointer<TForm_BeiYongJin> floatDialog = TForm_BeiYongJin::Create();
  floatDialog->show();
  floatDialog->cancelButton()->click();
  QPointer<TForm_JiaoBan> handover = TForm_JiaoBan::Create();
  handover->show();
  handover->closeButton()->click();

  TForm_JiaoBan owned;
  owned.show();
  owned.closeButton()->click();
  QPointer<TForm_JiaoBan> ownedGuard = &owned;

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(floatDialog.isNull());
  EXPECT_TRUE(handover.isNull());
  EXPECT_FALSE(ownedGuard.isNull());
}

TEST_F(ShiftWindows, HandoverListsKeepTheirLayoutPerOperator) {
  // Column layouts are stored per operator through the session's iniName. Leaving the block
  // destroys the first window, and the second then reads the widths back.
  CurrentSession().iniName = UserLayoutIniName(1);
  {
    TForm_JiaoBan window;
    window.cashGrid()->setColumnWidth(0, 333);
    window.nonCashGrid()->setColumnWidth(1, 77);
  }
  TForm_JiaoBan window;
  EXPECT_EQ(window.cashGrid()->columnWidth(0), 333);
  EXPECT_EQ(window.nonCashGrid()->columnWidth(1), 77);
  // Each grid keeps its own group in the layout file, named after the form and grid as they stand.
  QSettings ini(GridLayoutFile(), QSettings::IniFormat);
  EXPECT_TRUE(ini.childGroups().contains("Form_JiaoBan_DBGridEh_XianJin"));
  EXPECT_TRUE(ini.childGroups().contains("Form_JiaoBan_DBGridEh_FeiXianJin"));
}

} // namespace
