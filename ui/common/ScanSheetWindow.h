#pragma once
// Base of the windows where goods are scanned onto a worksheet kept in the
// database ("库存盘点", "批量上货" / "批量撤货"): a scan field, and the sheet
// below it as a grid whose counts are typed in place. The base wires what
// they share:
//   - Enter in the scan field scans (ScanTiaoMa);
//   - the row of the number last scanned shows green until the scan field
//     loses the focus;
//   - a typed cell is checked by the window, a refusal shown and the cell
//     returned to; leaving the column stores what was typed;
//   - rows come from the sheet only: Insert adds none;
//   - the sheet's column layout is loaded when the window is first shown and
//     kept when it closes, and the scan field has the focus.
// Each window brings its caption, layout, columns, statement and commands.

#include "ui/common/Form_DialogTemplate.h"

#include "common/GridColumn.h"
#include "common/GridModel.h"

#include <QList>
#include <QString>

class EditableDataGrid;
struct GridRowEdit;
class QLineEdit;
struct Statement;

class TScanSheetWindow : public TForm_DialogTemplate {
  Q_OBJECT
public:
  ~TScanSheetWindow() override;

  // Enter in the scan field.
  virtual void ScanTiaoMa() = 0;
  QString lastScanned() const { return lastScanned_; }

  QLineEdit *Edit_TiaoMa = nullptr;

protected:
  explicit TScanSheetWindow(QWidget *parent = nullptr);

  // The sheet grid, named name; a row that is not the one last scanned takes
  // otherRows' colour.
  EditableDataGrid *makeSheet(const QString &name, const QList<GridColumn> &columns,
                              GridModel::RowColorRule otherRows);
  // The scan field's text, trimmed, as the number last scanned.
  QString takeScan();
  // Lists the sheet again from the window's statement.
  void reopenSheet();
  // Stores the row being typed in; false when it was refused.
  bool postPendingEdit();
  void focusScanField();

  // The statement that lists the sheet.
  virtual Statement sheetStatement() const = 0;
  // Checks and may tidy a typed value; false or a Refusal refuses it.
  virtual bool checkCell(int row, const QString &field, QVariant &value) = 0;
  // Stores an edited row of the sheet; throws what the database throws.
  virtual void storeRow(const GridRowEdit &edit) = 0;
  // Runs once, when the window is first shown, before the layout is loaded.
  virtual void firstShown() {}

  bool enterPressed(QWidget *field) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  QString layoutSection() const;

  EditableDataGrid *sheet_ = nullptr;
  QString lastScanned_;
  bool shown_ = false;
};
