#pragma once
// The till's sale grid. It is read-only with whole-row selection; for a
// line edit one column of the current row is opened with an editor (a text
// box, or a pick list for the seller) and every other column stays shut.
// The grid stores nothing: Enter hands the typed text to the window, which
// checks it first (a refused value keeps the editor open) and then stores it
// through the sale-line operations and reloads the grid.

#include "ui/common/GridView.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class PosCellDelegate;

class PosSellGrid : public DataGrid {
  Q_OBJECT
public:
  // Returns false to refuse the text: the window has said why, the editor
  // stays open with the text as typed.
  using ValueCheck = std::function<bool(const QString &field, const QString &text)>;

  explicit PosSellGrid(QWidget *parent = nullptr);

  void setValueCheck(ValueCheck check);
  // The seller column's pick list.
  void setPickList(const QStringList &names);
  const QStringList &pickList() const { return pickList_; }

  // Opens the field's column on the current row: the cell is selected and
  // its editor gets the focus with its text selected. A number opens in the
  // money format ("0" when empty). False without a current row.
  bool openColumn(const QString &field);
  // Shuts the open column without taking its text; back to row selection.
  // The focus leaving the editor for another control of the till does the
  // same, so a click on another cell opens that one at once.
  void closeColumn();
  bool isColumnOpen() const { return !openField_.isEmpty(); }
  QString openField() const { return openField_; }
  // The open editor (a QLineEdit, or a QComboBox for the seller), or null.
  QWidget *editor() const;

signals:
  // Enter (or a pick from the list) in the open editor, after the check
  // accepted the text; the column is shut by then.
  void valueEntered(int row, const QString &field, const QString &text);

private:
  friend class PosCellDelegate;
  void enter(const QString &text);
  void leave();
  void selectCurrentRow();

  PosCellDelegate *delegate_;
  ValueCheck check_;
  QStringList pickList_;
  QString openField_;
  int openRow_ = -1;
};
