/*
 * Lists the new goods, stock-ins and withdrawals that the server holds for the chosen owner, in
 * three grids stacked in a splitter, and imports, prints, exports or deletes them. Choosing an
 * owner opens a fresh connection and calls loadLists, which reads the lists into lists_, copies
 * them into the local tables_ and points the grids at those tables or refreshes them. The toolbar
 * actions and the pop-up menu then work from lists_, the grids and the connection held in server_.
 * The import runs new goods, then stock-ins, then withdrawals, and reloads afterwards. Grid
 * layouts and the first two panel heights are kept in the configuration between instances.
 */
#include "ui/sync/Form_NetDataManager.h"

#include "common/Rights.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/StockMovements.h"
#include "reports/LabelPrinter.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "settlement/SellList.h"
#include "sync/RemoteServer.h"
#include "sync/ServerSettings.h"
#include "sync/ShopAccount.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/RightsControls.h"
#include "ui/goods/GoodsImportLists.h"
#include "ui/goods/WindowParts.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is each panel's height when the configuration holds none, and it is always the starting
// height of the withdrawals panel.
constexpr int kDefaultPanelHeight = 300;
// These are the configuration keys for the heights of the new-goods and stock-ins panels; the
// withdrawals panel's height is not kept.
const QString kNewHeight = QStringLiteral("NetData_Panel_new");
const QString kShangHuoHeight = QStringLiteral("NetData_Panel_ShangHuo");

const QString kReportTemplate = QStringLiteral("Files/baobiao/NetData.fr3");
// A list the server did not give: its function refused (a server not brought
// up to date, say); the detail goes to the log.
const QString kDuQuShiBai = QStringLiteral("读取网络数据失败，请联系服务商！");
const QString kQingXuanZe = QStringLiteral("请拖选或者点选您要删除的记录！");

Db &db() { return MyDataModule->db(); }

bool yes(const QString &question) {
  return AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes;
}

// Withdrawals, and any value outside the two named cases, fall through to the withdrawals question
// below.
QString deleteQuestion(WebList list) {
  switch (list) {
  case WebList::NewGoods:
    return QStringLiteral("确定要删除格主在网上添加的新物品吗？");
  case WebList::StockIns:
    return QStringLiteral("确定要删除格主在网上的上货记录吗？");
  case WebList::Withdrawals:
    break;
  }
  return QStringLiteral("确定要删除格主在网上的撤货记录吗？");
}

} // namespace

TForm_NetDataManager::TForm_NetDataManager(QWidget *parent) : TForm_ChildFormTemplate(parent) {
  setObjectName(QStringLiteral("Form_NetDataManager"));
  setWindowTitle(QStringLiteral("网络数据管理"));
  buildLists();
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(buildToolBar());
  outer->addWidget(splitter, 1);

  // buildLists must already have run, because the grids are created there.
  for (DataGrid *grid : {DBGridEh_WuPin, DBGridEh_ShangHuo, DBGridEh_CheHuo})
    LoadGridLayout(*grid, layoutSection(grid));
  HideWithoutRight(N_ShanChu, Right::DeleteNetGoods);
  try {
    // fillOwners runs before the signal is connected, so filling the combo box triggers no load.
    fillOwners();
  } catch (const DbError &error) {
    ShowCommandError(error, "web import: owner list:");
  }
  connect(ComboBox_GeZhu, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index of -1 means no owner is chosen, and nothing is read.
    if (index < 0)
      return;
    ownerChosen_ = true;
    // Index 0 is the first item, the all-owners entry, and is held as no owner id; any other index
    // takes the owner id stored as the item's data.
    owner_ = index == 0 ? std::nullopt : std::optional<qint64>(ComboBox_GeZhu->itemData(index).toLongLong());
    // Every change of owner opens a new connection, because reconnect is true.
    loadLists(true);
  });
}

TForm_NetDataManager::~TForm_NetDataManager() {
  for (DataGrid *grid : {DBGridEh_WuPin, DBGridEh_ShangHuo, DBGridEh_CheHuo})
    SaveGridLayout(*grid, layoutSection(grid));
  // The sizes come in panel order, so index 0 is the new goods and index 1 the stock-ins.
  const QList<int> heights = splitter->sizes();
  // A window never laid out has no heights of its own to keep.
  if (heights.value(0) > 0 && heights.value(1) > 0) {
    SetConfigInt(kNewHeight, heights[0]);
    SetConfigInt(kShangHuoHeight, heights[1]);
  }
}

