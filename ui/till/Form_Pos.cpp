/*
 * Runs the till window. Open claims the operator's sale lines through TillClaim before any window
 * exists, and the window keeps the claim, the sale in progress and the shown total for its
 * lifetime. Scanned numbers and WM_ADDSELLWUPIN messages add lines through the sale operations,
 * and each change goes through RefreshSellList, which reloads the grid and takes the total from
 * its amount footer. ResetSell clears the lines and the member for the next sale. Closing asks for
 * confirmation, and destruction clears the lines and saves the grid layouts.
 */
#include "ui/till/Form_Pos.h"

#include "common/Util.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/DeviceError.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "devices/PoleDisplay.h"
#include "till/PosLists.h"
#include "till/SaleNumbers.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/RememberedSizes.h"
#include "ui/goods/Form_SelectShangPin.h"
#include "ui/till/PosSearchList.h"
#include "ui/till/PosSellGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// The one till the program shows; the QPointer empties itself when that window is deleted, so Open
// then builds a new one.
QPointer<TForm_Pos> &openTill() {
  static QPointer<TForm_Pos> till;
  return till;
}

const QString kQuitWithLines = QStringLiteral("本次销售还未完成强行退出会取消本次销售，是否要退出？");
const QString kQuitEmpty = QStringLiteral("确定要退出系统吗？");

// Indexed by QDate::dayOfWeek() % 7: Sunday, day 7, maps to 0, and Monday, day 1, maps to 1.
const char *const kWeekDays[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

} // namespace

// ---------------------------------------------------------------- opening

TForm_Pos *TForm_Pos::Open(QWidget *owner) {
  // An open till is restored if it is minimised or hidden and is brought to the front; no new
  // claim is taken.
  if (TForm_Pos *till = openTill()) {
    if (till->isMinimized() || !till->isVisible())
      till->showMaximized();
    till->raise();
    till->activateWindow();
    till->focusScanBox();
    return till;
  }
  // The lines are claimed before anything touches them: a refused till
  // must not clear the lines of the till that owns them.
  TillClaim claim;
  try {
    claim = TillClaim::take(MyDataModule->db(), CurrentSession().userId.toLongLong());
  } catch (const std::exception &error) {
    ShowCommandError(error, "claiming the till:");
    return nullptr;
  }
  // A claim that is not held means another till owns the lines; its refusal text is shown and no
  // window is built.
  if (!claim.held()) {
    ShowTiShiIcon(claim.refusal(), TiShi_IconError);
    return nullptr;
  }
  auto *till = new TForm_Pos(std::move(claim), owner);
  // The window is deleted on close, which runs the destructor's clearing of the lines.
  till->setAttribute(Qt::WA_DeleteOnClose);
  // Sized to the screen first: without a window manager "maximised" alone
  // leaves the till at its own size, and it must cover the screen.
  if (QScreen *screen = till->screen())
    till->setGeometry(screen->availableGeometry());
  till->showMaximized();
  till->activateWindow();
  return till;
}

TForm_Pos *TForm_Pos::Instance() { return openTill(); }

TForm_Pos::TForm_Pos(TillClaim claim, QWidget *owner)
    : QMainWindow(owner,
                  Qt::Window | Qt::WindowStaysOnTopHint |
                      (CurrentSettings()->PosFullScreen ? Qt::FramelessWindowHint : Qt::WindowFlags())),
      claim_(std::move(claim)) {
  // Only the first till registers itself; Open never builds a second one while one is registered.
  if (!openTill())
    openTill() = this;
  setObjectName(QStringLiteral("Form_Pos"));
  setWindowTitle(CurrentSettings()->PosTopTxt);
  sale_.seller = CurrentSession().userName;

  // The widgets come first, because the seller list, ResetSell and the clock all write into them.
  buildLayout();
  buildStatusBar();
  LoadSellerList();
  ResetSell();
  previewNextSellNum();

  Timer_Clock = new QTimer(this);
  connect(Timer_Clock, &QTimer::timeout, this, &TForm_Pos::updateClock);
  Timer_Clock->start(1000);
  // Called once now, so the clock is filled before the first tick a second later.
  updateClock();

  // The till sees its keys before the control that has the focus.
  qApp->installEventFilter(this);
}

TForm_Pos::~TForm_Pos() {
  qApp->removeEventFilter(this);
  // An unfinished sale does not outlive its till.
  try {
    if (MyDataModule)
      ::ClearSellTemp(db());
  } catch (const std::exception &error) {
    // The next opening deletes the lines again.
    qWarning() << "till: sale lines not cleared at closing:" << error.what();
  }
  SaveGridLayout(*DBGridEh_Sell, objectName() + QStringLiteral("_") + DBGridEh_Sell->objectName());
  SaveGridLayout(*Panel_WuPinList->grid(),
                 objectName() + QStringLiteral("_") + Panel_WuPinList->grid()->objectName());
  // Sizes of a till that was never on screen are not the operator's.
  sizes_->store();
}

Db &TForm_Pos::db() const { return MyDataModule->db(); }

void TForm_Pos::showFailure(const std::exception &error) { ShowCommandError(error, "till:"); }

// ---------------------------------------------------------------- the sale

void TForm_Pos::AddWuPinToSell(const QString &wuPinNum) {
  // NotFound shows a prompt and keeps the scanned text for correction; only a successful add
  // clears the scan box and refreshes.
  try {
    if (::AddWuPinToSell(db(), wuPinNum, sale_) == AddLineResult::NotFound) {
      ShowTiShi(kWuPinNotFound);
      focusScanBox();
      return;
    }
  } catch (const std::exception &error) {
    showFailure(error);
    focusScanBox();
    return;
  }
  Edit_TiaoMa->clear();
  hideSearchList();
  focusScanBox();
  RefreshSellList();
}

