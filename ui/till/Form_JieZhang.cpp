/*
 * Runs checkout. setSale fills the due and paid boxes and the print choice, each edit of the paid
 * box recomputes the change, and BitBtn_OKClick validates the method and amount before storing the
 * payment and accepting. Enter and the arrow keys are routed so the operator stays in the paid
 * box. However the dialog closes, done carries the print choice into the current settings.
 */
#include "ui/till/Form_JieZhang.h"

#include "data/AmountCheck.h"
#include "data/MoneyFormat.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "ui/common/NumberInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont bigFont(int pixelSize) {
  QFont font = FormFont();
  font.setPixelSize(pixelSize);
  font.setBold(true);
  return font;
}

} // namespace

TForm_JieZhang::TForm_JieZhang(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_JieZhang"));
  setWindowTitle(QStringLiteral("销售结账"));
  buildLayout();
  connect(Edit_FuKuan, &QLineEdit::textChanged, this, &TForm_JieZhang::paidChanged);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_JieZhang::BitBtn_OKClick);
}

void TForm_JieZhang::buildLayout() {
  ComboBox_ZhiFu = new QComboBox(this);
  ComboBox_ZhiFu->setObjectName(QStringLiteral("ComboBox_ZhiFu"));
  ComboBox_ZhiFu->addItems(kZhiFuShouDuan);
  auto field = [this](const QString &name, bool readOnly) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setFont(bigFont(22));
    edit->setReadOnly(readOnly);
    // Read-only boxes take focus only by click, so Tab skips the due and change amounts.
    if (readOnly)
      edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
  };
  Edit_YingFu = field(QStringLiteral("Edit_YingFu"), true);
  Edit_FuKuan = field(QStringLiteral("Edit_FuKuan"), false);
  InstallNumberKeys(Edit_FuKuan, QStringLiteral("0123456789."), QStringLiteral("请输入数字！"),
                    TiShi_IconError);
  Edit_ZhaoLing = field(QStringLiteral("Edit_ZhaoLing"), true);
  CheckBox_Print = new QCheckBox(QStringLiteral("本次销售是否打印小票"), this);
  CheckBox_Print->setObjectName(QStringLiteral("CheckBox_Print"));
  BitBtn_OK = new QPushButton(QStringLiteral("确认(Enter)"), this);
  BitBtn_OK->setObjectName(QStringLiteral("BitBtn_OK"));
  // Not auto-default, so focusing the button does not make it the dialog's default button.
  BitBtn_OK->setAutoDefault(false);
  Label_TiShi = new QLabel(QStringLiteral("Esc返回销售界面，回车完成销售"), this);
  Label_TiShi->setObjectName(QStringLiteral("Label_TiShi"));

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("消费方式："), ComboBox_ZhiFu);
  form->addRow(QStringLiteral("应付金额："), Edit_YingFu);
  form->addRow(QStringLiteral("客户付款："), Edit_FuKuan);
  form->addRow(QStringLiteral("付款找零："), Edit_ZhaoLing);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox_Print);
  buttons->addStretch();
  buttons->addWidget(BitBtn_OK);
  auto *outer = new QVBoxLayout(this);
  outer->addLayout(form);
  outer->addLayout(buttons);
  outer->addWidget(Label_TiShi);
}

void TForm_JieZhang::setSale(double due, double memberBalance) {
  due_ = due;
  memberBalance_ = memberBalance;
  // Each sale starts on kZhiFuXianJin, whatever method the last one used.
  ComboBox_ZhiFu->setCurrentIndex(kZhiFuXianJin);
  Edit_YingFu->setText(FormatMoney(due));
  // Paid starts at the due amount, so Enter straight away confirms an exact payment; this setText
  // also runs paidChanged, which fills the change box.
  Edit_FuKuan->setText(FormatMoney(due));
  CheckBox_Print->setChecked(CurrentSettings()->PrintOnSell);
}

void TForm_JieZhang::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  Edit_FuKuan->setFocus(Qt::OtherFocusReason);
  Edit_FuKuan->selectAll();
}

void TForm_JieZhang::paidChanged(const QString &text) {
  // Text that CheckedAmount rejects leaves the change box showing its last value.
  if (const std::optional<double> paid = CheckedAmount(text, kMoneyRange))
    Edit_ZhaoLing->setText(FormatMoney(ChangeOf(*paid, due_)));
}

void TForm_JieZhang::BitBtn_OKClick() {
  const int code = ComboBox_ZhiFu->currentIndex();
  QString refusal = CheckJieZhang(code, memberBalance_, due_, Edit_FuKuan->text());
  // A payment no till takes (a mistyped run of digits) is no number either.
  const std::optional<double> paid = CheckedAmount(Edit_FuKuan->text(), kMoneyRange);
  // kNotANumber is set only when CheckJieZhang found nothing, so its own refusal wins; past this
  // point, an empty refusal means paid holds a value.
  if (refusal.isEmpty() && !paid)
    refusal = kNotANumber;
  if (!refusal.isEmpty()) {
    // A kChuZhiBuZu refusal switches the method back to kZhiFuXianJin, so the next Enter is
    // checked under that method.
    if (refusal == kChuZhiBuZu)
      ComboBox_ZhiFu->setCurrentIndex(kZhiFuXianJin);
    ShowTiShi(refusal);
    Edit_FuKuan->setFocus(Qt::OtherFocusReason);
    Edit_FuKuan->selectAll();
    return;
  }
  // The payment is stored only here, after every check has passed; a rejected dialog leaves
  // payment_ as it was.
  payment_.code = code;
  payment_.paid = *paid;
  payment_.change = ChangeOf(payment_.paid, due_);
  accept();
}

// Runs for accept and reject alike, so the print checkbox carries into the settings however the
// dialog closes.
void TForm_JieZhang::done(int result) {
  // The choice holds for this run of the program; the stored setting comes
  // back with the next reload of the settings.
  ChangeSettings([this](ShopSettings &s) { s.PrintOnSell = CheckBox_Print->isChecked(); });
  TForm_DialogTemplate::done(result);
}

bool TForm_JieZhang::enterPressed(QWidget *field) {
  // Enter in the paid box confirms; in any other field it moves the focus to the paid box. True is
  // returned either way, so the template never acts on Enter here.
  if (field == Edit_FuKuan) {
    BitBtn_OKClick();
  } else {
    Edit_FuKuan->setFocus(Qt::OtherFocusReason);
    Edit_FuKuan->selectAll();
  }
  return true;
}

bool TForm_JieZhang::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Edit_FuKuan && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Up and Down in the paid box jump to the method box instead of reaching the line edit.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      ComboBox_ZhiFu->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return TForm_DialogTemplate::eventFilter(watched, event);
}

void TForm_JieZhang::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  TForm_DialogTemplate::keyPressEvent(event);
}
