#pragma once
// The row of buttons under an editable grid: first, prior, next, last,
// insert, delete, edit, post, cancel and refresh, with Chinese captions and
// hints. Buttons that cannot act in the grid's state are disabled, as the
// operator knows them: post and cancel only while a row is being edited,
// edit only while none is.

#include <QWidget>

#include <functional>

class EditableDataGrid;
class QToolButton;

class GridNavigator : public QWidget {
  Q_OBJECT
public:
  enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

  GridNavigator(EditableDataGrid *grid, QWidget *parent = nullptr);

  // What the delete button does; without it the current row is deleted
  // through the grid.
  void setDeleteAction(std::function<void()> action) { delete_ = std::move(action); }

  QToolButton *button(Button which) const { return buttons_[which]; }
  void click(Button which);

private:
  void updateButtons();

  EditableDataGrid *grid_;
  QToolButton *buttons_[ButtonCount] = {};
  std::function<void()> delete_;
};
