/*
 * Builds the widgets the member dialogs share: named line edits, right-aligned captions, grids
 * that pair each caption with its field, and the two exclusive sex buttons, with helpers that show
 * and read the sex as text.
 */
#include "ui/members/MemberDialogParts.h"
#include "members/MemberRefusal.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kMan = QStringLiteral("男");
const QString kWoman = QStringLiteral("女");

} // namespace

QLineEdit *NewMemberField(QWidget *parent, const char *name, bool readOnly) {
  auto *field = Named(new QLineEdit(parent), name);
  field->setReadOnly(readOnly);
  if (readOnly)
    field->setFocusPolicy(Qt::NoFocus);
  return field;
}

QLabel *NewCaption(QWidget *parent, const char *text) {
  auto *label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Field column c takes grid columns 2c and 2c+1. For example, {row 1, column 1} puts the caption
// at (1,2) and the field at (1,3).
QGridLayout *NewCaptionedGrid(QWidget *parent, std::initializer_list<CaptionedField> fields) {
  auto *grid = new QGridLayout;
  for (const CaptionedField &f : fields) {
    grid->addWidget(NewCaption(parent, f.caption), f.row, f.column * 2);
    grid->addWidget(f.field, f.row, f.column * 2 + 1);
  }
  return grid;
}

SexButtons NewSexButtons(QWidget *parent, bool enabled) {
  SexButtons buttons;
  buttons.nan = Named(new QRadioButton(kMan, parent), "RadioButton_Nan");
  buttons.nv = Named(new QRadioButton(kWoman, parent), "RadioButton_Nv");
  // The button group keeps the two buttons exclusive, and "男" starts checked.
  auto *group = new QButtonGroup(parent);
  for (QRadioButton *sex : {buttons.nan, buttons.nv}) {
    sex->setEnabled(enabled);
    group->addButton(sex);
  }
  buttons.nan->setChecked(true);
  buttons.row = new QHBoxLayout;
  buttons.row->addWidget(buttons.nan);
  buttons.row->addWidget(buttons.nv);
  buttons.row->addStretch();
  return buttons;
}

// Any text other than "女", including an empty one, shows as "男", and SexOf only ever gives one of
// the two.
void ShowSex(const SexButtons &buttons, const QString &sex) {
  (sex == kWoman ? buttons.nv : buttons.nan)->setChecked(true);
}

QString SexOf(const SexButtons &buttons) { return buttons.nv->isChecked() ? kWoman : kMan; }
