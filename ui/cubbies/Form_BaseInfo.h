#pragma once
// "基础数据管理": goods categories, shelves and cubby models, each edited in
// place in a grid on a page of its own, with a navigator under the grid. A
// row is stored when it is posted (leaving it, Enter, "存档"); a refused row
// stays in editing with the message shown, until corrected or cancelled.
// Opened modally on a page by the main window, the cubby editor, the copy
// dialog and the goods editor, which reload their own lists afterwards.

#include "cubbies/BaseData.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QPoint>

class EditableDataGrid;
class GridNavigator;
struct GridRowEdit;
class QPushButton;
class QTabWidget;

class TForm_BaseInfo : public QDialog {
  Q_OBJECT
public:
  // page: 0 categories, 1 shelves, 2 models.
  explicit TForm_BaseInfo(int page = 0, QWidget *parent = nullptr);
  ~TForm_BaseInfo() override;

  // Shows the window modally on the page and frees it when it closes.
  static void Execute(int page, QWidget *parent = nullptr);

  int currentPage() const;
  EditableDataGrid *grid(BaseDataTable table) const { return pages_[int(table)].grid; }
  GridNavigator *navigator(BaseDataTable table) const { return pages_[int(table)].navigator; }
  QPushButton *closeButton() const { return BitBtn_Close; }

  // The navigator's delete: refused while a row is being edited, and for a
  // row still in use; otherwise asked, then deleted.
  void deleteCurrentRow(BaseDataTable table);

public slots:
  // Closes once no grid holds a row that cannot be stored.
  void reject() override;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  struct Page {
    EditableDataGrid *grid = nullptr;
    GridNavigator *navigator = nullptr;
  };

  QWidget *buildPage(BaseDataTable table);
  QString layoutSection(BaseDataTable table) const;
  // The shelves' count cell: a whole number or nothing. A refused count
  // keeps the row it was typed into from being stored.
  bool checkShelfCell(int row, const QString &field, QVariant &value);
  bool postRow(BaseDataTable table, GridRowEdit &edit);
  bool deleteRow(BaseDataTable table, int row);

  Page pages_[kBaseDataPageCount];
  QPersistentModelIndex refusedCount_; // the shelf row being edited whose count was refused
  QTabWidget *PageControl;
  QPushButton *BitBtn_Close;
  QPoint dragOffset_;
};
