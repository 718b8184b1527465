/*
 * Builds a row of tool buttons whose captions and hints come from kTexts, indexed by the Button
 * enum. Each button routes through click, which moves the grid's cursor or asks the
 * EditableGridModel to insert, delete, post, cancel or reload. updateButtons recomputes every
 * button's enabled state from the model's open and editing flags and the grid's row count and
 * current row. It runs on model signals, on cursor moves, and after every click.
 */
#include "ui/common/GridNavigator.h"

#include "ui/common/GridEditing.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

struct ButtonText {
  const char *caption;
  const char *hint;
};

// Entries are in the order of the Button enum: entry i is the caption and hint of button i, so the
// two must be changed together.
const ButtonText kTexts[GridNavigator::ButtonCount] = {
    {"首笔", "最前一条"}, {"上笔", "前一条"},   {"下笔", "后一条"},   {"末笔", "最后一条"},
    {"新增", "插入记录"}, {"删除", "删除记录"}, {"修改", "编辑记录"}, {"存档", "提交编辑"},
    {"取消", "取消编辑"}, {"刷新", "刷新数据"},
};

} // namespace

GridNavigator::GridNavigator(EditableDataGrid *grid, QWidget *parent) : QWidget(parent), grid_(grid) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  for (int i = 0; i < ButtonCount; ++i) {
    auto *button = new QToolButton(this);
    button->setText(QString::fromUtf8(kTexts[i].caption));
    button->setToolTip(QString::fromUtf8(kTexts[i].hint));
    // NoFocus keeps the keyboard focus in the grid while the operator clicks through rows.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The index is captured by value, so each button reports its own enum value.
    connect(button, &QToolButton::clicked, this, [this, i] { click(static_cast<Button>(i)); });
    row->addWidget(button);
    buttons_[i] = button;
  }

  // All these signals can change the row count, the cursor or the editing state that updateButtons
  // reads.
  EditableGridModel *model = &grid_->model();
  connect(model, &QAbstractItemModel::modelReset, this, &GridNavigator::updateButtons);
  connect(model, &QAbstractItemModel::layoutChanged, this, &GridNavigator::updateButtons);
  connect(model, &QAbstractItemModel::dataChanged, this, &GridNavigator::updateButtons);
  connect(model, &QAbstractItemModel::rowsInserted, this, &GridNavigator::updateButtons);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &GridNavigator::updateButtons);
  connect(model, &EditableGridModel::rowPosted, this, &GridNavigator::updateButtons);
  connect(grid_, &DataGrid::currentRowChanged, this, &GridNavigator::updateButtons);
  // Sets the initial states before any signal has arrived.
  updateButtons();
}

void GridNavigator::click(Button which) {
  // The buttons take no focus, so a cell editor left open would keep what
  // the operator typed from the row: moving the focus commits it first.
  if (grid_->view()->isEditingCell())
    grid_->view()->setFocus();
  EditableGridModel &model = grid_->model();
  const int current = grid_->currentRow();
  switch (which) {
  case First:
    grid_->setCurrentRow(0);
    break;
  case Prior:
    // On row 0 this asks for row -1, and at the last row Next asks for one past the end;
    // DataGrid::setCurrentRow ignores rows outside the range, so nothing moves.
    grid_->setCurrentRow(current - 1);
    break;
  case Next:
    grid_->setCurrentRow(current + 1);
    break;
  case Last:
    grid_->setCurrentRow(grid_->rowCount() - 1);
    break;
  case Insert:
    grid_->addRow();
    break;
  case Delete:
    // A window's own delete action replaces the plain model delete; without either, an empty
    // cursor (row -1) does nothing.
    if (delete_)
      delete_();
    else if (current >= 0)
      model.deleteRow(current);
    break;
  case Edit: {
    const QModelIndex index = grid_->view()->currentIndex();
    // An explicit edit call opens the editor on the current cell; with no current cell nothing
    // happens.
    if (index.isValid())
      grid_->view()->edit(index);
    break;
  }
  case Post:
    model.postRow();
    break;
  case Cancel:
    model.cancelRow();
    break;
  case Refresh:
    // Rows being edited are stored first, as leaving them would store them.
    if (model.postRow())
      grid_->reload();
    break;
  case ButtonCount:
    break;
  }
  // Refreshes the states even when the action emitted none of the signals connected above.
  updateButtons();
}

void GridNavigator::updateButtons() {
  const EditableGridModel &model = grid_->model();
  const bool open = model.isOpen();
  const bool editing = model.isEditing();
  const int rows = grid_->rowCount();
  const int current = grid_->currentRow();
  // With 5 rows and the cursor on row 4, First and Prior are enabled while Next and Last are not;
  // with no cursor (row -1) all four are disabled.
  buttons_[First]->setEnabled(open && current > 0);
  buttons_[Prior]->setEnabled(open && current > 0);
  buttons_[Next]->setEnabled(open && current >= 0 && current < rows - 1);
  buttons_[Last]->setEnabled(open && current >= 0 && current < rows - 1);
  buttons_[Insert]->setEnabled(open);
  buttons_[Delete]->setEnabled(open && rows > 0);
  // Edit stays disabled during an edit, while Post and Cancel follow the editing flag alone, even
  // when the model is not open.
  buttons_[Edit]->setEnabled(open && rows > 0 && !editing);
  buttons_[Post]->setEnabled(editing);
  buttons_[Cancel]->setEnabled(editing);
  buttons_[Refresh]->setEnabled(open);
}
