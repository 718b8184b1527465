/*
 * A non-modal window for moving stock in or out, one goods item at a time. The operator types a
 * goods number and presses Enter, and LoadWuPinByNum fills the read-only fields from the stock
 * record. Each quantity the operator types is then recomputed into the resulting stock.
 * BitBtn_OKClick checks the input and saves the movement. It then adds the movement to rows_ and
 * the list, notifies the main window and the opener, and reloads the same item, so the next
 * movement starts from the new stock. goods_ is the state these methods share: an id below zero
 * counts as no item loaded, and both showGoods and recompute go by that.
 */
#include "ui/goods/Form_EditWuPinCount.h"

#include "common/TypedAmount.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "reports/LabelPrinter.h"
#include "till/SaleLines.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/RightsControls.h"
#include "ui/common/WindowLookup.h"

#include <QAction>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

Db &db() { return MyDataModule->db(); }

bool isShangHuo(StockDirection direction) { return direction == StockDirection::ShangHuo; }

} // namespace

// The caption is also the lookup key: OpenQuick and OpenFor find an open window of the same
// direction by this exact text.
QString TForm_EditWuPinCount::Caption(StockDirection direction) { return OperateText(direction); }

TForm_EditWuPinCount::TForm_EditWuPinCount(StockDirection direction, QWidget *parent)
    : TForm_DialogTemplate(parent), direction_(direction) {
  setObjectName(QStringLiteral("Form_EditWuPinCount"));
  // The window deletes itself on close and is not modal, so it can stay open beside other windows.
  // One window per direction is kept only by the caption lookup in OpenQuick and OpenFor.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  buildLayout();
  setCancelButton(BitBtn_Close);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_EditWuPinCount::BitBtn_OKClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_EditWuPinCount::close);
  // This connects to textEdited rather than textChanged, so only typing by the operator triggers
  // recompute. The setText call that caps a withdrawal, inside recompute itself, does not re-enter
  // it, and neither does clear() after a save.
  connect(LabeledEdit_WuPinCount, &QLineEdit::textEdited, this, &TForm_EditWuPinCount::recompute);

  // Stock-in and withdrawal differ only in their texts and in the cost of
  // the pieces, which only a stock-in asks for.
  const bool in = isShangHuo(direction_);
  setWindowTitle(Caption(direction_));
  GroupBox_List->setTitle(in ? QStringLiteral("本次已完成上货的物品列表")
                             : QStringLiteral("本次已完成撤货物品列表"));
  if (!in) {
    // A withdrawal saves no cost (see BitBtn_OKClick), so the cost field is read-only and takes no
    // focus, which means Tab passes over it.
    LabeledEdit_NewChengBenJia->setReadOnly(true);
    LabeledEdit_NewChengBenJia->setFocusPolicy(Qt::NoFocus);
    // On the button face colour, under every skin.
    LabeledEdit_NewChengBenJia->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
  }
  // Both label actions go together; "清空列表" stays in the menu in every case.
  if (!in || !HasQuanXian(Right::Print)) {
    N_PrintTiaoMa->setVisible(false);
    N_AddTiaoMa->setVisible(false);
  }
}

