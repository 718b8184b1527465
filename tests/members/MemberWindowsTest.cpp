// The member dialogs and list windows, driven by keys and clicks on a real
// database with scripted answers.
#include "common/GridFormat.h"
#include "common/WindowMessages.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "members/MemberLists.h"
#include "tests/members/MemberWindowFixture.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/ProgramLogFile.h"
#include "tests/support/QueryPlans.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/members/Form_ChongZhi.h"
#include "ui/members/Form_ChongZhiRecord.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/members/Form_FenLei.h"
#include "ui/members/Form_HuiYuanFenLeiEdit.h"
#include "ui/members/Form_HuiYuanInfo.h"
#include "ui/members/Form_HuiYuanManager.h"
#include "ui/members/Form_JiFenDuiHuan.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// A window that counts the WM_DATACHANGED it is sent.
class Listener : public QWidget {
public:
  int changes = 0;

protected:
  // Only events that AsWindowMessage recognises as WM_DATACHANGED raise the count and any other
  // custom event is ignored, so a count of 1 means exactly one data-changed notice reached this
  // window.
  void customEvent(QEvent *event) override {
    if (AsWindowMessage(event, WM_DATACHANGED))
      ++changes;
  }
};

// Presses Return on the field. The dialogs below look a card up on Return; the top-up test shows
// that typing a number without it does not count as a lookup.
void enter(QWidget *field) { QTest::keyClick(field, Qt::Key_Return); }

// Matches the caption exactly at any depth and returns the first match, or nullptr when there is
// none; callers either assert on the result or hand it straight to setCurrentItem.
QTreeWidgetItem *nodeNamed(QTreeWidget *tree, const QString &name) {
  const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

// An empty subclass, so that these TEST_F cases are grouped under their own fixture name while
// sharing every helper of MemberWindowFixture.
class MemberWindows : public MemberWindowFixture {};

// ------------------------------------------------------------ card dialog

TEST_F(MemberWindows, CardDialogFromTheManagerStaysOpenForTheNextCard) {
  // A category directly under the root (pid 1), with the default price field DanJia and discount
  // 10.
  const qint64 gold = addCategory(QStringLiteral("金卡"));
  Listener manager;
  // No huiYuanId is given, so the dialog adds new members; the opener is the window it notifies
  // after each save, and here it is a Listener so the notices can be counted.
  TForm_FaXinKa dialog({.fenLeiId = gold, .opener = &manager});
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // A new card shows no change-card button, starts its points at "0" and does not let the stored
  // value be typed.
  EXPECT_FALSE(dialog.huanKaButton()->isVisible());
  EXPECT_EQ(dialog.jiFenEdit()->text(), "0");
  EXPECT_TRUE(dialog.chuZhiEdit()->isReadOnly());

  // OK with an empty card number is refused with a prompt, and focus goes back to the card box.
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("卡号不能为空请发卡！"));
  EXPECT_EQ(QApplication::focusWidget(), dialog.kaHaoEdit());

  TypeOver(dialog.kaHaoEdit(), "1001");
  dialog.nameEdit()->setText(QStringLiteral("王芳"));
  dialog.womanButton()->setChecked(true);
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("会员信息添加成功，如果需要可以继续添加"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.kaHaoEdit()->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), dialog.kaHaoEdit());
  // The notice count is read only after the event loop has run, so a notice posted to the opener
  // has been delivered before it is counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(manager.changes, 1);
  // Sex and PID are joined with || so one read checks both: the woman button is stored as 女 and
  // the category id follows it, so a gold id of 2 would read "女2".
  EXPECT_EQ(one("Select Sex || PID from HuiYuan where CID = '1001'").toString(),
            QStringLiteral("女") + QString::number(gold));

  // The same number again is refused with the card box selected.
  TypeOver(dialog.kaHaoEdit(), "1001");
  dialog.nameEdit()->setText(QStringLiteral("张三"));
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("该卡号已经重复，请换卡！"));
  EXPECT_EQ(dialog.kaHaoEdit()->selectedText(), "1001");
  // The duplicate number is refused before anything is written, so the table still holds only the
  // first member.
  EXPECT_EQ(count("HuiYuan"), 1);
}

