#pragma once
// The column chooser of the lists ("配置显示字段"): every column title of a
// grid in the order shown, ticked when the column is shown.

#include "ui/common/Form_DialogTemplate.h"

#include <functional>

class DataGrid;
class QListWidget;
class QPushButton;

class TForm_GridConfig : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_GridConfig(QWidget *parent = nullptr);

  // Lists the grid's column titles, ticking the shown columns.
  void fillFrom(const DataGrid &grid);
  // Shows exactly the ticked columns.
  void applyTo(DataGrid &grid) const;

  QListWidget *CheckListBox_Field;
  QPushButton *Button_OK;    // "确定"
  QPushButton *Button_Close; // "关闭"
};

// Shows the chooser for the grid; it returns QDialog::Accepted for "确定".
// Tests pass a function that ticks entries and answers without showing it.
using GridConfigRunner = std::function<int(TForm_GridConfig &chooser)>;

// The column chooser: on "确定" the ticked columns are shown and the others
// hidden; either way the layout is then stored under the section.
void ConfigGridColumns(const QString &section, DataGrid &grid, const GridConfigRunner &run = {});
