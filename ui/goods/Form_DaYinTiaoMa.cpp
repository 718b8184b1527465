/*
 * Builds the label list window and its two entry points. The left side loads one goods item by
 * number into read-only fields, leaving only the number and the copies editable. The right grid
 * shows LabelListStatement's rows. Adding and saving pass the fields to the label-list functions
 * through storeFields, which either shows a refusal and keeps the fields, or refreshes the list
 * and returns focus to the number. showGoods sets loadedNumber_ and ownerId_, and clearItemFields
 * resets them. The first show loads the grid layout and any preset number; a later WM_ADDTIAOMA
 * loads a goods item by ID into the open window.
 */
#include "ui/goods/Form_DaYinTiaoMa.h"

#include "common/WindowMessages.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "goods/LabelList.h"
#include "goods/SingleStock.h"
#include "reports/LabelPrinter.h"
#include "till/SaleLines.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/WindowParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// This is both the window title and the key FindWindowByCaption uses to find an open window, so
// changing it changes both.
const QString kCaption = QStringLiteral("打印条码");

Db &db() { return MyDataModule->db(); }

// NoFocus makes Tab skip the field; its base colour is set to the button colour to set it apart
// from the editable fields.
QLineEdit *readOnlyField(QWidget *parent, const QString &name) {
  auto *field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);
  QPalette grey = field->palette();
  grey.setColor(QPalette::Base, grey.color(QPalette::Button));
  field->setPalette(grey);
  return field;
}

void showDbError(const DbError &error) { ShowCommandError(error, "label list:"); }

} // namespace

