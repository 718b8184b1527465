/*
 * The sale grid opens one cell at a time. openColumn marks the field in PosSellModel so only that
 * column reports editable, switches the view to cell selection and asks the view for an editor,
 * which PosCellDelegate builds and tracks. Keys and focus changes on that editor reach the
 * delegate's event filter. Enter, or a pick in the seller list, goes to enter, which runs the
 * value check and, once the text is accepted, shuts the column before emitting valueEntered. Esc,
 * or the focus moving to another control, goes to leave, which only shuts it. closeColumn restores
 * whole-row selection, and a model reset shuts an open column first.
 */
#include "ui/till/PosSellGrid.h"

#include "data/MoneyFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

const QString kSellerField = QStringLiteral("Seller");

// Field names are compared ignoring case; these three fields open in the money format instead of
// their raw text.
bool isNumberField(const QString &field) {
  for (const char *name : {"ShuLiang", "ZheKou", "JinE"})
    if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The rows of the sale; only the column the window opened takes an editor.
class PosSellModel : public GridModel {
public:
  using GridModel::GridModel;

  // Set by PosSellGrid::openColumn and cleared by closeColumn; while it is empty no cell of the
  // grid is editable.
  QString openField;

  // Adds ItemIsEditable to every row's cell in the open field's column; the row that really opens
  // is the index openColumn passes to the view's edit.
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    Qt::ItemFlags f = GridModel::flags(index);
    if (index.isValid() && !openField.isEmpty() &&
        column(index.column()).field.compare(openField, Qt::CaseInsensitive) == 0)
      f |= Qt::ItemIsEditable;
    return f;
  }
};

// The text handed to the grid on Enter: a line edit's text or a combo's current text, and an empty
// string for any other widget.
QString editorText(QObject *editor) {
  if (auto *line = qobject_cast<QLineEdit *>(editor))
    return line->text();
  if (auto *combo = qobject_cast<QComboBox *>(editor))
    return combo->currentText();
  return {};
}

// Walks up from the focused widget, so the focus moving to a child of the editor does not count as
// leaving the cell.
bool focusIsInside(const QWidget *editor) {
  for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (w == editor)
      return true;
  return false;
}

} // namespace

// The editor of the open cell. It never writes into the model: Enter hands
// the text to the grid, which asks the window. Qt's own editor handling
// would store the text whenever the editor loses the focus, also to a
// message box that refuses it, so it is replaced entirely.
class PosCellDelegate : public QStyledItemDelegate {
public:
  // The grid is the delegate's Qt parent, so the delegate is deleted with the grid.
  explicit PosCellDelegate(PosSellGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget *editor() const { return editor_; }

  // closeEditor lets the view remove the editor widget; NoHint keeps the view from moving on to
  // another cell. editor_ is cleared even when no editor was open.
  void close() {
    if (editor_)
      emit closeEditor(editor_, QAbstractItemDelegate::NoHint);
    editor_ = nullptr;
  }

  // The seller column gets a combo filled from the grid's pick list, and activated (an operator's
  // pick) calls enter at once, without an Enter key. editor_ is a QPointer, so it turns null by
  // itself once the view deletes the widget.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                        const QModelIndex &index) const override {
    QWidget *editor = nullptr;
    if (fieldOf(index).compare(kSellerField, Qt::CaseInsensitive) == 0) {
      auto *combo = new QComboBox(parent);
      combo->addItems(grid_->pickList());
      QObject::connect(combo, &QComboBox::activated, grid_,
                       [grid = grid_, combo](int item) { grid->enter(combo->itemText(item)); });
      editor = combo;
    } else {
      editor = new QLineEdit(parent);
    }
    editor->setObjectName(QStringLiteral("PosCellEditor"));
    editor_ = editor;
    return editor;
  }

  // A seller missing from the pick list is added to the combo so it shows as current instead of a
  // blank. Number fields show "0" for a null or empty value and otherwise FormatMoney of the
  // value; selectAll lets the first key replace the whole text.
  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    const QVariant value = index.data(Qt::EditRole);
    const QString field = fieldOf(index);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
      const QString seller = value.toString();
      if (!seller.isEmpty() && combo->findText(seller) < 0)
        combo->addItem(seller);
      combo->setCurrentText(seller);
      return;
    }
    auto *line = static_cast<QLineEdit *>(editor);
    if (isNumberField(field))
      line->setText(value.isNull() || value.toString().isEmpty() ? QStringLiteral("0")
                                                                 : FormatMoney(value.toDouble()));
    else
      line->setText(value.toString());
    line->selectAll();
  }

  // Empty on purpose: the view's own commit path writes nothing, and a value reaches the sale only
  // through valueEntered.
  void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

