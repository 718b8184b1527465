// The member manager's commands: cards, top-ups, balances, members and
// categories, printing and the web-page export.
#include "ui/members/Form_HuiYuanManager.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/Categories.h"
#include "members/MemberRefusal.h"
#include "members/MemberUpkeep.h"
#include "members/SmsRecipients.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/Tree.h"
#include "ui/members/Form_ChongZhi.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/members/Form_FenLei.h"
#include "ui/members/Form_HuiYuanFenLeiEdit.h"
#include "ui/members/Form_SendMsg.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QDebug>
#include <QTreeWidget>

namespace {

// The report layout that loadMemberReport loads before each print and each web export.
const QString kHuiYuanReport = QStringLiteral("Files/baobiao/HuiYuan.fr3");

Db &db() { return MyDataModule->db(); }

// "会员信息【2024-5-1 10：30：00】": the colons of the time cannot stand in
// a file name.
QString exportName() { return QStringLiteral("会员信息【") + ToTitleDateTime(Now()) + QStringLiteral("】"); }

// Runs the work and reports true only when it finishes without an exception. A Refusal shows its
// prompt and a DbError shows the error box with the "member manager:" prefix; any other exception
// goes on to the caller. Most callers refresh the list whatever the result, so the grid shows what
// the database now holds.
bool tryRun(const std::function<void()> &work) {
  try {
    work();
    return true;
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
  } catch (const DbError &e) {
    ShowCommandError(e, "member manager:");
  }
  return false;
}

} // namespace

// ---------------------------------------------------------------- members

void TForm_HuiYuanManager::ToolButton_FaXinKaClick() {
  // The first top-level node counts as the root for all members, here and in the other category
  // commands. A card needs a real category, so having no node or the root node selected only asks
  // for a category.
  QTreeWidgetItem *node = TreeView_FenLei->currentItem();
  if (!node || node == TreeView_FenLei->topLevelItem(0)) {
    ShowTiShi(QStringLiteral("请先选择会员分类！"));
    return;
  }
  // The dialog gets the chosen category and this window as its opener. After it closes, the list
  // is refreshed so the new cards show.
  TForm_FaXinKa dialog({.fenLeiId = NodeInfo(node).ID.toLongLong(), .opener = this}, this);
  dialog.exec();
  ToolButton_RefreshClick();
}

void TForm_HuiYuanManager::ToolButton_EditClick() {
  // The current row's ID goes to the same dialog as huiYuanId instead of fenLeiId.
  if (DBGridEh_HuiYuan->rowCount() == 0) {
    ShowTiShi(QStringLiteral("没有可供编辑的记录！"));
    return;
  }
  TForm_FaXinKa dialog({.huiYuanId = currentMemberId(), .opener = this}, this);
  dialog.exec();
  ToolButton_RefreshClick();
}

