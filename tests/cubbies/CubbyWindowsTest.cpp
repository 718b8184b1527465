// The cubby editor, the copy dialog and the bulk rent change, driven by keys
// and clicks on a real database with scripted answers.
#include "common/WindowMessages.h"
#include "cubbies/BaseData.h"
#include "cubbies/Cubbies.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "tests/support/DataChangedCounter.h"
#include "tests/support/LoggedInWindow.h"
#include "ui/cubbies/Form_AddZuJin.h"
#include "ui/cubbies/Form_BaseInfo.h"
#include "ui/cubbies/Form_FuZhiGeZi.h"
#include "ui/cubbies/Form_GeZiEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The prompts record and db() come from LoggedInWindowTest; this fixture adds shelves, a model and
// a main window that counts notifications.
class CubbyWindows : public LoggedInWindowTest {
protected:
  CubbyWindows() { now = QDateTime(); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // Two shelves, so the editor's shelf box is expected to hold 2 entries. The only model sits at
    // index 0, which is what fill picks.
    shelfA = InsertBaseDataRow(db(), BaseDataTable::HuoJia, "A区");
    shelfB = InsertBaseDataRow(db(), BaseDataTable::HuoJia, "B区");
    model = InsertBaseDataRow(db(), BaseDataTable::XingHao, "大号");
    // The counting window receives the posted change notifications; TearDown withdraws it before
    // the base tears down.
    SetMessageMainWindow(&mainWindow);
  }

  void TearDown() override {
    WithdrawMessageMainWindow(&mainWindow);
    LoggedInWindowTest::TearDown();
  }

  // Adds a cubby through AddGeZi rather than the editor. The remark "靠门" and the rent "100" are
  // what the renumbering test reads back.
  qint64 addCubby(const QString &num, qint64 shelf, const QString &zuJin = "100") {
    GeZiInput in;
    in.num = num;
    in.huoJiaId = shelf;
    in.hangNum = "1";
    in.lieNum = "2";
    in.xingHaoId = model;
    in.zuJin = zuJin;
    in.beiZhu = "靠门";
    return AddGeZi(db(), in);
  }

  // Fills the editor with a valid cubby.
  void fill(TForm_GeZiEdit &editor, const QString &num) {
    editor.numEdit()->setText(num);
    // The shelf is found by its ID in the item data, not by its caption.
    editor.huoJiaBox()->setCurrentIndex(editor.huoJiaBox()->findData(shelfA));
    editor.xingHaoBox()->setCurrentIndex(0);
    editor.zuJinEdit()->setText("80");
  }

  // Activating the window lets focusWidget checks and QTest key clicks reach it.
  static void show(QWidget *window) {
    window->show();
    QApplication::setActiveWindow(window);
  }

  // Runs `inside` on the modal dialog that the next action opens, then
  // closes that dialog.
  static void onNextModal(std::function<void(QWidget *)> inside) {
    // The zero-delay timer fires once the dialog's own event loop is running, because the click
    // that opens it blocks until the dialog closes. An ASSERT inside only returns from this
    // lambda, and closing the dialog hands control back to the click.
    QTimer::singleShot(0, [inside] {
      QWidget *modal = QApplication::activeModalWidget();
      ASSERT_TRUE(modal);
      inside(modal);
      modal->close();
    });
  }

  DataChangedCounter mainWindow;
  qint64 shelfA = 0, shelfB = 0, model = 0;
};

// ------------------------------------------------------------ editor

TEST_F(CubbyWindows, AddingStaysOpenForTheNextCubby) {
  TForm_GeZiEdit editor;
  show(&editor);
  EXPECT_EQ(editor.windowTitle(), "格子信息");
  EXPECT_EQ(editor.huoJiaBox()->count(), 2);
  EXPECT_EQ(editor.huoJiaBox()->currentIndex(), -1) << "a new cubby starts without a shelf";
  EXPECT_EQ(editor.xingHaoBox()->currentIndex(), -1);

  // The surrounding spaces are trimmed: the prompt names "A1".
  fill(editor, " A1 ");
  editor.okButton()->click();
  EXPECT_EQ(prompts.texts(), QStringList{"新格子 “A1” 添加成功，修改后可以继续添加！"});
  EXPECT_TRUE(editor.isVisible());
  // After a success the fields keep their values and focus returns to the number, so the next
  // click tries "A1" again and is refused as a duplicate.
  EXPECT_EQ(editor.focusWidget(), editor.numEdit());

  editor.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "格子名不能重复，请重新填写！");
  editor.numEdit()->setText("A2");
  editor.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "新格子 “A2” 添加成功，修改后可以继续添加！");
  Query q(db(), "SELECT COUNT(*) FROM GeZi WHERE HuoJiaID = :ID AND ZuJin = 80");
  q.bind(":ID", shelfA);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);
  // Delivers the notifications posted to the counting window; the two adds give 2.
  QCoreApplication::sendPostedEvents(&mainWindow);
  EXPECT_EQ(mainWindow.cubbiesChanged, 2) << "the rental figures count each new cubby";
}

