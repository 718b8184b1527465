#include "ui/common/Form_DialogTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Return, or Enter on the keypad, with no other modifier. Shift or Ctrl with
// Enter is left alone: a multi-line field breaks its line on it, and the
// dialog never treats it as a default-button press.
bool isPlainEnter(const QKeyEvent *event) {
  const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  return enterKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Fields in which Tab types a tab character instead of moving on.
bool typesTab(const QWidget *field) {
  if (const auto *edit = qobject_cast<const QTextEdit *>(field))
    return !edit->tabChangesFocus();
  if (const auto *edit = qobject_cast<const QPlainTextEdit *>(field))
    return !edit->tabChangesFocus();
  return false;
}

} // namespace

QFont FormFont() {
  // The desktop's size of text in points, so the program follows the
  // desktop's font settings and its scaling; a bare desktop's 9 points are
  // too small for Chinese at a till, so never below 10.
  constexpr double kSmallestPoints = 10;
  const double desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(std::max(desktop, kSmallestPoints));
  return font;
}

void KeepAboveOpener(QWidget &dialog) {
  const QWidget *opener = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (opener && opener->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

TForm_DialogTemplate::TForm_DialogTemplate(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  KeepAboveOpener(*this);
  // Enter has to be seen before the field that has the focus acts on it (a
  // line edit would pass it on to the default button), so the dialog
  // previews the keys of its own widgets.
  qApp->installEventFilter(this);
}

void TForm_DialogTemplate::setCancelButton(QAbstractButton *button) { cancelButton_ = button; }

QAbstractButton *TForm_DialogTemplate::cancelButton() const { return cancelButton_; }

bool TForm_DialogTemplate::enterPressed(QWidget *) { return false; }

bool TForm_DialogTemplate::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
    return QDialog::eventFilter(watched, event);
  auto *field = static_cast<QWidget *>(watched);
  // Only keys typed into this dialog: a dialog it opens is another window.
  if (field->window() != this || !isPlainEnter(static_cast<QKeyEvent *>(event)))
    return QDialog::eventFilter(watched, event);

  if (enterPressed(field))
    return true;
  // A focused button is pressed, as the operator expects; only the default
  // button is never pressed from another field.
  if (qobject_cast<QPushButton *>(field) || qobject_cast<QToolButton *>(field)) {
    static_cast<QAbstractButton *>(field)->click();
    return true;
  }
  moveOnFrom(field);
  return true;
}

void TForm_DialogTemplate::moveOnFrom(QWidget *field) {
  if (field == this || typesTab(field)) {
    focusNextPrevChild(true);
    return;
  }
  // A real Tab, so a grid moves to its next cell and an open cell editor
  // commits its value, exactly as when the operator presses Tab.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(field, &tab);
}

void TForm_DialogTemplate::keyPressEvent(QKeyEvent *event) {
  // Enter never gets here: the preview has taken it already.
  if (event->matches(QKeySequence::Cancel)) {
    if (cancelButton_ && cancelButton_->isVisible() && cancelButton_->isEnabled())
      cancelButton_->click();
    else if (!cancelButton_ && escapeCloses_)
      reject();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

QHBoxLayout *TForm_DialogTemplate::addOkCancelRow(QPushButton *&ok, QPushButton *&cancel,
                                                  const QString &cancelText) {
  ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("BitBtn_OK"));
  cancel = new QPushButton(cancelText, this);
  cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
  for (QPushButton *button : {ok, cancel})
    button->setAutoDefault(false);
  setCancelButton(cancel);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
