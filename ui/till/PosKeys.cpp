// The till's keys. The window looks at every key typed into it before the
// control with the focus does, so the function keys and "*", "/", "+" work
// wherever the cashier's cursor happens to be.
#include "ui/till/Form_Pos.h"

#include "common/Rights.h"
#include "data/ShopSettings.h"
#include "ui/common/Form_Help.h"
#include "ui/common/GridView.h"
#include "ui/till/PosSearchList.h"
#include "ui/till/PosSellGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These names go to EditSellColumn, which hands them to the sale grid's openColumn. They must
// match the field names of the sale grid's columns; when the grid refuses to open one, the scan
// box takes the focus back.
const QString kShuLiang = QStringLiteral("ShuLiang");
const QString kZheKou = QStringLiteral("ZheKou");
const QString kJinE = QStringLiteral("JinE");
const QString kSeller = QStringLiteral("Seller");

// Both the main Return key and the keypad Enter count, so a code ended with either is handled the
// same way.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

// Key presses from any widget of this window reach this filter before the widget itself does, and
// returning true swallows them. Other events, keys from other windows and keys while the window is
// disabled go to the base filter.
bool TForm_Pos::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto *target = static_cast<QWidget *>(watched);
    // A key that a control leaves alone travels up to its parents and comes
    // by here again; handleKey decides the same way for each of them.
    if (target->window() == this && isEnabled())
      return handleKey(target, static_cast<QKeyEvent *>(event));
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TForm_Pos::handleKey(QWidget *target, const QKeyEvent *key) {
  // Keys held with Ctrl, Alt or Meta are never taken here, so they reach the focused control.
  // Shift is not in the mask, so a shifted "*" or "+" still counts.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  // Function keys are tested first, so F1 to F11 work even while a grid cell editor is open.
  if (functionKey(key->key()))
    return true;
  const bool inSellGrid = DBGridEh_Sell->isAncestorOf(target);
  const bool editing = DBGridEh_Sell->isColumnOpen();
  // Escape is checked before the scan box and grid cases, so escapePressed decides for every
  // control.
  if (key->key() == Qt::Key_Escape)
    return escapePressed(target);
  if (target == Edit_TiaoMa)
    return scanBoxKey(key);
  // Enter and Delete in the sale grid only check out or delete when no cell editor is open. While
  // one is open, the key goes on to the editor.
  if (inSellGrid && !editing && isEnter(key->key())) {
    BitBtn_JieZhangClick();
    return true;
  }
  if (inSellGrid && !editing && key->key() == Qt::Key_Delete) {
    BitBtn_DeleteClick();
    return true;
  }
  // With no editor open, "*", "/" and "+" open a column instead of being typed. While an editor is
  // open they return false and reach it as ordinary text.
  return !editing && editKey(key->text());
}

// F2 to F6 and F11 click the named buttons, so they run the same handler as a mouse click,
// including its refocus of the scan box. F8 and F9 return true even without the right, so the key
// is swallowed silently.
bool TForm_Pos::functionKey(int key) {
  switch (key) {
  case Qt::Key_F1:
    TForm_Help::Execute(this);
    focusScanBox();
    return true;
  case Qt::Key_F2:
    button(QStringLiteral("BitBtn_GuaDan"))->click();
    return true;
  case Qt::Key_F3:
    button(QStringLiteral("BitBtn_QuDan"))->click();
    return true;
  case Qt::Key_F4:
    button(QStringLiteral("BitBtn_QuXiao"))->click();
    return true;
  case Qt::Key_F5:
    button(QStringLiteral("BitBtn_QianXiang"))->click();
    return true;
  case Qt::Key_F6:
    button(QStringLiteral("BitBtn_ShuaKa"))->click();
    return true;
  case Qt::Key_F7:
    EditSellColumn(kShuLiang);
    return true;
  case Qt::Key_F8:
    if (HasQuanXian(Right::Discount))
      EditSellColumn(kZheKou);
    return true;
  case Qt::Key_F9:
    if (HasQuanXian(Right::ChangeAmount))
      EditSellColumn(kJinE);
    return true;
  case Qt::Key_F10:
    EditSellColumn(kSeller);
    return true;
  case Qt::Key_F11:
    button(QStringLiteral("BitBtn_LiKai"))->click();
    return true;
  default:
    return false;
  }
}