TEST_F(MemberWindows, CardDialogFromTheTillClosesWithTheNewCard) {
  // Opened from the till, a successful save closes the dialog as Accepted, leaves the new number
  // in the card box for the caller and shows no prompt.
  TForm_FaXinKa dialog({.fenLeiId = 1, .fromTill = true});
  dialog.show();
  TypeOver(dialog.kaHaoEdit(), "2001");
  dialog.nameEdit()->setText(QStringLiteral("王芳"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.kaHaoEdit()->text(), "2001");
  EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(MemberWindows, EditingShowsTheMemberAndGivesItANewCard) {
  // The member starts with a stored value of 35.5 and 12 points, which the edit fields must show
  // as "35.5" and "12".
  const qint64 id = addMember("1001", 1, 35.5, 12);
  // A sale booked on card 1001, so the card change below can be seen to carry over to existing
  // sales.
  Query(db(),
        "Insert Into Sell (SellNum, JinE, SellDt, HuiYuanKaHao) Values (1, 5, '2024-04-01 10:00:00', '1001')")
      .exec();
  Listener manager;
  TForm_FaXinKa dialog({.huiYuanId = id, .opener = &manager});
  dialog.show();
  EXPECT_EQ(dialog.kaHaoEdit()->text(), "1001");
  EXPECT_EQ(dialog.chuZhiEdit()->text(), "35.5");
  EXPECT_EQ(dialog.jiFenEdit()->text(), "12");
  // When an existing member is edited, the points field is read-only and the change-card button is
  // shown.
  EXPECT_TRUE(dialog.jiFenEdit()->isReadOnly());
  EXPECT_TRUE(dialog.womanButton()->isChecked());
  EXPECT_TRUE(dialog.huanKaButton()->isVisible());

  TypeOver(dialog.kaHaoEdit(), "1002");
  // The change-card button acts at once on the number now in the card box: the Sell row moves from
  // 1001 to 1002 and the opener is notified, all before OK is pressed.
  dialog.huanKaButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("更换会员卡，老卡号：1001， 新卡号：1002"));
  EXPECT_EQ(one("Select HuiYuanKaHao from Sell").toString(), "1002");
  QCoreApplication::processEvents();
  EXPECT_EQ(manager.changes, 1);

  TypeOver(dialog.mobileEdit(), "13700000000");
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("数据更新成功！"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Mobile and CID are joined in one read: "13700000000" followed by "1002" gives
  // "137000000001002", which proves the new mobile and the new card were both stored.
  EXPECT_EQ(one("Select Mobile || CID from HuiYuan").toString(), "137000000001002");
}

// ------------------------------------------------------------ categories

TEST_F(MemberWindows, CategoryEditorFollowsTheBenefitMode) {
  // Of the four extra price names only DanJia2Name is left set, so the price box holds two items:
  // index 0 stores DanJia and index 1 stores DanJia2.
  ChangeSettings([&](ShopSettings &s) { s.DanJia1Name.clear(); });
  ChangeSettings([&](ShopSettings &s) {
    s.DanJia2Name = QStringLiteral("金卡价");
    s.DanJia3Name.clear();
    s.DanJia4Name.clear();
  });
  // One row per HuiYuanYouHui mode: which of the price box and discount field are visible, what to
  // choose or type, and the JiaGeField and ZheKou expected in the new row.
  struct Case {
    int mode;
    bool priceList, discount;
    int pick; // price item to choose
    QString zheKou;
    QString jiaGeField;
    double storedZheKou;
  } cases[] = {
      {0, true, false, 1, "", "DanJia2", 10},
      {1, false, true, 0, "8.5", "DanJia", 8.5},
      {2, false, false, 0, "", "DanJia", 10}, // still the first price item and no discount
  };
  // Each pass sets the mode before building the editor, since visibility is checked right after
  // show().
  for (const Case &c : cases) {
    ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = c.mode; });
    // An id of -1 makes the editor add a new category; every pass adds one row under the root.
    TForm_HuiYuanFenLeiEdit editor(-1);
    editor.show();
    EXPECT_EQ(editor.priceBox()->isVisible(), c.priceList) << c.mode;
    EXPECT_EQ(editor.zheKouEdit()->isVisible(), c.discount) << c.mode;
    EXPECT_EQ(editor.priceBox()->count(), 2);
    editor.priceBox()->setCurrentIndex(c.pick);
    if (c.discount)
      TypeOver(editor.zheKouEdit(), c.zheKou);
    editor.nameEdit()->setText(QStringLiteral("分类%1").arg(c.mode));
    editor.okButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The newest row by ID is the one this pass just saved. Modes 0 and 2 type no discount, so 10
    // is stored; mode 1 stores the typed 8.5.
    Query stored(db(), "Select JiaGeField, ZheKou, PID from HuiYuanFenLei order by ID desc limit 1");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), c.jiaGeField) << c.mode;
    EXPECT_EQ(stored.value(1).toDouble(), c.storedZheKou) << c.mode;
    EXPECT_EQ(stored.value(2).toInt(), 1);
  }
  // Clears the only extra price name again, so the settings match their state before this test.
  ChangeSettings([&](ShopSettings &s) { s.DanJia2Name.clear(); });

  // Never shown: OK with an empty name is refused with a prompt, and the result stays 0 because
  // the dialog is not accepted.
  TForm_HuiYuanFenLeiEdit empty(-1);
  empty.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入分类名称！"));
  EXPECT_EQ(empty.result(), 0);
}