TEST_F(CubbyWindows, ARefusalPointsAtItsField) {
  TForm_GeZiEdit editor;
  show(&editor);
  const struct {
    QString num, zuJin, text;
    int icon;
    QWidget *field;
    bool selected;
  } cases[] = {
      {QString(26, QChar(0x683C)), "80", "格子编号太长！", TiShi_IconNone, editor.numEdit(), true},
      {"A1", "65535.5", "请正确填写格子租金！", TiShi_IconError, editor.zuJinEdit(), false},
      {"A1", "", "请填写格子租金！", TiShi_IconNone, editor.zuJinEdit(), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // A fresh script per case, so shown() holds only this case's single prompt.
    ScriptedPrompts script;
    fill(editor, c.num);
    editor.zuJinEdit()->setText(c.zuJin);
    // Moving focus elsewhere first proves that the refusal itself puts focus on the field.
    editor.hangEdit()->setFocus();
    editor.okButton()->click();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, c.text);
    EXPECT_EQ(script.shown()[0].icon, c.icon);
    EXPECT_EQ(editor.focusWidget(), c.field);
    if (c.selected) {
      EXPECT_EQ(static_cast<QLineEdit *>(c.field)->selectedText(), c.num);
    }
  }
  // With no shelf chosen the refusal comes before anything is saved, and focus goes to the shelf
  // box.
  editor.huoJiaBox()->setCurrentIndex(-1);
  editor.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请选择货架！");
  EXPECT_EQ(editor.focusWidget(), editor.huoJiaBox());
}

TEST_F(CubbyWindows, RenumberingClosesTheEditorAndTellsTheOpenLists) {
  const qint64 id = addCubby("A1", shelfB);
  // A lease row that names the cubby by number; renumbering must carry it along.
  Query(db(), "INSERT INTO ZuLin (GeZi, State) VALUES ('A1', 1)").exec();

  TForm_GeZiEdit editor(id);
  show(&editor);
  EXPECT_EQ(editor.numEdit()->text(), "A1");
  EXPECT_EQ(editor.oldNum(), "A1");
  EXPECT_EQ(editor.huoJiaBox()->currentData().toLongLong(), shelfB);
  EXPECT_EQ(editor.xingHaoBox()->currentText(), "大号");
  EXPECT_EQ(editor.zuJinEdit()->text(), "100");
  EXPECT_EQ(editor.beiZhuEdit()->toPlainText(), "靠门");

  editor.numEdit()->setText("A01");
  // Editing an existing cubby closes the dialog as Accepted, unlike adding, which stays open.
  editor.okButton()->click();
  EXPECT_EQ(prompts.texts(), QStringList{"格子 “A01” 信息更新成功！"});
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  QCoreApplication::sendPostedEvents(&mainWindow);
  EXPECT_EQ(mainWindow.dataChanged, 1);
  // The lease row now names "A01", so the new number reached ZuLin.
  Query q(db(), "SELECT GeZi FROM ZuLin");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "A01");
}

// A change of rent alone posts no data-changed notification.
TEST_F(CubbyWindows, SavingWithoutANewNumberTellsNoOne) {
  TForm_GeZiEdit editor(addCubby("A1", shelfA));
  show(&editor);
  editor.zuJinEdit()->setText("90");
  editor.okButton()->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  QCoreApplication::sendPostedEvents(&mainWindow);
  EXPECT_EQ(mainWindow.dataChanged, 0);
}

TEST_F(CubbyWindows, NumberFieldsRefuseOtherKeys) {
  TForm_GeZiEdit editor;
  TForm_AddZuJin change;
  const struct {
    const char *what;
    QWidget *window;
    QLineEdit *field;
    const char *typed, *kept, *refusal;
    int icon;
  } cases[] = {
      {"行号", &editor, editor.hangEdit(), "1a2", "12", "请输入数字", TiShi_IconError},
      {"月租金", &editor, editor.zuJinEdit(), "8.5y", "8.5", "请输入数字", TiShi_IconError},
      {"增加租金金额", &change, change.amountEdit(), "-5x.5", "-5.5", "请输入数字!", TiShi_IconNone},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    show(c.window);
    ScriptedPrompts script;
    QTest::keyClicks(c.field, QString::fromUtf8(c.typed));
    EXPECT_EQ(c.field->text(), QString::fromUtf8(c.kept));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(c.refusal));
    EXPECT_EQ(script.shown()[0].icon, c.icon);
  }
}

