/*
 * Shows a refusal's message and then focuses the widget mapped to the refusal's field. Text in a
 * line edit or plain-text edit is selected when the caller or the refusal asks for it.
 */
#include "ui/common/RefusalPrompt.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

void FocusAndSelect(QWidget *field) {
  if (!field)
    return;
  field->setFocus(Qt::OtherFocusReason);
  if (auto *edit = qobject_cast<QLineEdit *>(field))
    edit->selectAll();
  else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
    memo->selectAll();
}

void ShowRefusal(const Refusal &refusal, std::initializer_list<RefusalFocus> fields, RefusalSelect select) {
  ShowTiShiIcon(refusal.text(), refusal.icon());
  for (const RefusalFocus &focus : fields) {
    // Only the first mapping for the refusal's field is used, and the loop stops there either way.
    if (!(focus.field == refusal.field()))
      continue;
    QWidget *widget = focus.widget;
    // A hidden field cannot take the focus; the message names it.
    if (!widget || !widget->isVisibleTo(widget->window()))
      return;
    // The refusal's own selectText overrides a caller's Focus choice.
    if (select == RefusalSelect::Text || refusal.selectText())
      FocusAndSelect(widget);
    else
      widget->setFocus(Qt::OtherFocusReason);
    return;
  }
}