TEST_F(MemberWindows, PickerRefusesTheRootAndSaysWhereCategoriesAreMadeOnANewShop) {
  {
    // A scope of its own, so this picker is destroyed before a category exists. With only the root
    // present, OK shows just kNoHuiYuanFenLei and is not accepted.
    TForm_FenLei picker(db(), "HuiYuanFenLei");
    picker.show();
    picker.okButton()->click();
    EXPECT_FALSE(picker.result());
    EXPECT_EQ(prompts.texts(), QStringList{kNoHuiYuanFenLei});
  }
  const qint64 gold = addCategory(QStringLiteral("金卡"), 1, "DanJia1", 9);
  TForm_FenLei picker(db(), "HuiYuanFenLei");
  picker.show();
  // The top-level item is the root. Choosing it is refused, and the picker stays open so the user
  // can choose again.
  picker.tree()->setCurrentItem(picker.tree()->topLevelItem(0));
  picker.okButton()->click();
  EXPECT_FALSE(picker.result());
  EXPECT_TRUE(picker.isVisible());
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请选择一个会员分类！"));

  // Enter on a node chooses it.
  picker.tree()->setCurrentItem(nodeNamed(picker.tree(), QStringLiteral("金卡")));
  // Return on the tree accepts the current node as the choice. chosen() then carries that
  // category's ID and JiaGeField, and chosenName() its caption.
  QTest::keyClick(picker.tree(), Qt::Key_Return);
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.chosen().ID.toLongLong(), gold);
  EXPECT_EQ(picker.chosen().JiaGeField, "DanJia1");
  EXPECT_EQ(picker.chosenName(), QStringLiteral("金卡"));
}

// ------------------------------------------------------------ top-up and redemption

TEST_F(MemberWindows, TopUpDialogCreditsOnlyTheCardLookedUp) {
  // Card 1001 holds 50, card 1002 holds 10, and card 1003 holds 10 but has state 1, which the
  // lookup below refuses as stopped.
  addMember("1001", 1, 50);
  addMember("1002", 1, 10);
  addMember("1003", 1, 10, 0, /*state=*/1);
  // A shift is opened before the dialog; the top-up below also writes a ZhangWu row.
  shop().openShift();
  Listener manager;
  TForm_ChongZhi dialog({.card = "1001", .opener = &manager});
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("李娜"));
  EXPECT_EQ(dialog.yuEEdit()->text(), "50");
  EXPECT_EQ(QApplication::focusWidget(), dialog.chongZhiEdit());

  // Another number typed over the card is not topped up before Enter.
  TypeOver(dialog.kaHaoEdit(), "1002");
  TypeOver(dialog.chongZhiEdit(), "100");
  // The typed-over number has not been looked up, so the button asks for the card to be swiped and
  // writes no record.
  dialog.chongZhiButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请刷卡！"));
  EXPECT_EQ(count("ChongZhiRecord"), 0);

  TypeOver(dialog.kaHaoEdit(), "1001");
  enter(dialog.kaHaoEdit());
  TypeOver(dialog.chongZhiEdit(), "100");
  TypeOver(dialog.zengSongEdit(), "20");
  dialog.chongZhiButton()->click();
  // The bonus is credited along with the top-up: 50 + 100 + 20 = 170. The top-up field goes back
  // to "0", and the done list shows the new balance in column 3.
  EXPECT_EQ(dialog.yuEEdit()->text(), "170");
  EXPECT_EQ(dialog.chongZhiEdit()->text(), "0");
  ASSERT_EQ(dialog.doneList()->rowCount(), 1);
  EXPECT_EQ(dialog.doneList()->item(0, 3)->text(), "170");
  EXPECT_EQ(one("Select ChuZhi from HuiYuan where CID = '1001'").toDouble(), 170);
  // The account row names the card in its BeiZhu, so the till's accounts show which card was
  // topped up.
  EXPECT_EQ(one("Select BeiZhu from ZhangWu").toString(), QStringLiteral("卡号：1001"));
  QCoreApplication::processEvents();
  EXPECT_EQ(manager.changes, 1);

  // A stopped card is treated as not found: the name is cleared and the number is selected, ready
  // to be typed over.
  TypeOver(dialog.kaHaoEdit(), "1003");
  enter(dialog.kaHaoEdit());
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("没有找到该卡号的会员，或者该会员被停用！"));
  EXPECT_EQ(dialog.nameEdit()->text(), "");
  EXPECT_EQ(dialog.kaHaoEdit()->selectedText(), "1003");
}

