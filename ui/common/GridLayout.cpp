/*
 * Saves and restores a grid's column layout through QSettings in INI format, one group per
 * section. SaveGridLayout walks the columns in shown order and writes parallel lists of fields and
 * widths, the hidden fields, the one marked sort column and the row height. LoadGridLayout reads
 * them back only when the group holds a column order, matching stored fields to columns through
 * columnOfField. Named columns are moved to the front in stored order, so columns the file does
 * not name end up after them. The title colour is applied on every load, with or without a layout
 * file.
 */
#include "ui/common/GridLayout.h"

#include "common/GridFormat.h"
#include "data/ShopSettings.h"
#include "ui/common/GridView.h"

#include <QSettings>

namespace {

const QString OrderKey = QStringLiteral("Columns");
const QString WidthsKey = QStringLiteral("Widths");
const QString HiddenKey = QStringLiteral("Hidden");
const QString SortFieldKey = QStringLiteral("SortField");
const QString SortOrderKey = QStringLiteral("SortOrder");
const QString RowHeightKey = QStringLiteral("RowHeight");

QString fieldOf(const DataGrid &grid, int column) { return grid.model().column(column).field; }

// Widths are read by the same index as fields, and positions advance only for found columns. For
// example, fields A, Gone, B with widths 80, 50, 120 put A at 0 with width 80, skip Gone, and put
// B at 1 with width 120.
void restoreOrderAndWidths(DataGrid &grid, const QStringList &fields, const QStringList &widths) {
  int position = 0;
  for (int i = 0; i < fields.size(); ++i) {
    const int column = grid.columnOfField(fields[i]);
    if (column < 0)
      continue;
    grid.moveColumnTo(column, position++);
    bool ok = false;
    const int width = i < widths.size() ? widths[i].toInt(&ok) : 0;
    // A missing, non-numeric or zero width leaves the column's current width.
    if (ok && width > 0)
      grid.setColumnWidth(column, width);
  }
}

void restoreVisibility(DataGrid &grid, const QStringList &stored, const QStringList &hidden) {
  // Only columns the layout knows change; a column new to the list keeps
  // the visibility the window gave it.
  for (const QString &field : stored) {
    const int column = grid.columnOfField(field);
    if (column >= 0)
      grid.setColumnVisible(column, !hidden.contains(field, Qt::CaseInsensitive));
  }
}

void restoreSortMarker(DataGrid &grid, const QString &field, const QString &order) {
  const int column = field.isEmpty() ? -1 : grid.columnOfField(field);
  if (column < 0)
    return;
  // Any stored order other than "desc", the empty string included, restores as ascending.
  const Qt::SortOrder sortOrder = order == "desc" ? Qt::DescendingOrder : Qt::AscendingOrder;
  grid.setSortMarker(column, sortOrder);
  // The marker alone would only show an arrow; sorting the model makes the rows match it.
  grid.model().sort(column, sortOrder);
}

} // namespace

// No layout file name means nothing is written.
void SaveGridLayout(const DataGrid &grid, const QString &section) {
  const QString file = GridLayoutFile();
  if (file.isEmpty())
    return;
  QStringList fields, widths, hidden;
  for (int column : grid.columnsInOrder()) {
    fields << fieldOf(grid, column);
    // columnWidth gives a hidden column's remembered width and a stretched name column's own
    // width, so the stored width is never the stretched one.
    widths << QString::number(grid.columnWidth(column));
    if (!grid.isColumnVisible(column))
      hidden << fieldOf(grid, column);
  }
  QString sortField, sortOrder;
  // If more than one column reported a marker, the last one would win; DataGrid keeps a single
  // marker column. No marker leaves both values empty.
  for (int column = 0; column < grid.columnCount(); ++column)
    if (const auto marker = grid.sortMarker(column)) {
      sortField = fieldOf(grid, column);
      sortOrder = *marker == Qt::AscendingOrder ? "asc" : "desc";
    }

  QSettings ini(file, QSettings::IniFormat);
  ini.beginGroup(section);
  ini.setValue(OrderKey, fields);
  ini.setValue(WidthsKey, widths);
  ini.setValue(HiddenKey, hidden);
  ini.setValue(SortFieldKey, sortField);
  ini.setValue(SortOrderKey, sortOrder);
  ini.setValue(RowHeightKey, grid.rowHeight());
  ini.endGroup();
  // sync writes the file now instead of when the QSettings object is destroyed.
  ini.sync();
}

void LoadGridLayout(DataGrid &grid, const QString &section) {
  const QString file = GridLayoutFile();
  if (!file.isEmpty()) {
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(section);
    // The order key decides whether the section counts as saved; widths, hidden fields and sort
    // values without it are ignored.
    if (ini.contains(OrderKey)) {
      const QStringList fields = ini.value(OrderKey).toStringList();
      restoreOrderAndWidths(grid, fields, ini.value(WidthsKey).toStringList());
      restoreVisibility(grid, fields, ini.value(HiddenKey).toStringList());
      restoreSortMarker(grid, ini.value(SortFieldKey).toString(), ini.value(SortOrderKey).toString());
      bool ok = false;
      const int rowHeight = ini.value(RowHeightKey).toInt(&ok);
      if (ok && rowHeight > 0)
        grid.setRowHeight(rowHeight);
    }
    ini.endGroup();
  }
  grid.setTitleFontColor(ColorFromBgr(CurrentSettings()->GridTitleFontColor));
}
