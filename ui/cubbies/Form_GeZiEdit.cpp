/*
 * One dialog adds or edits a cubby, depending on geZiId_: -1 means add, and any other id is loaded
 * into the fields by loadGeZi. OK gathers the fields into a GeZiInput and hands it to addGeZi or
 * updateGeZi. Refusals from the cubby rules are pointed at the field they name. Database errors
 * are reported without closing the dialog. The dots buttons open the shelf or model editor and
 * refill their box, keeping the current choice by id.
 */
#include "ui/cubbies/Form_GeZiEdit.h"

#include "common/WindowMessages.h"
#include "cubbies/Cubbies.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/cubbies/Form_BaseInfo.h"
#include "ui/goods/BaseDataBox.h"

#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These are the keys InstallNumberKeys accepts for the row, column and rent fields; the dot lets
// the rent carry decimals.
const QString kNumberChars = QStringLiteral("0123456789.");

QToolButton *dotsButton(const QString &name, QWidget *parent) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(QStringLiteral("..."));
  return button;
}

// Places a field that stretches to fill the row, with a fixed-width widget such as a dots button
// to its right.
QHBoxLayout *besides(QWidget *field, QWidget *after) {
  auto *row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(after);
  return row;
}

} // namespace

TForm_GeZiEdit::TForm_GeZiEdit(qint64 geZiId, QWidget *parent)
    : TForm_DialogTemplate(parent), geZiId_(geZiId) {
  setObjectName(QStringLiteral("Form_GeZiEdit"));
  setWindowTitle(QStringLiteral("格子信息"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  buildLayout();
  setCancelButton(BitBtn_Close);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_GeZiEdit::BitBtn_OKClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_GeZiEdit::reject);
  connect(SpeedButton_HuoJia, &QToolButton::clicked, this, &TForm_GeZiEdit::SpeedButton_HuoJiaClick);
  connect(SpeedButton_XingHao, &QToolButton::clicked, this, &TForm_GeZiEdit::SpeedButton_XingHaoClick);

  // Both boxes are filled before loading, because loadGeZi selects the stored shelf and model by
  // finding their ids among the box items.
  FillBaseDataBox(ComboBox_HuoJiaID, BaseDataTable::HuoJia, -1);
  FillBaseDataBox(ComboBox_XingHao, BaseDataTable::XingHao, -1);
  if (geZiId_ != -1)
    loadGeZi();
  LabeledEdit_Num->setFocus();
}

void TForm_GeZiEdit::buildLayout() {
  auto named = [this](auto *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  LabeledEdit_Num = named(new QLineEdit(this), "LabeledEdit_Num");
  ComboBox_HuoJiaID = named(new QComboBox(this), "ComboBox_HuoJiaID");
  SpeedButton_HuoJia = dotsButton(QStringLiteral("SpeedButton_HuoJia"), this);
  LabeledEdit_Hang = named(new QLineEdit(this), "LabeledEdit_Hang");
  LabeledEdit_Lie = named(new QLineEdit(this), "LabeledEdit_Lie");
  ComboBox_XingHao = named(new QComboBox(this), "ComboBox_XingHao");
  SpeedButton_XingHao = dotsButton(QStringLiteral("SpeedButton_XingHao"), this);
  LabeledEdit_ZuJin = named(new QLineEdit(this), "LabeledEdit_ZuJin");
  Memo_BeiZhu = named(new QPlainTextEdit(this), "Memo_BeiZhu");
  // Tab moves to the next widget instead of typing a tab character into the remark.
  Memo_BeiZhu->setTabChangesFocus(true);
  Memo_BeiZhu->setFixedHeight(60);
  BitBtn_OK = named(new QPushButton(QStringLiteral("确定"), this), "BitBtn_OK");
  BitBtn_Close = named(new QPushButton(QStringLiteral("关闭"), this), "BitBtn_Close");
  // Auto-default is off, so neither button becomes the default button when it gets the focus.
  for (QPushButton *button : {BitBtn_OK, BitBtn_Close})
    button->setAutoDefault(false);
  for (QLineEdit *field : {LabeledEdit_Hang, LabeledEdit_Lie, LabeledEdit_ZuJin})
    InstallNumberKeys(field, kNumberChars, QStringLiteral("请输入数字"), TiShi_IconError);

  auto *zuJin = new QHBoxLayout;
  zuJin->addWidget(LabeledEdit_ZuJin, 1);
  zuJin->addWidget(new QLabel(QStringLiteral("元"), this));
  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("格子编号："), LabeledEdit_Num);
  fields->addRow(QStringLiteral("货架编号："), besides(ComboBox_HuoJiaID, SpeedButton_HuoJia));
  fields->addRow(QStringLiteral("行号："), LabeledEdit_Hang);
  fields->addRow(QStringLiteral("列号："), LabeledEdit_Lie);
  fields->addRow(QStringLiteral("格子型号："), besides(ComboBox_XingHao, SpeedButton_XingHao));
  fields->addRow(QStringLiteral("月租金："), zuJin);
  fields->addRow(QStringLiteral("备注："), Memo_BeiZhu);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_OK);
  buttons->addWidget(BitBtn_Close);
  auto *outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
  LabeledEdit_Num->setMinimumWidth(220);
}