TEST_F(MemberWindows, TopUpAndRedemptionTakeOnlyWhatACardCanHold) {
  addMember("1001", 1, 50, 50);
  shop().openShift();
  TForm_ChongZhi topUp({.card = "1001"});
  topUp.show();
  QApplication::setActiveWindow(&topUp);
  // Digits are typed; other texts are set, as the key filter lets none in.
  auto enterText = [](QLineEdit *field, const QString &text) {
    if (QRegularExpression(QStringLiteral("^[0-9.]*$")).match(text).hasMatch())
      TypeOver(field, text);
    else
      field->setText(text);
  };
  // Twenty nines, beyond what the amount may hold. "100000000" is refused as well, although it is
  // plain digits, which shows there is an upper bound and not only a check of the digits.
  const char *huge = "99999999999999999999";
  for (QLineEdit *field : {topUp.chongZhiEdit(), topUp.zengSongEdit()}) {
    for (const char *text : {huge, "100000000", "1e300", "inf", "abc"}) {
      // Both fields are reset on every round, so only the field under test holds a bad value and
      // focus must land on that field.
      topUp.chongZhiEdit()->setText("100");
      topUp.zengSongEdit()->setText("0");
      enterText(field, QString::fromLatin1(text));
      topUp.chongZhiButton()->click();
      EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入数字")) << text;
      EXPECT_EQ(QApplication::focusWidget(), field) << text;
    }
  }
  // No round wrote a top-up or an account row, and the balance is still the 50 it started with.
  EXPECT_EQ(count("ChongZhiRecord") + count("ZhangWu"), 0);
  EXPECT_EQ(one("Select ChuZhi from HuiYuan").toDouble(), 50);

  TForm_JiFenDuiHuan redeem;
  redeem.show();
  QApplication::setActiveWindow(&redeem);
  TypeOver(redeem.kaHaoEdit(), "1001");
  enter(redeem.kaHaoEdit());
  // Redemption applies the same checks with its own prompt text, which ends with a full-width
  // exclamation mark.
  for (const char *text : {huge, "1e300", "inf"}) {
    enterText(redeem.shiYongEdit(), QString::fromLatin1(text));
    redeem.duiHuanButton()->click();
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入数字！")) << text;
    EXPECT_EQ(QApplication::focusWidget(), redeem.shiYongEdit()) << text;
  }
  // No redemption was recorded and the points are still 50.
  EXPECT_EQ(count("JiFenDuiHuanRecord"), 0);
  EXPECT_EQ(one("Select JiFen from HuiYuan").toDouble(), 50);
}

TEST_F(MemberWindows, RedemptionDialogTakesPointsAndTellsTheManager) {
  addMember("1001", 1, 0, 50);
  TForm_JiFenDuiHuan dialog;
  dialog.show();
  TypeOver(dialog.kaHaoEdit(), "1001");
  enter(dialog.kaHaoEdit());
  EXPECT_EQ(dialog.jiFenEdit()->text(), "50");

  // One point more than the card holds is refused.
  TypeOver(dialog.shiYongEdit(), "51");
  dialog.duiHuanButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("没有那么多积分可以消费，请重新输入！"));

  // Exactly all the points is allowed: the balance falls to 0, the field shows "0" and one record
  // is written.
  TypeOver(dialog.shiYongEdit(), "50");
  dialog.duiHuanButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("积分兑换成功！本次使用积分：50 分"));
  EXPECT_EQ(dialog.jiFenEdit()->text(), "0");
  EXPECT_EQ(one("Select JiFen from HuiYuan").toDouble(), 0);
  EXPECT_EQ(count("JiFenDuiHuanRecord"), 1);
}

// The records table cannot be written: the redemption is rolled back and
// told, not left looking as if nothing was pressed.
TEST_F(MemberWindows, ARedemptionTheRecordsCannotTakeIsToldAndTakesNothing) {
  addMember("1001", 1, 0, 50);
  // Captures the program log from here on, so the logged detail of the failure can be checked
  // below.
  ProgramLogFile log;
  TForm_JiFenDuiHuan dialog;
  dialog.show();
  TypeOver(dialog.kaHaoEdit(), "1001");
  enter(dialog.kaHaoEdit());
  // With the records table renamed, the record insert fails in the middle of the redemption. The
  // table is renamed back right after the click, so later reads and the fixture's tear-down find
  // it.
  db().exec("ALTER TABLE JiFenDuiHuanRecord RENAME TO JiFenDuiHuanRecordAway");
  TypeOver(dialog.shiYongEdit(), "20");
  dialog.duiHuanButton()->click();
  db().exec("ALTER TABLE JiFenDuiHuanRecordAway RENAME TO JiFenDuiHuanRecord");

  // Only the general failure prompt is shown and no success text. The points are unchanged both in
  // the table and on screen, which shows the deduction was rolled back.
  EXPECT_EQ(prompts.texts(), QStringList{kCommandFailed});
  EXPECT_EQ(one("Select JiFen from HuiYuan").toDouble(), 50);
  EXPECT_EQ(dialog.jiFenEdit()->text(), "50") << "the card shows what it holds";
  EXPECT_EQ(count("JiFenDuiHuanRecord"), 0);
  EXPECT_TRUE(log.text().contains("redeeming points:")) << log.text().toStdString();
}