TForm_DaYinTiaoMa::TForm_DaYinTiaoMa(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_DaYinTiaoMa"));
  setWindowTitle(kCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // Closing destroys the window, which runs the destructor that saves the grid layout.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  buildLayout();
  // Wide enough that the list's name column, which takes the room the other
  // columns leave, shows a name of twenty Chinese characters and its cubby.
  resize(960, 420);
}

// Saves the columns under the same section showEvent loads them from.
TForm_DaYinTiaoMa::~TForm_DaYinTiaoMa() { SaveGridLayout(*DBGridEh_TiaoMa, layoutSection()); }

void TForm_DaYinTiaoMa::buildLayout() {
  auto *item = new QGroupBox(QStringLiteral("物品信息"));
  LabeledEdit_BianHao = new QLineEdit(item);
  LabeledEdit_BianHao->setObjectName(QStringLiteral("LabeledEdit_BianHao"));
  LabeledEdit_Name = readOnlyField(item, QStringLiteral("LabeledEdit_Name"));
  LabeledEdit_KeHu = readOnlyField(item, QStringLiteral("LabeledEdit_KeHu"));
  LabeledEdit_GeZi = readOnlyField(item, QStringLiteral("LabeledEdit_GeZi"));
  LabeledEdit_ShuLiang = new QLineEdit(item);
  LabeledEdit_ShuLiang->setObjectName(QStringLiteral("LabeledEdit_ShuLiang"));
  LabeledEdit_ShuLiang->setAttribute(Qt::WA_InputMethodEnabled, false);
  // Digits and the point are the allowed keys. storeFields compares a refusal's text with
  // kLabelQuantityRefusal to send focus back to this field.
  InstallNumberKeys(LabeledEdit_ShuLiang, QStringLiteral("0123456789."), kLabelQuantityRefusal,
                    TiShi_IconNone);
  LabeledEdit_DanJia = readOnlyField(item, QStringLiteral("LabeledEdit_DanJia"));

  auto *fields = new QFormLayout(item);
  // WrapAllRows puts each label above its field, which suits the narrow left column.
  fields->setRowWrapPolicy(QFormLayout::WrapAllRows);
  fields->addRow(QStringLiteral("物品编号：（输入编号后回车）"), LabeledEdit_BianHao);
  fields->addRow(QStringLiteral("物品名称："), LabeledEdit_Name);
  fields->addRow(QStringLiteral("格主姓名："), LabeledEdit_KeHu);
  fields->addRow(QStringLiteral("所在格子："), LabeledEdit_GeZi);
  fields->addRow(QStringLiteral("要打印的物品数量："), LabeledEdit_ShuLiang);
  fields->addRow(QStringLiteral("物品价格："), LabeledEdit_DanJia);

  auto *left = new QWidget;
  auto *leftButtons = new QHBoxLayout;
  leftButtons->addWidget(AddButton(this, QStringLiteral("BitBtn_TianJia"), QStringLiteral("添加"),
                                   &TForm_DaYinTiaoMa::BitBtn_TianJiaClick));
  leftButtons->addWidget(AddButton(this, QStringLiteral("BitBtn_Save"), QStringLiteral("保存"),
                                   &TForm_DaYinTiaoMa::BitBtn_SaveClick));
  QPushButton *close = NamedButton(this, QStringLiteral("BitBtn_Close"), QStringLiteral("关闭"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  setCancelButton(close);
  leftButtons->addWidget(close);
  auto *leftColumn = new QVBoxLayout(left);
  leftColumn->addWidget(item);
  leftColumn->addLayout(leftButtons);
  leftColumn->addStretch();

  auto *right = new QWidget;
  DBGridEh_TiaoMa = new DataGrid(right);
  DBGridEh_TiaoMa->setObjectName(QStringLiteral("DBGridEh_TiaoMa"));
  // BTop takes the room the other columns leave and counts rows in its footer. ShuLiang sums the
  // copies in its footer, in the money format followed by 张.
  DBGridEh_TiaoMa->setColumns({{.field = "BTop",
                                .title = QStringLiteral("物品名称格子号"),
                                .footer = GridFooterKind::Count,
                                .footerFormat = QStringLiteral("累计:#笔"),
                                .width = 150,
                                .takesRoom = true},
                               {.field = "BCode", .title = QStringLiteral("条码/编号"), .width = 110},
                               {.field = "BBottom", .title = QStringLiteral("条码底部"), .width = 150},
                               {.field = "ShuLiang",
                                .title = QStringLiteral("打印数量"),
                                .kind = GridColumnKind::Quantity,
                                .displayFormat = CurrentSettings()->MoneyFormat,
                                .footer = GridFooterKind::Sum,
                                .footerFormat = CurrentSettings()->MoneyFormat + "张",
                                .width = 80,
                                .textColor = Qt::red}});
  DBGridEh_TiaoMa->setAlternateRowColor(QColor(255, 255, 225));
  DBGridEh_TiaoMa->setFooterColors(QColor(255, 255, 0), Qt::red, true);
  // A click loads the clicked row's goods into the fields.
  connect(DBGridEh_TiaoMa->view(), &QAbstractItemView::clicked, this, [this] { DBGridEh_TiaoMaCellClick(); });
  auto *rightButtons = new QHBoxLayout;
  rightButtons->addStretch();
  rightButtons->addWidget(AddButton(this, QStringLiteral("BitBtn_ShanChu"), QStringLiteral("删除"),
                                    &TForm_DaYinTiaoMa::BitBtn_ShanChuClick));
  rightButtons->addWidget(AddButton(this, QStringLiteral("BitBtn_ShuaXin"), QStringLiteral("刷新"),
                                    &TForm_DaYinTiaoMa::RefreshList));
  rightButtons->addWidget(AddButton(this, QStringLiteral("BitBtn_QingKong"), QStringLiteral("清空"),
                                    &TForm_DaYinTiaoMa::BitBtn_QingKongClick));
  rightButtons->addWidget(AddButton(this, QStringLiteral("BitBtn_DaYin"), QStringLiteral("打印"),
                                    &TForm_DaYinTiaoMa::BitBtn_DaYinClick));
  auto *rightColumn = new QVBoxLayout(right);
  rightColumn->addWidget(DBGridEh_TiaoMa);
  rightColumn->addLayout(rightButtons);

  auto *outer = new QVBoxLayout(this);
  // The two widths, 250 and 710, add up to the window's width of 960.
  outer->addWidget(SideBySide(this, left, right, 250, 710));
}

QString TForm_DaYinTiaoMa::layoutSection() const {
  return objectName() + "_" + DBGridEh_TiaoMa->objectName();
}

void TForm_DaYinTiaoMa::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // Only the first show does the setup. A preset number is loaded; otherwise the number field gets
  // focus. The list is filled last either way.
  if (shown_)
    return;
  shown_ = true;
  LoadGridLayout(*DBGridEh_TiaoMa, layoutSection());
  if (!presetNumber_.isEmpty()) {
    LabeledEdit_BianHao->setText(presetNumber_);
    LoadWuPinByNum(presetNumber_);
  } else {
    focusNumberField();
  }
  RefreshList();
}

// Resets copies and price to 0 and forgets the loaded goods, so a failed lookup leaves no earlier
// item in the fields.
void TForm_DaYinTiaoMa::clearItemFields() {
  for (QLineEdit *field : {LabeledEdit_Name, LabeledEdit_KeHu, LabeledEdit_GeZi})
    field->clear();
  LabeledEdit_ShuLiang->setText(QStringLiteral("0"));
  LabeledEdit_DanJia->setText(QStringLiteral("0"));
  ownerId_ = 0;
  loadedNumber_.clear();
}

void TForm_DaYinTiaoMa::focusNumberField() {
  LabeledEdit_BianHao->setFocus();
  LabeledEdit_BianHao->selectAll();
}

void TForm_DaYinTiaoMa::LoadWuPinByNum(const QString &number) {
  // Clearing comes first, so a database error, an unknown number or a number found twice all leave
  // empty fields. Only a single match fills them, with the copies set to the goods' stock.
  clearItemFields();
  LabelGoodsLookup lookup;
  try {
    lookup = FindLabelGoods(db(), number);
  } catch (const DbError &error) {
    showDbError(error);
    return;
  }
  if (lookup.result != LabelGoodsLookup::Result::Found) {
    ShowTiShi(lookup.result == LabelGoodsLookup::Result::Duplicate ? kLabelNumberTwice : kLabelNumberUnknown);
    focusNumberField();
    return;
  }
  showGoods(lookup.goods, lookup.goods.stock);
}

// quantity fills the copies field: the goods' stock after a lookup by number, or the row's queued
// copies after a grid click.
void TForm_DaYinTiaoMa::showGoods(const LabelGoods &goods, double quantity) {
  LabeledEdit_BianHao->setText(goods.number);
  LabeledEdit_Name->setText(goods.name);
  LabeledEdit_KeHu->setText(goods.owner);
  ownerId_ = goods.ownerId;
  LabeledEdit_GeZi->setText(goods.cubby);
  LabeledEdit_ShuLiang->setText(FormatMoney(quantity));
  LabeledEdit_DanJia->setText(FormatMoney(goods.price));
  loadedNumber_ = goods.number;
}

// Enter in the number field loads the trimmed number and is consumed; for any other field this
// returns false.
bool TForm_DaYinTiaoMa::enterPressed(QWidget *field) {
  if (field != LabeledEdit_BianHao)
    return false;
  LoadWuPinByNum(LabeledEdit_BianHao->text().trimmed());
  return true;
}

void TForm_DaYinTiaoMa::RefreshList() {
  try {
    // The first call sets the query; later calls rerun it on the same row.
    if (DBGridEh_TiaoMa->isOpen()) {
      RefreshQueryKeepPos(*DBGridEh_TiaoMa);
    } else {
      const Statement list = LabelListStatement();
      DBGridEh_TiaoMa->setQuery(db(), list.sql, list.bindings);
    }
  } catch (const DbError &error) {
    showDbError(error);
  }
}

LabelFields TForm_DaYinTiaoMa::itemFields() const {
  return {LabeledEdit_Name->text(), LabeledEdit_DanJia->text(), LabeledEdit_ShuLiang->text(),
          LabeledEdit_BianHao->text(), LabeledEdit_GeZi->text()};
}

// A refusal returns before the refresh, so the operator can correct the fields. A DbError is
// shown, but the list is still refreshed and focus still goes back to the number.
void TForm_DaYinTiaoMa::storeFields(const std::function<void(const LabelFields &)> &store) {
  try {
    store(itemFields());
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    if (refusal.text() == kLabelQuantityRefusal)
      FocusAndSelect(LabeledEdit_ShuLiang);
    return;
  } catch (const DbError &error) {
    showDbError(error);
  }
  RefreshList();
  focusNumberField();
}

void TForm_DaYinTiaoMa::BitBtn_TianJiaClick() {
  storeFields([](const LabelFields &fields) { AddLabelList(db(), fields); });
}

void TForm_DaYinTiaoMa::BitBtn_SaveClick() {
  // With no row selected, saving works as adding. Otherwise the labels of the selected row's BCode
  // are replaced by the fields' labels.
  if (DBGridEh_TiaoMa->currentRow() < 0) {
    BitBtn_TianJiaClick();
    return;
  }
  const QString code = DBGridEh_TiaoMa->currentValue(QStringLiteral("BCode")).toString();
  storeFields([&code](const LabelFields &fields) { SaveLabelGroup(db(), code, fields); });
}

void TForm_DaYinTiaoMa::BitBtn_ShanChuClick() {
  // With no row selected, nothing happens. The list is refreshed even after a database error.
  if (DBGridEh_TiaoMa->currentRow() < 0)
    return;
  try {
    DeleteLabelGroup(db(), DBGridEh_TiaoMa->currentValue(QStringLiteral("BCode")).toString());
  } catch (const DbError &error) {
    showDbError(error);
  }
  RefreshList();
}

void TForm_DaYinTiaoMa::BitBtn_QingKongClick() {
  try {
    EmptyLabelList(db());
  } catch (const DbError &error) {
    showDbError(error);
  }
  RefreshList();
}

void TForm_DaYinTiaoMa::BitBtn_DaYinClick() {
  try {
    // If printing throws, the question about emptying is skipped and the list is kept.
    PrintTiaoMa(db(), true);
    if (AskTiShi(kLabelEmptyQuestion, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes)
      EmptyLabelList(db());
  } catch (const DbError &error) {
    showDbError(error);
  }
  RefreshList();
}

void TForm_DaYinTiaoMa::DBGridEh_TiaoMaCellClick() {
  if (DBGridEh_TiaoMa->currentRow() < 0)
    return;
  // The copies are read before clearItemFields and the lookup, so the fields show the row's queued
  // copies rather than the stock. A lookup that is not Found leaves the fields empty with no
  // prompt.
  const QVariant copies = DBGridEh_TiaoMa->currentValue(QStringLiteral("ShuLiang"));
  clearItemFields();
  LabelGoodsLookup lookup;
  try {
    lookup = FindLabelGoods(db(), DBGridEh_TiaoMa->currentValue(QStringLiteral("BCode")).toString());
  } catch (const DbError &error) {
    showDbError(error);
    return;
  }
  if (lookup.result == LabelGoodsLookup::Result::Found)
    showGoods(lookup.goods, copies.toDouble());
}

void TForm_DaYinTiaoMa::customEvent(QEvent *event) {
  // Any other event goes to the base class.
  const WindowMessageEvent *message = AsWindowMessage(event, WM_ADDTIAOMA);
  if (!message) {
    TForm_DialogTemplate::customEvent(event);
    return;
  }
  try {
    // wParam carries the goods ID. An ID with no number leaves the fields untouched, but the
    // window is still raised and the list refreshed.
    if (const auto number = WuPinNumOfId(db(), message->wParam()))
      LoadWuPinByNum(*number);
  } catch (const DbError &error) {
    showDbError(error);
  }
  raise();
  activateWindow();
  RefreshList();
}

TForm_DaYinTiaoMa *OpenDaYinTiaoMa(QWidget *parent) {
  // When a window with this caption exists, the result is nullptr and the open window is not
  // brought forward.
  if (FindWindowByCaption(kCaption))
    return nullptr;
  auto *window = new TForm_DaYinTiaoMa(parent);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

QWidget *ShowDaYinTiaoMaWith(qint64 wuPinId, const QString &wuPinNum, QWidget *parent) {
  // With a window open, the ID is posted, so the item loads only when the event loop delivers
  // WM_ADDTIAOMA.
  if (QWidget *open = FindWindowByCaption(kCaption)) {
    PostWindowMessage(open, WM_ADDTIAOMA, wuPinId);
    return open;
  }
  // A new window gets the number instead, to load on its first show. Unlike OpenDaYinTiaoMa, it is
  // not raised or activated here.
  auto *window = new TForm_DaYinTiaoMa(parent);
  window->setPresetNumber(wuPinNum);
  window->show();
  return window;
}