// This builds a read-only field that takes no focus, so Tab and Enter pass over the display
// fields.
QLineEdit *TForm_EditWuPinCount::display(const char *name) {
  auto *edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

void TForm_EditWuPinCount::buildLayout() {
  LabeledEdit_BianHao = new QLineEdit(this);
  LabeledEdit_BianHao->setObjectName(QStringLiteral("LabeledEdit_BianHao"));
  LabeledEdit_Name = display("LabeledEdit_Name");
  LabeledEdit_KeHu = display("LabeledEdit_KeHu");
  LabeledEdit_GeZi = display("LabeledEdit_GeZi");
  LabeledEdit_DanJia = display("LabeledEdit_DanJia");
  LabeledEdit_OldChengBenJia = display("LabeledEdit_OldChengBenJia");
  LabeledEdit_NewChengBenJia = new QLineEdit(this);
  LabeledEdit_NewChengBenJia->setObjectName(QStringLiteral("LabeledEdit_NewChengBenJia"));
  // The quantity starts at "0". InstallNumberKeys is given digits and the decimal point as the
  // allowed keys, plus the prompt and the icon it uses for other keys.
  LabeledEdit_WuPinCount = new QLineEdit(QStringLiteral("0"), this);
  LabeledEdit_WuPinCount->setObjectName(QStringLiteral("LabeledEdit_WuPinCount"));
  InstallNumberKeys(LabeledEdit_WuPinCount, QStringLiteral("0123456789."), QStringLiteral("请输入数字！"),
                    TiShi_IconError);
  LabeledEdit_OldWuPinCount = display("LabeledEdit_OldWuPinCount");
  LabeledEdit_NewWuPinCount = display("LabeledEdit_NewWuPinCount");

  // Captions above their fields, two fields a row.
  const QString quantityCaption = isShangHuo(direction_) ? QStringLiteral("输入要添加的物品数量：")
                                                         : QStringLiteral("输入要撤走的物品数量：");
  // The order of this array fixes each field's place in the grid.
  const std::pair<QString, QLineEdit *> fields[] = {
      {QStringLiteral("物品编号：（输入编号后回车）"), LabeledEdit_BianHao},
      {QStringLiteral("物品名称："), LabeledEdit_Name},
      {QStringLiteral("格主姓名："), LabeledEdit_KeHu},
      {QStringLiteral("所在格子："), LabeledEdit_GeZi},
      {QStringLiteral("物品单价："), LabeledEdit_DanJia},
      {QStringLiteral("库存成本价："), LabeledEdit_OldChengBenJia},
      {QStringLiteral("本次成本价："), LabeledEdit_NewChengBenJia},
      {quantityCaption, LabeledEdit_WuPinCount},
      {QStringLiteral("原物品数量："), LabeledEdit_OldWuPinCount},
      {QStringLiteral("修改后的的物品数量："), LabeledEdit_NewWuPinCount},
  };
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  int index = 0;
  for (const auto &[caption, field] : fields) {
    auto *label = new QLabel(caption, this);
    label->setBuddy(field);
    field->setMinimumWidth(200);
    // Each pair of fields shares two grid rows, caption above field. For example, index 5 (库存成本价)
    // gets its caption at row (5/2)*2 = 4 and its field at row 5, both in column 5%2 = 1.
    grid->addWidget(label, (index / 2) * 2, index % 2);
    grid->addWidget(field, (index / 2) * 2 + 1, index % 2);
    ++index;
  }
  LabeledEdit_WuPinCount->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

  buildList();
  BitBtn_OK = new QPushButton(QStringLiteral("确定"), this);
  BitBtn_OK->setObjectName(QStringLiteral("BitBtn_OK"));
  BitBtn_Close = new QPushButton(QStringLiteral("关闭"), this);
  BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
  // With autoDefault off, a focused button does not become the default that Enter in a field would
  // press; Enter in the number field is handled by enterPressed.
  for (QPushButton *button : {BitBtn_OK, BitBtn_Close})
    button->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_OK);
  buttons->addWidget(BitBtn_Close);

  // Enter walks number, cost, quantity, then "确定".
  setTabOrder(LabeledEdit_BianHao, LabeledEdit_NewChengBenJia);
  setTabOrder(LabeledEdit_NewChengBenJia, LabeledEdit_WuPinCount);
  setTabOrder(LabeledEdit_WuPinCount, BitBtn_OK);
  setTabOrder(BitBtn_OK, BitBtn_Close);
  // The list comes last, after the buttons, in the tab chain.
  setTabOrder(BitBtn_Close, ListView_List);

  auto *outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(buttons);
  outer->addWidget(GroupBox_List, 1);
  resize(480, 520);
}

