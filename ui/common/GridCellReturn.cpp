/*
 * Gives the cursor back to a refused cell once the grid's own move is done.
 */
#include "ui/common/GridCellReturn.h"

#include "ui/common/GridEditing.h"

#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimer>

void ReturnToCell(EditableDataGrid *grid, int row, const QString &field) {
  // A persistent index follows moved rows and turns invalid if the row is removed.
  const QPersistentModelIndex cell = grid->model().index(row, grid->columnOfField(field));
  QTimer::singleShot(0, grid, [grid, cell] {
    if (cell.isValid())
      grid->view()->setCurrentIndex(cell);
  });
}
