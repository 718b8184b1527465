#pragma once
// Working modal dialogs from a test: the action runs from inside the
// dialog's own loop once it is the active modal window. Header only, for the
// tests of windows (it needs a QApplication).

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

// Runs the action on the next modal dialog of type T (any dialog for
// QDialog) that opens.
template <class T = QDialog>
void OnModal(std::function<void(std::type_identity_t<T> &)> action, int turnsLeft = 200) {
  QTimer::singleShot(0, qApp, [action, turnsLeft] {
    if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
      action(*dialog);
    else if (turnsLeft > 0)
      OnModal<T>(action, turnsLeft - 1);
    else
      ADD_FAILURE() << "no dialog opened";
  });
}

// Replaces the field's text by typing, as the operator would.
inline void TypeOver(QLineEdit *field, const QString &text) {
  field->selectAll();
  if (text.isEmpty())
    QTest::keyClick(field, Qt::Key_Backspace);
  else
    QTest::keyClicks(field, text);
}
