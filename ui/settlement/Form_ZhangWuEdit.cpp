/*
 * A dialog that adds or edits one bookkeeping entry. A negative id_ means a new entry. On first
 * show it loads the name list and either sets the time to now or reads the stored entry into the
 * fields. OK builds a ZhangWuEntry from the fields. An edit is updated and closes the dialog. An
 * added entry is stored, and the user is then asked whether to enter another, which clears the
 * fields and keeps the dialog open.
 */
#include "ui/settlement/Form_ZhangWuEdit.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "settlement/Bookkeeping.h"
#include "ui/common/CommandError.h"
#include "ui/common/DatePickers.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm_ZhangWuEdit::TForm_ZhangWuEdit(qint64 id, QWidget *parent) : TForm_DialogTemplate(parent), id_(id) {
  setObjectName(QStringLiteral("Form_ZhangWuEdit"));
  setWindowTitle(QStringLiteral("编辑账务信息"));
  // The dialog stays above the other windows.
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  buildLayout();
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_ZhangWuEdit::BitBtn_OKClick);
}

void TForm_ZhangWuEdit::buildLayout() {
  ComboBox_Name = new QComboBox(this);
  ComboBox_Name->setObjectName(QStringLiteral("ComboBox_Name"));
  ComboBox_Name->setEditable(true);
  // Typed names are not added to the list. The name is read from currentText, typed or picked.
  ComboBox_Name->setInsertPolicy(QComboBox::NoInsert);
  ComboBox_Name->setMinimumWidth(220);
  RadioButton_ShouRu = new QRadioButton(QStringLiteral("收入"), this);
  RadioButton_ShouRu->setObjectName(QStringLiteral("RadioButton_ShouRu"));
  RadioButton_ShouRu->setChecked(true);
  RadioButton_ZhiChu = new QRadioButton(QStringLiteral("支出"), this);
  RadioButton_ZhiChu->setObjectName(QStringLiteral("RadioButton_ZhiChu"));
  auto *kind = new QButtonGroup(this);
  kind->addButton(RadioButton_ShouRu);
  kind->addButton(RadioButton_ZhiChu);
  Edit_JinE = new QLineEdit(QStringLiteral("0"), this);
  Edit_JinE->setObjectName(QStringLiteral("Edit_JinE"));
  // Only digits and '.' can be typed; other keys show kZhangWuNotANumber.
  InstallNumberKeys(Edit_JinE, QStringLiteral("0123456789."), kZhangWuNotANumber, TiShi_IconNone);
  DateTimePicker_FaSheng = new QDateTimeEdit(this);
  DateTimePicker_FaSheng->setObjectName(QStringLiteral("DateTimePicker_FaSheng"));
  SetUpPicker(DateTimePicker_FaSheng, PickerShows::Moment);
  Memo_BeiZhu = new QPlainTextEdit(this);
  Memo_BeiZhu->setObjectName(QStringLiteral("Memo_BeiZhu"));
  Memo_BeiZhu->setTabChangesFocus(true);
  Memo_BeiZhu->setFixedHeight(80);

  auto *kindRow = new QHBoxLayout;
  kindRow->addWidget(RadioButton_ShouRu);
  kindRow->addWidget(RadioButton_ZhiChu);
  kindRow->addStretch();
  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("名称："), ComboBox_Name);
  fields->addRow(QString(), kindRow);
  fields->addRow(QStringLiteral("金额："), Edit_JinE);
  fields->addRow(QStringLiteral("发生时间："), DateTimePicker_FaSheng);
  fields->addRow(QStringLiteral("备注："), Memo_BeiZhu);
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Close, QStringLiteral("关闭"));
  auto *outer = new QVBoxLayout(this);
  // The dialog is fixed to the size its layout needs.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
}

void TForm_ZhangWuEdit::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // Only the first show loads names and the entry.
  if (shown_)
    return;
  shown_ = true;
  loadNames();
  if (id_ < 0)
    DateTimePicker_FaSheng->setDateTime(Now());
  else
    loadEntry();
  ComboBox_Name->setFocus();
}

void TForm_ZhangWuEdit::loadNames() {
  // The typed text is kept across the clear. After a read failure the list stays empty but the
  // text remains.
  const QString typed = ComboBox_Name->currentText();
  ComboBox_Name->clear();
  try {
    ComboBox_Name->addItems(LoadZhangWuNames(MyDataModule->db()));
  } catch (const DbError &e) {
    ShowCommandError(e, "reading the bookkeeping names:");
  }
  ComboBox_Name->setCurrentIndex(-1);
  ComboBox_Name->setEditText(typed);
}

void TForm_ZhangWuEdit::loadEntry() {
  std::optional<ZhangWuEntry> entry;
  try {
    entry = ReadZhangWuEntry(MyDataModule->db(), id_);
  } catch (const DbError &e) {
    ShowCommandError(e, "reading a bookkeeping entry:");
  }
  // If the read fails or finds no entry, the fields keep their initial values, and the time is not
  // set to now.
  if (!entry)
    return;
  ComboBox_Name->setEditText(entry->name);
  (entry->zhiChu ? RadioButton_ZhiChu : RadioButton_ShouRu)->setChecked(true);
  Edit_JinE->setText(entry->jinE);
  DateTimePicker_FaSheng->setDateTime(entry->faShengDt);
  Memo_BeiZhu->setPlainText(entry->beiZhu);
}

// Kind and time carry over from the previous entry. The names are reloaded so the name just added
// appears.
void TForm_ZhangWuEdit::startNewEntry() {
  ComboBox_Name->setEditText(QString());
  Edit_JinE->setText(QStringLiteral("0"));
  Memo_BeiZhu->clear();
  loadNames();
  ComboBox_Name->setFocus();
}

void TForm_ZhangWuEdit::BitBtn_OKClick() {
  ZhangWuEntry entry;
  entry.id = id_;
  entry.name = ComboBox_Name->currentText();
  entry.jinE = Edit_JinE->text();
  entry.zhiChu = RadioButton_ZhiChu->isChecked();
  entry.faShengDt = DateTimePicker_FaSheng->dateTime();
  entry.beiZhu = Memo_BeiZhu->toPlainText();
  Db &db = MyDataModule->db();
  try {
    // An edit closes right after its update. Only a new entry reaches the question below.
    if (id_ >= 0) {
      UpdateZhangWuEntry(db, entry);
      accept();
      return;
    }
    AddZhangWuEntry(db, entry);
  } catch (const Refusal &refusal) {
    // The refusal is shown against the widget of the field it names, name or amount.
    ShowRefusal(refusal, {{ZhangWuField::Name, ComboBox_Name}, {ZhangWuField::JinE, Edit_JinE}});
    return;
  } catch (const DbError &e) {
    // The failure message differs for an edit and an add.
    ShowCommandError(e, "storing a bookkeeping entry:", id_ >= 0 ? kCommandFailed : kZhangWuAddFailed);
    return;
  }
  if (AskTiShi(kZhangWuAskMore, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes)
    startNewEntry();
  else
    accept();
}
