/*
 * Builds the till settings dialog on one tab page, fills its five controls from the current till
 * settings, and on "保存" gathers them back and stores them. Execute is the way in: it runs a dialog
 * on the stack modally and reports whether it ended with accept. Accept happens only after a
 * successful save, so true means the settings were stored.
 */
#include "ui/system/Form_PosConfig.h"

#include "common/ConfigSettings.h"
#include "data/MyDataModule.h"
#include "ui/common/CommandError.h"
#include "ui/common/NamedButton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The box is made without a parent and gets one when the form layout adds it to the page. The name
// is Latin-1 and the caption UTF-8, since the captions are Chinese literals.
QCheckBox *checkBox(const char *name, const char *caption) {
  auto *box = new QCheckBox(QString::fromUtf8(caption));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

} // namespace

TForm_PosConfig::TForm_PosConfig(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_PosConfig"));
  setWindowTitle(QStringLiteral("系统配置"));
  setModal(true);

  CheckBox_QueryOnChange = checkBox("CheckBox_QueryOnChange", "边输入边查询（条码/编号）处");
  LabeledEdit_PosTopTxt = new QLineEdit;
  LabeledEdit_PosTopTxt->setObjectName(QStringLiteral("LabeledEdit_PosTopTxt"));
  CheckBox_QuanPingPos = checkBox("CheckBox_QuanPingPos", "使用全屏收银界面");
  CheckBox_ZiDongSheLing = checkBox("CheckBox_ZiDongSheLing", "销售总金额自动舍零");
  CheckBox_ShowKuCun0 = checkBox("CheckBox_ShowKuCun0", "搜索时显示库存为0的商品");

  auto *page = new QWidget;
  auto *fields = new QFormLayout(page);
  fields->addRow(CheckBox_QueryOnChange);
  fields->addRow(QStringLiteral("顶部标题文字："), LabeledEdit_PosTopTxt);
  for (QCheckBox *box : {CheckBox_QuanPingPos, CheckBox_ZiDongSheLing, CheckBox_ShowKuCun0})
    fields->addRow(box);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  PageControl->addTab(page, QStringLiteral("系统设置"));

  BitBtn_Save = NamedButton(this, QStringLiteral("BitBtn_Save"), QStringLiteral("保存"));
  BitBtn_Cancel = NamedButton(this, QStringLiteral("BitBtn_Cancel"), QStringLiteral("取消"));
  connect(BitBtn_Save, &QPushButton::clicked, this, &TForm_PosConfig::BitBtn_SaveClick);
  connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  setCancelButton(BitBtn_Cancel);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_Save);
  buttons->addWidget(BitBtn_Cancel);
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(PageControl);
  outer->addLayout(buttons);
  LabeledEdit_PosTopTxt->setMinimumWidth(240);

  // The values are read once, after the controls exist, so a change made elsewhere while the
  // window is open is not shown.
  const PosConfigValues values = CurrentPosConfigValues();
  CheckBox_QueryOnChange->setChecked(values.queryOnChange);
  LabeledEdit_PosTopTxt->setText(values.posTopTxt);
  CheckBox_QuanPingPos->setChecked(values.quanPingPos);
  CheckBox_ZiDongSheLing->setChecked(values.ziDongSheLing);
  CheckBox_ShowKuCun0->setChecked(values.showKuCun0);
}

// The dialog lives on the stack and is destroyed when Execute returns, whatever the outcome.
bool TForm_PosConfig::Execute(QWidget *parent) {
  TForm_PosConfig dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

void TForm_PosConfig::BitBtn_SaveClick() {
  // The initialisers must follow the member order of PosConfigValues, the same order the
  // constructor reads them in. Reordering one side would put a value into the wrong setting.
  const PosConfigValues values{CheckBox_QueryOnChange->isChecked(), LabeledEdit_PosTopTxt->text(),
                               CheckBox_QuanPingPos->isChecked(), CheckBox_ZiDongSheLing->isChecked(),
                               CheckBox_ShowKuCun0->isChecked()};
  // Only a successful save accepts. A failed one leaves the dialog open with the operator's values
  // still in the controls.
  if (RunCommand("saving the till settings:", [&] { SavePosConfigValues(MyDataModule->db(), values); }))
    accept();
}