QWidget *TForm_NetDataManager::buildToolBar() {
  auto *bar = new QWidget;
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("格主："), bar));
  ComboBox_GeZhu = new QComboBox(bar);
  ComboBox_GeZhu->setObjectName(QStringLiteral("ComboBox_GeZhu"));
  ComboBox_GeZhu->setMinimumWidth(160);
  row->addWidget(ComboBox_GeZhu);
  const struct {
    const char *name;
    const char *caption;
    void (TForm_NetDataManager::*click)();
  } buttons[] = {
      {"ToolButton_DaoRu", "导入系统", &TForm_NetDataManager::ToolButton_DaoRuClick},
      {"ToolButton_ShuaXin", "刷新", &TForm_NetDataManager::ToolButton_ShuaXinClick},
      {"ToolButton_Print", "打印", &TForm_NetDataManager::ToolButton_PrintClick},
      {"ToolButton_Export", "导出到Excel", &TForm_NetDataManager::ToolButton_ExportClick},
      {"ToolButton_TuiChu", "退出", nullptr},
  };
  for (const auto &b : buttons) {
    QToolButton *button = TextToolButton(bar, QLatin1String(b.name), QString::fromUtf8(b.caption));
    // An entry with a null click is the exit button, which closes the window; the others call
    // their member function through the pointer captured in the lambda.
    if (b.click)
      connect(button, &QToolButton::clicked, this, [this, click = b.click] { (this->*click)(); });
    else
      connect(button, &QToolButton::clicked, this, &QWidget::close);
    row->addWidget(button);
  }
  row->addStretch();
  return bar;
}

void TForm_NetDataManager::buildLists() {
  DBGridEh_WuPin = NewImportListGrid(this, QStringLiteral("DBGridEh_WuPin"), NewGoodsListColumns());
  DBGridEh_ShangHuo = NewImportListGrid(this, QStringLiteral("DBGridEh_ShangHuo"), MovementListColumns());
  DBGridEh_CheHuo = NewImportListGrid(this, QStringLiteral("DBGridEh_CheHuo"), MovementListColumns());

  splitter = new QSplitter(Qt::Vertical, this);
  const struct {
    const char *name;
    const char *title;
    DataGrid *grid;
  } panels[] = {{"Panel_New", "新添加物品列表", DBGridEh_WuPin},
                {"Panel_ShangHuo", "本次上货的物品列表", DBGridEh_ShangHuo},
                {"Panel_CheHuo", "本次撤货的物品列表", DBGridEh_CheHuo}};
  for (const auto &p : panels) {
    QWidget *panel = TitledImportList(QString::fromUtf8(p.title), p.grid);
    panel->setObjectName(QLatin1String(p.name));
    splitter->addWidget(panel);
  }
  // The withdrawals take what is left.
  splitter->setStretchFactor(2, 1);
  // Panel order gives index 0 to the new goods, 1 to the stock-ins and 2 to the withdrawals. For
  // example, with no saved heights all three start at 300.
  splitter->setSizes({GetConfigInt(kNewHeight, kDefaultPanelHeight),
                      GetConfigInt(kShangHuoHeight, kDefaultPanelHeight), kDefaultPanelHeight});

  PopupMenu_ = new QMenu(this);
  N_DaYinTiaoMa =
      PopupMenu_->addAction(QStringLiteral("打印条码"), this, &TForm_NetDataManager::N_DaYinTiaoMaClick);
  N_ShanChu =
      PopupMenu_->addAction(QStringLiteral("删除选中的物品"), this, &TForm_NetDataManager::N_ShanChuClick);
  // Each grid opens the same menu. contextMenuFor records which grid asked, for N_ShanChuClick to
  // use.
  for (DataGrid *grid : {DBGridEh_WuPin, DBGridEh_ShangHuo, DBGridEh_CheHuo})
    connect(grid->view(), &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
      contextMenuFor(grid)->popup(grid->view()->viewport()->mapToGlobal(at));
    });
}

void TForm_NetDataManager::fillOwners() {
  ComboBox_GeZhu->addItem(kAllKeHu);
  for (const auto &[name, id] : OwnerChoices(db()))
    ComboBox_GeZhu->addItem(name, id);
  // The index is cleared after filling, so no owner starts chosen and the window reads nothing
  // until the user picks one.
  ComboBox_GeZhu->setCurrentIndex(-1);
}

QString TForm_NetDataManager::layoutSection(const DataGrid *grid) const {
  // For example "Form_NetDataManager_DBGridEh_WuPin", which gives one configuration section per
  // grid.
  return objectName() + QStringLiteral("_") + grid->objectName();
}

