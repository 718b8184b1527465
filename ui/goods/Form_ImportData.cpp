/*
 * Imports an owner's workbook in two stages. Construction clears this user's staging rows.
 * readWorkbook then stages the workbook's new goods and movements on a worker inside one
 * transaction, which commits only through SaveMarkedWorkbook's callback. The three grids show what
 * was staged for this user. importIntoShop moves new goods, then stock-ins, then withdrawals into
 * the shop, each part as a separate worker run. A failure of the new-goods part stops the import,
 * and so does a cancel. Staging is cleared again at closing, and the list heights and grid layouts
 * persist in settings.
 */
#include "ui/goods/Form_ImportData.h"

#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "reports/LabelPrinter.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/ImportWorker.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/goods/GoodsImportLists.h"
#include "workbooks/WorkbookImport.h"
#include "workbooks/XlsxReader.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The height each movement list gets when no height has been saved.
constexpr int kDefaultListHeight = 200;
const QString kShangHuoHeight = QStringLiteral("Import_Panel_ShangHuo");
const QString kCheHuoHeight = QStringLiteral("Import_Panel_CheHuo");

} // namespace

TForm_ImportData::TForm_ImportData(const QString &fileName, const ImportOwner &owner, QWidget *parent)
    : QDialog(parent), owner_(owner), uid_(CurrentSession().userName), labelQueue_(CurrentSession().userId) {
  setObjectName(QStringLiteral("Form_ImportData"));
  setWindowTitle(QStringLiteral("数据导入"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMaximizeButtonHint);
  setWindowState(Qt::WindowMaximized);
  buildLayout();

  try {
    // Staging rows this user left behind earlier are removed before new ones are staged.
    ClearGoodsStaging(MyDataModule->db(), uid_);
  } catch (const DbError &error) {
    ShowCommandError(error);
  }
  for (DataGrid *grid : {DBGridEh_WuPin, DBGridEh_ShangHuo, DBGridEh_CheHuo})
    LoadGridLayout(*grid, layoutSection(grid));
  // readWorkbook returns without a word when the file does not exist; the lists are refreshed
  // anyway.
  readWorkbook(fileName);
  refreshLists();
}

TForm_ImportData::~TForm_ImportData() {
  for (DataGrid *grid : {DBGridEh_WuPin, DBGridEh_ShangHuo, DBGridEh_CheHuo})
    SaveGridLayout(*grid, layoutSection(grid));
  const QList<int> sizes = splitter_->sizes();
  // sizes index 1 and 2 are the stock-in and withdrawal lists; value() yields 0 when an index is
  // missing.
  SetConfigInt(kShangHuoHeight, sizes.value(1));
  SetConfigInt(kCheHuoHeight, sizes.value(2));
}

void TForm_ImportData::buildLayout() {
  auto *bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolButton_DaoRu = bar->addAction(QStringLiteral("导入系统"), this, &TForm_ImportData::importIntoShop);
  ToolButton_ShuaXin = bar->addAction(QStringLiteral("刷新"), this, &TForm_ImportData::refreshLists);
  ToolButton_TuiChu = bar->addAction(QStringLiteral("退出"), this, &QDialog::close);

  DBGridEh_WuPin = NewImportListGrid(this, QStringLiteral("DBGridEh_WuPin"), NewGoodsListColumns());
  DBGridEh_ShangHuo = NewImportListGrid(this, QStringLiteral("DBGridEh_ShangHuo"), MovementListColumns());
  DBGridEh_CheHuo = NewImportListGrid(this, QStringLiteral("DBGridEh_CheHuo"), MovementListColumns());

  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->addWidget(TitledImportList(QStringLiteral("新添加物品列表"), DBGridEh_WuPin));
  splitter_->addWidget(TitledImportList(QStringLiteral("本次上货的物品列表"), DBGridEh_ShangHuo));
  splitter_->addWidget(TitledImportList(QStringLiteral("本次撤货的物品列表"), DBGridEh_CheHuo));
  splitter_->setStretchFactor(0, 1);
  const int shangHuo = GetConfigInt(kShangHuoHeight, kDefaultListHeight);
  const int cheHuo = GetConfigInt(kCheHuoHeight, kDefaultListHeight);
  // The top list gets what is left of 600. For example, saved heights of 200 and 200 give it 200,
  // while 350 and 300 give max(1, -50) = 1.
  splitter_->setSizes({std::max(1, 600 - shangHuo - cheHuo), shangHuo, cheHuo});

  PopupMenu_ = new QMenu(this);
  N_DaYinTiaoMa =
      PopupMenu_->addAction(QStringLiteral("打印条码"), this, &TForm_ImportData::printStockInLabels);
  N_ShanChu =
      PopupMenu_->addAction(QStringLiteral("删除选中的物品"), this, &TForm_ImportData::deleteCurrentRow);
  for (DataGrid *grid : {DBGridEh_WuPin, DBGridEh_ShangHuo, DBGridEh_CheHuo})
    connect(grid->view(), &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
      contextMenuFor(grid)->popup(grid->view()->viewport()->mapToGlobal(at));
    });

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(bar);
  layout->addWidget(splitter_, 1);
}