// ------------------------------------------------------------ member lookup at the till

TEST_F(MemberWindows, MemberLookupShowsTheCardsMemberAndItsCategory) {
  // A gold category priced on DanJia1 with discount 8.5, which the lookup must show and hand back.
  const qint64 gold = addCategory(QStringLiteral("金卡"), 1, "DanJia1", 8.5);
  addMember("1001", gold, 88.25, 30);
  addMember("1002", gold, 0, 0, /*state=*/1);
  // Category 999 is never created, so this member points at no category.
  addMember("1003", 999, 5, 1); // its category is gone

  // Opened on the stopped card 1002: the info text says no member was found and the member stays
  // empty.
  TForm_HuiYuanInfo dialog("1002");
  dialog.show();
  EXPECT_EQ(dialog.infoText(), QStringLiteral("未找到该卡号的会员！"));
  EXPECT_EQ(dialog.member().card, "");

  TypeOver(dialog.kaHaoEdit(), "1003");
  enter(dialog.kaHaoEdit());
  // With no category to read, the level shows "0" and the discount shows the full "10".
  EXPECT_EQ(dialog.field("Edit_JiBie")->text(), "0");
  EXPECT_EQ(dialog.field("Edit_ZheKou")->text(), "10");

  TypeOver(dialog.kaHaoEdit(), "1001");
  enter(dialog.kaHaoEdit());
  EXPECT_EQ(dialog.field("Edit_Name")->text(), QStringLiteral("李娜"));
  // 88.25 is shown with one decimal, as "88.3".
  EXPECT_EQ(dialog.field("Edit_YuE")->text(), "88.3");
  EXPECT_EQ(dialog.field("Edit_JiBie")->text(), QStringLiteral("金卡"));
  EXPECT_EQ(dialog.field("Edit_ZheKou")->text(), "8.5");
  EXPECT_EQ(dialog.member().jiaGeField, "DanJia1");

  TypeOver(dialog.kaHaoEdit(), "1009");
  // The buttons are reached by object name. An unknown card is refused with a prompt and the
  // dialog stays open.
  dialog.findChild<QPushButton *>("BitBtn_OK")->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("卡号不对，请刷卡！"));
  TypeOver(dialog.kaHaoEdit(), "1001");
  // 1001 was looked up earlier, so typing it back lets OK close with UseMember without another
  // Return.
  dialog.findChild<QPushButton *>("BitBtn_OK")->click();
  EXPECT_EQ(dialog.result(), TForm_HuiYuanInfo::UseMember);
}

TEST_F(MemberWindows, MemberLookupSearchPageAndItsResults) {
  addMember("1001", 1, 10, 3, 0, QStringLiteral("张三"));
  addMember("1002", 1, 20, 4, 0, QStringLiteral("李四"));
  {
    TForm_HuiYuanInfo dialog;
    dialog.show();
    // The member list is read only when the search page is first shown, so it is empty until page
    // 1 is selected.
    EXPECT_EQ(dialog.grid()->rowCount(), 0) << "no member read before the search page is shown";
    dialog.pages()->setCurrentIndex(1);
    EXPECT_EQ(dialog.grid()->rowCount(), 2);
    // The footer counts two people, and the JiFen footer sums the points, 3 + 4 = 7.
    EXPECT_EQ(dialog.grid()->footerText(0), QStringLiteral("累计：2人"));
    EXPECT_EQ(dialog.grid()->footerText(dialog.grid()->columnOfField("JiFen")), QStringLiteral("7分"));
    // Setting the keyword filters at once, with no button pressed; "李" matches only 李四.
    dialog.keywordEdit()->setText(QStringLiteral("李"));
    ASSERT_EQ(dialog.grid()->rowCount(), 1);
    // On the search page OK takes the selected row and returns to page 0 with that member loaded,
    // here 1002.
    dialog.findChild<QPushButton *>("BitBtn_OK")->click(); // on the search page: take the row
    EXPECT_EQ(dialog.pages()->currentIndex(), 0);
    EXPECT_EQ(dialog.member().card, "1002");
  }
  {
    TForm_HuiYuanInfo dialog("1001");
    dialog.show();
    // The Yes answer is queued before Cancel is clicked. Cancel asks whether to stop using the
    // card and ends with RemoveMember.
    prompts.answer(TiShi_Yes);
    dialog.findChild<QPushButton *>("BitBtn_Cancel")->click();
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("确实要取消会员卡的使用？"));
    EXPECT_EQ(dialog.result(), TForm_HuiYuanInfo::RemoveMember);
  }
  {
    TForm_HuiYuanInfo dialog("1001");
    dialog.show();
    // Escape in the card box closes the dialog with KeepMember and asks nothing.
    QTest::keyClick(dialog.kaHaoEdit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), TForm_HuiYuanInfo::KeepMember);
  }
}

