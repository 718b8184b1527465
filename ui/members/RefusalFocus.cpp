#include "ui/members/RefusalFocus.h"

#include "data/Prompts.h"

#include <QLineEdit>
#include <QWidget>

void FocusAndSelect(QWidget *field) {
  if (!field)
    return;
  field->setFocus(Qt::OtherFocusReason);
  if (auto *edit = qobject_cast<QLineEdit *>(field))
    edit->selectAll();
}

void ShowRefusal(const MemberRefusal &refusal, std::initializer_list<RefusalField> fields) {
  ShowTiShiIcon(refusal.text(), refusal.icon());
  for (const RefusalField &field : fields)
    if (field.first == refusal.field()) {
      FocusAndSelect(field.second);
      return;
    }
}
