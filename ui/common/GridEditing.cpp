/*
 * Keeps at most one row of an editable grid in editing and hands it to the owning window's
 * handlers. A typed value first passes the cell check and then opens the row for editing, with a
 * snapshot of its values. Posting bundles the field names, the edited values and the snapshot into
 * a GridRowEdit for the post handler. Cancelling restores the snapshot or removes a new row. The
 * grid view posts when the cursor leaves the edited row, and maps Esc, Insert and Enter to cancel,
 * add and post.
 */
#include "ui/common/GridEditing.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

// ---------------------------------------------------------------- GridRowEdit

int GridRowEdit::indexOf(const QString &field) const {
  // Field names match without regard to case and the first match wins, so an unknown name gives
  // -1.
  for (int f = 0; f < fields.size(); ++f)
    if (fields[f].compare(field, Qt::CaseInsensitive) == 0)
      return f;
  return -1;
}

// An unknown field, or an index past the list, gives a null QVariant.
QVariant GridRowEdit::value(const QString &field) const {
  const int f = indexOf(field);
  return f >= 0 ? values.value(f) : QVariant();
}

QVariant GridRowEdit::originalValue(const QString &field) const {
  const int f = indexOf(field);
  return f >= 0 ? original.value(f) : QVariant();
}

// A new row's originals are nulls, so any non-null value counts as changed; an unknown field
// compares null with null and is unchanged.
bool GridRowEdit::isChanged(const QString &field) const { return value(field) != originalValue(field); }

// Writes to an unknown field, or past the end of values, are dropped silently.
void GridRowEdit::setValue(const QString &field, const QVariant &value) {
  const int f = indexOf(field);
  if (f >= 0 && f < values.size())
    values[f] = value;
}

// ---------------------------------------------------------------- EditableGridModel

EditableGridModel::EditableGridModel(QObject *parent) : GridModel(parent) {
  // A reload replaces the rows: an edit in progress has nothing left to post.
  connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { endEditing(); });
}

void EditableGridModel::setColumnReadOnly(int column, bool readOnly) {
  if (column >= 0 && column < columnCount())
    columnRef(column).readOnly = readOnly;
}

// The snapshot is what cancelRow restores and what postRow compares against; a new row gets one
// null per field.
void EditableGridModel::beginEditing(int row, bool inserting) {
  editingRow_ = row;
  inserting_ = inserting;
  original_ = inserting ? QVariantList(fieldCount()) : rowValues(row);
}

void EditableGridModel::endEditing() {
  editingRow_ = -1;
  inserting_ = false;
  original_.clear();
}

Qt::ItemFlags EditableGridModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags f = GridModel::flags(index);
  // Only columns bound to one of the model's fields can be edited; any other column stays
  // read-only even when not marked so.
  if (index.isValid() && !column(index.column()).readOnly && fieldIndex(column(index.column()).field) >= 0)
    f |= Qt::ItemIsEditable;
  return f;
}

bool EditableGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
    return false;
  const int row = index.row();
  // Typing into another row first posts the one in editing; if that post is refused, the new value
  // is dropped and the old row stays in editing.
  if (isEditing() && editingRow_ != row && !postRow())
    return false;
  const QString field = column(index.column()).field;
  QVariant typed = value;
  // The check may rewrite typed, since it is passed by reference. It runs before editing begins,
  // so a refused first value leaves the row out of editing.
  if (check_ && !check_(row, field, typed))
    return false;
  if (!isEditing())
    beginEditing(row, false);
  setStoredValue(row, fieldIndex(field), typed);
  return true;
}

int EditableGridModel::addRow() {
  if (!isOpen() || fieldCount() == 0 || !postRow())
    return -1;
  const int row = appendBlankRow();
  beginEditing(row, true);
  return row;
}

