// Checkout, holding and taking up sales, and the commands that leave the
// sale for another window.
#include "ui/till/Form_Pos.h"

#include "common/WindowMessages.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "devices/CashDrawer.h"
#include "till/HeldSales.h"
#include "till/SaleReceipt.h"
#include "till/SaveSell.h"
#include "ui/common/CommandBoard.h"
#include "ui/common/Form_Ceng.h"
#include "ui/till/Form_GuaZhangList.h"
#include "ui/till/Form_JieZhang.h"
#include "ui/till/PosSearchList.h"
#include "ui/till/PosSellGrid.h"

#include <QLabel>

namespace {

const QString kAskCancelSell = QStringLiteral("确定要取消本次销售？");

} // namespace

// ---------------------------------------------------------------- checkout

void TForm_Pos::BitBtn_JieZhangClick() {
  DBGridEh_Sell->closeColumn();
  hideSearchList();
  SellDue due;
  try {
    if (!HasSellLines(db())) {
      focusScanBox();
      ShowTiShi(kQingSaoMiao);
      return;
    }
    due = PrepareCheckout(db(), sale_);
  } catch (const std::exception &error) {
    showFailure(error);
    return;
  }

  TForm_JieZhang dialog(this);
  dialog.setSale(due.total, sale_.member.balance);
  if (dialog.exec() != QDialog::Accepted) {
    focusScanBox();
    return;
  }

  SavedSell saved;
  try {
    saved = SaveSell(db(), sale_, due, dialog.payment());
  } catch (const std::exception &error) {
    // Nothing of the sale was stored; its lines stay for another try.
    showFailure(error);
    focusScanBox();
    return;
  }
  sellSaved(saved);
}

void TForm_Pos::sellSaved(const SavedSell &saved) {
  // The sale is committed. From here on nothing may undo or repeat it: the
  // till is cleared first, then the devices get their turn, and whatever
  // they report is only shown.
  previousSellDone_ = true;
  try {
    lastSellSummary_ = LastSellSummary(db(), saved);
  } catch (const std::exception &) {
    lastSellSummary_.clear();
  }
  ResetSell();
  previewNextSellNum();
  PostToMainWindow(WM_DATACHANGED);
  try {
    AfterSaveSell(db(), saved);
  } catch (const std::exception &error) {
    showFailure(error);
  }
  focusScanBox();
}

// ---------------------------------------------------------------- held sales

void TForm_Pos::GuaQiSell() {
  DBGridEh_Sell->closeColumn();
  qint64 held = 0;
  try {
    held = ::GuaQiSell(db(), sale_);
  } catch (const std::exception &error) {
    showFailure(error);
    return;
  }
  if (held == 0)
    return;
  ResetSell();
  previewNextSellNum();
  ShowTiShi(kGuaQiDone);
}

void TForm_Pos::QuGuaQiSell() {
  DBGridEh_Sell->closeColumn();
  hideSearchList();
  bool merge = false;
  try {
    if (HasSellLines(db())) {
      if (AskTiShi(kAskQuChuLaoXiaoShou, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
        return;
      // Without merging the current lines go when a held sale is taken up,
      // not before: closing the list without a choice keeps them.
      merge = AskTiShi(kAskHeBing, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes;
    }
  } catch (const std::exception &error) {
    showFailure(error);
    return;
  }

  TForm_GuaZhangList list(this);
  if (list.exec() != QDialog::Accepted)
    return;
  try {
    if (std::optional<TillSale> taken = ::QuGuaQiSell(db(), list.chosenSellNum(), sale_, merge))
      sale_ = *taken;
  } catch (const std::exception &error) {
    showFailure(error);
  }
  RefreshSellList();
}

// ---------------------------------------------------------------- other commands

void TForm_Pos::BitBtn_QuXiaoClick() {
  DBGridEh_Sell->closeColumn();
  try {
    if (!HasSellLines(db()))
      return;
  } catch (const std::exception &error) {
    showFailure(error);
    return;
  }
  if (AskTiShi(kAskCancelSell, TiShi_ButtonsYesNo, TiShi_IconError) == TiShi_Yes)
    ResetSell();
}

void TForm_Pos::BitBtn_QianXiangClick() {
  try {
    OpenQianXiang();
  } catch (const std::exception &error) {
    showFailure(error);
  }
}

void TForm_Pos::BitBtn_JiaoBanClick() { Board().handOverShift(this); }

void TForm_Pos::BitBtn_TuiHuoClick() { Board().openSalesRecords(this); }

void TForm_Pos::BitBtn_LiKaiClick() { LockScreen(this); }

void TForm_Pos::BitBtn_SheZhiClick() {
  if (!Board().openTillSettings(this))
    return;
  try {
    LoadGlobalConfig();
  } catch (const std::exception &error) {
    showFailure(error);
    return;
  }
  setWindowTitle(CurrentSettings()->PosTopTxt);
  Label_Top->setText(CurrentSettings()->PosTopTxt);
}
