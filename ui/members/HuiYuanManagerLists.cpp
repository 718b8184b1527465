// The member manager's lists: the category tree, the members it chooses,
// the keyword search, and the chosen member's purchases and redemptions.
#include "ui/members/Form_HuiYuanManager.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/MemberLists.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/common/Tree.h"

#include <QAction>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

Db &db() { return MyDataModule->db(); }

// Runs the statement's SQL with its bindings into the grid. A DbError is shown in the box and not
// passed on, so the caller carries on, for example to update the page note.
void fill(DataGrid &grid, const Statement &statement) {
  try {
    grid.setQuery(db(), statement.sql, statement.bindings);
  } catch (const DbError &e) {
    ShowCommandError(e, "filling a member list:");
  }
}

// Detail grids are closed when the member list changes, so purchases and redemptions of a member
// no longer listed do not stay on screen.
void closeList(DataGrid &grid) { grid.model().close(); }

} // namespace

void TForm_HuiYuanManager::loadTree() {
  // The tree is cleared first so that loading it again does not add a second copy of the nodes.
  TreeView_FenLei->clear();
  try {
    LoadTree(db(), QStringLiteral("0"), QStringLiteral("HuiYuanFenLei"), nullptr, TreeView_FenLei);
  } catch (const DbError &e) {
    ShowCommandError(e);
  }
}

void TForm_HuiYuanManager::treeNodeChosen(QTreeWidgetItem *node) {
  if (!node)
    return;
  closeList(*DBGridEh_Sell);
  closeList(*DBGridEh_DuiHuan);
  // The root lists every member together with every redemption record (no card given). Any other
  // node lists only its members, and the detail grids stay empty until a member is chosen. Neither
  // case counts as the first page, so the page note hides.
  if (node == TreeView_FenLei->topLevelItem(0)) {
    listMembers(AllHuiYuanStatement(), false);
    fill(*DBGridEh_DuiHuan, DuiHuanRecordStatement());
    return;
  }
  listMembers(HuiYuanOfFenLeiStatement(NodeInfo(node).ID.toLongLong()), false);
}

void TForm_HuiYuanManager::showCurrentCategory() {
  // Runs the selected node's list again, or shows the first page when no node is selected.
  QTreeWidgetItem *node = TreeView_FenLei->currentItem();
  if (node)
    treeNodeChosen(node);
  else
    showFirstPage();
}

void TForm_HuiYuanManager::searchMembers(const QString &keyword) {
  closeList(*DBGridEh_Sell);
  closeList(*DBGridEh_DuiHuan);
  listMembers(HuiYuanSearchStatement(keyword), false);
}

void TForm_HuiYuanManager::showFirstPage() { listMembers(HuiYuanFirstPageStatement(), true); }

void TForm_HuiYuanManager::listMembers(const Statement &statement, bool firstPage) {
  fill(*DBGridEh_HuiYuan, statement);
  firstPage_ = firstPage;
  updatePageNote();
}

void TForm_HuiYuanManager::updatePageNote() {
  // The note shows only on the first page once the loaded rows reach kHuiYuanPageRows, since then
  // more members may exist than are shown.
  Label_Page->setVisible(firstPage_ && DBGridEh_HuiYuan->model().loadedRowCount() >= kHuiYuanPageRows);
}

void TForm_HuiYuanManager::memberChosen() {
  const QString card = currentCard();
  // Without a current row the detail grids are left as they were; otherwise they show the
  // purchases and redemptions of the current card.
  if (DBGridEh_HuiYuan->currentRow() < 0)
    return;
  fill(*DBGridEh_Sell, HuiYuanSellStatement(card));
  fill(*DBGridEh_DuiHuan, DuiHuanRecordStatement(card));
}

qint64 TForm_HuiYuanManager::currentMemberId() const {
  const QVariant id = DBGridEh_HuiYuan->currentValue(QStringLiteral("ID"));
  // Gives -1 when there is no current row, which is what callers test with id < 0.
  return id.isValid() ? id.toLongLong() : -1;
}

QString TForm_HuiYuanManager::currentCard() const {
  return DBGridEh_HuiYuan->currentValue(QStringLiteral("CID")).toString();
}

QList<qint64> TForm_HuiYuanManager::selectedMemberIds() const {
  QList<qint64> ids;
  // One ID for each chosen row, in the order chosenRows gives; the list is empty when no rows are
  // chosen.
  for (int row : DBGridEh_HuiYuan->chosenRows())
    ids << DBGridEh_HuiYuan->model().value(row, QStringLiteral("ID")).toLongLong();
  return ids;
}

void TForm_HuiYuanManager::ToolButton_RefreshClick() {
  try {
    // Runs the grid's statement again and keeps the position, or shows the first page if no
    // statement has run yet. The page note is updated afterwards because the row count may have
    // changed.
    if (DBGridEh_HuiYuan->model().hasStatement())
      RefreshQueryKeepPos(*DBGridEh_HuiYuan);
    else
      showFirstPage();
  } catch (const DbError &e) {
    ShowCommandError(e);
  }
  updatePageNote();
}

void TForm_HuiYuanManager::updateStateCaption() {
  // State 0 is active, so the command offers to stop the card; any other state offers to start it.
  const bool active = DBGridEh_HuiYuan->currentValue(QStringLiteral("State")).toInt() == 0;
  command(QStringLiteral("N_State"))
      ->setText(active ? QStringLiteral("停止该会员卡") : QStringLiteral("开启该会员卡"));
}

void TForm_HuiYuanManager::BitBtn_PaiMingClick() {
  // Ranks spending over the box's time range, filtered by the keyword text.
  fill(*DBGridEh_PaiMing, XiaoFeiPaiMingStatement(GroupBox_PaiMing->range(), Edit_PaiMingKey->text()));
}
