/*
 * Edits one member category, new when fenLeiId is -1. The constructor fills the price combo from
 * PriceLevelItems, with each level as item data, and sets defaults: the first item and discount
 * 10. When editing, it then loads the stored category over them and shows only the rows the shop's
 * HuiYuanYouHui mode uses. OK fills a blank discount with 10, builds a HuiYuanFenLeiInput, and
 * adds or updates. A Refusal marks the name or discount box, a database error is reported, and
 * only success accepts.
 */
#include "ui/members/Form_HuiYuanFenLeiEdit.h"

#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "members/Cards.h"
#include "members/Categories.h"
#include "members/MemberRefusal.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_HuiYuanFenLeiEdit::TForm_HuiYuanFenLeiEdit(qint64 fenLeiId, QWidget *parent)
    : TForm_DialogTemplate(parent), fenLeiId_(fenLeiId) {
  setObjectName(QStringLiteral("Form_HuiYuanFenLeiEdit"));
  setWindowTitle(QStringLiteral("会员分类"));
  setModal(true);
  buildLayout();
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_HuiYuanFenLeiEdit::BitBtn_OKClick);

  // Each item carries its level as data; loadFenLei finds an item by that level, and OK reads it
  // back.
  for (const PriceLevelItem &item : PriceLevelItems())
    ComboBox_JiaGe->addItem(item.caption, item.level);
  ComboBox_JiaGe->setCurrentIndex(0);
  // 10 is the default discount, and OK puts it back when the box is blank.
  LabeledEdit_ZheKou->setText(QStringLiteral("10"));
  // The defaults are set first, so a missing or failed load leaves them showing.
  if (fenLeiId_ != -1)
    loadFenLei();
  // Applied after loading: hidden rows still hold their loaded or default values, and OK stores
  // them whatever the mode.
  applyMode(CurrentSettings()->HuiYuanYouHui);
  LabeledEdit_Name->setFocus();
}

void TForm_HuiYuanFenLeiEdit::buildLayout() {
  LabeledEdit_Name = new QLineEdit(this);
  LabeledEdit_Name->setObjectName(QStringLiteral("LabeledEdit_Name"));
  Label_JiaGe = new QLabel(QStringLiteral("会员价格："), this);
  ComboBox_JiaGe = new QComboBox(this);
  ComboBox_JiaGe->setObjectName(QStringLiteral("ComboBox_JiaGe"));
  Label_ZheKou = new QLabel(QStringLiteral("折扣："), this);
  LabeledEdit_ZheKou = new QLineEdit(this);
  LabeledEdit_ZheKou->setObjectName(QStringLiteral("LabeledEdit_ZheKou"));
  InstallNumberKeys(LabeledEdit_ZheKou, QStringLiteral("0123456789."), kNotANumberBang, TiShi_IconNone);
  Memo_BeiZhu = new QPlainTextEdit(this);
  Memo_BeiZhu->setObjectName(QStringLiteral("Memo_BeiZhu"));
  Memo_BeiZhu->setTabChangesFocus(true);
  Memo_BeiZhu->setFixedHeight(70);
  auto *hint = new QLabel(QStringLiteral("（在系统配置里选择使用会员价格或会员折扣,默认使用折扣）"), this);
  hint->setStyleSheet(QStringLiteral("color: gray;"));

  auto *fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("分类名称："), this), 0, 0, Qt::AlignRight);
  fields->addWidget(LabeledEdit_Name, 0, 1);
  fields->addWidget(Label_JiaGe, 1, 0, Qt::AlignRight);
  fields->addWidget(ComboBox_JiaGe, 1, 1);
  fields->addWidget(Label_ZheKou, 2, 0, Qt::AlignRight);
  fields->addWidget(LabeledEdit_ZheKou, 2, 1);
  fields->addWidget(new QLabel(QStringLiteral("备注："), this), 3, 0, Qt::AlignRight | Qt::AlignTop);
  fields->addWidget(Memo_BeiZhu, 3, 1);
  fields->setColumnMinimumWidth(1, 240);

  auto *outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addWidget(hint);
  outer->addLayout(addOkCancelRow(BitBtn_OK, BitBtn_Cancel));
}

void TForm_HuiYuanFenLeiEdit::applyMode(int mode) {
  // Mode 0 pays a price level, mode 1 a discount, mode 2 neither: the
  // category's first price item and discount 10 are stored all the same.
  const bool priceList = mode == 0;
  const bool discount = mode == 1;
  Label_JiaGe->setVisible(priceList);
  ComboBox_JiaGe->setVisible(priceList);
  Label_ZheKou->setVisible(discount);
  LabeledEdit_ZheKou->setVisible(discount);
}

void TForm_HuiYuanFenLeiEdit::loadFenLei() {
  std::optional<HuiYuanFenLeiRecord> category;
  try {
    category = LoadHuiYuanFenLei(MyDataModule->db(), fenLeiId_);
  } catch (const DbError &e) {
    ShowCommandError(e);
  }
  if (!category)
    return;
  LabeledEdit_Name->setText(category->name);
  LabeledEdit_ZheKou->setText(FormatMoney(category->zheKou));
  Memo_BeiZhu->setPlainText(category->beiZhu);
  // findData returns -1 when no item has the stored level. The combo then shows nothing, and OK
  // sends level -1.
  const int item = ComboBox_JiaGe->findData(LevelOfJiaGeField(category->jiaGeField));
  ComboBox_JiaGe->setCurrentIndex(item);
}

void TForm_HuiYuanFenLeiEdit::BitBtn_OKClick() {
  if (LabeledEdit_ZheKou->text().trimmed().isEmpty())
    LabeledEdit_ZheKou->setText(QStringLiteral("10"));
  HuiYuanFenLeiInput in;
  in.name = LabeledEdit_Name->text();
  // With no current item the level is -1; reading the empty data instead would give 0 through
  // toInt.
  in.level = ComboBox_JiaGe->currentIndex() < 0 ? -1 : ComboBox_JiaGe->currentData().toInt();
  in.zheKou = LabeledEdit_ZheKou->text();
  in.beiZhu = Memo_BeiZhu->toPlainText();
  try {
    if (fenLeiId_ == -1)
      AddHuiYuanFenLei(MyDataModule->db(), in);
    else
      UpdateHuiYuanFenLei(MyDataModule->db(), fenLeiId_, in);
  } catch (const Refusal &refusal) {
    // Name problems mark the name box, and amount problems mark the discount box.
    ShowRefusal(refusal, {{MemberField::Name, LabeledEdit_Name}, {MemberField::Amount, LabeledEdit_ZheKou}},
                RefusalSelect::Text);
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "storing a member category:", kFenLeiFailed);
    return;
  }
  // Reached only when the add or update succeeded.
  accept();
}
