/*
 * The copy dialog builds and wires its widgets in the constructor. The copy button passes the
 * fixed source id, the chosen shelf and the typed name to CopyGeZi and reports what happened. The
 * dots button opens the shelf editor and then refills the shelf box. sourceId_ never changes, so
 * each click makes another copy of the same source.
 */
#include "ui/cubbies/Form_FuZhiGeZi.h"

#include "cubbies/Cubbies.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/cubbies/Form_BaseInfo.h"
#include "ui/goods/BaseDataBox.h"

#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TForm_FuZhiGeZi::TForm_FuZhiGeZi(qint64 sourceId, const QString &sourceNum, QWidget *parent)
    : TForm_DialogTemplate(parent), sourceId_(sourceId) {
  setObjectName(QStringLiteral("Form_FuZhiGeZi"));
  setWindowTitle(QStringLiteral("要复制的格子：") + sourceNum);
  setModal(true);

  ComboBox_HuoJiaID = new QComboBox(this);
  ComboBox_HuoJiaID->setObjectName(QStringLiteral("ComboBox_HuoJiaID"));
  SpeedButton_HuoJia = new QToolButton(this);
  SpeedButton_HuoJia->setObjectName(QStringLiteral("SpeedButton_HuoJia"));
  SpeedButton_HuoJia->setText(QStringLiteral("..."));
  LabeledEdit_Name = new QLineEdit(this);
  LabeledEdit_Name->setObjectName(QStringLiteral("LabeledEdit_Name"));
  LabeledEdit_Name->setMinimumWidth(200);
  BitBtn_FuZhi = new QPushButton(QStringLiteral("复制"), this);
  BitBtn_FuZhi->setObjectName(QStringLiteral("BitBtn_FuZhi"));
  BitBtn_Close = new QPushButton(QStringLiteral("退出"), this);
  BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
  // Auto-default is off for both buttons, so neither becomes the dialog's default button when it
  // gets the focus.
  for (QPushButton *button : {BitBtn_FuZhi, BitBtn_Close})
    button->setAutoDefault(false);

  auto *shelf = new QHBoxLayout;
  shelf->addWidget(ComboBox_HuoJiaID, 1);
  shelf->addWidget(SpeedButton_HuoJia);
  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("请选择目标货架："), shelf);
  fields->addRow(QStringLiteral("请输入格子名称："), LabeledEdit_Name);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_FuZhi);
  buttons->addWidget(BitBtn_Close);
  auto *outer = new QVBoxLayout(this);
  // SetFixedSize holds the dialog at its layout's size hint, so the operator cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);

  setCancelButton(BitBtn_Close);
  connect(BitBtn_FuZhi, &QPushButton::clicked, this, &TForm_FuZhiGeZi::BitBtn_FuZhiClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_FuZhiGeZi::reject);
  connect(SpeedButton_HuoJia, &QToolButton::clicked, this, &TForm_FuZhiGeZi::SpeedButton_HuoJiaClick);
  // The third argument is the id to keep selected, as SpeedButton_HuoJiaClick shows; -1 is passed
  // here because nothing has been chosen yet.
  FillBaseDataBox(ComboBox_HuoJiaID, BaseDataTable::HuoJia, -1);
}

void TForm_FuZhiGeZi::BitBtn_FuZhiClick() {
  const QString name = LabeledEdit_Name->text();
  try {
    // A return of 0 is taken to mean the source cubby no longer exists; any other value counts as
    // a copy made.
    if (CopyGeZi(MyDataModule->db(), sourceId_, ChosenBaseDataId(ComboBox_HuoJiaID), name) == 0) {
      ShowTiShiIcon(QStringLiteral("要复制的格子已不存在！"), TiShi_IconError);
      return;
    }
  } catch (const Refusal &r) {
    // ShowRefusal gets the widget for each field a refusal can name; a refusal that names no field
    // (CubbyField::None) is also pointed at the name edit.
    ShowRefusal(r, {{CubbyField::HuoJia, ComboBox_HuoJiaID},
                    {CubbyField::Num, LabeledEdit_Name},
                    {CubbyField::None, LabeledEdit_Name}});
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "copying a cubby:");
    return;
  }
  // The dialog stays open with its fields kept, so the next copy only needs a new name.
  ShowTiShi(QStringLiteral("新格子 “") + name.trimmed() +
            QStringLiteral("” 添加成功，如果需要您可以继续复制！"));
}

void TForm_FuZhiGeZi::SpeedButton_HuoJiaClick() {
  // The shelf editor may have changed the shelves, so the box is refilled afterwards and the shelf
  // chosen before stays selected by its id.
  TForm_BaseInfo::Execute(int(BaseDataTable::HuoJia), this);
  FillBaseDataBox(ComboBox_HuoJiaID, BaseDataTable::HuoJia, ChosenBaseDataId(ComboBox_HuoJiaID));
}