QString TForm_ImportData::layoutSection(const DataGrid *grid) const {
  return objectName() + QStringLiteral("_") + grid->objectName();
}

void TForm_ImportData::readWorkbook(const QString &fileName) {
  if (!QFileInfo::exists(fileName))
    return;
  const QString caption = QStringLiteral("导入 ") + owner_.name + QStringLiteral(" 上货撤货信息");
  try {
    RunImportOnWorker(parentWidget(), {caption}, [&](Db &db, const ImportWorkerProgress &progress) {
      const XlsxReader workbook(fileName, {kNewGoodsSheet, kMovementsSheet});
      Transaction transaction(db);
      const QList<WorkbookRowMark> marks =
          StageOwnerGoods(db, workbook, owner_, uid_, {progress.report, progress.cancel});
      // The transaction commits only from SaveMarkedWorkbook's callback, so the staging is
      // committed only if that call reaches it.
      SaveMarkedWorkbook(fileName, marks, [&] { transaction.commit(); });
    });
  } catch (const XlsxError &error) {
    // The file is no workbook the import reads: said as such, whatever the
    // reader's own text (which goes to the log).
    qWarning() << "reading an owner's workbook:" << error.what();
    ShowTiShiIcon(kWorkbookOpenFailed, TiShi_IconError);
  } catch (const WorkbookImportCancelled &) {
    readCancelled_ = true;
    ShowTiShi(kImportCancelled);
  } catch (const std::exception &error) {
    ShowCommandError(error, "reading an owner's workbook:", QStringLiteral("导入出错请检查数据是否正常！"));
  }
}

void TForm_ImportData::refreshLists() {
  try {
    Db &db = MyDataModule->db();
    // All three lists are filtered by uid_; the two movement lists differ only in :Operate.
    DBGridEh_WuPin->setQuery(db, StagedNewGoodsSql(), {{":UID", uid_}});
    DBGridEh_ShangHuo->setQuery(db, StagedMovementsSql(), {{":UID", uid_}, {":Operate", kShangHuo}});
    DBGridEh_CheHuo->setQuery(db, StagedMovementsSql(), {{":UID", uid_}, {":Operate", kCheHuo}});
  } catch (const DbError &error) {
    ShowCommandError(error);
  }
}

QMenu *TForm_ImportData::contextMenuFor(DataGrid *grid) {
  // One menu serves all three grids. menuGrid_ records which grid it was opened on, for
  // deleteCurrentRow, and label printing is offered only on the stock-in list.
  menuGrid_ = grid;
  N_DaYinTiaoMa->setVisible(grid == DBGridEh_ShangHuo);
  return PopupMenu_;
}

