/*
 * Builds the lease term group box as a two-column grid of captioned fields and turns the
 * operator's typing into signals for the dialogs. Kind decides the rows: a renewal disables the
 * start and adds a disabled new-end picker. Only LeaseData leaves out the management fee, so
 * LabeledEdit_GuanLiFei and its unit label stay null there. The readers return nothing for text
 * outside each field's range, and firstRefusedField checks them in a fixed order so a dialog can
 * focus the first bad one.
 */
#include "ui/cubbies/LeaseTermFields.h"

#include "cubbies/LeaseTerms.h"
#include "data/AmountCheck.h"
#include "data/Prompts.h"
#include "ui/common/DatePickers.h"
#include "ui/common/NumberInput.h"

#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

namespace {

// Months and bonus days take whole numbers only; discount, rent and fee also allow the decimal
// point.
const QString kDigits = QStringLiteral("0123456789");
const QString kAmountChars = QStringLiteral("0123456789.");

QDateTimeEdit *picker(const char *name, QWidget *parent, PickerShows shows = PickerShows::Moment) {
  auto *p = ShopPicker(new QDateTimeEdit(parent), shows);
  p->setObjectName(QLatin1String(name));
  return p;
}

QLineEdit *edit(const char *name, const QString &allowed, QWidget *parent) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  InstallNumberKeys(e, allowed, kQingShuRuShuZi, TiShi_IconError);
  return e;
}

// The field with its unit after it.
QHBoxLayout *withUnit(QWidget *field, QWidget *unit) {
  auto *row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(unit);
  return row;
}

} // namespace

