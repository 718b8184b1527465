/*
 * Drives the handover dialog of the open shift. On first show it fills in the operator, loads the
 * shift's cash items (type 0) and non-cash items (type 1) into two tabbed grids, and puts the
 * focus on the taken amount. Each edit of the taken amount recomputes the float left for the next
 * shift. Adding an item, or deleting a manual one with Delete in the cash grid, reloads the shift
 * so the totals follow. "确定" checks the shift, the float, the taken amount and a confirmation,
 * then hands over, accepts and restarts the program. Grid column layouts are loaded when the grids
 * are built and saved when the window is destroyed.
 */
#include "ui/settlement/Form_JiaoBan.h"

#include "common/Restart.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "data/ShiftLookup.h"
#include "devices/ReceiptPrinter.h"
#include "till/Shift.h"
#include "till/ShiftPrintout.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/settlement/Form_AddJiaoBanDetail.h"
#include "ui/settlement/ShiftDialogs.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {

// The same question is asked twice, first with a question icon and then with an error icon.
const QString ZeroFloatQuestion = QStringLiteral("为下一班留下的备用金为0，是否继续？");

// Runs an action for the Delete key on one widget and swallows the key.
class DeleteKeyHook : public QObject {
public:
  // The hook is parented to the watched widget, so it is destroyed with that widget.
  DeleteKeyHook(QWidget *widget, std::function<void()> action) : QObject(widget), action_(std::move(action)) {
    widget->installEventFilter(this);
  }

protected:
  // Only a plain Delete is taken. With Shift, Ctrl or any other modifier the key goes on to the
  // widget. Returning true keeps the view from handling the key itself.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
      action_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> action_;
};

// Every field starts with the text "0". The name and remark fields clear it afterwards.
QLineEdit *newField(QWidget *parent, const QString &name, bool readOnly) {
  auto *field = new QLineEdit(QStringLiteral("0"), parent);
  field->setObjectName(name);
  if (readOnly) {
    field->setReadOnly(true);
    // Enter and Tab go from one field to type in to the next.
    field->setFocusPolicy(Qt::ClickFocus);
  }
  return field;
}

// autoDefault is off so that focusing a button does not make it the default button for Enter.
QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

} // namespace

// buildLayout must run before buildGrids, which fills the grids it creates. The connections come
// after both because they refer to those widgets.
TForm_JiaoBan::TForm_JiaoBan(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_JiaoBan"));
  setWindowTitle(QStringLiteral("交班"));
  PrepareShiftDialog(this);
  buildLayout();
  buildGrids();
  setCancelButton(BitBtn_Cancel);

  // Each keystroke in the taken amount recomputes the float left.
  connect(LabeledEdit_TiZou, &QLineEdit::textChanged, this, &TForm_JiaoBan::updateFloatLeft);
  connect(BitBtn_Add, &QPushButton::clicked, this, &TForm_JiaoBan::BitBtn_AddClick);
  connect(BitBtn_Print, &QPushButton::clicked, this, &TForm_JiaoBan::PrintJiaoBanMingXi);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_JiaoBan::BitBtn_OKClick);
  connect(BitBtn_Cancel, &QPushButton::clicked, this, &TForm_JiaoBan::reject);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_JiaoBan::reject);
  // The hook filters the grid's view, where key presses arrive.
  new DeleteKeyHook(DBGridEh_XianJin->view(), [this] { deleteCashItem(); });
}

// Each grid's layout is saved under its own section, the same one buildGrids loaded from.
TForm_JiaoBan::~TForm_JiaoBan() {
  SaveGridLayout(*DBGridEh_XianJin, layoutSection(DBGridEh_XianJin));
  SaveGridLayout(*DBGridEh_FeiXianJin, layoutSection(DBGridEh_FeiXianJin));
}