bool EditableGridModel::postRow() {
  if (!isEditing())
    return true;
  GridRowEdit edit;
  edit.kind = inserting_ ? GridRowEdit::Kind::Insert : GridRowEdit::Kind::Update;
  edit.row = editingRow_;
  edit.fields = fieldNames();
  edit.values = rowValues(editingRow_);
  edit.original = original_;
  // An update whose values equal the snapshot ends editing without calling the handler. An insert
  // always reaches the handler, even when it is all nulls.
  if (edit.kind == GridRowEdit::Kind::Update && edit.values == edit.original) {
    endEditing();
    return true;
  }
  // With no handler installed, every post is accepted.
  if (post_ && !post_(edit))
    return false;
  const int row = editingRow_;
  // Writes back edit.values, so values the handler set (an ID, a flag) replace what was typed.
  setRowValues(row, edit.values);
  endEditing();
  // Emitted after editing ends, so a listener sees no row in editing.
  emit rowPosted(row);
  return true;
}

void EditableGridModel::cancelRow() {
  if (!isEditing())
    return;
  const int row = editingRow_;
  const bool inserting = inserting_;
  // Copied because endEditing clears original_.
  const QVariantList original = original_;
  // Done editing first: the cursor leaving a removed row must not post it.
  endEditing();
  if (inserting)
    removeRowAt(row);
  else
    setRowValues(row, original);
}

bool EditableGridModel::deleteRow(int row) {
  // Deleting is refused while any row is in editing, including a new one.
  if (isEditing() || row < 0 || row >= rowCount())
    return false;
  if (delete_ && !delete_(row))
    return false;
  removeRowAt(row);
  return true;
}

void EditableGridModel::sort(int column, Qt::SortOrder order) {
  // A refused post keeps the current order, so the row in editing does not move under the
  // operator.
  if (!postRow())
    return;
  GridModel::sort(column, order);
}

// ---------------------------------------------------------------- EditableDataGrid

EditableDataGrid::EditableDataGrid(QWidget *parent) : DataGrid(new EditableGridModel, parent) {
  view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  view()->setSelectionBehavior(QAbstractItemView::SelectItems);
  view()->setSelectionMode(QAbstractItemView::SingleSelection);
  // Posting on row change relies on this signal; the single selection keeps one current cell.
  connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &EditableDataGrid::onCurrentChanged);
}

void EditableDataGrid::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous) {
  // Leaving a row posts it; a refused post brings the cursor back.
  EditableGridModel &m = model();
  // The guard stops the re-entry caused by moving the cursor back below. Only leaving the row in
  // editing posts; moving within it does not.
  if (returningToRow_ || !m.isEditing() || !previous.isValid() || current.row() == previous.row() ||
      previous.row() != m.editingRow())
    return;
  if (m.postRow())
    return;
  returningToRow_ = true;
  view()->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
  returningToRow_ = false;
}

int EditableDataGrid::addRow() {
  const int row = model().addRow();
  if (row >= 0)
    editFirstEditableCell(row);
  return row;
}

void EditableDataGrid::editFirstEditableCell(int row) {
  // Opens the first visible, editable column; if there is none, the cursor only moves to the row.
  for (int column : columnsInOrder()) {
    const QModelIndex index = model().index(row, column);
    if (isColumnVisible(column) && (model().flags(index) & Qt::ItemIsEditable)) {
      returningToRow_ = true; // the new row itself is being edited
      view()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
      returningToRow_ = false;
      view()->edit(index);
      return;
    }
  }
  setCurrentRow(row);
}

bool EditableDataGrid::eventFilter(QObject *watched, QEvent *event) {
  // Only while no cell editor is open, so an editor's own Esc and Enter still close that editor
  // first.
  if (watched == view() && event->type() == QEvent::KeyPress && !view()->isEditingCell()) {
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
      // With no row in editing, Esc falls through to DataGrid.
      if (model().isEditing()) {
        model().cancelRow();
        return true;
      }
      break;
    case Qt::Key_Insert:
      // Insert is consumed even when addRow fails with -1.
      addRow();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (model().isEditing()) {
        // A refused post keeps the row in editing; the key is consumed either way.
        model().postRow();
        return true;
      }
      break;
    default:
      break;
    }
  }
  return DataGrid::eventFilter(watched, event);
}
