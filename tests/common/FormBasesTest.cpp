// The two window bases: keys in dialogs (Enter moves on, Esc only through a
// cancel button) and list windows in the MDI area (one per class, maximised,
// freed when closed).
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/common/Form_DialogTemplate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <utility>

namespace {

// A dialog shaped like the program's edit dialogs: two fields, a memo, a
// small grid, a default "确定" and a "取消".
class SampleDialog : public TForm_DialogTemplate {
public:
  // Each widget is created in its member initialiser in declaration order, which gives the default
  // tab order name, phone, memo, grid, ok, cancel that the Enter cases follow.
  explicit SampleDialog(bool withCancel) {
    auto *layout = new QVBoxLayout(this);
    const std::pair<QWidget *, const char *> fields[] = {
        {name, "name"}, {phone, "phone"}, {memo, "memo"}, {grid, "grid"}, {ok, "ok"}, {cancel, "cancel"}};
    for (auto [field, objectName] : fields) {
      field->setObjectName(objectName);
      layout->addWidget(field);
    }
    grid->setRowCount(1);
    grid->setColumnCount(2);
    // As the default button, ok would be pressed by Return in a plain QDialog; the tests check
    // that the template stops this.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
    // Cancel counts the click, then rejects, so a closing Esc shows as one cancel click and a
    // hidden dialog.
    connect(cancel, &QPushButton::clicked, this, [this] {
      ++cancelClicks;
      reject();
    });
    // The button is registered as the cancel button only when the flag is set, so the Esc cases
    // can run with it and without it.
    if (withCancel)
      setCancelButton(cancel);
  }

  QLineEdit *name = new QLineEdit(this);
  QLineEdit *phone = new QLineEdit(this);
  QPlainTextEdit *memo = new QPlainTextEdit(this);
  QTableWidget *grid = new QTableWidget(this);
  QPushButton *ok = new QPushButton(QStringLiteral("确定"), this);
  QPushButton *cancel = new QPushButton(QStringLiteral("取消"), this);
  int okClicks = 0;
  int cancelClicks = 0;
  // The one field whose Enter the override claims; while this is null, no field claims it.
  QWidget *takesEnter = nullptr;
  int enterTaken = 0;

protected:
  // Returning true tells the template that Enter was handled here, and the focus stays put;
  // returning false lets the template move it on.
  bool enterPressed(QWidget *field) override {
    if (field != takesEnter)
      return false;
    ++enterTaken;
    return true;
  }
};

// from and focusAfter are object names; okClicks is how many times ok should have been pressed.
struct EnterCase {
  const char *what;
  const char *from; // object names
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char *focusAfter;
  int okClicks;
};

TEST(DialogTemplate, EnterMovesOnAndNeverPressesTheDefaultButton) {
  // Return on the focused default button is the one case that presses it; in every other case
  // focus moves to the next widget in tab order.
  const EnterCase cases[] = {
      {"Return in a line edit", "name", Qt::Key_Return, Qt::NoModifier, "phone", 0},
      {"keypad Enter in a line edit", "name", Qt::Key_Enter, Qt::KeypadModifier, "phone", 0},
      {"Return in the last line edit", "phone", Qt::Key_Return, Qt::NoModifier, "memo", 0},
      {"Return in a memo", "memo", Qt::Key_Return, Qt::NoModifier, "grid", 0},
      {"Return on the focused default button", "ok", Qt::Key_Return, Qt::NoModifier, "ok", 1},
  };
  // A fresh dialog for each case keeps focus and counts from carrying over.
  for (const EnterCase &c : cases) {
    SCOPED_TRACE(c.what);
    SampleDialog dialog(true);
    dialog.show();
    auto *from = dialog.findChild<QWidget *>(c.from);
    from->setFocus();
    QTest::keyClick(from, c.key, c.modifiers);
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(dialog.focusWidget()->objectName(), c.focusAfter);
    EXPECT_EQ(dialog.okClicks, c.okClicks);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected); // nothing accepted it
  }
}