// ------------------------------------------------------------ member manager

TEST_F(MemberWindows, ManagerListsByCategoryAndMarksStoppedCards) {
  // Two categories: 1001 is active in gold with one redemption and one sale, and 1002 is stopped
  // in silver.
  const qint64 gold = addCategory(QStringLiteral("金卡"));
  const qint64 silver = addCategory(QStringLiteral("银卡"));
  addMember("1001", gold, 10, 5, 0, QStringLiteral("张三"));
  addMember("1002", silver, 20, 6, 1, QStringLiteral("李四"));
  Query(db(), "Insert Into JiFenDuiHuanRecord (CID, DuiHuanJiFen) Values ('1001', 5)").exec();
  Query(db(), "Insert Into Sell (SellNum, JinE, SellDt, HuiYuanKaHao, WuPin) "
              "Values (7, 25, '2024-04-02 10:00:00', '1001', '围巾')")
      .exec();

  TForm_HuiYuanManager manager;
  manager.show();
  DataGrid *members = manager.memberGrid();
  EXPECT_EQ(members->rowCount(), 2);
  // 1002 was added last and is listed first. Its row is painted WarnColor because its state is 1.
  EXPECT_EQ(members->model().value(0, "CID").toString(), "1002"); // newest first
  EXPECT_EQ(members->model().data(members->model().index(0, 0), Qt::BackgroundRole).value<QColor>(),
            WarnColor());
  EXPECT_EQ(members->footerText(0), QStringLiteral("累计：2人"));

  // A stopped member cannot be topped up, and its menu restarts it.
  members->setCurrentRow(0);
  // Commands are found by object name. Top-up is refused for a stopped member.
  manager.command("ToolButton_ChongZhi")->trigger();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("如需充值请先启用该会员！"));
  // aboutToShow is emitted by hand, so the menu relabels N_State for the current row without being
  // opened; for a stopped card it offers to restart it.
  emit manager.memberMenu()->aboutToShow();
  EXPECT_EQ(manager.command("N_State")->text(), QStringLiteral("开启该会员卡"));

  QTreeWidget *tree = manager.tree();
  QTreeWidgetItem *goldNode = nodeNamed(tree, QStringLiteral("金卡"));
  // Choosing a category node limits the list to that category's members.
  tree->setCurrentItem(goldNode);
  ASSERT_EQ(members->rowCount(), 1);
  EXPECT_EQ(members->model().value(0, "CID").toString(), "1001");
  QTableView *view = members->view();
  // A mouse click on the middle of row 0, column 1 makes 1001 the current member, which loads its
  // one sale and its one redemption.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(0, 1)).center());
  EXPECT_EQ(manager.sellGrid()->rowCount(), 1);
  EXPECT_EQ(manager.duiHuanGrid()->rowCount(), 1);

  // The root lists everybody and every redemption.
  tree->setCurrentItem(tree->topLevelItem(0));
  // On the root the sales grid is closed, since no single member is chosen, while the redemptions
  // grid lists every record.
  EXPECT_EQ(members->rowCount(), 2);
  EXPECT_FALSE(manager.sellGrid()->isOpen());
  EXPECT_EQ(manager.duiHuanGrid()->rowCount(), 1);

  // A member added elsewhere shows when the manager is told.
  addMember("1003", gold);
  // The same message the dialogs send; after it is delivered the manager reloads and shows the
  // member added behind its back.
  QCoreApplication::postEvent(&manager, new WindowMessageEvent(WM_DATACHANGED, 0, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(members->rowCount(), 3);

  // The ranking of the month.
  manager.rankingRange()->setStart(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
  manager.findChild<QPushButton *>("BitBtn_PaiMing")->click();
  ASSERT_EQ(manager.rankingGrid()->rowCount(), 1);
  EXPECT_EQ(manager.rankingGrid()->model().value(0, QStringLiteral("累计消费金额")).toDouble(), 25);
}

TEST_F(MemberWindows, ManagerOpensOnTheNewestMembersAndFindsTheOthersThroughIndexes) {
  const qint64 gold = addCategory(QStringLiteral("金卡"));
  // Twenty more members than one page holds, so the first page is full and twenty are left off it.
  const int many = kHuiYuanPageRows + 20;
  {
    // All the inserts are committed in one transaction. The first 30 go into gold and the rest
    // into the root category.
    Transaction transaction(db());
    for (int i = 1; i <= many; ++i)
      addMember(QStringLiteral("C%1").arg(i), i <= 30 ? gold : 1);
    transaction.commit();
  }
  // Records every statement the manager runs from here on, so the statements of its opening can be
  // checked below.
  StatementRecorder recorder(db());
  TForm_HuiYuanManager manager;
  manager.show();
  DataGrid *members = manager.memberGrid();
  ASSERT_EQ(members->rowCount(), kHuiYuanPageRows);
  // The newest member, C<many>, leads the page, and the page note shows that more members exist.
  EXPECT_EQ(members->model().value(0, "CID").toString(), QStringLiteral("C%1").arg(many));
  EXPECT_TRUE(manager.pageNote()->isVisible());
  manager.command("ToolButton_Refresh")->trigger();
  // A refresh reads the page again rather than every member.
  EXPECT_EQ(members->rowCount(), kHuiYuanPageRows) << "a refresh keeps to the page";
  EXPECT_TRUE(manager.pageNote()->isVisible());

  // A category lists all of its members; the member chosen shows its
  // purchases and redemptions.
  QTreeWidget *tree = manager.tree();
  tree->setCurrentItem(nodeNamed(tree, QStringLiteral("金卡")));
  // A category lists all 30 of its members with no page limit, so the page note is hidden.
  ASSERT_EQ(members->rowCount(), 30);
  EXPECT_FALSE(manager.pageNote()->isVisible());
  // The redemption is added after the list is read. Clicking the row still finds it, which shows
  // the redemptions are read when a member is chosen.
  Query(db(), "Insert Into JiFenDuiHuanRecord (CID, DuiHuanJiFen) Values (:CID, 5)")
      .bind(":CID", members->model().value(0, "CID"))
      .exec();
  QTableView *view = members->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(0, 1)).center());
  EXPECT_EQ(manager.duiHuanGrid()->rowCount(), 1);

  // The page walks the members from the newest down in the order of their
  // key, with no sort, so its limit ends the walk; the rest search.
  const QString page = HuiYuanFirstPageStatement().sql;
  // Exactly one plan line is required, and it must be a SCAN of HuiYuan.
  const QStringList plan = QueryPlan(db(), page);
  ASSERT_EQ(plan.size(), 1) << plan.join(" | ").toStdString();
  EXPECT_TRUE(plan[0].startsWith("SCAN") && plan[0].contains("HuiYuan")) << plan[0].toStdString();
  QStringList others = recorder.statements();
  // The page statement must have run exactly once. removeAll also drops it from the list, so the
  // check below sees only the other statements.
  ASSERT_EQ(others.removeAll(page), 1);
  // Every other recorded statement is checked by NoneReadsALargeTableWhole.
  EXPECT_TRUE(NoneReadsALargeTableWhole(db(), others));
}

