/*
 * Small builders for the account forms: labelled line edits, label columns aligned across several
 * forms, masked passwords and fixed window heights.
 */
#include "ui/sync/AccountFields.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QString>

#include <algorithm>

QLineEdit *AddLabeledEdit(QFormLayout *form, const QString &label, const char *name) {
  auto *edit = new QLineEdit(form->parentWidget());
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMinimumWidth(200);
  form->addRow(label, edit);
  return edit;
}

// Two passes: first the widest label size hint across all the forms, then that width as every
// label's minimum. Rows without a label widget are skipped.
void AlignLabels(std::initializer_list<QFormLayout *> forms) {
  QList<QWidget *> labels;
  int width = 0;
  for (QFormLayout *form : forms)
    for (int row = 0; row < form->rowCount(); ++row)
      if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget()) {
        labels << item->widget();
        width = std::max(width, item->widget()->sizeHint().width());
      }
  for (QWidget *label : labels)
    label->setMinimumWidth(width);
}

void MaskPassword(QLineEdit *edit, QChar mask) {
  edit->setEchoMode(QLineEdit::Password);
  // The style sheet property takes the character's code, so '*' is written as 42.
  edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(mask.unicode()));
}

// Equal minimum and maximum heights stop the layout from resizing the window. resize applies the
// height at once and keeps the current width.
void FixHeight(QWidget *window, int height) {
  window->setMinimumHeight(height);
  window->setMaximumHeight(height);
  window->resize(window->width(), height);
}
