#pragma once
// The navigation bar on the left of the main window: groups of commands,
// each under a header that opens and closes it. Several groups can be open
// at once, which a QToolBox cannot do. Items keep the order they were added
// in, because the rights hide them by group and index.

#include <QScrollArea>
#include <QString>

#include <vector>

class QAction;
class QIcon;
class QToolButton;
class QVBoxLayout;

class NavigationBar : public QScrollArea {
  Q_OBJECT
public:
  explicit NavigationBar(QWidget *parent = nullptr);

  // Adds a group (its object name, e.g. "RzGroup_Common") and returns its index.
  int addGroup(const QString &name, const QString &caption, bool open);
  // Adds an item that triggers the action and is enabled exactly when the
  // action is. Its caption is its own, not the action's.
  QToolButton *addItem(int group, const QString &caption, const QIcon &icon, QAction *action);

  int groupCount() const { return static_cast<int>(groups_.size()); }
  int groupIndex(const QString &name) const; // -1 when unknown
  QToolButton *groupHeader(int group) const;
  int itemCount(int group) const;
  QToolButton *item(int group, int index) const; // nullptr when out of range
  bool isGroupOpen(int group) const;
  void setGroupOpen(int group, bool open);

private:
  struct Group {
    QToolButton *header;
    QWidget *body;
    QVBoxLayout *items;
    std::vector<QToolButton *> buttons;
  };

  QVBoxLayout *column_;
  std::vector<Group> groups_;
};