TEST_F(MemberWindows, ManagerDeletesCategoriesAndClearsBalancesAfterAsking) {
  const qint64 gold = addCategory(QStringLiteral("金卡"));
  // A child category under gold, so deleting gold is seen to take its subtree as well.
  addCategory(QStringLiteral("金卡加"), gold);
  addMember("1001", gold, 10, 5);
  addMember("1002", 1, 20, 6);

  TForm_HuiYuanManager manager;
  manager.show();
  QTreeWidget *tree = manager.tree();

  // The root cannot be deleted: the command only asks for a category to be chosen.
  tree->setCurrentItem(tree->topLevelItem(0));
  manager.command("N_DeleteFenLei")->trigger();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请选择要删除的分类！"));

  tree->setCurrentItem(nodeNamed(tree, QStringLiteral("金卡")));
  // With Yes queued, deleting gold removes gold, its child and member 1001. Only the root is left,
  // with no children, and one member in the list.
  prompts.answer(TiShi_Yes);
  manager.command("N_DeleteFenLei")->trigger();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("这将删除该分类下的所有会员，确实要删除该会员分类？"));
  EXPECT_EQ(count("HuiYuanFenLei"), 1);
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(manager.memberGrid()->rowCount(), 1);

  // Clearing stored value asks twice; No the second time changes nothing.
  manager.memberGrid()->selectAllRows();
  // Answers are used in the order queued. The first Yes passes the first question and the No at
  // the second leaves 20 unchanged.
  prompts.answer(TiShi_Yes).answer(TiShi_No);
  manager.command("N_ClearChuZhi")->trigger();
  EXPECT_EQ(one("Select ChuZhi from HuiYuan").toDouble(), 20);
  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  manager.command("N_ClearChuZhi")->trigger();
  // The second question of the pair is shown with the error icon.
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("再次确定选中的会员储值清零？"));
  EXPECT_EQ(one("Select ChuZhi from HuiYuan").toDouble(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(MemberWindows, ManagerExportsTheListAsAWebPageAndAWorkbook) {
  addMember("1001", 1, 10, 5, 0, QStringLiteral("张三"));
  // The HuiYuan.fr3 report file is copied under the test home's Files/baobiao before the manager
  // is built.
  QDir(home.path()).mkpath("Files/baobiao");
  ASSERT_TRUE(
      QFile::copy(TSY_RESOURCES_DIR "Files/baobiao/HuiYuan.fr3", home.file("Files/baobiao/HuiYuan.fr3")));
  TForm_HuiYuanManager manager;
  const QString file = home.file("members");
  // The scripted file answer names the file without an extension; the export adds ".htm" here and
  // ".xlsx" for the workbook.
  prompts.answerFile(file);
  manager.command("N_Html")->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  // The suggested name carries the fixture's fixed clock, 2024-05-01 10:30, so it can be compared
  // as exact text.
  EXPECT_EQ(prompts.fileRequests[0].directory, QStringLiteral("会员信息【2024-5-1 10：30：00】.htm"));
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("导出完成！"));
  QFile page(file + ".htm");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("张三")));
  EXPECT_TRUE(html.contains(QStringLiteral("会员信息")));

  OpenedFiles opened;
  prompts.answerFile(file);
  manager.command("ToolButton_Excel")->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 2);
  EXPECT_EQ(prompts.fileRequests[1].directory, QStringLiteral("会员信息【2024-5-1 10：30：00】.xlsx"));
  // The workbook is opened once after it is written, and the web page is not opened at all.
  EXPECT_EQ(opened.opened, QStringList{file + ".xlsx"});
}

