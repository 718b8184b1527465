/*
 * Runs a batch stock-in or withdrawal window. Its direction text is fixed at construction and runs
 * through the title, the captions, the prompts and every staging call. Rows reach the staging from
 * the owner tree (AddGeZhuWuPin) or the scan field (ScanTiaoMa). Grid edits pass checkCell and are
 * written back by storeRow, and each change ends in reopenSheet so the grid shows the staging as
 * stored. listPrinted_ and labelsPrinted_ record which prints were done, so Button_TiJiaoClick
 * offers only the others before CommitStaging, and reject empties the staging when the window
 * closes.
 */
#include "ui/goods/Form_PiLiangShangHuo.h"

#include "common/GridFormat.h"
#include "common/WindowMessages.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "devices/ReceiptPrinter.h"
#include "goods/BatchStock.h"
#include "goods/SingleStock.h"
#include "goods/StockMovements.h"
#include "reports/LabelPrinter.h"
#include "till/SaleLines.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridEditing.h"
#include "ui/goods/WindowParts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Field names shared by checkCell and storeRow; checkCell compares against kShuLiangField without
// regard to case.
const QString kIdField = QStringLiteral("ID");
const QString kShuLiangField = QStringLiteral("ShuLiang");
const QString kDanJiaField = QStringLiteral("DanJia");
const QString kChengBenJiaField = QStringLiteral("ChengBenJia");

Db &db() { return MyDataModule->db(); }

} // namespace

// direction_ is set in the initializer, before buildLayout, because the title, the button captions
// and the quantity column title are all built from it.
TForm_PiLiangShangHuo::TForm_PiLiangShangHuo(const QString &direction, QWidget *parent)
    : TScanSheetWindow(parent), direction_(direction) {
  setObjectName(QStringLiteral("Form_PiLiangShangHuo"));
  setWindowTitle(QStringLiteral("批量") + direction_);
  setWindowFlag(Qt::WindowMinMaxButtonsHint);
  buildLayout();
  resize(1040, 580);
}

TForm_PiLiangShangHuo::~TForm_PiLiangShangHuo() = default;

void TForm_PiLiangShangHuo::buildLayout() {
  auto *ownerPages = new QTabWidget;
  TreeView_GeZhu = ChoiceTree(ownerPages, QStringLiteral("TreeView_GeZhu"),
                              [this](QTreeWidgetItem *node) { ownerChosen(node); });
  ownerPages->addTab(TreeView_GeZhu, QStringLiteral("格主列表"));

  auto *scanRow = new QHBoxLayout;
  scanRow->addWidget(new QLabel(QStringLiteral("扫描条码：")));
  scanRow->addWidget(Edit_TiaoMa, 1);

  DBGridEh_ShangHuoCheHuo = makeSheet(QStringLiteral("DBGridEh_ShangHuoCheHuo"), columns(), {});

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddButton(this, QStringLiteral("Button_TongJi"), QStringLiteral("统计数量"),
                               &TForm_PiLiangShangHuo::Button_TongJiClick));
  // Kept as a member. Its caption is built from the direction, for example "批量上货", but clicking it
  // empties the staging (Button_ChongXinClick).
  Button_ChongXin = AddButton(this, QStringLiteral("Button_ChongXin"), QStringLiteral("批量") + direction_,
                              &TForm_PiLiangShangHuo::Button_ChongXinClick);
  buttons->addWidget(Button_ChongXin);
  buttons->addStretch();
  buttons->addWidget(AddButton(this, QStringLiteral("Button_DaYinLieBiao"), QStringLiteral("打印列表"),
                               &TForm_PiLiangShangHuo::PrintBatchList));
  buttons->addWidget(AddButton(this, QStringLiteral("Button_DaYinTiaoMa"), QStringLiteral("打印条码"),
                               &TForm_PiLiangShangHuo::Button_DaYinTiaoMaClick));
  buttons->addWidget(AddButton(this, QStringLiteral("Button_TiJiao"), QStringLiteral("提交入库"),
                               &TForm_PiLiangShangHuo::Button_TiJiaoClick));
  QPushButton *quit = NamedButton(this, QStringLiteral("Button_TuiChu"), QStringLiteral("退出"));
  connect(quit, &QPushButton::clicked, this, &TForm_PiLiangShangHuo::reject);
  setCancelButton(quit);
  buttons->addWidget(quit);

  auto *right = new QWidget;
  auto *rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  rightColumn->addLayout(scanRow);
  rightColumn->addWidget(DBGridEh_ShangHuoCheHuo, 1);
  rightColumn->addLayout(buttons);

  auto *outer = new QVBoxLayout(this);
  outer->addWidget(SideBySide(this, ownerPages, right, 200, 840));
}