void TForm_HuiYuanManager::ToolButton_DeleteClick() {
  // The question comes first. currentMemberId gives -1 when there is no current row, so nothing is
  // deleted in that case.
  if (AskTiShi(QStringLiteral("确定要删除该会员？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  const qint64 id = currentMemberId();
  if (id < 0)
    return;
  tryRun([&] { DeleteHuiYuan(db(), id); });
  ToolButton_RefreshClick();
}

void TForm_HuiYuanManager::ToolButton_ChongZhiClick() {
  // A State other than 0 is a stopped card (updateStateCaption reads 0 as active), and a stopped
  // card gets no top-up. With no current row the check is skipped and the dialog opens with
  // whatever currentCard() gives.
  if (DBGridEh_HuiYuan->currentRow() >= 0 &&
      DBGridEh_HuiYuan->currentValue(QStringLiteral("State")).toInt() != 0) {
    ShowTiShi(QStringLiteral("如需充值请先启用该会员！"));
    return;
  }
  TForm_ChongZhi dialog({.card = currentCard(), .opener = this}, this);
  dialog.exec();
}

void TForm_HuiYuanManager::N_SelectFenLeiClick() {
  const qint64 id = currentMemberId();
  if (id < 0)
    return;
  TNodeInfo category;
  bool chosen = false;
  // When the pick fails or is cancelled, chosen stays false and the member is not moved.
  // Afterwards showCurrentCategory reloads the selected node's list, so a member moved out of that
  // category drops from view.
  tryRun([&] { chosen = PickHuiYuanFenLei(db(), this, category); });
  if (!chosen)
    return;
  tryRun([&] { SetHuiYuanFenLei(db(), id, category.ID.toLongLong()); });
  showCurrentCategory();
}

void TForm_HuiYuanManager::N_StateClick() {
  const qint64 id = currentMemberId();
  if (id < 0)
    return;
  tryRun([&] { ToggleHuiYuanState(db(), id); });
  ToolButton_RefreshClick();
}

// Shared by the points and stored-value commands: what fills the prompts and clear does the work.
// An empty grid returns silently, no ticked rows asks for a selection, and two confirmations are
// needed, the second with the error icon, because the clearing cannot be undone.
void TForm_HuiYuanManager::clearBalances(const QString &what, int (*clear)(Db &, const QList<qint64> &)) {
  if (DBGridEh_HuiYuan->rowCount() == 0)
    return;
  const QList<qint64> ids = selectedMemberIds();
  if (ids.isEmpty()) {
    ShowTiShi(QStringLiteral("请选择要") + what + QStringLiteral("清零的会员！"));
    return;
  }
  if (AskTiShi(QStringLiteral("确定选中的会员") + what + QStringLiteral("清零？这将不可恢复！"),
               TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  if (AskTiShi(QStringLiteral("再次确定选中的会员") + what + QStringLiteral("清零？"), TiShi_ButtonsYesNo,
               TiShi_IconError) != TiShi_Yes)
    return;
  tryRun([&] { clear(db(), ids); });
  ToolButton_RefreshClick();
}

// Here the first prompt reads "确定选中的会员积分清零？这将不可恢复！".
void TForm_HuiYuanManager::N_ClearJiFenClick() { clearBalances(QStringLiteral("积分"), &ClearJiFen); }

void TForm_HuiYuanManager::N_ClearChuZhiClick() { clearBalances(QStringLiteral("储值"), &ClearChuZhi); }

// ---------------------------------------------------------------- print and export

bool TForm_HuiYuanManager::loadMemberReport() {
  // An empty grid gives false, so print and web export then do nothing. The report's data comes
  // from the grid's model, so it holds exactly the rows listed now, whether that is a category, a
  // search or the first page.
  if (DBGridEh_HuiYuan->rowCount() == 0)
    return false;
  Report &report = frxReport_BaoBiao();
  report.load(kHuiYuanReport);
  report.setDataSet(QStringLiteral("frxDBDataset_HuiYuan"),
                    ReportDataSet::fromGridModel(DBGridEh_HuiYuan->model()));
  report.setExportFileName(exportName());
  return true;
}

void TForm_HuiYuanManager::ToolButton_PrintClick() {
  if (loadMemberReport())
    RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}

// The Excel export reads the grid itself rather than the report, so loadMemberReport is not needed
// here.
void TForm_HuiYuanManager::N_ExportExcelClick() { ExportGridToExcel(exportName(), *DBGridEh_HuiYuan); }

void TForm_HuiYuanManager::N_ExportHtmlClick() {
  if (!loadMemberReport())
    return;
  // A cancelled dialog returns an empty name. A name typed without the extension gets one: "a"
  // becomes "a.htm", while "A.HTM" is kept as it is.
  QString file = PickSaveFile(QStringLiteral("导出到网页"), exportName() + QStringLiteral(".htm"),
                              QStringLiteral("html (*.htm)"));
  if (file.isEmpty())
    return;
  if (!file.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
    file += QStringLiteral(".htm");
  if (RunCommand("exporting the report:", [&] { ExportBaoBiao(file, true); }))
    ShowTiShi(QStringLiteral("导出完成！"));
}

// ---------------------------------------------------------------- categories

void TForm_HuiYuanManager::N_AddFenLeiClick() {
  // An ID of -1 makes the editor add a new category; the tree is reloaded only when the editor is
  // accepted.
  TForm_HuiYuanFenLeiEdit editor(-1, this);
  if (editor.exec() == QDialog::Accepted)
    loadTree();
}

void TForm_HuiYuanManager::N_EditFenLeiClick() {
  QTreeWidgetItem *node = TreeView_FenLei->currentItem();
  // The root cannot be edited; unlike delete, this returns without a prompt.
  if (!node || node == TreeView_FenLei->topLevelItem(0))
    return;
  TForm_HuiYuanFenLeiEdit editor(NodeInfo(node).ID.toLongLong(), this);
  if (editor.exec() == QDialog::Accepted)
    loadTree();
}

void TForm_HuiYuanManager::N_DeleteFenLeiClick() {
  QTreeWidgetItem *node = TreeView_FenLei->currentItem();
  if (!node)
    return;
  if (node == TreeView_FenLei->topLevelItem(0)) {
    ShowTiShi(kChooseFenLeiToDelete);
    return;
  }
  // Going by the prompt, the category's members go with it. The tree is reloaded and the first
  // page shown afterwards because the selected node no longer exists.
  if (AskTiShi(QStringLiteral("这将删除该分类下的所有会员，确实要删除该会员分类？"), TiShi_ButtonsYesNo,
               TiShi_IconQuestion) != TiShi_Yes)
    return;
  const qint64 id = NodeInfo(node).ID.toLongLong();
  tryRun([&] { DeleteHuiYuanFenLei(db(), id); });
  loadTree();
  showFirstPage();
}

void TForm_HuiYuanManager::N_RefreshFenLeiClick() { loadTree(); }

void TForm_HuiYuanManager::ToolButton_SendMsgClick() {
  // The member list mode, with no preset message and no ticked recipients.
  TForm_SendMsg::Execute(SmsList_HuiYuan, {}, {}, this);
}
