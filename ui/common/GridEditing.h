#pragma once
// The grid for the few lists that are edited in place (the base data, staged
// stock movements, the till's sale lines). The grid never writes SQL: a row
// is handed to the owning window when it is posted (the operator leaves the
// row, presses Enter, or the window posts it), and the window stores it, or
// refuses it with its message and the row stays in editing.

#include "common/GridModel.h"
#include "ui/common/GridView.h"

#include <functional>

// A row being posted: its values as edited, the values it had before, and
// whether it is new. The window may set values it stored (an ID, a flag);
// they are what the grid keeps.
struct GridRowEdit {
  enum class Kind { Update, Insert };

  Kind kind = Kind::Update;
  int row = -1;
  QStringList fields;
  QVariantList values;
  QVariantList original; // nulls for a new row

  QVariant value(const QString &field) const;
  QVariant originalValue(const QString &field) const;
  bool isChanged(const QString &field) const;
  void setValue(const QString &field, const QVariant &value);

private:
  int indexOf(const QString &field) const;
};

class EditableGridModel : public GridModel {
  Q_OBJECT
public:
  // Stores the row; false refuses it and keeps it in editing.
  using PostHandler = std::function<bool(GridRowEdit &edit)>;
  // Deletes the row where it is stored; false keeps it.
  using DeleteHandler = std::function<bool(int row)>;
  // Checks one typed value before it goes into the row, and may tidy it;
  // false refuses it and the cell keeps its value.
  using CellCheck = std::function<bool(int row, const QString &field, QVariant &value)>;

  explicit EditableGridModel(QObject *parent = nullptr);

  void setPostHandler(PostHandler handler) { post_ = std::move(handler); }
  void setDeleteHandler(DeleteHandler handler) { delete_ = std::move(handler); }
  void setCellCheck(CellCheck check) { check_ = std::move(check); }
  void setColumnReadOnly(int column, bool readOnly);

  bool isEditing() const { return editingRow_ >= 0; }
  bool isInserting() const { return isEditing() && inserting_; }
  int editingRow() const { return editingRow_; }

  // Adds an empty row at the end, in editing, after posting the row being
  // edited. -1 when that post is refused or the list is closed.
  int addRow();
  // Posts the row being edited; true when there is none or it was stored.
  bool postRow();
  // Takes back the edits of the row; a new row goes away.
  void cancelRow();
  // Deletes a stored row through the window. Refused (false) while a row is
  // being edited or added, or when the window keeps the row.
  bool deleteRow(int row);

  // Posts the row being edited first; a refused post leaves the order.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
  void rowPosted(int row);

private:
  void beginEditing(int row, bool inserting);
  void endEditing();

  PostHandler post_;
  DeleteHandler delete_;
  CellCheck check_;
  int editingRow_ = -1;
  bool inserting_ = false;
  QVariantList original_;
};

class EditableDataGrid : public DataGrid {
  Q_OBJECT
public:
  explicit EditableDataGrid(QWidget *parent = nullptr);

  EditableGridModel &model() const { return *static_cast<EditableGridModel *>(&DataGrid::model()); }

  // Adds a row, puts the cursor on it and opens its first editable cell.
  int addRow();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
  void editFirstEditableCell(int row);

  bool returningToRow_ = false;
};
