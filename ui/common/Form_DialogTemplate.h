#pragma once
// Base of the program's dialogs. Operators fill them in from the keyboard:
// Enter moves on to the next field as Tab does and never presses the default
// button, and Esc presses the dialog's cancel button, so a dialog without one
// ignores Esc. Dialogs are modal; whoever opens one owns it and frees it.

#include <QDialog>
#include <QFont>
#include <QPointer>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;

// The font of the whole program: one CJK sans for labels, fields and buttons
// alike, in the desktop's size of text. Start-up makes it the
// application's font (ProgramLook.h); windows inherit it and derive only
// their larger sizes from it.
QFont FormFont();

// A dialog opened over a window that stays on top (the till, the label
// window, the editors) stays on top as well; otherwise it would open behind
// the window that opened it, and a modal one would seem to freeze the
// program. Call before the dialog is shown; the program's dialogs do it
// themselves.
void KeepAboveOpener(QWidget &dialog);

class TForm_DialogTemplate : public QDialog {
  Q_OBJECT
public:
  explicit TForm_DialogTemplate(QWidget *parent = nullptr);

  // The button Esc presses, as long as it is visible and enabled. The dialog
  // connects nothing to it: the button's own handler closes the dialog.
  void setCancelButton(QAbstractButton *button);
  QAbstractButton *cancelButton() const;
  // For a dialog without a cancel button that Esc still closes.
  void setEscapeCloses(bool closes) { escapeCloses_ = closes; }

protected:
  // Makes the dialog's "确定" button and its cancel button ("取消" or the text
  // given) and returns them in a row at the right. Neither is a default
  // button, since Enter moves on; the cancel button is the one Esc presses,
  // and it rejects the dialog. The caller connects "确定".
  QHBoxLayout *addOkCancelRow(QPushButton *&ok, QPushButton *&cancel,
                              const QString &cancelText = QStringLiteral("取消"));

  // A dialog that gives Enter a meaning in one of its fields (a card number
  // looked up as it is scanned) handles it here and returns true; the focus
  // then stays where it is. Otherwise Enter moves on.
  virtual bool enterPressed(QWidget *field);

  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void moveOnFrom(QWidget *field);

  QPointer<QAbstractButton> cancelButton_;
  bool escapeCloses_ = false;
};
