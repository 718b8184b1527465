#pragma once
// Pieces the record list windows (sales, shifts, bookkeeping, leases, an
// owner's goods) share: the tool bar with "退出" at its end, the query page
// on the left, the menu of "查看", the grid's right-click menu, and the IDs
// of the rows a list shows.

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class QAction;
class QLineEdit;
class QMenu;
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

// An item of "查看"'s menu: the view it shows.
struct ViewChoice {
  QString caption;
  std::function<void()> chosen;
  QString name = {}; // the item's object name, when it has one
};

// The menu of "查看": one item checked at a time, the one at checked at
// first.
QMenu *ViewChoiceMenu(QWidget *parent, const std::vector<ViewChoice> &choices, int checked = 0);
// Gives the tool bar item the menu, opened as soon as its button is pressed.
void SetToolBarMenu(QToolBar *bar, QAction *item, QMenu *menu);
// A right click in the grid opens the menu where it was clicked.
void PopUpOnGrid(DataGrid &grid, QMenu *menu);

// The IDs (the field, "ID" unless named) of the rows the list shows, in their
// order (a row filter counts).
QList<qint64> ListedIds(const DataGrid &grid, const QString &field = QStringLiteral("ID"));
