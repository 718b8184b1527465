#pragma once
// Pieces the goods and stock windows are built from: a named push button
// wired to a handler of the window, a tool-bar button, two panes side by
// side under a splitter, and a tree whose nodes are chosen by a click, the
// keys or a right click.

#include "ui/common/NamedButton.h"

#include <QPushButton>
#include <QString>

#include <functional>

class QComboBox;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;
class QWidget;

// A flat tool-bar button showing its caption only.
QToolButton *TextToolButton(QWidget *parent, const QString &name, const QString &caption);

// A NamedButton; clicking it runs the window's handler.
template <class Window>
QPushButton *AddButton(Window *window, const QString &name, const QString &caption,
                       void (Window::*handler)()) {
  QPushButton *button = NamedButton(window, name, caption);
  if (handler)
    QObject::connect(button, &QPushButton::clicked, window, [window, handler] { (window->*handler)(); });
  return button;
}

// The window's whole area: left and right pane with the splitter between,
// at these widths; the right pane takes what the window grows by.
QSplitter *SideBySide(QWidget *window, QWidget *left, QWidget *right, int leftWidth, int rightWidth);

// A tree without a header whose current node, a clicked node and a node
// right-clicked (it becomes current) are handed to chosen.
QTreeWidget *ChoiceTree(QWidget *parent, const QString &name, std::function<void(QTreeWidgetItem *)> chosen);

// Whenever the box takes the focus while it shows its first item (a list's
// "全部"), that text is selected, so a typed name replaces it instead of
// being added to it. Selecting it once as the window opens is not enough on
// a desktop: the window manager's activation moves the focus away, which
// takes the selection, and back, which makes none. A click into the box
// places the cursor as usual.
void SelectFirstItemOnFocus(QComboBox *box);
