/*
 * Finds the next grid row whose displayed text matches a search, and offers a modeless,
 * self-deleting dialog for it. FindGridRow walks the rows forwards or backwards from a given row
 * over one column or all visible ones. It compares displayed text with a match rule taken from the
 * options. The dialog turns its controls into those options, searches from the grid's current row
 * and moves the cursor to the hit, or shows a message when nothing matches. Pressing Find Next
 * again continues from the new row.
 */
#include "ui/common/GridFind.h"

#include "data/Prompts.h"
#include "ui/common/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

bool matches(const QString &shown, const GridFindOptions &options) {
  // Whole field compares all of the text, from start tests a prefix, and any other mode looks for
  // the text anywhere in the field.
  const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  switch (options.match) {
  case GridFindOptions::Match::WholeField:
    return shown.compare(options.text, cs) == 0;
  case GridFindOptions::Match::FromStart:
    return shown.startsWith(options.text, cs);
  default:
    return shown.contains(options.text, cs);
  }
}

} // namespace

int FindGridRow(const DataGrid &grid, const GridFindOptions &options, int from) {
  // An empty search text matches nothing.
  if (options.text.isEmpty())
    return -1;
  // A row not read yet may be the one.
  grid.model().readAll();
  QList<int> columns;
  // A given column limits the search to that column; otherwise every visible column is searched,
  // in the grid's column order.
  if (options.column >= 0)
    columns << options.column;
  else
    for (int column : grid.columnsInOrder())
      if (grid.isColumnVisible(column))
        columns << column;

  const GridModel &model = grid.model();
  const int step = options.backward ? -1 : 1;
  // The search starts next to from and does not wrap. For example, forwards from 4 in 10 rows
  // tries rows 5 to 9 and then gives -1, while backwards from 0 gives -1 at once.
  for (int row = from + step; row >= 0 && row < model.rowCount(); row += step)
    for (int column : columns)
      if (matches(model.displayText(row, column), options))
        return row;
  return -1;
}

TGridFindDialog::TGridFindDialog(DataGrid *grid) : TForm_DialogTemplate(grid->window()), grid_(grid) {
  setWindowTitle(QStringLiteral("查找"));
  setModal(false);
  // Modeless and deleted on close, so each open makes a fresh dialog owned by the grid's window.
  setAttribute(Qt::WA_DeleteOnClose);

  Edit_FindText = new QLineEdit(this);
  ComboBox_Scope = new QComboBox(this);
  ComboBox_Scope->addItems({QStringLiteral("当前列"), QStringLiteral("所有列")});
  // Index 1 searches all columns, which is the default.
  ComboBox_Scope->setCurrentIndex(1);
  ComboBox_Match = new QComboBox(this);
  ComboBox_Match->addItems(
      {QStringLiteral("字段任意部分"), QStringLiteral("整个字段"), QStringLiteral("字段开头")});
  CheckBox_Case = new QCheckBox(QStringLiteral("区分大小写"), this);
  CheckBox_Up = new QCheckBox(QStringLiteral("向上查找"), this);
  Button_FindNext = new QPushButton(QStringLiteral("查找下一个"), this);
  Button_Close = new QPushButton(QStringLiteral("关闭"), this);
  // Neither button becomes the default on focus, so Enter in the text field is left to
  // enterPressed.
  Button_FindNext->setAutoDefault(false);
  Button_Close->setAutoDefault(false);
  setCancelButton(Button_Close);
  connect(Button_FindNext, &QPushButton::clicked, this, &TGridFindDialog::findNext);
  connect(Button_Close, &QPushButton::clicked, this, &QDialog::close);

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("查找内容："), Edit_FindText);
  form->addRow(QStringLiteral("查找范围："), ComboBox_Scope);
  form->addRow(QStringLiteral("匹配方式："), ComboBox_Match);
  auto *checks = new QHBoxLayout;
  checks->addWidget(CheckBox_Case);
  checks->addWidget(CheckBox_Up);
  checks->addStretch();
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button_FindNext);
  buttons->addWidget(Button_Close);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(checks);
  layout->addLayout(buttons);
}

GridFindOptions TGridFindDialog::options() const {
  GridFindOptions options;
  options.text = Edit_FindText->text();
  if (ComboBox_Scope->currentIndex() == 0) {
    const QModelIndex current = grid_->view()->currentIndex();
    options.column =
        current.isValid() ? current.column() : grid_->view()->horizontalHeader()->logicalIndex(0);
  }
  // The index is cast directly, so the combo's items must stay in the same order as the Match
  // enum.
  options.match = static_cast<GridFindOptions::Match>(ComboBox_Match->currentIndex());
  options.caseSensitive = CheckBox_Case->isChecked();
  options.backward = CheckBox_Up->isChecked();
  return options;
}

bool TGridFindDialog::findNext() {
  const GridFindOptions wanted = options();
  if (wanted.text.isEmpty())
    return false;
  // Searching from the current row means a repeated Find Next continues past the row found last.
  const int row = FindGridRow(*grid_, wanted, grid_->currentRow());
  if (row < 0) {
    ShowTiShi(QStringLiteral("没有找到“") + wanted.text + QStringLiteral("”！"));
    return false;
  }
  grid_->setCurrentRow(row);
  return true;
}

bool TGridFindDialog::enterPressed(QWidget *field) {
  // Only Enter in the text field searches; for other fields false leaves Enter unhandled here.
  if (field != Edit_FindText)
    return false;
  findNext();
  return true;
}
