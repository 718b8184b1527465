/*
 * Builds and runs the settlement-records window. A time range and the chosen owner id go into
 * SettlementRecordsStatement, and the grid runs its SQL and bindings when "查询" is pressed. Work
 * that needs the database or the rights waits for the first show: shown_ makes FormShow fill the
 * owner list, apply the undo right, centre the window and load the grid layout once. The grid's
 * "撤销结算" item undoes the current row's settlement and then repeats the query. On destruction the
 * size is always stored, but the grid layout only under the conditions the destructor checks.
 */
#include "ui/settlement/Form_JieSuanQuery.h"

#include "common/Refusal.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "settlement/SettlementLists.h"
#include "settlement/UndoSettlement.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/RememberedSizes.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/settlement/SettlementWindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// RememberedSizes keeps this window's width and height under these two keys; the constructor gives
// 800 by 468 with them.
const QString kWidthKey = QStringLiteral("Form_JieSuanQuery_Width");
const QString kHeightKey = QStringLiteral("Form_JieSuanQuery_Height");

} // namespace

TForm_JieSuanQuery::TForm_JieSuanQuery(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_JieSuanQuery"));
  setWindowTitle(QStringLiteral("结算记录查询"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  // Open makes a new window at every call, so each one frees itself on close, and its destructor
  // then stores its size and layout.
  setAttribute(Qt::WA_DeleteOnClose);
  sizes_ = new RememberedSizes(this);
  sizes_->windowSize(kWidthKey, 800, kHeightKey, 468);

  auto *title = new QLabel(QStringLiteral("结算记录查询（结算明细可通过网络查询）     "), this);
  title->setObjectName(QStringLiteral("Panel_Title"));
  QFont bigger = title->font();
  bigger.setPixelSize(16);
  bigger.setBold(true);
  title->setFont(bigger);

  GroupBox_Time = new TimeRangeBox({}, this);
  GroupBox_Time->setObjectName(QStringLiteral("GroupBox_Time"));
  ComboBox_GeZhu = new QComboBox(this);
  ComboBox_GeZhu->setObjectName(QStringLiteral("ComboBox_GeZhu"));
  ComboBox_GeZhu->setMinimumWidth(160);
  BitBtn_Query = NamedButton(this, QStringLiteral("BitBtn_Query"), QStringLiteral("查询"));
  BitBtn_Close = NamedButton(this, QStringLiteral("BitBtn_Close"), QStringLiteral("关闭"));
  DBGridEh_Sell = NewGrid(this, QStringLiteral("DBGridEh_Sell"));
  // The count footer is built from the shop's money format as it is when the window is built,
  // between "累计：" and "笔".
  DBGridEh_Sell->setColumns(SettlementRowColumns(
      QStringLiteral("累计：") + CurrentSettings()->MoneyFormat + QStringLiteral("笔"), true));
  // Kept in N_FanJieSuan so FormShow can hide it and the constructor can connect it to the undo
  // handler.
  N_FanJieSuan = AddGridMenuItem(DBGridEh_Sell, QStringLiteral("N_FanJieSuan"), QStringLiteral("撤销结算"));

  auto *owner = new QGridLayout;
  owner->addWidget(new QLabel(QStringLiteral("格主："), this), 0, 0);
  owner->addWidget(ComboBox_GeZhu, 0, 1);
  owner->addWidget(BitBtn_Query, 1, 1);
  owner->addWidget(BitBtn_Close, 2, 1);
  // The owner label and combo sit on row 0 and the two buttons below them in column 1; the stretch
  // on row 3 keeps all of them at the top of the bar.
  owner->setRowStretch(3, 1);
  auto *bar = new QHBoxLayout;
  bar->addWidget(GroupBox_Time);
  bar->addLayout(owner);
  bar->addStretch();
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(title);
  outer->addLayout(bar);
  // Stretch factor 1 gives the grid all the height left over by the title and the query bar.
  outer->addWidget(DBGridEh_Sell, 1);

  setCancelButton(BitBtn_Close);
  connect(BitBtn_Query, &QPushButton::clicked, this, &TForm_JieSuanQuery::BitBtn_QueryClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_JieSuanQuery::close);
  connect(N_FanJieSuan, &QAction::triggered, this, &TForm_JieSuanQuery::N_FanJieSuanClick);
}

TForm_JieSuanQuery::~TForm_JieSuanQuery() {
  // Stored on every destruction, also for a window that was never shown.
  sizes_->store();
  // The layout is saved only for a window whose FormShow ran and loaded it, and only while
  // MyDataModule is still set.
  if (!shown_ || !MyDataModule)
    return;
  SaveGridLayout(*DBGridEh_Sell, layoutSection());
}

// No single-instance check: each call makes a fresh window, and raise and activateWindow bring it
// in front of the others.
TForm_JieSuanQuery *TForm_JieSuanQuery::Open(QWidget *parent) {
  auto *window = new TForm_JieSuanQuery(parent);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// For example "Form_JieSuanQuery" plus "_" plus "DBGridEh_Sell" gives
// "Form_JieSuanQuery_DBGridEh_Sell"; LoadGridLayout and SaveGridLayout must use the same section.
QString TForm_JieSuanQuery::layoutSection() const {
  return objectName() + QStringLiteral("_") + DBGridEh_Sell->objectName();
}

void TForm_JieSuanQuery::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // showEvent can run more than once; shown_ limits FormShow to the first show, so the owner list
  // is not filled twice.
  if (shown_)
    return;
  shown_ = true;
  FormShow();
}

void TForm_JieSuanQuery::FormShow() {
  // Without the undo right the menu item is hidden and the grid's context menu is turned off, so
  // right-clicking the grid shows no menu at all.
  if (!HasQuanXian(Right::UndoSettlement)) {
    HideCommand(N_FanJieSuan);
    DBGridEh_Sell->view()->setContextMenuPolicy(Qt::NoContextMenu);
  }
  // The first item carries id 0 for all owners; BitBtn_QueryClick hands that 0 to
  // SettlementRecordsStatement like any other id.
  ComboBox_GeZhu->addItem(QStringLiteral("全部格主"), qint64(0));
  // Each owner's id is stored as the item's data, which the query reads back with toLongLong.
  for (const auto &[name, id] : SettlementOwners(MyDataModule->db()))
    ComboBox_GeZhu->addItem(name, id);
  // The remembered size is the window's by now: centre it.
  if (parentWidget())
    move(parentWidget()->window()->geometry().center() - rect().center());
  // Loaded after the constructor set the columns, so the stored widths and order are applied to
  // them.
  LoadGridLayout(*DBGridEh_Sell, layoutSection());
}

void TForm_JieSuanQuery::BitBtn_QueryClick() {
  const Statement records =
      SettlementRecordsStatement(GroupBox_Time->range(), ComboBox_GeZhu->currentData().toLongLong());
  DBGridEh_Sell->setQuery(MyDataModule->db(), records.sql, records.bindings);
}

void TForm_JieSuanQuery::N_FanJieSuanClick() {
  // An unopened grid or a current row without KeHuName gets kCannotUndo, and UndoSettlement is not
  // called.
  if (!DBGridEh_Sell->isOpen() ||
      DBGridEh_Sell->currentValue(QStringLiteral("KeHuName")).toString().isEmpty()) {
    ShowTiShi(kCannotUndo);
    return;
  }
  // A Refusal is shown as the rule it states and a DbError is reported with kUndoFailed; in both
  // cases nothing is re-queried and the grid keeps its rows.
  try {
    UndoSettlement(MyDataModule->db(), DBGridEh_Sell->currentValue(QStringLiteral("ID")).toLongLong());
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "undoing a settlement:", kUndoFailed);
    return;
  }
  // Only after a successful undo: confirm it, then run the same query again so the grid shows the
  // records as they now are.
  ShowTiShi(kUndoDone);
  BitBtn_QueryClick();
}