void TForm_EditWuPinCount::buildList() {
  GroupBox_List = new QGroupBox(this);
  GroupBox_List->setObjectName(QStringLiteral("GroupBox_List"));
  ListView_List = new QTreeWidget(GroupBox_List);
  ListView_List->setObjectName(QStringLiteral("ListView_List"));
  ListView_List->setRootIsDecorated(false);
  ListView_List->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView_List->setHeaderLabels({QStringLiteral("物品名称"), QStringLiteral("格主"), QStringLiteral("格子"),
                                  QStringLiteral("数量"), QStringLiteral("库存")});
  QHeaderView *header = ListView_List->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Only the name column stretches; the other columns fit their contents.
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  ListView_List->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *box = new QVBoxLayout(GroupBox_List);
  box->addWidget(ListView_List);

  PopupMenu_List = new QMenu(this);
  N_ClearList = PopupMenu_List->addAction(QStringLiteral("清空列表"));
  N_PrintTiaoMa = PopupMenu_List->addAction(QStringLiteral("打印条码"));
  N_AddTiaoMa = PopupMenu_List->addAction(QStringLiteral("添加到条码待打印列表"));
  N_ClearList->setObjectName(QStringLiteral("N_ClearList"));
  N_PrintTiaoMa->setObjectName(QStringLiteral("N_PrintTiaoMa"));
  N_AddTiaoMa->setObjectName(QStringLiteral("N_AddTiaoMa"));
  connect(N_ClearList, &QAction::triggered, this, &TForm_EditWuPinCount::N_ClearListClick);
  connect(N_PrintTiaoMa, &QAction::triggered, this, &TForm_EditWuPinCount::N_PrintTiaoMaClick);
  connect(N_AddTiaoMa, &QAction::triggered, this, &TForm_EditWuPinCount::N_AddTiaoMaClick);
  // The request position is in viewport coordinates, so it is mapped from the viewport to place
  // the menu.
  connect(ListView_List, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenu_List->popup(ListView_List->viewport()->mapToGlobal(at)); });
}

TForm_EditWuPinCount *TForm_EditWuPinCount::OpenQuick(StockDirection direction, QWidget *parent) {
  // An open window of the same direction is left as it is; the caller gets nullptr.
  if (FindWindowByCaption(Caption(direction)))
    return nullptr;
  auto *window = new TForm_EditWuPinCount(direction, parent);
  window->show();
  return window;
}

void TForm_EditWuPinCount::OpenFor(StockDirection direction, qint64 wuPinID, const QString &wuPinNum,
                                   QWidget *opener) {
  // An open window receives the id as a posted message and loads the item in customEvent. A new
  // window keeps the number as its preset and loads it on its first show.
  if (QWidget *open = FindWindowByCaption(Caption(direction))) {
    PostWindowMessage(open, WM_LOADWUPIN, qintptr(wuPinID));
    return;
  }
  auto *window = new TForm_EditWuPinCount(direction, opener);
  window->setPreset(wuPinNum, wuPinID);
  window->setOpener(opener);
  window->show();
}

// The preset id sits in goods_ only until the first show. LoadWuPinByNum then replaces goods_ with
// the record it finds by number, or resets it on a refusal.
void TForm_EditWuPinCount::setPreset(const QString &wuPinNum, qint64 wuPinID) {
  presetNum_ = wuPinNum;
  goods_.id = wuPinID;
}

void TForm_EditWuPinCount::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // shown_ makes the preset load and the initial focus happen once, so a later show does not
  // reload the item over the operator's typing.
  if (shown_)
    return;
  shown_ = true;
  if (presetNum_.isEmpty()) {
    LabeledEdit_BianHao->setFocus();
    return;
  }
  LabeledEdit_BianHao->setText(presetNum_);
  // Focus moves to the quantity only when the load succeeded; on a refusal LoadWuPinByNum has
  // already focused the number field.
  if (LoadWuPinByNum(presetNum_))
    focusAndSelect(LabeledEdit_WuPinCount);
}

void TForm_EditWuPinCount::customEvent(QEvent *event) {
  const WindowMessageEvent *message = AsWindowMessage(event, WM_LOADWUPIN);
  if (!message) {
    TForm_DialogTemplate::customEvent(event);
    return;
  }
  try {
    // The id is turned into the item's current number, so the load takes the same path as a typed
    // number. An id that yields no number leaves the window unchanged.
    if (const std::optional<QString> num = WuPinNumOfId(db(), message->wParam())) {
      LabeledEdit_BianHao->setText(*num);
      LoadWuPinByNum(*num);
    }
  } catch (const DbError &e) {
    ShowCommandError(e, "loading a goods item:");
  }
}