protected:
  // The delegate is the editor's event filter; this override answers every event itself, returning
  // false for those it does not consume, so the base class's focus-out commit and Tab handling
  // never run. Events of any widget other than the current editor are ignored.
  bool eventFilter(QObject *object, QEvent *event) override {
    auto *editor = qobject_cast<QWidget *>(object);
    if (!editor || editor != editor_)
      return false;
    switch (event->type()) {
    case QEvent::KeyPress:
      return keyPressed(editor, static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut: {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      // A message box or the pick list's popup took the focus for a while;
      // it comes back to the editor.
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || focusIsInside(editor))
        return false;
      // The focus went to another control: the column is shut without taking the text, and
      // returning false still lets the editor see the focus-out.
      grid_->leave();
      return false;
    }
    default:
      return false;
    }
  }

private:
  // Returning true consumes the key so neither the editor nor the view acts on it. Enter does not
  // shut the editor here; enter decides, so a refused text stays in the open editor.
  bool keyPressed(QWidget *editor, const QKeyEvent *key) {
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      grid_->enter(editorText(editor));
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true; // the cell is left with Enter or Esc only
    case Qt::Key_Escape:
      grid_->leave();
      return true;
    default:
      return false;
    }
  }

  // Takes for granted that the index's model is a GridModel, as the grid's own model is.
  QString fieldOf(const QModelIndex &index) const {
    return static_cast<const GridModel *>(index.model())->column(index.column()).field;
  }

  PosSellGrid *grid_;
  // Mutable because createEditor, which records the editor, is const.
  mutable QPointer<QWidget> editor_;
};

// The currentRowChanged handler reselects the whole row only while no column is open; with one
// open it would replace the open cell's selection. The reset handler shuts an open column before
// the rows it refers to go away.
PosSellGrid::PosSellGrid(QWidget *parent) : DataGrid(new PosSellModel, parent) {
  delegate_ = new PosCellDelegate(this);
  view()->setItemDelegate(delegate_);
  view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  view()->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &DataGrid::currentRowChanged, this, [this] {
    if (!isColumnOpen())
      selectCurrentRow();
  });
  connect(&model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (isColumnOpen())
      closeColumn();
  });
}

void PosSellGrid::setValueCheck(ValueCheck check) { check_ = std::move(check); }

void PosSellGrid::setPickList(const QStringList &names) { pickList_ = names; }

QWidget *PosSellGrid::editor() const { return delegate_->editor(); }

// Any open column is shut first, so at most one editor exists. The model learns the field before
// edit is called, because the view opens only editable items. If the view made no editor, the
// state is rolled back and the result is false, like a missing row, an unknown field or a hidden
// column.
bool PosSellGrid::openColumn(const QString &field) {
  closeColumn();
  const int row = currentRow();
  const int column = columnOfField(field);
  if (row < 0 || column < 0 || !isColumnVisible(column))
    return false;
  openField_ = field;
  openRow_ = row;
  static_cast<PosSellModel &>(model()).openField = field;
  view()->setSelectionBehavior(QAbstractItemView::SelectItems);
  const QModelIndex index = model().index(row, column);
  view()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  view()->scrollTo(index);
  view()->setFocus(Qt::OtherFocusReason);
  view()->edit(index);
  if (!editor()) {
    closeColumn();
    return false;
  }
  return true;
}

// wasOpen is read before the fields are cleared; row selection is restored only when a column was
// open, so a call with nothing open only closes any leftover editor.
void PosSellGrid::closeColumn() {
  delegate_->close();
  const bool wasOpen = isColumnOpen();
  openField_.clear();
  openRow_ = -1;
  static_cast<PosSellModel &>(model()).openField.clear();
  if (wasOpen) {
    view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    selectCurrentRow();
  }
}

// field and row are copied first because closeColumn clears openField_ and openRow_ before the
// signal that carries them. A refused check returns with the editor still open; emitting after the
// close lets the window reload the grid with no live editor.
void PosSellGrid::enter(const QString &text) {
  if (!isColumnOpen())
    return;
  const QString field = openField_;
  const int row = openRow_;
  if (check_ && !check_(field, text))
    return;
  closeColumn();
  emit valueEntered(row, field, text);
}

void PosSellGrid::leave() { closeColumn(); }

// Selects the current row through its first cell with the Rows flag; without a current row nothing
// changes.
void PosSellGrid::selectCurrentRow() {
  const int row = currentRow();
  if (row < 0)
    return;
  view()->selectionModel()->select(model().index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