TEST(DialogTemplate, EnterLeavesFieldTextAlone) {
  SampleDialog dialog(true);
  dialog.show();
  dialog.memo->setFocus();
  // Typed text stays as it is: Return neither inserts a line break nor clears anything.
  QTest::keyClicks(dialog.memo, "ab");
  QTest::keyClick(dialog.memo, Qt::Key_Return);
  EXPECT_EQ(dialog.memo->toPlainText(), "ab");

  // Shift+Enter still breaks the line of a memo, and presses nothing.
  dialog.memo->setFocus();
  QTest::keyClick(dialog.memo, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(dialog.memo, "c");
  EXPECT_EQ(dialog.memo->toPlainText(), "ab\nc");
  EXPECT_EQ(dialog.okClicks, 0);
}

TEST(DialogTemplate, EnterInAGridMovesToTheNextCellAsTabDoes) {
  SampleDialog dialog(true);
  dialog.show();
  dialog.grid->setFocus();
  // Starting at cell (0,0), Return moves to (0,1) and focus stays in the grid.
  dialog.grid->setCurrentCell(0, 0);
  QTest::keyClick(dialog.grid, Qt::Key_Return);
  EXPECT_EQ(dialog.grid->currentColumn(), 1);
  EXPECT_EQ(dialog.focusWidget(), dialog.grid);
  EXPECT_EQ(dialog.okClicks, 0);
}

TEST(DialogTemplate, AFieldTheDialogGivesEnterToKeepsTheFocus) {
  SampleDialog dialog(true);
  dialog.takesEnter = dialog.name;
  dialog.show();
  dialog.name->setFocus();
  QTest::keyClick(dialog.name, Qt::Key_Return);
  EXPECT_EQ(dialog.enterTaken, 1);
  EXPECT_EQ(dialog.focusWidget(), dialog.name);
  EXPECT_EQ(dialog.okClicks, 0);
}

// Only dialogs built on the template change Enter: in a plain QDialog shown at the same time,
// Return presses the default button and focus stays.
TEST(DialogTemplate, EnterInAnotherWindowIsNotTouched) {
  SampleDialog dialog(true);
  dialog.show();
  QDialog other;
  auto *field = new QLineEdit(&other);
  auto *next = new QLineEdit(&other);
  auto *button = new QPushButton(&other);
  button->setDefault(true);
  int pressed = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
  (void)next;
  other.show();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(other.focusWidget(), field);
}

struct EscCase {
  const char *what;
  bool withCancel;
  bool cancelEnabled;
  bool closes;
};

TEST(DialogTemplate, EscClosesOnlyThroughAUsableCancelButton) {
  // Esc closes the dialog only when a cancel button is set and enabled, and it does so by clicking
  // that button once.
  const EscCase cases[] = {
      {"with a cancel button", true, true, true},
      {"without a cancel button", false, true, false},
      {"with a disabled cancel button", true, false, false},
  };
  for (const EscCase &c : cases) {
    SCOPED_TRACE(c.what);
    SampleDialog dialog(c.withCancel);
    dialog.cancel->setEnabled(c.cancelEnabled);
    dialog.show();
    dialog.name->setFocus();
    QTest::keyClick(dialog.name, Qt::Key_Escape);
    EXPECT_EQ(dialog.isVisible(), !c.closes);
    EXPECT_EQ(dialog.cancelClicks, c.closes ? 1 : 0);
  }
}

TEST(DialogTemplate, TheWindowButtonStillClosesADialogWithoutCancelButton) {
  SampleDialog dialog(false);
  dialog.show();
  // close() returns true, and the dialog ends rejected.
  EXPECT_TRUE(dialog.close());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(DialogTemplate, ACancelButtonDeletedBeforeTheDialogIsForgotten) {
  SampleDialog dialog(true);
  dialog.show();
  // Deleting the button makes the dialog drop its reference to it, and Esc then leaves the dialog
  // open.
  delete dialog.cancel;
  EXPECT_EQ(dialog.cancelButton(), nullptr);
  dialog.name->setFocus();
  QTest::keyClick(dialog.name, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
}

TEST(DialogTemplate, OpensCentredOnItsOwner) {
  QWidget owner;
  owner.setGeometry(100, 80, 800, 600);
  owner.show();
  SampleDialog dialog(true);
  dialog.setParent(&owner, dialog.windowFlags());
  dialog.resize(300, 200);
  dialog.show();
  // The centres may differ by at most 40 pixels across x plus y, leaving room for the frame the
  // window system adds.
  const QPoint offset = dialog.geometry().center() - owner.geometry().center();
  EXPECT_LE(offset.manhattanLength(), 40);
}

// ---------------------------------------------------------------- list windows

class ListA : public TForm_ChildFormTemplate {
  Q_OBJECT
};
class ListB : public TForm_ChildFormTemplate {
  Q_OBJECT
};
// A subclass counts as its own list window class, separate from ListA.
class ListAPlus : public ListA {
  Q_OBJECT
};
// A list window with unsaved work says no to being closed.
class ListRefusing : public TForm_ChildFormTemplate {
  Q_OBJECT
protected:
  // Ignoring the close event refuses the close.
  void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

class ChildFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    area.resize(800, 600);
    area.show();
  }
  // Runs the deletions queued by closed windows now instead of on a later turn of the event loop,
  // so the QPointer checks can see them.
  static void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // A form sits directly inside its QMdiSubWindow frame; for any other parent this gives null.
  static QMdiSubWindow *frame(QWidget *form) { return qobject_cast<QMdiSubWindow *>(form->parentWidget()); }

  QMdiArea area;
};

TEST_F(ChildFormTest, OpeningAnOpenListWindowBringsItBackMaximised) {
  ListA *first = ShowChildForm<ListA>(&area);
  ASSERT_NE(frame(first), nullptr);
  EXPECT_TRUE(frame(first)->isMaximized());

  ListB *other = ShowChildForm<ListB>(&area);
  // first is restored to normal size while other is active, so the reopen below has to maximise
  // and activate it again.
  frame(first)->showNormal();
  EXPECT_EQ(area.activeSubWindow(), frame(other));

  // Reopening ListA gives back the same form without adding a third sub-window.
  ListA *again = ShowChildForm<ListA>(&area);
  EXPECT_EQ(again, first);
  EXPECT_EQ(area.subWindowList().size(), 2);
  EXPECT_TRUE(frame(first)->isMaximized());
  EXPECT_EQ(area.activeSubWindow(), frame(first));
}

TEST_F(ChildFormTest, ASubclassIsADifferentListWindow) {
  ListA *base = ShowChildForm<ListA>(&area);
  ListAPlus *derived = ShowChildForm<ListAPlus>(&area);
  // Base and derived are separate forms, and asking for each class again finds that class's own
  // form.
  EXPECT_NE(static_cast<ListA *>(derived), base);
  EXPECT_EQ(ShowChildForm<ListA>(&area), base);
  EXPECT_EQ(ShowChildForm<ListAPlus>(&area), derived);
  EXPECT_EQ(area.subWindowList().size(), 2);
}

TEST_F(ChildFormTest, AClosedListWindowFreesItselfAndItsFrame) {
  struct CloseCase {
    const char *what;
    bool throughFrame;
  };
  // Closing through the frame and closing the form itself must both free the form and its frame.
  for (const CloseCase c : {CloseCase{"closed by its frame", true}, CloseCase{"closed by itself", false}}) {
    SCOPED_TRACE(c.what);
    QPointer<ListA> form = ShowChildForm<ListA>(&area);
    QPointer<QMdiSubWindow> window = frame(form);
    if (c.throughFrame)
      window->close();
    else
      form->close();

    // Gone for the operator at once: opening it again makes a new one.
    ListA *reopened = ShowChildForm<ListA>(&area);
    EXPECT_NE(reopened, form.data());

    deleteClosed();
    // After the deferred deletions, the old form and frame are both gone and only the reopened
    // window remains.
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(ShowChildForm<ListA>(&area), reopened);
    // Closing the reopened window leaves the area empty for the next case.
    frame(reopened)->close();
    deleteClosed();
  }
}

TEST_F(ChildFormTest, AListWindowThatRefusesToCloseStaysInItsFrame) {
  ListRefusing *form = ShowChildForm<ListRefusing>(&area);
  QMdiSubWindow *window = frame(form);
  // Both ways of closing return false; the window stays listed and visible, and opening the class
  // again gives back the same form.
  EXPECT_FALSE(window->close());
  EXPECT_FALSE(form->close());
  deleteClosed();
  ASSERT_EQ(area.subWindowList().size(), 1);
  EXPECT_EQ(area.subWindowList().first(), window);
  EXPECT_FALSE(window->isHidden());
  EXPECT_EQ(ShowChildForm<ListRefusing>(&area), form);
}

} // namespace

#include "FormBasesTest.moc"