QList<GridColumn> TForm_PiLiangShangHuo::columns() const {
  // The money format followed by "件"; it is the display format of KuCun and the footer format of
  // both quantity columns.
  const QString pieces = CurrentSettings()->MoneyFormat + QStringLiteral("件");
  // Only DanJia, ChengBenJia and ShuLiang are editable. With direction "撤货" the last title reads
  // "本次撤货数量".
  return {
      {.field = "KeHu",
       .title = QStringLiteral("格主姓名"),
       .footer = GridFooterKind::Text,
       .footerFormat = QStringLiteral("总计："),
       .width = 80,
       .readOnly = true},
      {.field = "GeZi", .title = QStringLiteral("格子号"), .width = 60, .readOnly = true},
      {.field = "WuPin",
       .title = QStringLiteral("物品名称"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("#"),
       .width = 150,
       .readOnly = true},
      {.field = "WuPinNum", .title = QStringLiteral("物品编号"), .width = 90, .readOnly = true},
      {.field = "DanJia", .title = QStringLiteral("单价"), .kind = GridColumnKind::Money, .width = 70},
      {.field = "ChengBenJia", .title = QStringLiteral("成本价"), .kind = GridColumnKind::Money, .width = 70},
      {.field = "KuCun",
       .title = QStringLiteral("库存数量"),
       .kind = GridColumnKind::Quantity,
       .displayFormat = pieces,
       .footer = GridFooterKind::Sum,
       .footerFormat = pieces,
       .width = 80,
       .readOnly = true},
      {.field = "ShuLiang",
       .title = QStringLiteral("本次") + direction_ + QStringLiteral("数量"),
       .kind = GridColumnKind::Quantity,
       .footer = GridFooterKind::Sum,
       .footerFormat = pieces,
       .width = 100,
       .textColor = Qt::red},
  };
}

// The owner list is loaded at first show, not in the constructor; a DbError leaves the tree with
// only its root.
void TForm_PiLiangShangHuo::firstShown() {
  try {
    fillOwnerTree();
  } catch (const DbError &error) {
    ShowCommandError(error, "batch stock: owner list:");
  }
}

void TForm_PiLiangShangHuo::fillOwnerTree() {
  TreeView_GeZhu->clear();
  auto *root = new QTreeWidgetItem(TreeView_GeZhu, {QStringLiteral("格主列表")});
  for (const auto &[name, id] : OwnerChoices(db())) {
    auto *owner = new QTreeWidgetItem(root, {name});
    // The owner id is stored under Qt::UserRole for ownerChosen; the root stores none.
    owner->setData(0, Qt::UserRole, id);
  }
  root->setExpanded(true);
}

void TForm_PiLiangShangHuo::ownerChosen(QTreeWidgetItem *node) {
  // The root has no parent and is ignored, so only owner nodes stage goods.
  if (node && node->parent())
    AddGeZhuWuPin(node->data(0, Qt::UserRole).toLongLong());
}

Statement TForm_PiLiangShangHuo::sheetStatement() const { return StagedRowsStatement(); }

void TForm_PiLiangShangHuo::AddGeZhuWuPin(qint64 keHuId) {
  try {
    StageOwnerGoods(db(), keHuId, direction_);
  } catch (const DbError &error) {
    ShowCommandError(error, "batch stock: staging an owner:");
  }
  // Reopened even after an error, so the grid shows whatever the staging holds.
  reopenSheet();
}

void TForm_PiLiangShangHuo::ScanTiaoMa() {
  // The number comes from takeScan; focusScanField at the end makes the field ready for the next
  // scan.
  const QString number = takeScan();
  try {
    // A false result means the number matched no goods item, and the operator sees
    // kBatchNoSuchGoods.
    if (!StageScan(db(), number, direction_))
      ShowTiShi(kBatchNoSuchGoods);
  } catch (const DbError &error) {
    ShowCommandError(error, "batch stock: scan:", kBatchScanError);
  }
  reopenSheet();
  focusScanField();
}

bool TForm_PiLiangShangHuo::checkCell(int row, const QString &field, QVariant &value) {
  double number = 0;
  // A ShuLiang cell is checked together with the row's KuCun and whether the direction is a
  // withdrawal. Every other edited cell, DanJia or ChengBenJia, is checked as a price.
  if (field.compare(kShuLiangField, Qt::CaseInsensitive) == 0) {
    const double kuCun = DBGridEh_ShangHuoCheHuo->model().value(row, QStringLiteral("KuCun")).toDouble();
    number = CheckStagedQuantity(value.toString(), kuCun, IsWithdrawal(direction_));
  } else {
    number = CheckStagedPrice(value.toString());
  }
  // The value written back is the checked number as FormatMoney writes it, read back as a double;
  // this method accepts every value.
  value = FormatMoney(number).toDouble();
  return true;
}

void TForm_PiLiangShangHuo::storeRow(const GridRowEdit &edit) {
  // Writes four staged values by the row's ID, so every edit must carry the ID, ShuLiang, DanJia
  // and ChengBenJia fields.
  UpdateStagedRow(db(), edit.value(kIdField).toLongLong(), edit.value(kShuLiangField).toDouble(),
                  edit.value(kDanJiaField).toDouble(), edit.value(kChengBenJiaField).toDouble());
}

void TForm_PiLiangShangHuo::Button_TongJiClick() {
  // Any open grid edit is posted first; if posting fails, nothing is tidied.
  if (!postPendingEdit())
    return;
  try {
    TidyStaging(db());
  } catch (const DbError &error) {
    ShowCommandError(error, "batch stock: tidying:");
  }
  reopenSheet();
}

void TForm_PiLiangShangHuo::Button_ChongXinClick() {
  // The open row edit is cancelled before the staging is cleared, so no unfinished row is left
  // over the emptied staging.
  DBGridEh_ShangHuoCheHuo->model().cancelRow();
  try {
    ClearStaging(db());
  } catch (const DbError &error) {
    ShowCommandError(error, "batch stock: starting again:");
  }
  reopenSheet();
}

void TForm_PiLiangShangHuo::PrintBatchList() {
  // Tidies first, so rows of 0 or less are left out of the printed list.
  Button_TongJiClick();
  QStringList lines;
  try {
    lines = BatchListLines(db(), direction_);
  } catch (const DbError &error) {
    ShowCommandError(error, "batch stock: the list:");
    return;
  }
  RunCommand("batch stock: printing the list:", [&] { PrintXiaoPiao(lines); });
  // Set after the print command, so Button_TiJiaoClick stops offering to print the list.
  listPrinted_ = true;
}

void TForm_PiLiangShangHuo::Button_DaYinTiaoMaClick() {
  Button_TongJiClick();
  try {
    // Labels are queued and printed only when the tidied grid has rows.
    if (DBGridEh_ShangHuoCheHuo->rowCount() > 0) {
      QueueStagedLabels(db());
      PrintTiaoMa(db(), false);
    }
  } catch (const DbError &error) {
    ShowCommandError(error, "batch stock: labels:");
  }
  // Set after the attempt, so Button_TiJiaoClick no longer asks about labels.
  labelsPrinted_ = true;
}

void TForm_PiLiangShangHuo::Button_TiJiaoClick() {
  if (!postPendingEdit())
    return;
  // The order is: post the edit, confirm the commit, offer each print not yet done, then commit.
  if (AskTiShi(kBatchCommitQuestion, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  if (!listPrinted_ && AskTiShi(QStringLiteral("是否要提打印") + direction_ + QStringLiteral("列表？"),
                                TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes)
    PrintBatchList();
  if (!labelsPrinted_ &&
      AskTiShi(QStringLiteral("是否要为本次") + direction_ + QStringLiteral("物品提打印条码？"),
               TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes)
    Button_DaYinTiaoMaClick();
  try {
    CommitStaging(db(), direction_);
  } catch (const std::exception &error) {
    // Rolled back: the staging stays for another try.
    qWarning() << "batch stock: commit:" << error.what();
    ShowTiShiIcon(kShangHuoCheHuoShiBai, TiShi_IconError);
  }
  // After the commit attempt, whether it succeeded or not, the grid is reopened and WM_DATACHANGED
  // is posted to the main window.
  reopenSheet();
  PostToMainWindow(WM_DATACHANGED);
}

void TForm_PiLiangShangHuo::reject() {
  try {
    // While quantities are staged, any answer other than yes keeps the window open and the staging
    // as it is.
    if (HasStagedQuantities(db()) &&
        AskTiShi(kBatchUnsavedQuestion, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
      return;
    ClearStaging(db());
  } catch (const DbError &error) {
    ShowCommandError(error, "batch stock: leaving:");
  }
  // Closes through the dialog template, also after a DbError in the steps above.
  TForm_DialogTemplate::reject();
}
