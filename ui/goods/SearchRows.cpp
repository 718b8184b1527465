/*
 * Builds the red line that says more rows exist and stacks it under a grid with no margins or
 * spacing. It then fills the grid through its model's setQuery, whose result decides whether that
 * line shows.
 */
#include "ui/goods/SearchRows.h"

#include "ui/common/GridView.h"

#include <QLabel>
#include <QVBoxLayout>

QLabel *MoreRowsLabel(QWidget *parent) {
  auto *more = new QLabel(
      QStringLiteral("只列出了前%1件商品，还有更多，请多输入几个字缩小范围").arg(kMaxSearchRows), parent);
  more->setObjectName(QStringLiteral("Label_More"));
  more->setStyleSheet(
      QStringLiteral("QLabel { color: #c00000; background: palette(base); padding: 2px 4px; }"));
  more->hide();
  return more;
}

QWidget *GridWithMoreRows(DataGrid *grid, QLabel *more) {
  auto *frame = new QWidget;
  auto *column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(grid, 1);
  column->addWidget(more);
  return frame;
}

void ShowListRows(Db &db, const Statement &statement, DataGrid &grid, QLabel &more, ListRows rows) {
  // All passes -1 as the limit and SearchCap passes kMaxSearchRows (300). The flag setQuery
  // returns then shows or hides the line.
  const int limit = rows == ListRows::SearchCap ? kMaxSearchRows : -1;
  more.setVisible(grid.model().setQuery(db, statement.sql, statement.bindings, limit));
}
