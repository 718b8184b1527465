/*
 * Holds the small routines the list windows share: sorting by a title marker, naming and hiding
 * the member price columns from the shop settings, hiding cost columns without the cost right, and
 * reloading while keeping the cursor's row number. Each works through DataGrid's column, marker
 * and row methods only.
 */
#include "ui/common/GridRoutines.h"

#include "common/Rights.h"
#include "data/ShopSettings.h"
#include "ui/common/GridView.h"

#include <QDebug>

#include <algorithm>

void SortGridByTitle(DataGrid &grid, int column) {
  if (!grid.isOpen())
    return;
  // Comparing the optional marker to a value makes no marker count as not ascending, so an
  // unmarked column sorts descending.
  const bool ascending = grid.sortMarker(column) == Qt::AscendingOrder;
  grid.model().sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void SetMemberPriceColumns(DataGrid &grid) {
  try {
    const auto settings = CurrentSettings();
    // The names are read once; HuiYuanYouHui is read again for each level.
    const QString names[] = {settings->DanJia1Name, settings->DanJia2Name, settings->DanJia3Name,
                             settings->DanJia4Name};
    for (int level = 1; level <= 4; ++level) {
      const int column = grid.columnOfField(QStringLiteral("DanJia%1").arg(level));
      if (column < 0)
        return;
      const QString &name = names[level - 1];
      if (name.isEmpty()) {
        grid.setColumnVisible(column, false);
        continue;
      }
      grid.setColumnTitle(column, name);
      if (CurrentSettings()->HuiYuanYouHui == 1)
        grid.setColumnVisible(column, false);
    }
  } catch (const std::exception &error) {
    // Captions are a nicety: a list must open whatever happens here.
    qWarning() << "price level captions:" << error.what();
  }
}

void HideCostColumns(DataGrid &grid) {
  if (HasQuanXian(Right::CostFigures))
    return;
  for (const char *field : {"ChengBenJia", "ChengBenJinE", "LiRun", "KuCunChengBen"}) {
    const int column = grid.columnOfField(QString::fromLatin1(field));
    if (column >= 0)
      grid.setColumnVisible(column, false);
  }
}

void RefreshQueryKeepPos(DataGrid &grid) {
  // rowNumber is one-based so that 0 means no row to return to. For example, a cursor on row index
  // 6 gives rowNumber 7; if the reload brings back 4 rows, min(7, 4) - 1 puts the cursor on index
  // 3, the last row.
  const int rowNumber = grid.isOpen() && grid.rowCount() > 0 ? grid.currentRow() + 1 : 0;
  grid.reload();
  if (grid.isOpen() && grid.rowCount() > 0 && rowNumber > 0)
    grid.setCurrentRow(std::min(rowNumber, grid.rowCount()) - 1);
}
