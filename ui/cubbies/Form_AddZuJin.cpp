/*
 * Dialog that changes every cubby's rent, or one shelf's, by a typed amount. OK passes the raw
 * text and the chosen shelf to ChangeZuJin, shows how many cubbies changed and accepts. A refusal
 * returns focus to the amount and a database error is shown; in both cases the dialog stays open.
 */
#include "ui/cubbies/Form_AddZuJin.h"

#include "cubbies/Cubbies.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/goods/BaseDataBox.h"

#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_AddZuJin::TForm_AddZuJin(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_AddZuJin"));
  setWindowTitle(QStringLiteral("增加租金"));
  setModal(true);

  ComboBox_HuoJia = new QComboBox(this);
  ComboBox_HuoJia->setObjectName(QStringLiteral("ComboBox_HuoJia"));
  // The all-shelves entry goes in first, at index 0, ahead of the shelves filled below, and is the
  // one selected at the start.
  ComboBox_HuoJia->addItem(QStringLiteral("全部货架"));
  FillBaseDataBox(ComboBox_HuoJia, BaseDataTable::HuoJia, -1, 1);
  ComboBox_HuoJia->setCurrentIndex(0);
  LabeledEdit_AddZuJinValue = new QLineEdit(this);
  LabeledEdit_AddZuJinValue->setObjectName(QStringLiteral("LabeledEdit_AddZuJinValue"));
  // Only digits, minus and point are accepted, so negative amounts can be typed. The amount still
  // reaches ChangeZuJin as text for it to judge.
  InstallNumberKeys(LabeledEdit_AddZuJinValue, QStringLiteral("0123456789-."), QStringLiteral("请输入数字!"),
                    TiShi_IconNone);
  auto *amount = new QHBoxLayout;
  amount->addWidget(LabeledEdit_AddZuJinValue, 1);
  amount->addWidget(new QLabel(QStringLiteral("元"), this));
  auto *fields = new QFormLayout;
  fields->addRow(QString(), ComboBox_HuoJia);
  fields->addRow(QStringLiteral("增加租金金额："), amount);
  fields->addRow(new QLabel(QStringLiteral("提示：增加租金用正数表示，降低租金用负数表示"), this));
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel);
  auto *outer = new QVBoxLayout(this);
  // A fixed size constraint keeps the dialog at its layout's size.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);

  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_AddZuJin::BitBtn_OKClick);
}

void TForm_AddZuJin::BitBtn_OKClick() {
  const QString amount = LabeledEdit_AddZuJinValue->text();
  // A negative ID becomes nullopt, which asks ChangeZuJin to change all cubbies instead of one
  // shelf's.
  const qint64 huoJiaId = ChosenBaseDataId(ComboBox_HuoJia);
  int changed = 0;
  try {
    changed = ChangeZuJin(MyDataModule->db(), amount,
                          huoJiaId < 0 ? std::nullopt : std::optional<qint64>(huoJiaId));
  } catch (const Refusal &r) {
    // After a refusal the dialog stays open with the cursor back in the amount.
    ShowRefusal(r);
    LabeledEdit_AddZuJinValue->setFocus();
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "changing the rents:");
    return;
  }
  // The message repeats the text as typed; an entry of "-5" reads "增加租金 -5 元".
  ShowTiShi(QStringLiteral("租金修改成功,增加租金 ") + amount + QStringLiteral(" 元, 受影响的格子数量为：") +
            QString::number(changed) + QStringLiteral("      "));
  // Accepting only after success lets the caller refresh on Accepted alone.
  accept();
}