LeaseTermFields::LeaseTermFields(Kind kind, QWidget *parent) : QGroupBox(parent) {
  DateTimePicker1 = picker("DateTimePicker1", this);
  DateTimePicker2 = picker("DateTimePicker2", this);
  DateTimePicker2->setEnabled(false);
  LabeledEdit_Month = edit("LabeledEdit_Month", kDigits, this);
  LabeledEdit_ZheKou = edit("LabeledEdit_ZheKou", kAmountChars, this);
  LabeledEdit_YouHui = edit("LabeledEdit_YouHui", kDigits, this);
  LabeledEdit_JinE = edit("LabeledEdit_JinE", kAmountChars, this);
  LabeledEdit_JinE->setToolTip(QStringLiteral("点击右键四舍五入或者舍零"));
  // The filter lets eventFilter catch the rent field's double click and context menu before
  // QLineEdit handles them.
  LabeledEdit_JinE->installEventFilter(this);

  auto *grid = new QGridLayout(this);
  int row = 0;
  // Each caption goes in grid column column*2 and its field right after it, so logical column 0
  // spans grid columns 0–1 and column 1 spans 2–3. A field-with-unit layout goes through addLayout
  // and a plain widget through addWidget, chosen at compile time from the argument's type.
  auto add = [&](const QString &caption, auto *field, int column) {
    grid->addWidget(new QLabel(caption, this), row, column * 2);
    if constexpr (std::is_same_v<decltype(field), QHBoxLayout *>)
      grid->addLayout(field, row, column * 2 + 1);
    else
      grid->addWidget(field, row, column * 2 + 1);
  };
  add(QStringLiteral("开始时间："), DateTimePicker1, 0);
  add(QStringLiteral("结束时间："), DateTimePicker2, 1);
  ++row;
  if (kind == Kind::Renewal) {
    // For a renewal the lease's start is shown but not edited.
    DateTimePicker1->setEnabled(false);
    DateTimePicker3 = picker("DateTimePicker3", this, PickerShows::Day);
    DateTimePicker3->setEnabled(false);
    add(QStringLiteral("新结束时间： "), DateTimePicker3, 0);
    ++row;
  }
  const QString monthCaption =
      kind == Kind::Renewal ? QStringLiteral("续租时间：") : QStringLiteral("租用时间：");
  add(monthCaption, withUnit(LabeledEdit_Month, new QLabel(QStringLiteral("月"), this)), 0);
  add(QStringLiteral("折扣："), withUnit(LabeledEdit_ZheKou, new QLabel(QStringLiteral("折"), this)), 1);
  ++row;
  add(QStringLiteral("优惠时间："), withUnit(LabeledEdit_YouHui, new QLabel(QStringLiteral("天"), this)), 0);
  add(QStringLiteral("金额："), withUnit(LabeledEdit_JinE, new QLabel(QStringLiteral("元"), this)), 1);
  ++row;
  // Renting and Renewal get the management fee; LeaseData does not.
  if (kind != Kind::LeaseData) {
    LabeledEdit_GuanLiFei = edit("LabeledEdit_GuanLiFei", kAmountChars, this);
    Label_GuanLiFeiUnit = new QLabel(QStringLiteral("元"), this);
    Label_GuanLiFeiUnit->setObjectName(QStringLiteral("Label_GuanLiFeiUnit"));
    grid->addWidget(new QLabel(QStringLiteral("管理费："), this), row, 0);
    // The fee spans grid columns 1 to 3, so the longer unit text from setFeeSettingText has both
    // halves' width.
    grid->addLayout(withUnit(LabeledEdit_GuanLiFei, Label_GuanLiFeiUnit), row, 1, 1, 3);
    LabeledEdit_GuanLiFei->setText(QStringLiteral("0"));
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  LabeledEdit_JinE->setText(QStringLiteral("0"));
  // The signals are connected only after the defaults are set, so setup emits none of them; the
  // line-edit texts would not emit textEdited anyway.
  resetTerm();
  // dateTimeChanged also fires for values the program sets, which is why setQuietly blocks the
  // picker's signals; the line edits use textEdited, which fires for typing only.
  connect(DateTimePicker1, &QDateTimeEdit::dateTimeChanged, this, &LeaseTermFields::startEdited);
  connect(LabeledEdit_Month, &QLineEdit::textEdited, this, &LeaseTermFields::monthsEdited);
  connect(LabeledEdit_ZheKou, &QLineEdit::textEdited, this, &LeaseTermFields::zheKouEdited);
  connect(LabeledEdit_YouHui, &QLineEdit::textEdited, this, &LeaseTermFields::youHuiEdited);
}

void LeaseTermFields::setFeeSettingText(const QString &setting) {
  // The label is null for LeaseData, so there the call changes nothing.
  if (Label_GuanLiFeiUnit)
    Label_GuanLiFeiUnit->setText(QStringLiteral("元[") + setting + QStringLiteral("元/天 可自行设置]"));
}

void LeaseTermFields::resetTerm() {
  LabeledEdit_Month->setText(QStringLiteral("1"));
  LabeledEdit_YouHui->setText(QStringLiteral("0"));
  LabeledEdit_ZheKou->setText(QStringLiteral("10"));
}

std::optional<int> LeaseTermFields::months() const {
  return ReadCount(LabeledEdit_Month->text(), kMaxLeaseMonths);
}
std::optional<int> LeaseTermFields::youHui() const {
  return ReadCount(LabeledEdit_YouHui->text(), kMaxLeaseDays);
}
std::optional<double> LeaseTermFields::zheKou() const {
  return CheckedAmount(LabeledEdit_ZheKou->text(), kZheKouRange);
}
std::optional<double> LeaseTermFields::jinE() const {
  return CheckedAmount(LabeledEdit_JinE->text(), kMoneyRange);
}
std::optional<double> LeaseTermFields::guanLiFei() const {
  // With no fee field the fee reads as 0. It then adds nothing, and firstRefusedField never
  // returns this null field.
  return LabeledEdit_GuanLiFei ? CheckedAmount(LabeledEdit_GuanLiFei->text(), kMoneyRange)
                               : std::optional<double>(0);
}

// The order is months, discount, bonus days, rent, fee. For example, months "abc" with an empty
// rent names the months field.
QLineEdit *LeaseTermFields::firstRefusedField() const {
  return !months()      ? LabeledEdit_Month
         : !zheKou()    ? LabeledEdit_ZheKou
         : !youHui()    ? LabeledEdit_YouHui
         : !jinE()      ? LabeledEdit_JinE
         : !guanLiFei() ? LabeledEdit_GuanLiFei
                        : nullptr;
}

void LeaseTermFields::setQuietly(QDateTimeEdit *picker, const QDateTime &value) {
  // The blocker restores the picker's previous blocked state when it goes out of scope.
  const QSignalBlocker quiet(picker);
  picker->setDateTime(value);
}

// Neither rounding acts on an empty rent or on "0".
void LeaseTermFields::sheQuLingTou() {
  // For example, an empty rent stays empty instead of becoming a rounded "0".
  if (const auto amount = jinE(); amount && *amount != 0)
    LabeledEdit_JinE->setText(SheQuLingTou(*amount));
}

void LeaseTermFields::siSheWuRu() {
  if (const auto amount = jinE(); amount && *amount != 0)
    LabeledEdit_JinE->setText(SiSheWuRu(*amount));
}

bool LeaseTermFields::eventFilter(QObject *watched, QEvent *event) {
  if (watched == LabeledEdit_JinE) {
    // The double click is consumed, so QLineEdit does not also select a word.
    if (event->type() == QEvent::MouseButtonDblClick) {
      sheQuLingTou();
      return true;
    }
    if (event->type() == QEvent::ContextMenu) {
      // exec blocks until the menu closes, and a chosen action runs before it returns. Returning
      // true keeps QLineEdit's standard context menu from also appearing.
      QMenu menu(this);
      menu.setObjectName(QStringLiteral("PopupMenu_SheLing"));
      menu.addAction(QStringLiteral("舍去零头"), this, &LeaseTermFields::sheQuLingTou);
      menu.addAction(QStringLiteral("四舍五入"), this, &LeaseTermFields::siSheWuRu);
      menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
      return true;
    }
  }
  // Other events, and every object other than the rent field, go on to the base class.
  return QGroupBox::eventFilter(watched, event);
}