WebList TForm_NetDataManager::listOf(const DataGrid *grid) const {
  if (grid == DBGridEh_WuPin)
    return WebList::NewGoods;
  // Any grid other than the first two maps to the withdrawals.
  return grid == DBGridEh_ShangHuo ? WebList::StockIns : WebList::Withdrawals;
}

bool TForm_NetDataManager::loadLists(bool reconnect) {
  bool read = false;
  try {
    const ShopAccount account = CurrentShopAccount();
    // An open connection is reused unless reconnect asks for a new one. The new server replaces
    // server_ only after ConnectWebImport returns, so a failed connect keeps the previous one.
    if (reconnect || !server_ || !server_->isOpen()) {
      auto server = std::make_unique<RemoteServer>();
      ConnectWebImport(*server, OnlineQueryServerSettings(), account.bianHao, account.pwd);
      server_ = std::move(server);
    }
    lists_ = LoadWebLists(db(), *server_, account.bianHao, owner_);
    read = true;
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
  } catch (const RemoteError &error) {
    qWarning() << "web import: the lists could not be read:" << error.what();
    // When error.endsThePass() holds, the connection-failure message is shown; otherwise the
    // read-failure message is shown.
    ShowTiShiIcon(error.endsThePass() ? kWangLuoLianJieShiBai : kDuQuShiBai, TiShi_IconError);
  } catch (const DbError &error) {
    ShowCommandError(error, "web import: the lists:");
  }
  // Lists that could not be read show nothing rather than another owner's
  // rows, and nothing is taken in from them.
  if (!read)
    lists_ = {};
  try {
    tables_.fill(lists_);
    for (DataGrid *grid : {DBGridEh_WuPin, DBGridEh_ShangHuo, DBGridEh_CheHuo}) {
      // An open grid is refreshed in place and keeps its row; a grid loading for the first time is
      // given its list's query on the local tables.
      if (grid->isOpen())
        RefreshQueryKeepPos(*grid);
      else
        grid->setQuery(tables_.db(), WebListTables::listSql(listOf(grid)));
    }
  } catch (const DbError &error) {
    ShowCommandError(error, "web import: the lists:");
    return false;
  }
  // This is true only when the server was read and the grids were filled.
  return read;
}

QMenu *TForm_NetDataManager::contextMenuFor(DataGrid *grid) {
  // menuGrid_ stays set after the menu closes, and N_ShanChuClick reads it.
  menuGrid_ = grid;
  // Barcode printing is offered only over the stock-ins grid, the one that N_DaYinTiaoMaClick
  // prints from.
  N_DaYinTiaoMa->setVisible(grid == DBGridEh_ShangHuo);
  return PopupMenu_;
}

bool TForm_NetDataManager::importGroup(const QString &failure, const std::function<WebImportDone()> &group,
                                       QStringList *passedOver) {
  try {
    *passedOver += group().passedOver;
    return true;
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    // A refusal is shown first, then the group's own failure message.
    ShowTiShiIcon(failure, TiShi_IconError);
  } catch (const std::exception &error) {
    ShowCommandError(error, "web import:", failure);
  }
  return false;
}

