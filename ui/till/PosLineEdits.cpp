// Editing the sale lines: quantity, discount, amount, seller and note of
// the current line, gifts and deleting. The window asks the questions and
// shows the refusals; the sale-line operations check and store.
#include "ui/till/Form_Pos.h"

#include "common/Rights.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/GridView.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/till/PosSellGrid.h"

namespace {

const QString kNoDiscountRight = QStringLiteral("您没有打折的权限，请联系管理员分配！");
const QString kNoAmountRight = QStringLiteral("您没有修改金额的权限，请联系管理员分配！");
const QString kNoGiftRight = QStringLiteral("您没有给设置赠品的权限，请联系管理员分配！");
const QString kAskUniformDiscount = QStringLiteral("本单是否统一折扣？");
const QString kAskUniformSeller = QStringLiteral("本单是否统一设置导购员？");
const QString kAskUniformNote = QStringLiteral("本单是否统一填写备注信息？");

// Field names are compared without regard to case, so "shuliang" matches "ShuLiang".
bool is(const QString &field, const char *name) {
  return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Only these three fields get a value check and are refused on a missing right when clicked.
bool isNumberField(const QString &field) {
  return is(field, "ShuLiang") || is(field, "ZheKou") || is(field, "JinE");
}

bool askYes(const QString &question) {
  return AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes;
}

} // namespace

qint64 TForm_Pos::currentLineId() const {
  return DBGridEh_Sell->currentValue(QStringLiteral("ID")).toLongLong();
}

// Fields other than the three number fields always pass. A Refusal from a check is shown and gives
// false; other exceptions are not caught here.
bool TForm_Pos::checkEditedValue(const QString &field, const QString &text) {
  if (!isNumberField(field))
    return true;
  try {
    if (is(field, "ShuLiang"))
      CheckLineQuantity(text);
    else if (is(field, "ZheKou"))
      CheckLineDiscount(text);
    else
      CheckLineNumber(text);
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    return false;
  }
  return true;
}

void TForm_Pos::storeEditedValue(int row, const QString &field, const QString &text) {
  // The line id is read from the edited row passed in, not from currentLineId.
  const qint64 lineId = DBGridEh_Sell->model().value(row, QStringLiteral("ID")).toLongLong();
  try {
    if (is(field, "ShuLiang"))
      EditLineQuantity(db(), lineId, text);
    else if (is(field, "ZheKou"))
      storeDiscount(lineId, text);
    else if (is(field, "JinE"))
      EditLineAmount(db(), lineId, text);
    else if (is(field, "Seller"))
      storeSeller(lineId, text);
    else if (is(field, "BeiZhu"))
      storeNote(lineId, text);
  } catch (const std::exception &error) {
    showFailure(error);
  }
  // The list is refreshed and the scan box refocused even after a failure, so the grid shows what
  // was actually stored. A field not named here changes nothing but still refreshes.
  RefreshSellList();
  focusScanBox();
}

void TForm_Pos::storeDiscount(qint64 lineId, const QString &text) {
  // The question comes after each discount edit: Yes applies the text to the whole sale through
  // SetUniformDiscount, and No only to this line.
  if (askYes(kAskUniformDiscount))
    SetUniformDiscount(db(), text);
  else
    EditLineDiscount(db(), lineId, text);
}

void TForm_Pos::storeSeller(qint64 lineId, const QString &seller) {
  if (askYes(kAskUniformSeller)) {
    SetSellField(db(), SellField::Seller, seller);
    // Only a whole-sale seller is also kept in sale_.seller; a seller set on one line leaves it as
    // it was.
    sale_.seller = seller;
  } else {
    SetLineSeller(db(), lineId, seller);
  }
}

void TForm_Pos::storeNote(qint64 lineId, const QString &note) {
  if (askYes(kAskUniformNote))
    SetSellField(db(), SellField::BeiZhu, note);
  else
    SetLineNote(db(), lineId, note);
}

void TForm_Pos::cellClicked(const QModelIndex &index) {
  // Clicks while an editor is open are ignored, so a click cannot open a second column over the
  // first.
  if (!index.isValid() || DBGridEh_Sell->isColumnOpen())
    return;
  const QString field = DBGridEh_Sell->model().column(index.column()).field;
  // These are the same rights F8 and F9 check, but a click shows a message where the keys stay
  // silent.
  if (is(field, "ZheKou") && !HasQuanXian(Right::Discount)) {
    ShowTiShi(kNoDiscountRight);
    return;
  }
  if (is(field, "JinE") && !HasQuanXian(Right::ChangeAmount)) {
    ShowTiShi(kNoAmountRight);
    return;
  }
  if (isNumberField(field) || is(field, "Seller") || is(field, "BeiZhu"))
    EditSellColumn(field);
}

void TForm_Pos::BitBtn_DeleteClick() {
  DBGridEh_Sell->closeColumn();
  const qint64 lineId = currentLineId();
  // An id of 0 or less means there is no current line, for example in an empty grid.
  if (lineId <= 0)
    return;
  try {
    DeleteSellLine(db(), lineId);
  } catch (const std::exception &error) {
    showFailure(error);
  }
  RefreshSellList();
}

void TForm_Pos::BitBtn_ZengPinClick() {
  // The right is checked before any open editor is closed, so a refusal leaves the edit in
  // progress.
  if (!HasQuanXian(Right::Gift)) {
    ShowTiShi(kNoGiftRight);
    return;
  }
  DBGridEh_Sell->closeColumn();
  const qint64 lineId = currentLineId();
  if (lineId <= 0)
    return;
  try {
    MakeGift(db(), lineId);
  } catch (const std::exception &error) {
    showFailure(error);
  }
  // The refresh puts the new total on the customer display as well.
  RefreshSellList();
}