void TForm_Pos::RefreshSellList() {
  // The current row is kept across the reload and clamped: row 4, with three rows left after a
  // delete, becomes row 2.
  const int row = DBGridEh_Sell->currentRow();
  const Statement statement = SellLinesStatement();
  try {
    DBGridEh_Sell->setQuery(db(), statement.sql, statement.bindings);
  } catch (const std::exception &error) {
    showFailure(error);
    return;
  }
  const int rows = DBGridEh_Sell->rowCount();
  if (rows > 0 && row >= 0)
    DBGridEh_Sell->setCurrentRow(std::min(row, rows - 1));
  // With no lines the total is 0, without reading the footer.
  if (rows == 0) {
    total_ = QStringLiteral("0");
    return;
  }
  // The total is what the operator sees under the amounts, so the display,
  // the screen and the receipt can never disagree by a rounding.
  QString shown = DBGridEh_Sell->footerText(DBGridEh_Sell->columnOfField(QStringLiteral("JinE")));
  // Commas are removed from the footer text before GetNumberStr: 1,234.50 becomes 1234.50.
  total_ = GetNumberStr(shown.remove(QLatin1Char(',')));
  if (CurrentSettings()->UseKeXian) {
    try {
      // A DeviceError here is only reported; the grid and the total already hold the new state.
      ShowKeXian(QLatin1Char('2'), total_);
    } catch (const DeviceError &error) {
      showFailure(error);
    }
  }
}

void TForm_Pos::ClearSellTemp() {
  try {
    ::ClearSellTemp(db());
  } catch (const std::exception &error) {
    showFailure(error);
  }
  // Refreshes even when clearing failed, so the grid shows what the table holds.
  RefreshSellList();
}

void TForm_Pos::ResetSell() {
  // The previous sale's summary goes to Label_ShangBi only once a sale has been completed.
  if (previousSellDone_)
    Label_ShangBi->setText(lastSellSummary_);
  DBGridEh_Sell->closeColumn();
  ClearSellTemp();
  // The member is dropped, but the sale number and the seller stay for the next sale.
  sale_.member = SaleMember{};
  total_ = QStringLiteral("0");
  Edit_TiaoMa->clear();
  hideSearchList();
  focusScanBox();
  ClearPosInfo();
}

void TForm_Pos::previewNextSellNum() {
  try {
    sale_.sellNum = GetNextSellNum(db());
    // The number is previewed and not owned by this sale; on failure the previous number stays.
    sale_.sellNumOwned = false;
  } catch (const std::exception &error) {
    showFailure(error);
  }
}

void TForm_Pos::LoadSellerList() {
  const QString defaultSeller = CurrentSettings()->MoRenDaoGou;
  // The first pick is the default seller setting or 无人导购; if reading the operators fails, the list
  // still holds that one name.
  QStringList names{defaultSeller.isEmpty() ? QStringLiteral("无人导购") : defaultSeller};
  try {
    names += OperatorNames(db());
  } catch (const std::exception &error) {
    showFailure(error);
  }
  DBGridEh_Sell->setPickList(names);
}

// ---------------------------------------------------------------- status bar

void TForm_Pos::ShowPosInfo(const QString &text, int colorCode) {
  static const char *const backgrounds[] = {"palette(button)", "#00ff00", "#ff0000"};
  // colorCode is clamped: 0 gives the button colour, 1 green and 2 red, so 5 shows red and -1 the
  // button colour.
  const char *background = backgrounds[std::clamp(colorCode, 0, 2)];
  Label_Info->setText(text);
  Label_Info->setStyleSheet(QStringLiteral("QLabel { background: %1; }").arg(QLatin1String(background)));
}

void TForm_Pos::ClearPosInfo() {
  Label_Info->clear();
  Label_Info->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
}

QString TForm_Pos::infoText() const { return Label_Info->text(); }

QString TForm_Pos::lastSellText() const { return Label_ShangBi->text(); }

QString TForm_Pos::clockText() const { return Label_Time->text(); }

void TForm_Pos::updateClock() {
  const QDateTime now = Now();
  Label_Time->setText(ToDisplayDateTime(now) + QStringLiteral("  ") +
                      QString::fromUtf8(kWeekDays[now.date().dayOfWeek() % 7]));
}

// ---------------------------------------------------------------- window events

void TForm_Pos::BitBtn_ChaZhaoClick() { (new TForm_SelectShangPin(this, this))->show(); }

void TForm_Pos::customEvent(QEvent *event) {
  // Only WM_ADDSELLWUPIN is handled here; any other custom event goes to the base class.
  const WindowMessageEvent *message = AsWindowMessage(event, WM_ADDSELLWUPIN);
  if (!message) {
    QMainWindow::customEvent(event);
    return;
  }
  try {
    // wParam carries the goods id; an id that is not found is ignored without a prompt, unlike a
    // scanned number.
    if (AddWuPinIdToSell(db(), message->wParam(), sale_) != AddLineResult::NotFound)
      RefreshSellList();
  } catch (const std::exception &error) {
    showFailure(error);
  }
}

void TForm_Pos::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  focusScanBox();
}

void TForm_Pos::closeEvent(QCloseEvent *event) {
  bool hasLines = false;
  try {
    hasLines = HasSellLines(db());
  } catch (const std::exception &) {
    hasLines = true; // ask the careful question when unsure
  }
  // Declining keeps the till open and returns the focus to the scan box.
  if (AskTiShi(hasLines ? kQuitWithLines : kQuitEmpty, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes) {
    event->ignore();
    focusScanBox();
    return;
  }
  event->accept();
}
