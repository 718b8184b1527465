/*
 * Base window for scan-driven worksheets. makeSheet builds the grid and hooks four things into it:
 * the subclass's checkCell for typed values, its storeRow for edited rows, a row colour rule, and
 * a post whenever the current column changes. takeScan records the trimmed scan in lastScanned_,
 * which the colour rule reads; eventFilter clears it when the scan field loses focus. The first
 * showEvent runs firstShown, loads the saved column layout and focuses the scan field, and the
 * destructor saves the layout. makeSheet must run before the window is first shown, because
 * showEvent and layoutSection dereference sheet_.
 */
#include "ui/common/ScanSheetWindow.h"

#include "common/GridFormat.h"
#include "common/Refusal.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Statement.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridCellReturn.h"
#include "ui/common/GridEditing.h"
#include "ui/common/GridLayout.h"
#include "ui/common/RefusalPrompt.h"

#include <QKeyEvent>
#include <QLineEdit>

TScanSheetWindow::TScanSheetWindow(QWidget *parent) : TForm_DialogTemplate(parent) {
  Edit_TiaoMa = new QLineEdit(this);
  Edit_TiaoMa->setObjectName(QStringLiteral("Edit_TiaoMa"));
}

TScanSheetWindow::~TScanSheetWindow() {
  // A window that never built a sheet saves no layout.
  if (sheet_)
    SaveGridLayout(*sheet_, layoutSection());
}

// The layout key joins the window and sheet object names; for example, "Form_A" and "Grid" give
// "Form_A_Grid".
QString TScanSheetWindow::layoutSection() const {
  return objectName() + QStringLiteral("_") + sheet_->objectName();
}

EditableDataGrid *TScanSheetWindow::makeSheet(const QString &name, const QList<GridColumn> &columns,
                                              GridModel::RowColorRule otherRows) {
  sheet_ = new EditableDataGrid(this);
  sheet_->setObjectName(name);
  sheet_->setColumns(columns);
  EditableGridModel &model = sheet_->model();
  // checkCell may throw a Refusal instead of returning false. The refusal is shown, the cursor
  // goes back to the refused cell and the value is rejected.
  model.setCellCheck([this](int row, const QString &field, QVariant &value) {
    try {
      return checkCell(row, field, value);
    } catch (const Refusal &refusal) {
      ShowRefusal(refusal);
      ReturnToCell(sheet_, row, field);
      return false;
    }
  });
  model.setPostHandler([this](GridRowEdit &edit) {
    // Inserted rows are refused without calling storeRow. Together with the swallowed Insert key,
    // this keeps the grid from adding rows.
    if (edit.kind == GridRowEdit::Kind::Insert)
      return false;
    try {
      storeRow(edit);
      return true;
    } catch (const DbError &error) {
      ShowCommandError(error);
      return false;
    }
  });
  // Matching ignores case, so a scan of "ab12" greens the row whose WuPinNum is "AB12". An empty
  // lastScanned_ greens nothing, and other rows fall back to otherRows, or to an invalid colour
  // when none was given.
  model.setRowColorRule([this, otherRows = std::move(otherRows)](const GridModel &m, int row) {
    if (!lastScanned_.isEmpty() &&
        m.value(row, QStringLiteral("WuPinNum")).toString().compare(lastScanned_, Qt::CaseInsensitive) == 0)
      return MoneyGreenColor();
    return otherRows ? otherRows(m, row) : QColor();
  });
  // Leaving the column stores what was typed.
  connect(sheet_->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &current, const QModelIndex &previous) {
            // Only a change of column posts. Moving up or down within one column does not post,
            // and neither does the first current index, whose previous is invalid.
            if (previous.isValid() && current.column() != previous.column())
              postPendingEdit();
          });
  return sheet_;
}

QString TScanSheetWindow::takeScan() {
  // The text is trimmed so that a scan with surrounding spaces still matches the green row.
  lastScanned_ = Edit_TiaoMa->text().trimmed();
  return lastScanned_;
}

void TScanSheetWindow::reopenSheet() {
  try {
    const Statement statement = sheetStatement();
    // A failing statement is reported here rather than thrown, so callers never need to catch it.
    sheet_->setQuery(MyDataModule->db(), statement.sql, statement.bindings);
  } catch (const DbError &error) {
    ShowCommandError(error, "listing the scan sheet:");
  }
}

bool TScanSheetWindow::postPendingEdit() { return sheet_->model().postRow(); }

void TScanSheetWindow::focusScanField() {
  Edit_TiaoMa->setFocus();
  Edit_TiaoMa->selectAll();
}

bool TScanSheetWindow::enterPressed(QWidget *field) {
  // Enter in any other field returns false, leaving it unhandled here.
  if (field != Edit_TiaoMa)
    return false;
  ScanTiaoMa();
  return true;
}

bool TScanSheetWindow::eventFilter(QObject *watched, QEvent *event) {
  // The filter sees the whole program's events from the base's constructor
  // on: before the sheet is built there is nothing to watch.
  if (!sheet_)
    return TForm_DialogTemplate::eventFilter(watched, event);
  if (watched == Edit_TiaoMa && event->type() == QEvent::FocusOut) {
    // Clearing the number ends the highlight. The viewport repaint makes the rows draw again
    // without the green.
    lastScanned_.clear();
    sheet_->view()->viewport()->update();
  }
  if (watched == sheet_->view() && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert)
    return true;
  return TForm_DialogTemplate::eventFilter(watched, event);
}

void TScanSheetWindow::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // Later shows, after a hide, skip the first-show steps.
  if (shown_)
    return;
  shown_ = true;
  firstShown();
  LoadGridLayout(*sheet_, layoutSection());
  focusScanField();
}