void TForm_GeZiEdit::loadGeZi() {
  std::optional<GeZiRecord> record;
  try {
    record = LoadGeZi(MyDataModule->db(), geZiId_);
  } catch (const DbError &e) {
    ShowCommandError(e, "loading a cubby:");
  }
  // When nothing was read, including after a reported error, the fields stay empty and oldNum_
  // stays empty.
  if (!record)
    return;
  LabeledEdit_Num->setText(record->num);
  // findData gives -1 when the stored id is not among the items, which leaves the box with no
  // selection.
  ComboBox_HuoJiaID->setCurrentIndex(ComboBox_HuoJiaID->findData(record->huoJiaId));
  LabeledEdit_Hang->setText(record->hangNum);
  LabeledEdit_Lie->setText(record->lieNum);
  ComboBox_XingHao->setCurrentIndex(ComboBox_XingHao->findData(record->xingHaoId));
  LabeledEdit_ZuJin->setText(record->zuJin);
  Memo_BeiZhu->setPlainText(record->beiZhu);
  // oldNum_ keeps the number as loaded, even after the operator edits the number field.
  oldNum_ = record->num;
}

GeZiInput TForm_GeZiEdit::input() const {
  GeZiInput in;
  in.num = LabeledEdit_Num->text();
  in.huoJiaId = ChosenBaseDataId(ComboBox_HuoJiaID);
  in.hangNum = LabeledEdit_Hang->text();
  in.lieNum = LabeledEdit_Lie->text();
  in.xingHaoId = ChosenBaseDataId(ComboBox_XingHao);
  in.zuJin = LabeledEdit_ZuJin->text();
  in.beiZhu = Memo_BeiZhu->toPlainText();
  return in;
}

void TForm_GeZiEdit::refuse(const Refusal &refusal) {
  ShowRefusal(refusal, {{CubbyField::Num, LabeledEdit_Num},
                        {CubbyField::HuoJia, ComboBox_HuoJiaID},
                        {CubbyField::XingHao, ComboBox_XingHao},
                        {CubbyField::ZuJin, LabeledEdit_ZuJin}});
}

void TForm_GeZiEdit::BitBtn_OKClick() {
  const GeZiInput in = input();
  try {
    // The choice rests on geZiId_ alone. addGeZi never changes it, so after an addition every
    // further OK adds another cubby.
    geZiId_ == -1 ? addGeZi(in) : updateGeZi(in);
  } catch (const Refusal &r) {
    // In both error cases the dialog stays open with the input as typed, so the operator can
    // correct it and press OK again.
    refuse(r);
  } catch (const DbError &e) {
    ShowCommandError(e, "storing a cubby:");
  }
}

void TForm_GeZiEdit::addGeZi(const GeZiInput &in) {
  AddGeZi(MyDataModule->db(), in);
  PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  ShowTiShi(QStringLiteral("新格子 “") + in.num.trimmed() +
            QStringLiteral("” 添加成功，修改后可以继续添加！"));
  // The focus goes back to the number, which is the field that must change for the next cubby.
  LabeledEdit_Num->setFocus();
}

void TForm_GeZiEdit::updateGeZi(const GeZiInput &in) {
  const GeZiUpdate update = UpdateGeZi(MyDataModule->db(), geZiId_, in);
  // Only a change of number is announced to the main window; other edits post nothing.
  if (update.renumbered)
    PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  // Nothing changed: the cubby was deleted meanwhile.
  if (update.changed != 1)
    return;
  // Success is reported only when exactly one row changed. Only then does the dialog close with
  // Accepted, which callers use to decide whether to refresh.
  ShowTiShi(QStringLiteral("格子 “") + in.num.trimmed() + QStringLiteral("” 信息更新成功！"));
  accept();
}

void TForm_GeZiEdit::SpeedButton_HuoJiaClick() {
  // The shelf editor may add, rename or remove shelves, so the box is refilled afterwards with the
  // current choice kept by id.
  TForm_BaseInfo::Execute(int(BaseDataTable::HuoJia), this);
  FillBaseDataBox(ComboBox_HuoJiaID, BaseDataTable::HuoJia, ChosenBaseDataId(ComboBox_HuoJiaID));
}

// Same as for shelves: the model box is refilled after the editor closes, keeping the chosen
// model's id.
void TForm_GeZiEdit::SpeedButton_XingHaoClick() {
  TForm_BaseInfo::Execute(int(BaseDataTable::XingHao), this);
  FillBaseDataBox(ComboBox_XingHao, BaseDataTable::XingHao, ChosenBaseDataId(ComboBox_XingHao));
}