bool TForm_EditWuPinCount::enterPressed(QWidget *field) {
  // Returning false for any other field leaves Enter to the base class.
  if (field != LabeledEdit_BianHao)
    return false;
  // Leading and trailing spaces are dropped from the typed number before the lookup.
  if (LoadWuPinByNum(LabeledEdit_BianHao->text().trimmed()))
    focusAndSelect(LabeledEdit_WuPinCount);
  return true;
}

void TForm_EditWuPinCount::focusAndSelect(QLineEdit *field) {
  field->setFocus();
  field->selectAll();
}

void TForm_EditWuPinCount::showGoods() {
  const bool loaded = goods_.id >= 0;
  // With no item loaded, the number fields show empty text rather than a formatted zero, so a
  // reset goods_ clears them.
  const auto money = [loaded](double value) { return loaded ? FormatMoney(value) : QString(); };
  LabeledEdit_Name->setText(goods_.wuPin);
  LabeledEdit_KeHu->setText(goods_.keHu);
  LabeledEdit_GeZi->setText(goods_.geZi);
  LabeledEdit_OldWuPinCount->setText(money(goods_.shuLiang));
  // The new stock starts out equal to the old stock; recompute overwrites it from the typed
  // quantity.
  LabeledEdit_NewWuPinCount->setText(money(goods_.shuLiang));
  LabeledEdit_OldChengBenJia->setText(money(goods_.chengBenJia));
  // The new cost is preset to the stock cost, so a stock-in that leaves this field alone keeps the
  // current cost.
  LabeledEdit_NewChengBenJia->setText(money(goods_.chengBenJia));
  LabeledEdit_DanJia->setText(money(goods_.danJia));
}

bool TForm_EditWuPinCount::LoadWuPinByNum(const QString &wuPinNum) {
  bool loaded = false;
  try {
    goods_ = LoadStockGoodsByNum(db(), wuPinNum);
    // The number field then shows the record's own number in place of what was typed.
    LabeledEdit_BianHao->setText(goods_.wuPinNum);
    showGoods();
    loaded = true;
  } catch (const Refusal &r) {
    // The details of the item loaded before would stand beside a number
    // that is not theirs: the window shows no item until one is found.
    goods_ = StockGoods();
    showGoods();
    ShowRefusal(r);
    focusAndSelect(LabeledEdit_BianHao);
  } catch (const DbError &e) {
    // On a database error, goods_ and the fields keep the item from before, and the method returns
    // false.
    ShowCommandError(e, "loading a goods item:");
  }
  // recompute runs after every attempt, so the new-stock field matches the item now loaded and the
  // quantity still typed.
  recompute();
  return loaded;
}

void TForm_EditWuPinCount::recompute() {
  if (goods_.id < 0) {
    LabeledEdit_NewWuPinCount->clear();
    return;
  }
  const TypedAmount typed = ReadTypedAmount(LabeledEdit_WuPinCount->text(), kGoodsQuantityRange);
  // An empty quantity leaves the new-stock field as it is. After a save this is the reloaded stock
  // that showGoods put there.
  if (typed.fault == TypedAmount::Fault::Empty)
    return;
  if (typed.fault == TypedAmount::Fault::NotANumber) {
    ShowTiShi(kQingShuRuZhengQueShuZi);
    focusAndSelect(LabeledEdit_WuPinCount);
    return;
  }
  // A withdrawal never asks for more than the stock shown.
  const bool capped = !isShangHuo(direction_) && typed.value > goods_.shuLiang;
  if (capped)
    LabeledEdit_WuPinCount->setText(FormatMoney(CheHuoCap(typed.value, goods_.shuLiang)));
  // A stock-in beyond the range shows no new stock: the save refuses it.
  if (!typed.ok() && !capped) {
    LabeledEdit_NewWuPinCount->clear();
    return;
  }
  LabeledEdit_NewWuPinCount->setText(FormatMoney(StockAfter(direction_, goods_.shuLiang, typed.value)));
}