void TForm_ImportData::deleteCurrentRow() {
  DataGrid *grid = menuGrid_;
  // Nothing happens with no grid recorded or no current row.
  if (!grid || grid->currentRow() < 0)
    return;
  const QString question = grid == DBGridEh_WuPin ? QStringLiteral("确定要删除选中的新添加物品吗？")
                           : grid == DBGridEh_ShangHuo ? QStringLiteral("确定要删除选中的上货物品吗？")
                                                       : QStringLiteral("确定要删除选种的撤货物品吗？");
  if (AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  try {
    const qint64 id = grid->currentValue(QStringLiteral("ID")).toLongLong();
    // New goods and movements are kept in separate staging tables, chosen by the grid the menu
    // came from.
    if (grid == DBGridEh_WuPin)
      DeleteStagedNewGoods(MyDataModule->db(), id);
    else
      DeleteStagedMovement(MyDataModule->db(), id);
  } catch (const DbError &error) {
    ShowCommandError(error);
  }
  // The lists are refreshed even after an error.
  refreshLists();
}

void TForm_ImportData::printStockInLabels() { PrintChosenStockInLabels(*DBGridEh_ShangHuo); }

// Three outcomes are possible. A finished run gives committed true, with cancelled set from the
// cancel flag. A cancel during the run gives committed false and cancelled true. A refusal or any
// other error gives both false, after the operator has been told.
TForm_ImportData::PartResult TForm_ImportData::importPart(const QString &waiting, const StagedPart &part,
                                                          const QString &failure) {
  PartResult result;
  try {
    RunImportWork(this, {QStringLiteral("导入系统"), waiting},
                  [&](Db &db, const ImportWorkerProgress &progress) {
                    part(db, {progress.report, progress.cancel});
                    result.committed = true;
                    // A cancel that came after the part's last row leaves the part in,
                    // but the operator still wants the rest to wait.
                    result.cancelled = progress.cancel && progress.cancel->load();
                  });
    return result;
  } catch (const WorkbookImportCancelled &) {
    result.cancelled = true;
    return result;
  } catch (const Refusal &refused) {
    ShowRefusal(refused);
    ShowTiShi(failure);
  } catch (const std::exception &error) {
    ShowCommandError(error, "importing an owner's goods:", failure);
  }
  return result;
}

void TForm_ImportData::importIntoShop() {
  if (AskTiShi(QStringLiteral("经过核实确定要导入数据吗？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) !=
      TiShi_Yes)
    return;
  const QString failed = QStringLiteral("导入上货撤货数据失败，已执行回滚！");
  bool labels = false;
  bool anyCommitted = false;
  bool cancelled = false;
  // The new-goods label question is asked only when there are new goods to import.
  if (DBGridEh_WuPin->rowCount() > 0) {
    const bool wanted = AskTiShi(QStringLiteral("是否要为新物品打印条码？"), TiShi_ButtonsYesNo,
                                 TiShi_IconQuestion) == TiShi_Yes;
    const int bianMaMode = CurrentSettings()->BianMaMode;
    const PartResult part = importPart(
        QStringLiteral("正在导入新物品…"),
        [&](Db &db, const WorkbookImportProgress &progress) {
          return ImportStagedNewGoods(db, owner_, bianMaMode, uid_, wanted ? labelQueue_ : QString(),
                                      progress);
        },
        QStringLiteral("导入新物品失败，已执行回滚！"));
    // A failed new-goods part ends the import before any movement part runs.
    if (!part.committed && !part.cancelled) {
      refreshLists();
      return;
    }
    labels = part.committed && wanted;
    anyCommitted = part.committed;
    cancelled = part.cancelled;
  }
  bool allCommitted = true;
  // A cancel in an earlier part skips the parts after it.
  if (!cancelled && DBGridEh_ShangHuo->rowCount() > 0) {
    const bool wanted = AskTiShi(QStringLiteral("是否要为本次上货的物品打印条码？"), TiShi_ButtonsYesNo,
                                 TiShi_IconQuestion) == TiShi_Yes;
    const PartResult part = importPart(
        QStringLiteral("正在导入上货物品…"),
        [&](Db &db, const WorkbookImportProgress &progress) {
          return ImportStagedMovements(db, owner_, uid_, kShangHuo, wanted ? labelQueue_ : QString(),
                                       progress);
        },
        failed);
    labels = labels || (part.committed && wanted);
    anyCommitted = anyCommitted || part.committed;
    // A failed stock-in does not stop the withdrawals. Example: stock-in fails and withdrawals
    // commit, which leaves anyCommitted true and allCommitted false, so the lists are refreshed
    // and no success message appears.
    allCommitted = part.committed;
    cancelled = part.cancelled;
  }
  if (!cancelled && DBGridEh_CheHuo->rowCount() > 0) {
    const PartResult part = importPart(
        QStringLiteral("正在导入撤货物品…"),
        [&](Db &db, const WorkbookImportProgress &progress) {
          // Withdrawals queue no labels.
          return ImportStagedMovements(db, owner_, uid_, kCheHuo, QString(), progress);
        },
        failed);
    anyCommitted = anyCommitted || part.committed;
    allCommitted = allCommitted && part.committed;
    cancelled = part.cancelled;
  }
  Db &db = MyDataModule->db();
  // The main window is told whenever any part went in, even when others failed or were cancelled.
  if (anyCommitted)
    PostToMainWindow(WM_DATACHANGED);
  if (cancelled || !allCommitted) {
    if (cancelled)
      ShowTiShi(anyCommitted ? QStringLiteral("已取消导入，列表中剩下的数据没有导入。") : kImportCancelled);
    // The parts that went in are off the lists, their labels printed; what
    // failed or waits stays for another try.
    if (labels)
      PrintTiaoMa(db, false);
    refreshLists();
    return;
  }
  ShowTiShi(QStringLiteral("数据导入成功！"));
  if (labels)
    PrintTiaoMa(db, false);
  try {
    AddRiZhi(db, CurrentSession().userName + QStringLiteral(" 导入网上数据，操作时间：") +
                     ToDisplayDateTime(Now()));
  } catch (const DbError &error) {
    // The import is in and was said to be; the journal's line is no work
    // of the operator's.
    qWarning() << "goods import: not written to the operation log:" << error.what();
  }
  // Closing runs closeEvent, which clears what is left in staging.
  close();
}

void TForm_ImportData::closeEvent(QCloseEvent *event) {
  // cleared_ keeps the staging from being cleared more than once; it is set even when the clearing
  // failed.
  if (!cleared_) {
    try {
      ClearGoodsStaging(MyDataModule->db(), uid_);
    } catch (const DbError &error) {
      // The next opening of the window clears them first.
      qWarning() << "goods import: staging not cleared at closing:" << error.what();
    }
    cleared_ = true;
  }
  QDialog::closeEvent(event);
}
