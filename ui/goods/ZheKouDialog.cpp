/*
 * Base of the discount dialogs. The constructor lays out one discount row in a grid that
 * subclasses extend through fields(), and wires 确定 to BitBtn_OKClick. That click stores
 * checkZheKou's result in zheKou_ and calls the virtual confirmed() only when a discount was read.
 * Subclasses can thus tighten the check, or act before the dialog closes.
 */
#include "ui/goods/ZheKouDialog.h"

#include "data/Prompts.h"
#include "ui/common/NumberInput.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QLineEdit *NewZheKouField(QWidget *parent, const QString &name) {
  auto *field = new QLineEdit(parent);
  field->setObjectName(name);
  InstallAmountFilter(field, kZheKouQingShuRuShuZi);
  return field;
}

TZheKouDialog::TZheKouDialog(const QString &caption, const QString &prompt, const QString &cancelText,
                             QWidget *parent)
    : TForm_DialogTemplate(parent) {
  setWindowTitle(caption);
  setModal(true);
  LabeledEdit_ZheKou = NewZheKouField(this, QStringLiteral("LabeledEdit_ZheKou"));
  // Row 0 holds the prompt, the field and "折". Column 1 stretches, so fields in rows a subclass
  // adds share its width.
  fields_ = new QGridLayout;
  fields_->addWidget(new QLabel(prompt, this), 0, 0, Qt::AlignRight);
  fields_->addWidget(LabeledEdit_ZheKou, 0, 1);
  fields_->addWidget(new QLabel(QStringLiteral("折"), this), 0, 2);
  fields_->setColumnStretch(1, 1);

  QHBoxLayout *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel, cancelText);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TZheKouDialog::BitBtn_OKClick);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 12);
  column->setSpacing(12);
  column->addLayout(fields_);
  column->addLayout(buttons);
}

std::optional<ZheKou> TZheKouDialog::checkZheKou() {
  std::optional<ZheKou> typed = ZheKouOf(LabeledEdit_ZheKou->text());
  if (!typed) {
    ShowTiShiIcon(kZheKouQueRen, TiShi_IconError);
    LabeledEdit_ZheKou->setFocus();
  }
  return typed;
}

// The default only closes with OK. zheKou_ is already set when it runs, so zheKou() then returns
// the accepted value.
void TZheKouDialog::confirmed(const ZheKou &) { accept(); }

void TZheKouDialog::BitBtn_OKClick() {
  // A refused discount also overwrites zheKou_ with nothing, so zheKou() is empty after a failed
  // 确定.
  zheKou_ = checkZheKou();
  if (zheKou_)
    confirmed(*zheKou_);
}