bool TForm_Pos::editKey(const QString &text) {
  if (text == QLatin1String("*")) {
    EditSellColumn(kShuLiang);
    return true;
  }
  if (text == QLatin1String("/")) {
    if (HasQuanXian(Right::Discount))
      EditSellColumn(kZheKou);
    return true;
  }
  if (text == QLatin1String("+")) {
    if (HasQuanXian(Right::ChangeAmount))
      EditSellColumn(kJinE);
    return true;
  }
  return false;
}

// Escape steps back one level per press. An open cell editor is closed and the list refreshed; a
// visible or pending search list is hidden; any other control gives the focus to the scan box.
// Only Escape in the scan box with nothing open closes the window. Example: with an editor open,
// the first Escape closes it and focuses the scan box, and a second Escape closes the window.
bool TForm_Pos::escapePressed(QWidget *target) {
  if (DBGridEh_Sell->isColumnOpen() || DBGridEh_Sell->isAncestorOf(target)) {
    if (DBGridEh_Sell->isColumnOpen()) {
      DBGridEh_Sell->closeColumn();
      RefreshSellList();
    }
    focusScanBox();
    return true;
  }
  // A search still waiting for the typing to pause counts as an open list.
  if (Panel_WuPinList->isVisible() || Panel_WuPinList->searchWaiting()) {
    hideSearchList();
    focusScanBox();
    return true;
  }
  if (target != Edit_TiaoMa) {
    focusScanBox();
    return true;
  }
  close();
  return true;
}

// Enter with an empty box checks out; otherwise the trimmed, upper-cased text is added, so " ab12
// " is added as "AB12".
bool TForm_Pos::scanBoxKey(const QKeyEvent *key) {
  if (isEnter(key->key())) {
    hideSearchList(); // a scan ends with Enter before its search would run
    const QString number = Edit_TiaoMa->text().trimmed().toUpper();
    if (number.isEmpty())
      BitBtn_JieZhangClick();
    else
      AddWuPinToSell(number);
    return true;
  }
  // Up and Down first run any waiting search. They move into the search list if it then shows,
  // otherwise into the sale grid, and select row 0 when no row is current so the next arrow
  // already moves.
  if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
    DataGrid *to = Panel_WuPinList->searchNow() ? Panel_WuPinList->grid() : DBGridEh_Sell;
    to->view()->setFocus(Qt::OtherFocusReason);
    if (to->currentRow() < 0 && to->rowCount() > 0)
      to->setCurrentRow(0);
    return true;
  }
  return editKey(key->text());
}

void TForm_Pos::scanTextChanged(const QString &text) {
  if (CurrentSettings()->QueryOnChange)
    Panel_WuPinList->textTyped(text);
  else
    hideSearchList();
}

void TForm_Pos::hideSearchList() { Panel_WuPinList->dismiss(); }

void TForm_Pos::focusScanBox() {
  Edit_TiaoMa->setFocus(Qt::OtherFocusReason);
  Edit_TiaoMa->selectAll();
}

// The search list is placed by geometry, not by a layout, so it has to be placed again after each
// resize while it shows.
void TForm_Pos::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  if (Panel_WuPinList->isVisible())
    Panel_WuPinList->placeAbove(Edit_TiaoMa, DBGridEh_Sell);
}

// A column whose editor is a combo box opens its drop-down at once, so the cashier can pick with
// the arrow keys.
void TForm_Pos::EditSellColumn(const QString &field) {
  hideSearchList();
  if (!DBGridEh_Sell->openColumn(field)) {
    focusScanBox();
    return;
  }
  if (auto *pickList = qobject_cast<QComboBox *>(DBGridEh_Sell->editor()))
    pickList->showPopup();
}
