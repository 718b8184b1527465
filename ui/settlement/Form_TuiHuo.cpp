/*
 * Builds the return dialog for one sale line, which is copied into line_ at construction, and
 * saves the return on OK. Editing the quantity recomputes the refund through TuiHuoRefundFor and
 * clamps the quantity to the amount sold; the refund box can still be edited by hand afterwards.
 * save checks the input, looks up the goods item, asks the user when the item is missing, and
 * writes the return. When a Gone refusal says the item vanished between the look-up and the save,
 * it tries once more. OK then lists what was done, prints a receipt when the settings ask for one,
 * and accepts.
 */
#include "ui/settlement/Form_TuiHuo.h"

#include "data/AmountCheck.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "settlement/ReturnReceipt.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"

#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_TuiHuo::TForm_TuiHuo(const TuiHuoLine &line, QWidget *parent)
    : TForm_DialogTemplate(parent), line_(line) {
  setObjectName(QStringLiteral("Form_TuiHuo"));
  setWindowTitle(QStringLiteral("退货"));
  buildLayout();
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_TuiHuo::BitBtn_OKClick);
  connect(Edit_ShuLiang, &QLineEdit::textEdited, this, &TForm_TuiHuo::shuLiangChanged);
}

void TForm_TuiHuo::buildLayout() {
  auto value = [this](const QString &text, const char *name) {
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    return label;
  };
  auto edit = [this](const QString &text, const char *name) {
    auto *field = new QLineEdit(text, this);
    field->setObjectName(QString::fromLatin1(name));
    field->setMinimumWidth(220);
    return field;
  };
  // The read-only fields come from line_; the quantity and the amount are shown through
  // FormatMoney, like the editable boxes.
  Label_KeHu = value(line_.keHu, "Label_KeHu");
  Label_WuPin = value(line_.wuPin, "Label_WuPin");
  Label_ShuLiang = value(FormatMoney(line_.shuLiang), "Label_ShuLiang");
  Edit_YingTui = edit(FormatMoney(line_.jinE), "Edit_YingTui");
  // The box shows the sale amount but cannot be edited or focused, so Tab skips it.
  Edit_YingTui->setReadOnly(true);
  Edit_YingTui->setFocusPolicy(Qt::NoFocus);
  Edit_ShuLiang = edit(FormatMoney(line_.shuLiang), "Edit_ShuLiang");
  // The quantity box takes digits only and the refund box digits and a point; both pass
  // kTuiHuoNotANumber to InstallNumberKeys.
  InstallNumberKeys(Edit_ShuLiang, QStringLiteral("0123456789"), kTuiHuoNotANumber, TiShi_IconNone);
  Edit_TuiHuan = edit(FormatMoney(line_.jinE), "Edit_TuiHuan");
  InstallNumberKeys(Edit_TuiHuan, QStringLiteral("0123456789."), kTuiHuoNotANumber, TiShi_IconNone);
  Memo_LiYou = new QPlainTextEdit(this);
  Memo_LiYou->setObjectName(QStringLiteral("Memo_LiYou"));
  // Tab leaves the reason box instead of inserting a tab character.
  Memo_LiYou->setTabChangesFocus(true);
  Memo_LiYou->setFixedHeight(80);

  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("格主姓名："), Label_KeHu);
  fields->addRow(QStringLiteral("物品名称："), Label_WuPin);
  fields->addRow(QStringLiteral("物品数量："), Label_ShuLiang);
  fields->addRow(QStringLiteral("应退金额："), Edit_YingTui);
  fields->addRow(QStringLiteral("退货数量："), Edit_ShuLiang);
  fields->addRow(QStringLiteral("退还金额："), Edit_TuiHuan);
  fields->addRow(QStringLiteral("退货理由："), Memo_LiYou);
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel);
  auto *outer = new QVBoxLayout(this);
  // SetFixedSize fixes the dialog at its layout's size hint, so it cannot be resized.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
  // Focus starts in the quantity box, which is pre-filled with the whole quantity sold.
  Edit_ShuLiang->setFocus();
}

void TForm_TuiHuo::shuLiangChanged(const QString &text) {
  // An empty box is left alone, so the user can clear it and type a new number.
  if (text.isEmpty())
    return;
  const std::optional<QString> refund = TuiHuoRefundFor(line_, text);
  // When TuiHuoRefundFor gives no refund, both boxes stay as typed.
  if (!refund)
    return;
  // Never more than was sold; a quantity beyond any stock is more than that.
  const std::optional<double> quantity = CheckedAmount(text, kGoodsQuantityRange);
  // Example with 3 sold: typing 5 or 3 resets the box to FormatMoney(3), typing 2 leaves it; text
  // outside kGoodsQuantityRange also resets it. The refund written below is the one computed from
  // the typed text.
  if (!quantity || *quantity >= line_.shuLiang)
    Edit_ShuLiang->setText(FormatMoney(line_.shuLiang));
  Edit_TuiHuan->setText(*refund);
}

bool TForm_TuiHuo::save(TuiHuoDone &done) {
  // The input is read once, before the loop, so a second attempt saves the same values.
  const TuiHuoInput input{Edit_ShuLiang->text(), Edit_TuiHuan->text(), Memo_LiYou->toPlainText()};
  Db &db = MyDataModule->db();
  // The goods item can go between the question and the save; then the
  // question comes again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A Gone refusal runs the check, the look-up and the question again, for at most two attempts.
    // Any other refusal is shown against the field it names, and the dialog stays open.
    try {
      CheckTuiHuoInput(line_, input);
      const std::optional<qint64> goods = FindTuiHuoGoods(db, line_);
      // A missing goods item is only asked about; Yes saves the return with no goods id.
      if (!goods && AskTiShi(kTuiHuoNoStock, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
        return false;
      done = SaveTuiHuo(db, line_, input, goods);
      return true;
    } catch (const Refusal &refusal) {
      if (refusal.kind() == Refusal::Kind::Gone)
        continue;
      ShowRefusal(refusal, {{TuiHuoField::ShuLiang, Edit_ShuLiang},
                            {TuiHuoField::TuiHuan, Edit_TuiHuan},
                            {TuiHuoField::LiYou, Memo_LiYou}});
      return false;
    } catch (const DbError &e) {
      ShowCommandError(e, "returning goods:", kTuiHuoError);
      return false;
    }
  }
  // Reached only when both attempts ended in a Gone refusal.
  ShowTiShi(kTuiHuoError);
  return false;
}

void TForm_TuiHuo::BitBtn_OKClick() {
  TuiHuoDone done;
  if (!save(done))
    return;
  // The summary is shown before any receipt is printed.
  ShowTiShiList(TuiHuoDoneLines(line_, done), TiShi_ButtonsOK, TiShi_IconNone);
  // The return is stored: a receipt that fails is told, and it is done.
  if (CurrentSettings()->PrintOnTuiHuo)
    RunCommand("returning goods: the receipt:", [&] { PrintTuiHuoXiaoPiao(line_, done); });
  // Accepting tells the opener that the return was saved.
  accept();
}
