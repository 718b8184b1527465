#pragma once
// The grid of every list in the program: a table over a GridModel with
// whole-row and multi-row selection, alternating rows, a footer row of sums
// and counts under the columns, sorting on a title click with a marker in
// the title, and a find dialog on Ctrl+F. The column layout is kept per
// operator by LoadGridLayout and SaveGridLayout (GridLayout.h).
//
// A list window typically does:
//   grid->setColumns({{.field = "JinE", .title = "金额", .kind = GridColumnKind::Money,
//                      .footer = GridFooterKind::Sum}, ...});
//   LoadGridLayout(*grid, "Form_SellManager_DBGridEh_Sell");
//   grid->setQuery(MyDataModule->db(), sql, {{":StartDt", start}});
// and on destruction SaveGridLayout(*grid, sameSection).

#include "common/GridColumn.h"
#include "common/GridModel.h"

#include <QFrame>
#include <QPointer>
#include <QTableView>

#include <optional>

class Db;
class QScrollBar;
class GridFooterBar;
class TGridFindDialog;

// The table inside the grid.
class GridTableView : public QTableView {
public:
  using QTableView::QTableView;
  // A cell editor is open.
  bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }
  // Ctrl+A and "select all" take every row, also those of a list read a
  // page at a time that are not read yet.
  void selectAll() override;
};

class DataGrid : public QFrame {
  Q_OBJECT
public:
  explicit DataGrid(QWidget *parent = nullptr);
  ~DataGrid() override;

  GridModel &model() const { return *model_; }
  GridTableView *view() const { return view_; }

  // ---- filling (the model's, for brevity at the call sites)
  // A column of the goods number (WuPinNum, 物品编号) or the goods name
  // (WuPin, 物品名称) is at least as wide as a 13-digit number or a name of
  // fifteen Chinese characters in the grid's font, whatever width it asks.
  // The list's name column (the first shown column marked takesRoom, else
  // the first shown goods name) widens into whatever room the other columns
  // leave in the view, and narrows back to its own width as that room goes.
  void setColumns(const QList<GridColumn> &columns);
  void setQuery(Db &db, const QString &sql, const QList<GridModel::Binding> &bindings = {});
  // Runs the statement again; the current row goes back to the first row.
  // RefreshQueryKeepPos keeps it instead.
  void reload();
  bool isOpen() const { return model_->isOpen(); }
  int rowCount() const { return model_->rowCount(); }

  // ---- current row and selection
  // The row the cursor is on: the first row after a load, -1 when there are
  // no rows.
  int currentRow() const;
  // Moves the cursor without changing the selection.
  void setCurrentRow(int row);
  // A value of the current row; invalid when there is none.
  QVariant currentValue(const QString &field) const;
  // The rows the operator selected, in the order shown.
  QList<int> selectedRows() const;
  // The rows a command on "the selected rows" works on, as the operator sees
  // them chosen: the selected rows, or the current row when none is selected
  // (a list just loaded draws its first row as current); empty without rows.
  QList<int> chosenRows() const;
  void selectAllRows();
  void clearSelection();

  // ---- columns
  int columnCount() const { return model_->columnCount(); }
  int columnOfField(const QString &field) const { return model_->columnOfField(field); }
  bool isColumnVisible(int column) const;
  void setColumnVisible(int column, bool visible);
  // The width of the column, also while it is hidden; of the name column its
  // own width, without the room it took (what a layout keeps).
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);
  // The columns left to right as shown, hidden ones included.
  QList<int> columnsInOrder() const;
  void moveColumnTo(int column, int position);
  void setColumnTitle(int column, const QString &title) { model_->setColumnTitle(column, title); }

  // ---- sorting by title
  // The marker shown in a title: ascending is drawn pointing down, as the
  // program has always drawn it. Only one title carries a marker.
  std::optional<Qt::SortOrder> sortMarker(int column) const;
  void setSortMarker(int column, std::optional<Qt::SortOrder> order);
  // What a click on a title does: the marker turns to ascending, or to
  // descending when it was ascending, and the rows are sorted by it
  // (SortGridByTitle). Titles are clickable unless switched off.
  void clickTitle(int column);
  void setSortOnTitleClick(bool on) { sortOnTitleClick_ = on; }

  // ---- footer
  // Shown when a column has a footer, unless switched off.
  bool isFooterVisible() const;
  void setFooterVisible(bool visible);
  QString footerText(int column) const { return model_->footerText(column); }
  void setFooterColors(const QColor &background, const QColor &text, bool bold = false);
  QColor footerTextColor() const;

  // ---- look
  int rowHeight() const;
  void setRowHeight(int height);
  void setAlternateRowColor(const QColor &color);
  void setTitleFontColor(const QColor &color);
  QColor titleFontColor() const { return model_->titleColor(); }

  // ---- find
  // Opens the find dialog beside the grid (not modal); one per grid.
  TGridFindDialog *showFindDialog();

signals:
  void currentRowChanged(int row);
  // A double click or Enter on a row.
  void rowActivated(int row);
  // Emitted after the click has sorted.
  void titleClicked(int column);

protected:
  // For grids over a model of their own kind (the editable grid).
  DataGrid(GridModel *model, QWidget *parent);
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void build();
  void onLoaded();
  void syncScrollBar();
  void applyColumnWidths();
  int roomColumn() const;
  void fitRoomColumn();
  void ownWidthChanged(int column, int width);

  GridModel *model_;
  GridTableView *view_ = nullptr;
  GridFooterBar *footer_ = nullptr;
  QScrollBar *horizontalBar_ = nullptr;
  QPointer<TGridFindDialog> findDialog_;
  std::optional<bool> footerWanted_;
  bool sortOnTitleClick_ = true;
  int markerColumn_ = -1;
  Qt::SortOrder markerOrder_ = Qt::AscendingOrder;
  QHash<int, int> hiddenWidths_; // column -> width before it was hidden
  // The name column that took the room left, and its own width.
  struct Widened {
    int column = -1;
    int ownWidth = 0;
  } widened_;
  bool fitting_ = false; // the grid itself is resizing the name column
};
