/*
 * Builds a read-only box of labelled line edits for one cubby's details, and fills or empties them
 * from a GeZiDetails record. The constructor places six fields two to a row, then a remark edit
 * that spans the rest of the last row. showDetails keeps the record's id next to the texts, and
 * num and zuJin read the shown texts back trimmed.
 */
#include "ui/cubbies/GeZiDetailsBox.h"

#include "cubbies/LeaseLookups.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

GeZiDetailsBox::GeZiDetailsBox(const QString &title, const QString &objectPrefix, QWidget *parent)
    : QGroupBox(title, parent) {
  auto *grid = new QGridLayout(this);
  int cell = 0;
  // Each call puts field number cell at row cell/2 and in column pair (cell%2)*2. For example, the
  // fifth field (cell 4) gets row 2, label column 0 and edit column 1, and the sixth (cell 5) gets
  // row 2, columns 2 and 3.
  auto field = [&](const char *name, const QString &caption) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("LabeledEdit_") + objectPrefix + QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(new QLabel(caption, this), cell / 2, (cell % 2) * 2);
    grid->addWidget(edit, cell / 2, (cell % 2) * 2 + 1);
    ++cell;
    return edit;
  };
  LabeledEdit_Num = field("Num", QStringLiteral("格子编号："));
  LabeledEdit_HuoJia = field("HuoJia", QStringLiteral("货架编号："));
  LabeledEdit_Hang = field("Hang", QStringLiteral("行号："));
  LabeledEdit_Lie = field("Lie", QStringLiteral("列号："));
  LabeledEdit_XingHao = field("XingHao", QStringLiteral("格子型号："));
  LabeledEdit_ZuJin = field("ZuJin", QStringLiteral("月租金："));
  // After the six fields cell is 6, so the remark's label takes row 3, column 0, and its edit
  // spans columns 1 to 3.
  grid->addWidget(new QLabel(QStringLiteral("备注："), this), cell / 2, 0);
  LabeledEdit_BeiZhu = new QLineEdit(this);
  LabeledEdit_BeiZhu->setObjectName(QStringLiteral("LabeledEdit_") + objectPrefix + QStringLiteral("BeiZhu"));
  LabeledEdit_BeiZhu->setReadOnly(true);
  LabeledEdit_BeiZhu->setFocusPolicy(Qt::ClickFocus);
  grid->addWidget(LabeledEdit_BeiZhu, cell / 2, 1, 1, 3);
}

void GeZiDetailsBox::showDetails(const GeZiDetails &d) {
  geZiId_ = d.id;
  LabeledEdit_Num->setText(d.num);
  LabeledEdit_HuoJia->setText(d.huoJia);
  LabeledEdit_Hang->setText(d.hangNum);
  LabeledEdit_Lie->setText(d.lieNum);
  LabeledEdit_XingHao->setText(d.xingHao);
  LabeledEdit_ZuJin->setText(d.zuJin);
  LabeledEdit_BeiZhu->setText(d.beiZhu);
}

// Clearing goes through showDetails, so the stored id and every edit are reset together from one
// default-built record.
void GeZiDetailsBox::clearDetails() { showDetails(GeZiDetails{}); }

QString GeZiDetailsBox::num() const { return LabeledEdit_Num->text().trimmed(); }

QString GeZiDetailsBox::zuJin() const { return LabeledEdit_ZuJin->text().trimmed(); }
