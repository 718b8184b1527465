/*
 * Column chooser for a DataGrid. fillFrom writes one checkable item per column in display order,
 * with the column's index in the item's UserRole data, and applyTo reads the ticks back into
 * column visibility. ConfigGridColumns runs fillFrom, then the dialog or a test runner, then
 * applyTo only on acceptance, and finally saves the layout.
 */
#include "ui/common/Form_GridConfig.h"

#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TForm_GridConfig::TForm_GridConfig(QWidget *parent) : TForm_DialogTemplate(parent) {
  setWindowTitle(QStringLiteral("配置显示字段"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);

  CheckListBox_Field = new QListWidget(this);
  CheckListBox_Field->setObjectName(QStringLiteral("CheckListBox_Field"));
  Button_OK = new QPushButton(QStringLiteral("确定"), this);
  Button_Close = new QPushButton(QStringLiteral("关闭"), this);
  Button_OK->setAutoDefault(false);
  Button_Close->setAutoDefault(false);
  setCancelButton(Button_Close);
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(CheckListBox_Field);
  layout->addLayout(buttons);
  resize(260, 360);
}

void TForm_GridConfig::fillFrom(const DataGrid &grid) {
  CheckListBox_Field->clear();
  for (int column : grid.columnsInOrder()) {
    auto *item = new QListWidgetItem(grid.model().columnTitle(column), CheckListBox_Field);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(grid.isColumnVisible(column) ? Qt::Checked : Qt::Unchecked);
    // The column index travels with the item, so applyTo finds the right column even though the
    // list follows the display order rather than the model's order.
    item->setData(Qt::UserRole, column);
  }
}

void TForm_GridConfig::applyTo(DataGrid &grid) const {
  for (int i = 0; i < CheckListBox_Field->count(); ++i) {
    const QListWidgetItem *item = CheckListBox_Field->item(i);
    grid.setColumnVisible(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
  }
}

void ConfigGridColumns(const QString &section, DataGrid &grid, const GridConfigRunner &run) {
  TForm_GridConfig chooser(grid.window());
  chooser.fillFrom(grid);
  // A test runner takes the place of exec; either way only Accepted applies the ticks.
  const int result = run ? run(chooser) : chooser.exec();
  if (result == QDialog::Accepted)
    chooser.applyTo(grid);
  // Saved even when the chooser was rejected, and then the layout is stored unchanged.
  SaveGridLayout(grid, section);
}