// Because the window deletes itself on close, callers must not keep the pointer after it closes.
TForm_JiaoBan *TForm_JiaoBan::Create(QWidget *parent) {
  auto *window = new TForm_JiaoBan(parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  return window;
}

// exec blocks until the dialog closes, and the window then frees itself.
void TForm_JiaoBan::Execute(QWidget *parent) { Create(parent)->exec(); }

void TForm_JiaoBan::buildLayout() {
  // The operator field starts empty; showEvent fills it.
  LabeledEdit_JiaoBanRen = newField(this, QStringLiteral("LabeledEdit_JiaoBanRen"), true);
  LabeledEdit_JiaoBanRen->clear();
  LabeledEdit_YiLiuJinE = newField(this, QStringLiteral("LabeledEdit_YiLiuJinE"), true);
  LabeledEdit_XianJinZongJi = newField(this, QStringLiteral("LabeledEdit_XianJinZongJi"), true);
  LabeledEdit_TiZou = newField(this, QStringLiteral("LabeledEdit_TiZou"), false);
  // The filter is given the message "请输入数字！" for the taken amount, the only amount typed here.
  InstallAmountFilter(LabeledEdit_TiZou, QStringLiteral("请输入数字！"));
  LabeledEdit_BeiYongJin = newField(this, QStringLiteral("LabeledEdit_BeiYongJin"), true);
  LabeledEdit_LiuYan = newField(this, QStringLiteral("LabeledEdit_LiuYan"), false);
  LabeledEdit_LiuYan->clear();

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  DBGridEh_XianJin = new DataGrid(PageControl);
  DBGridEh_XianJin->setObjectName(QStringLiteral("DBGridEh_XianJin"));
  DBGridEh_XianJin->setToolTip(QStringLiteral("删除手动添加项目按Delete键"));
  DBGridEh_FeiXianJin = new DataGrid(PageControl);
  DBGridEh_FeiXianJin->setObjectName(QStringLiteral("DBGridEh_FeiXianJin"));
  PageControl->addTab(DBGridEh_XianJin, QStringLiteral("现金"));
  PageControl->addTab(DBGridEh_FeiXianJin, QStringLiteral("非现金"));
  PageControl->setMinimumSize(420, 240);

  BitBtn_Add = newButton(this, QStringLiteral("BitBtn_Add"), QStringLiteral("添加"));
  BitBtn_Print = newButton(this, QStringLiteral("BitBtn_Print"), QStringLiteral("打印"));
  BitBtn_Cancel = newButton(this, QStringLiteral("BitBtn_Cancel"), QStringLiteral("取消"));
  BitBtn_OK = newButton(this, QStringLiteral("BitBtn_OK"), QStringLiteral("确定"));
  BitBtn_Close = newButton(this, QStringLiteral("BitBtn_Close"), QStringLiteral("关闭"));

  // Each label is the buddy label of its field.
  auto label = [this](const QString &text, QWidget *buddy) {
    auto *l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  auto *top = new QGridLayout;
  top->addWidget(label(QStringLiteral("交班人："), LabeledEdit_JiaoBanRen), 0, 0);
  top->addWidget(LabeledEdit_JiaoBanRen, 0, 1);
  top->addWidget(label(QStringLiteral("上一班遗留备用金："), LabeledEdit_YiLiuJinE), 0, 2);
  top->addWidget(LabeledEdit_YiLiuJinE, 0, 3);

  auto *bottom = new QGridLayout;
  bottom->addWidget(label(QStringLiteral("当前现金总计："), LabeledEdit_XianJinZongJi), 0, 0);
  bottom->addWidget(LabeledEdit_XianJinZongJi, 0, 1);
  bottom->addWidget(label(QStringLiteral("实际提走现金金额："), LabeledEdit_TiZou), 0, 2);
  bottom->addWidget(LabeledEdit_TiZou, 0, 3);
  bottom->addWidget(label(QStringLiteral("本班遗留备用金："), LabeledEdit_BeiYongJin), 1, 0);
  bottom->addWidget(LabeledEdit_BeiYongJin, 1, 1);
  bottom->addWidget(label(QStringLiteral("备注信息："), LabeledEdit_LiuYan), 1, 2);
  bottom->addWidget(LabeledEdit_LiuYan, 1, 3);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn_Add);
  buttons->addWidget(BitBtn_Print);
  buttons->addStretch();
  buttons->addWidget(BitBtn_Cancel);
  buttons->addWidget(BitBtn_OK);
  buttons->addWidget(BitBtn_Close);

  auto *outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(PageControl, 1);
  outer->addLayout(bottom);
  outer->addLayout(buttons);

  // From the taken amount Enter goes through the remark to "确定".
  setTabOrder(LabeledEdit_TiZou, LabeledEdit_LiuYan);
  setTabOrder(LabeledEdit_LiuYan, BitBtn_OK);
}

// Both grids get the same two columns. The saved layout is loaded after setColumns, so stored
// widths override the defaults.
void TForm_JiaoBan::buildGrids() {
  const QList<GridColumn> columns = {
      {.field = QStringLiteral("Name"),
       .title = QStringLiteral("名称"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#笔"),
       .width = 220},
      {.field = QStringLiteral("CValue"),
       .title = QStringLiteral("金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 120},
  };
  for (DataGrid *grid : {DBGridEh_XianJin, DBGridEh_FeiXianJin}) {
    grid->setColumns(columns);
    LoadGridLayout(*grid, layoutSection(grid));
  }
}

// For example, the cash grid's section is "Form_JiaoBan_DBGridEh_XianJin".
QString TForm_JiaoBan::layoutSection(const DataGrid *grid) const {
  return objectName() + QStringLiteral("_") + grid->objectName();
}

// The loading runs on the first show only; later shows just pass through to the base class.
void TForm_JiaoBan::showEvent(QShowEvent *event) {
  if (!shown_) {
    shown_ = true;
    LabeledEdit_JiaoBanRen->setText(CurrentSession().userName);
    LoadJiaoBan();
    CentreOnScreen(this);
    // The taken amount is the one thing typed here, usually over the "0".
    LabeledEdit_TiZou->setFocus();
    LabeledEdit_TiZou->selectAll();
  }
  TForm_DialogTemplate::showEvent(event);
}

// Without an open shift, jiaoBanNum_ is emptied so that "确定" refuses. The grids are then closed
// and the figures show "0".
void TForm_JiaoBan::LoadJiaoBan() {
  Db &db = MyDataModule->db();
  const std::optional<ShiftRow> shift = CurrentOpenShift(db);
  if (!shift) {
    jiaoBanNum_.clear();
    showZeros();
    return;
  }
  jiaoBanNum_ = shift->jiaoBanNum;
  LabeledEdit_YiLiuJinE->setText(FormatMoney(shift->yuanShiBeiYongJin));
  // Type flag 0 selects the cash items for the first grid and 1 the non-cash items for the second.
  for (const auto &[grid, typeFlag] : {std::pair{DBGridEh_XianJin, 0}, std::pair{DBGridEh_FeiXianJin, 1}}) {
    const Statement statement = ShiftItemsQuery(jiaoBanNum_, typeFlag);
    grid->setQuery(db, statement.sql, statement.bindings);
  }
  // The cash total is computed from the float left by the previous shift and this shift's cash
  // items.
  LabeledEdit_XianJinZongJi->setText(CashTotal(shift->yuanShiBeiYongJin, ShiftItems(db, jiaoBanNum_, 0)));
  // The cash total may have moved (an item added or deleted): what stays
  // for the next shift moves with it.
  updateFloatLeft();
}

// The float for the next shift is zeroed too, as updateFloatLeft is not called on this path.
void TForm_JiaoBan::showZeros() {
  for (QLineEdit *field : {LabeledEdit_YiLiuJinE, LabeledEdit_XianJinZongJi, LabeledEdit_BeiYongJin})
    field->setText(QStringLiteral("0"));
  DBGridEh_XianJin->model().close();
  DBGridEh_FeiXianJin->model().close();
}

// FloatLeft gives a value from the cash total and the taken amount, or nothing.
void TForm_JiaoBan::updateFloatLeft() {
  // An emptied taken amount leaves the float as it was.
  if (const auto left = FloatLeft(LabeledEdit_XianJinZongJi->text(), LabeledEdit_TiZou->text()))
    LabeledEdit_BeiYongJin->setText(*left);
}

// Builds the lines from the cash items (flag 0) and the non-cash items (flag 1) of jiaoBanNum_,
// with the current user and time.
QStringList TForm_JiaoBan::printOutLines() const {
  Db &db = MyDataModule->db();
  return JiaoBanMingXiLines(ShiftItems(db, jiaoBanNum_, 0), ShiftItems(db, jiaoBanNum_, 1),
                            CurrentSession().userName, Now());
}

// The lines are built before RunCommand, so a failure while reading the items shows "文本打印出错!" and
// nothing is sent to the printer.
void TForm_JiaoBan::PrintJiaoBanMingXi() {
  QStringList lines;
  try {
    lines = printOutLines();
  } catch (const std::exception &error) {
    qWarning() << "handover print-out:" << error.what();
    ShowTiShi(QStringLiteral("文本打印出错!"));
    return;
  }
  RunCommand("handover print-out:", [&] { PrintXiaoPiao(lines); });
}

// The dialog is opened window-modal with open(), not exec(), and frees itself on close. Only an
// accepted dialog reloads the shift.
void TForm_JiaoBan::BitBtn_AddClick() {
  auto *dialog = new TForm_AddJiaoBanDetail(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, &TForm_JiaoBan::LoadJiaoBan);
  dialog->open();
}

// The checks run in this order: an open shift, the float, the taken amount, then the confirmation.
// The first one that fails stops the handover.
void TForm_JiaoBan::BitBtn_OKClick() {
  if (jiaoBanNum_.isEmpty()) {
    ShowTiShi(NoOpenShiftMessage());
    return;
  }
  if (!floatLeftAccepted() || !takenAccepted())
    return;
  if (AskTiShi(QStringLiteral("确定要交班？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  handOver();
}

// A blank float is refused. Only the trimmed text "0" counts as an empty drawer and needs both
// confirmations; any other text passes. A refusal puts the focus back on the float field.
bool TForm_JiaoBan::floatLeftAccepted() {
  const QString left = LabeledEdit_BeiYongJin->text().trimmed();
  if (left.isEmpty()) {
    ShowTiShi(QStringLiteral("请输入为下一班留下的备用金！"));
    LabeledEdit_BeiYongJin->setFocus();
    return false;
  }
  if (left != QStringLiteral("0"))
    return true;
  // An empty drawer for the next operator is asked twice, the second time
  // as a warning, so it is never a slip of the Enter key.
  if (AskTiShi(ZeroFloatQuestion, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes &&
      AskTiShi(ZeroFloatQuestion, TiShi_ButtonsYesNo, TiShi_IconError) == TiShi_Yes)
    return true;
  LabeledEdit_BeiYongJin->setFocus();
  return false;
}

// CheckTakenAmount returns an empty text when the taken amount is accepted, and otherwise the
// message to show.
bool TForm_JiaoBan::takenAccepted() {
  const QString refusal = CheckTakenAmount(LabeledEdit_XianJinZongJi->text(), LabeledEdit_TiZou->text());
  if (refusal.isEmpty())
    return true;
  ShowTiShi(refusal);
  LabeledEdit_TiZou->setFocus();
  LabeledEdit_TiZou->selectAll();
  return false;
}

// On a Refusal the shift is reloaded, so the window shows its current state, which may be no open
// shift. On success the dialog is accepted before RestartProgram, so its result is set first.
void TForm_JiaoBan::handOver() {
  try {
    HandOverShift(MyDataModule->db(), jiaoBanNum_, LabeledEdit_BeiYongJin->text(), LabeledEdit_TiZou->text(),
                  LabeledEdit_LiuYan->text());
  } catch (const Refusal &refusal) {
    // The shift was handed over elsewhere meanwhile, or a figure is not a
    // number.
    ShowRefusal(refusal);
    LoadJiaoBan();
    return;
  } catch (const std::exception &e) {
    // Rolled back; the window stays open for another try.
    ShowCommandError(e, "handing over a shift:");
    return;
  }
  accept();
  RestartProgram();
}

// Does nothing without a current row. Only manually added items can be deleted; any other name
// gets "自动账目不能删除！". The question names the item and its amount, for example "确定要删除，项目名称：X
// 金额：10.00元" with whatever FormatMoney gives.
void TForm_JiaoBan::deleteCashItem() {
  if (DBGridEh_XianJin->currentRow() < 0)
    return;
  const QString name = DBGridEh_XianJin->currentValue(QStringLiteral("Name")).toString();
  if (!IsManualItemName(name)) {
    ShowTiShi(QStringLiteral("自动账目不能删除！"));
    return;
  }
  const double amount = DBGridEh_XianJin->currentValue(QStringLiteral("CValue")).toDouble();
  const QString question = QStringLiteral("确定要删除，项目名称：") + name + QStringLiteral("   金额：") +
                           FormatMoney(amount) + QStringLiteral("元");
  if (AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  try {
    // The row is deleted by its ID. Reloading afterwards recomputes the cash total and the float.
    DeleteShiftItem(MyDataModule->db(), DBGridEh_XianJin->currentValue(QStringLiteral("ID")).toInt());
  } catch (const DbError &e) {
    ShowCommandError(e, "deleting a shift item:");
    return;
  }
  LoadJiaoBan();
}
