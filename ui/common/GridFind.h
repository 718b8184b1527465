#pragma once
// Finding a row of a list by the text it shows: the search itself, and the
// grid's find dialog ("查找", Ctrl+F), which stays open beside the list.

#include "ui/common/Form_DialogTemplate.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

struct GridFindOptions {
  enum class Match { Anywhere, WholeField, FromStart };

  QString text;
  int column = -1; // a column, or -1 for every shown column
  Match match = Match::Anywhere;
  bool caseSensitive = false;
  bool backward = false;
};

// The first row after `from` (before it when searching backward) whose shown
// text matches; -1 when none does. `from` may be -1 to start at the top, or
// the row count to start at the bottom going backward.
int FindGridRow(const DataGrid &grid, const GridFindOptions &options, int from);

class TGridFindDialog : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TGridFindDialog(DataGrid *grid);

  // What the dialog's fields ask for; the scope "当前列" means the grid's
  // current column.
  GridFindOptions options() const;

  // Moves the grid's cursor to the next match from its current row. When
  // nothing more matches it says so and returns false.
  bool findNext();

  QLineEdit *Edit_FindText;
  QComboBox *ComboBox_Scope; // "当前列", "所有列"
  QComboBox *ComboBox_Match; // "字段任意部分", "整个字段", "字段开头"
  QCheckBox *CheckBox_Case;  // "区分大小写"
  QCheckBox *CheckBox_Up;    // "向上查找"
  QPushButton *Button_FindNext;
  QPushButton *Button_Close;

protected:
  bool enterPressed(QWidget *field) override;

private:
  DataGrid *grid_;
};
