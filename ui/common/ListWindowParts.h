#pragma once
// Pieces the record list windows (sales, shifts, bookkeeping, leases, an
// owner's goods) share: the tool bar with "退出" at its end, the query page
// on the left, and the IDs of the rows a list shows.

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QWidget;
class TimeRangeBox;

struct ListToolItem {
  const char *name; // the action's object name
  const char *caption;
  std::function<void()> handler;
};

// A text-only tool bar with the items in order and "退出"
// ("ToolButton_Quit"), which closes the window.
QToolBar *MakeListToolBar(QWidget *window, const std::vector<ListToolItem> &items);

// The left query page: a tab titled title holding the time range, the
// keyword field when there is one ("关键字："), and the query button.
QTabWidget *MakeQueryPage(QWidget *window, const QString &title, TimeRangeBox *range, QLineEdit *keyword,
                          QPushButton *query);

// The IDs (the field, "ID" unless named) of the rows the list shows, in their
// order (a row filter counts).
QList<qint64> ListedIds(const DataGrid &grid, const QString &field = QStringLiteral("ID"));