void TForm_NetDataManager::ToolButton_DaoRuClick() {
  // server_ is set only once a loadLists has connected, so importing needs a chosen owner and a
  // connection already made.
  if (!server_ || !yes(kHeShiDaoRu))
    return;
  const QString shop = CurrentShopAccount().bianHao;
  QStringList passedOver;
  bool labels = false;
  // A group is imported only when its grid shows rows, but the rows sent come from lists_.
  if (DBGridEh_WuPin->rowCount() > 0) {
    const bool wanted = yes(kXinWuPinTiaoMa);
    const int bianMaMode = CurrentSettings()->BianMaMode;
    // A failure of the new goods ends the import: the movements may name them.
    if (!importGroup(
            kXinWuPinShiBai,
            [&] {
              return ImportWebGoods(db(), *server_, shop, bianMaMode, lists_.goods, wanted,
                                    CurrentSession().userName);
            },
            &passedOver))
      return;
    // Labels for the new goods count only if their import succeeded.
    labels = wanted;
  }
  if (DBGridEh_ShangHuo->rowCount() > 0) {
    const bool wanted = yes(kShangHuoTiaoMa);
    // A failed stock-in group does not stop the withdrawals; its labels are simply not printed.
    if (importGroup(
            kShangHuoCheHuoShiBai,
            [&] {
              return ImportWebMovements(db(), *server_, shop, WebList::StockIns, lists_.stockIns, wanted,
                                        CurrentSession().userName);
            },
            &passedOver))
      labels = labels || wanted;
  }
  if (DBGridEh_CheHuo->rowCount() > 0)
    importGroup(
        kShangHuoCheHuoShiBai,
        [&] {
          // Withdrawals never ask for labels.
          return ImportWebMovements(db(), *server_, shop, WebList::Withdrawals, lists_.withdrawals, false,
                                    CurrentSession().userName);
        },
        &passedOver);

  // Reloading over the same connection shows what is left on the server after the import.
  loadLists(false);
  PostToMainWindow(WM_DATACHANGED);
  // The success message is reached whenever the new-goods group did not stop the import.
  ShowTiShi(kDaoRuChengGong);
  try {
    // Printing and logging share one handler, so a print error also skips the log line.
    if (labels)
      PrintTiaoMa(db(), false);
    AddRiZhi(db(), WebImportLogLine(CurrentSession().userName, Now()));
  } catch (const std::exception &error) {
    ShowCommandError(error, "web import: after the import:");
  }
  // Rows passed over in any group are listed last, after the success message.
  if (!passedOver.isEmpty())
    ShowTiShiList(PassedOverLines(passedOver), TiShi_ButtonsOK, TiShi_IconNone);
}

void TForm_NetDataManager::ToolButton_ShuaXinClick() {
  if (ownerChosen_)
    loadLists(false);
}

void TForm_NetDataManager::ToolButton_PrintClick() {
  if (!ownerChosen_)
    return;
  Report &report = frxReport_BaoBiao();
  report.load(kReportTemplate);
  report.setText(QStringLiteral("Memo21"),
                 QStringLiteral("导入时间：") + ToDisplayDateTime(Now()) + QString(7, QLatin1Char(' ')));
  // The datasets come from the grid models, so the report prints what the grids show.
  report.setDataSet(QStringLiteral("frxDBDataset_NetXinWuPin"),
                    ReportDataSet::fromGridModel(DBGridEh_WuPin->model()));
  report.setDataSet(QStringLiteral("frxDBDataset_NetShangHuo"),
                    ReportDataSet::fromGridModel(DBGridEh_ShangHuo->model()));
  report.setDataSet(QStringLiteral("frxDBDataset_NetCheHuo"),
                    ReportDataSet::fromGridModel(DBGridEh_CheHuo->model()));
  RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}

void TForm_NetDataManager::ToolButton_ExportClick() {
  // Only the new-goods grid is exported.
  if (ownerChosen_)
    ExportGridToExcel(QStringLiteral("物品导入信息【") + ToTitleDateTime(Now()) + QStringLiteral("】"),
                      *DBGridEh_WuPin);
}

// This always prints from the stock-ins grid, which is the only grid the menu shows this action
// over.
void TForm_NetDataManager::N_DaYinTiaoMaClick() { PrintChosenStockInLabels(*DBGridEh_ShangHuo); }

void TForm_NetDataManager::N_ShanChuClick() {
  DataGrid *grid = menuGrid_;
  // menuGrid_ is null until a menu has been opened over a grid.
  if (!grid)
    return;
  const WebList list = listOf(grid);
  const QString question = deleteQuestion(list);
  // The same question is asked twice, and both answers must be yes.
  if (!yes(question) || !yes(question))
    return;
  QList<qint64> ids;
  for (int row : grid->selectedRows())
    ids << grid->model().value(row, QStringLiteral("ID")).toLongLong();
  if (ids.isEmpty()) {
    ShowTiShi(kQingXuanZe);
    return;
  }
  // The server's refusal or a lost connection change nothing here, and the
  // rows stay listed.
  try {
    // With no connection, or any result other than 1 from DeleteWebRows, the method ends here with
    // no message.
    if (!server_ || DeleteWebRows(*server_, CurrentShopAccount().bianHao, list, ids) != 1)
      return;
  } catch (const RemoteError &error) {
    ShowCommandError(error, "web import: rows not deleted on the server:");
    return;
  }
  ShowTiShi(QStringLiteral("删除完毕！"));
  try {
    AddRiZhi(db(), WebDeleteLogLine(CurrentSession().userName, list));
  } catch (const DbError &error) {
    // A failed log line only raises a warning, because the rows are already deleted on the server.
    qWarning() << "web import: deletion not logged:" << error.what();
  }
  // The reload goes over the same connection and drops the deleted rows from the grids.
  loadLists(false);
}
