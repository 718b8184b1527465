#pragma once
// Small tools for the tests that drive windows: a child by its design name,
// typing over a field as an operator would, and working the modal dialog
// that opens next from inside its own loop.
#include "common/WindowMessages.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The window's child of that type and object name; a failure when missing.
template <typename T = QLineEdit> T *Child(QWidget *window, const char *name) {
  T *found = window->findChild<T *>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Types over the field's text. ASCII is typed key by key (so filters and
// textEdited see it); Chinese arrives as an input method commits it.
inline void TypeOver(QLineEdit *field, const QString &text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  bool ascii = true;
  for (QChar c : text)
    ascii = ascii && c.unicode() < 0x80;
  if (ascii)
    QTest::keyClicks(field, text);
  else
    field->insert(text);
}

// Runs the action on the modal dialog that opens next, from inside its loop.
inline void OnModal(std::function<void(QDialog &)> action, int turnsLeft = 200) {
  QTimer::singleShot(0, qApp, [action, turnsLeft] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
      action(*dialog);
    else if (turnsLeft > 0)
      OnModal(action, turnsLeft - 1);
    else
      ADD_FAILURE() << "no dialog opened";
  });
}

// A window that counts the WM_DATACHANGED it receives.
class CountingList : public QWidget {
public:
  int received = 0;

protected:
  void customEvent(QEvent *event) override {
    if (AsWindowMessage(event, WM_DATACHANGED))
      ++received;
  }
};