// The shelf "..." button opens the base data on page 1, the model button on page 2. A shelf added
// while the dialog is open appears in the box afterwards, and the chosen shelf stays selected.
TEST_F(CubbyWindows, TheDotsOpenTheBaseDataOnTheirPageAndRefillTheList) {
  TForm_GeZiEdit editor;
  show(&editor);
  editor.huoJiaBox()->setCurrentIndex(editor.huoJiaBox()->findData(shelfB));
  int page = -1;
  onNextModal([&](QWidget *modal) {
    auto *baseInfo = qobject_cast<TForm_BaseInfo *>(modal);
    ASSERT_TRUE(baseInfo);
    page = baseInfo->currentPage();
    InsertBaseDataRow(db(), BaseDataTable::HuoJia, "C区");
  });
  editor.huoJiaButton()->click();
  EXPECT_EQ(page, 1);
  EXPECT_EQ(editor.huoJiaBox()->count(), 3);
  EXPECT_EQ(editor.huoJiaBox()->itemText(2), "C区");
  EXPECT_EQ(editor.huoJiaBox()->currentData().toLongLong(), shelfB) << "the choice is kept";

  onNextModal([&](QWidget *modal) { page = static_cast<TForm_BaseInfo *>(modal)->currentPage(); });
  editor.xingHaoButton()->click();
  EXPECT_EQ(page, 2);
}

// ------------------------------------------------------------ copy

TEST_F(CubbyWindows, CopiesAreMadeOneAfterAnother) {
  const qint64 source = addCubby("A1", shelfA, "300");
  TForm_FuZhiGeZi copy(source, "A1");
  show(&copy);
  EXPECT_EQ(copy.windowTitle(), "要复制的格子：A1");

  // A copy needs a shelf; without one, focus moves to the shelf box.
  copy.nameEdit()->setText("B1");
  copy.copyButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请选择新格子所在货架！");
  EXPECT_EQ(copy.focusWidget(), copy.huoJiaBox());

  copy.huoJiaBox()->setCurrentIndex(copy.huoJiaBox()->findData(shelfB));
  // Copies are made one after another with the dialog left open; " B2 " is stored trimmed.
  for (const char *name : {"B1", " B2 "}) {
    copy.nameEdit()->setText(QString::fromLatin1(name));
    copy.copyButton()->click();
    EXPECT_EQ(prompts.texts().last(),
              "新格子 “" + QString::fromLatin1(name).trimmed() + "” 添加成功，如果需要您可以继续复制！");
    EXPECT_TRUE(copy.isVisible());
  }
  // " A1" trims to the source's own number and is refused as a duplicate.
  copy.nameEdit()->setText(" A1");
  copy.copyButton()->click();
  EXPECT_EQ(prompts.texts().last(), "格子名不能重复，请重新填写！");
  EXPECT_EQ(copy.focusWidget(), copy.nameEdit());

  // Both copies carry the source's rent of 300 onto shelf B.
  Query q(db(), "SELECT COUNT(*) FROM GeZi WHERE HuoJiaID = :ID AND ZuJin = 300");
  q.bind(":ID", shelfB);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);

  QTest::keyClick(copy.nameEdit(), Qt::Key_Escape);
  EXPECT_FALSE(copy.isVisible());
}

// ------------------------------------------------------------ bulk rent change

TEST_F(CubbyWindows, TheBulkChangeReportsTheCubbiesChanged) {
  addCubby("A1", shelfA);
  addCubby("A2", shelfA);
  addCubby("B1", shelfB);
  // "全部货架" is item 0 and covers all 3 cubbies; "B区" reaches only B1; a negative amount lowers the
  // rent. The report ends in six spaces.
  const struct {
    const char *shelf;
    const char *amount;
    const char *report;
  } cases[] = {
      {"全部货架", "10", "租金修改成功,增加租金 10 元, 受影响的格子数量为：3      "},
      {"B区", "-5", "租金修改成功,增加租金 -5 元, 受影响的格子数量为：1      "},
  };
  for (const auto &c : cases) {
    // A new dialog for each case, because a successful change closes the dialog as Accepted.
    TForm_AddZuJin change;
    show(&change);
    EXPECT_EQ(change.huoJiaBox()->itemText(0), "全部货架");
    EXPECT_EQ(change.huoJiaBox()->currentIndex(), 0);
    change.huoJiaBox()->setCurrentText(QString::fromUtf8(c.shelf));
    change.amountEdit()->setText(QString::fromLatin1(c.amount));
    change.okButton()->click();
    EXPECT_EQ(prompts.texts().last(), QString::fromUtf8(c.report));
    EXPECT_EQ(change.result(), QDialog::Accepted);
  }

  TForm_AddZuJin change;
  show(&change);
  // An empty amount is refused, the dialog stays open and focus goes to the amount.
  change.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), "请输入租金");
  EXPECT_EQ(change.focusWidget(), change.amountEdit());
  EXPECT_TRUE(change.isVisible());
}

} // namespace