TEST_F(MemberWindows, ManagerHidesWhatTheOperatorMayNotDo) {
  // A rights string of "_37_" keeps refresh visible and hides every listed command.
  CurrentSession().quanXian = QStringLiteral("_37_");
  TForm_HuiYuanManager manager;
  for (const char *name :
       {"ToolButton_FaXinKa", "ToolButton_Edit", "ToolButton_Delete", "ToolButton_Print", "ToolButton_Excel",
        "ToolButton_ChongZhi", "N_State", "N_ClearJiFen", "N_ClearChuZhi"})
    EXPECT_FALSE(manager.command(name)->isVisible()) << name;
  EXPECT_TRUE(manager.command("ToolButton_Refresh")->isVisible());
}

// ------------------------------------------------------------ top-up records

TEST_F(MemberWindows, TopUpRecordsClearOnlyWhatIsListed) {
  // Three records, on March 31, April 10 and May 1 at 09:00, so each range below takes exactly one
  // of them.
  for (const char *at : {"2024-03-31 12:00:00", "2024-04-10 12:00:00", "2024-05-01 09:00:00"})
    Query(db(), "Insert Into ChongZhiRecord (Name, CID, ChongZhi, ZengSong, CreateDt, UName) "
                "Values ('李娜', '1001', 10, 0, :At, '管理员')")
        .bind(":At", QString::fromLatin1(at))
        .exec();
  auto *window = new TForm_ChongZhiRecord;
  window->show();
  // The month so far: the pickers open on May 1st 0:00 and today 23:00.
  EXPECT_EQ(window->grid()->rowCount(), 1);
  // April 1 0:00 to April 30 23:00 takes only the April 10 record, and the ChongZhi footer shows
  // its 10.
  window->timeRange()->setStart(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
  window->timeRange()->setEnd(QDateTime(QDate(2024, 4, 30), QTime(23, 0)));
  window->findChild<QPushButton *>("BitBtn_Query")->click();
  ASSERT_EQ(window->grid()->rowCount(), 1);
  EXPECT_EQ(window->grid()->footerText(window->grid()->columnOfField("ChongZhi")), QStringLiteral("￥10"));

  prompts.answer(TiShi_Yes);
  window->command("ToolButton_Clear")->trigger();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("清空记录后将无法查询！也无法恢复！确定要清空记录？"));
  // Clearing removes only the listed April record: the other two remain, the grid empties and a
  // DeleteRecord row names the cleared table.
  EXPECT_EQ(count("ChongZhiRecord"), 2);
  EXPECT_EQ(window->grid()->rowCount(), 0);
  EXPECT_EQ(one("Select TabName from DeleteRecord").toString(), "ChongZhiRecord");
  window->close();

  // A rights string of "_44_" hides the clear command.
  CurrentSession().quanXian = QStringLiteral("_44_");
  TForm_ChongZhiRecord withoutRight;
  EXPECT_FALSE(withoutRight.command("ToolButton_Clear")->isVisible());
}

} // namespace