void TForm_EditWuPinCount::BitBtn_OKClick() {
  const bool in = isShangHuo(direction_);
  StockInput input;
  // Both the number of the loaded item and the number now in the field are passed, so
  // CheckStockInput receives both of them.
  input.loadedNum = goods_.wuPinNum;
  input.typedNum = LabeledEdit_BianHao->text();
  input.quantity = LabeledEdit_WuPinCount->text();
  input.chengBenJia = LabeledEdit_NewChengBenJia->text();
  if (const std::optional<Refusal> refusal = CheckStockInput(direction_, input)) {
    // The map names the widget for each field a refusal can point to, so ShowRefusal can focus
    // that widget and select its text.
    ShowRefusal(*refusal,
                {{StockField::Num, LabeledEdit_BianHao},
                 {StockField::Quantity, LabeledEdit_WuPinCount},
                 {StockField::ChengBenJia, LabeledEdit_NewChengBenJia}},
                RefusalSelect::Text);
    return;
  }

  StockChange change;
  change.wuPinID = goods_.id;
  change.direction = direction_;
  // Both passed CheckStockInput.
  change.quantity = *CheckedAmount(input.quantity, kGoodsQuantityRange);
  // The cost is set only for a stock-in; a withdrawal leaves chengBenJia unset.
  if (in)
    change.chengBenJia = CheckedAmount(input.chengBenJia, kGoodsPriceRange);
  change.uid = CurrentSession().userName;
  change.operateDt = Now();
  std::optional<StockChangeDone> done;
  try {
    done = SaveStockChange(db(), change);
  } catch (const Refusal &r) {
    // A refusal from the save shows only its own text. A database error below adds the
    // stock-in/withdrawal failure prompt.
    ShowTiShi(r.text());
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "storing a stock movement:", kShangHuoCheHuoShiBai);
    return;
  }
  if (!done) { // deleted since it was loaded
    ShowTiShi(kMeiYouBianHaoBuNengShangHuo);
    focusAndSelect(LabeledEdit_BianHao);
    return;
  }

  // Order matters here. The quantity is cleared before the reload, so the reload's recompute sees
  // an empty quantity and keeps the reloaded stock shown as the new stock.
  addListRow(ListRowOf(*done));
  NotifyDataChanged();
  LabeledEdit_WuPinCount->clear();
  LoadWuPinByNum(done->wuPinNum);
  focusAndSelect(LabeledEdit_BianHao);
}

void TForm_EditWuPinCount::addListRow(const StockListRow &row) {
  rows_ << row;
  auto *item = new QTreeWidgetItem(
      ListView_List, {row.wuPin, row.keHu, row.geZi, FormatMoney(row.moved), FormatMoney(row.stock)});
  ListView_List->scrollToItem(item);
}

void TForm_EditWuPinCount::NotifyDataChanged() {
  PostToMainWindow(WM_DATACHANGED);
  // opener_ is a QPointer, so it reads null once the opener window has been destroyed.
  PostWindowMessage(opener_, WM_DATACHANGED);
}

void TForm_EditWuPinCount::N_ClearListClick() {
  // This clears only the window's record of movements; labels already queued from it stay queued.
  rows_.clear();
  ListView_List->clear();
}

bool TForm_EditWuPinCount::queueLabels() {
  try {
    // Every row in rows_ is queued, not just the selected one.
    QueueStockTiaoMa(db(), rows_);
    return true;
  } catch (const DbError &e) {
    ShowCommandError(e, "queueing labels:");
    return false;
  }
}

void TForm_EditWuPinCount::N_PrintTiaoMaClick() {
  // The labels are printed only when queueing succeeded.
  if (queueLabels())
    PrintTiaoMa(db(), false);
}

void TForm_EditWuPinCount::N_AddTiaoMaClick() {
  if (queueLabels())
    ShowTiShi(kTiaoMaAdded);
}
