/*
 * Builds the pieces list windows share and leaves placing them to the caller: the tool bar, the
 * query tab, a checkable view menu, the grid's right-click menu, and the IDs read from a grid's
 * model. Each maker parents what it creates to the window, bar or menu it is given, so Qt deletes
 * it with that owner. Handlers are connected with the bar or menu as context, so they stop being
 * called once that owner is gone.
 */
#include "ui/common/ListWindowParts.h"

#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QToolBar *MakeListToolBar(QWidget *window, const std::vector<ListToolItem> &items) {
  auto *bar = new QToolBar(window);
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The object name is read as Latin-1 while the caption is decoded as UTF-8, so Chinese captions
  // show right and the names stay plain identifiers.
  auto add = [bar](const char *name, const char *caption, std::function<void()> handler) {
    QAction *action = bar->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, bar, std::move(handler));
  };
  for (const ListToolItem &item : items)
    add(item.name, item.caption, item.handler);
  // Added after the loop, so 退出 is always the last button whatever items come in; an empty list
  // gives a bar holding only 退出.
  add("ToolButton_Quit", "退出", [window] { window->close(); });
  return bar;
}

QTabWidget *MakeQueryPage(QWidget *window, const QString &title, TimeRangeBox *range, QLineEdit *keyword,
                          QPushButton *query) {
  auto *page = new QWidget(window);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(range);
  if (keyword) {
    layout->addWidget(new QLabel(QStringLiteral("关键字："), page));
    layout->addWidget(keyword);
  }
  // The stretch after the button pushes the range, keyword and button to the top of the page
  // instead of spreading them over its height.
  layout->addWidget(query, 0, Qt::AlignRight);
  layout->addStretch();
  auto *pages = new QTabWidget(window);
  pages->addTab(page, title);
  return pages;
}

QMenu *ViewChoiceMenu(QWidget *parent, const std::vector<ViewChoice> &choices, int checked) {
  auto *menu = new QMenu(parent);
  // The group is exclusive by default, so checking one item unchecks the one checked before.
  auto *group = new QActionGroup(menu);
  for (const ViewChoice &choice : choices) {
    QAction *item = menu->addAction(choice.caption);
    item->setObjectName(choice.name);
    item->setCheckable(true);
    group->addAction(item);
    QObject::connect(item, &QAction::triggered, menu, choice.chosen);
  }
  // value() gives nullptr for an index out of range, so a checked of -1 or past the end leaves no
  // item checked; with two choices, checked 2 checks none.
  if (QAction *first = group->actions().value(checked))
    first->setChecked(true);
  return menu;
}

void SetToolBarMenu(QToolBar *bar, QAction *item, QMenu *menu) {
  item->setMenu(menu);
  // widgetForAction gives nullptr when the item is not on this bar, and then the popup mode is
  // left as it was; InstantPopup opens the menu on a press instead of through a separate arrow.
  if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(item)))
    button->setPopupMode(QToolButton::InstantPopup);
}

void PopUpOnGrid(DataGrid &grid, QMenu *menu) {
  QAbstractItemView *view = grid.view();
  // With this policy the view emits customContextMenuRequested with a point in viewport
  // coordinates, which is why the point is mapped from the viewport to the screen before exec.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                   [view, menu](const QPoint &at) { menu->exec(view->viewport()->mapToGlobal(at)); });
}

QList<qint64> ListedIds(const DataGrid &grid, const QString &field) {
  QList<qint64> ids;
  const GridModel &model = grid.model();
  const int column = model.fieldIndex(field);
  // Reads each row of the model in its order; a value that does not convert to a number gives 0.
  for (int row = 0; row < model.rowCount(); ++row)
    ids << model.value(row, column).toLongLong();
  return ids;
}
