/*
 * A scroll area holding one column of collapsible groups, each a checkable bold header button
 * above a body widget of item buttons. addGroup inserts the header and body above a trailing
 * stretch and records them in groups_, whose position is the group's number. addItem appends a
 * button to a group's body and to that group's buttons vector, so item(group, index) addresses
 * items by the order they were added. The header's toggled signal drives setGroupOpen, which keeps
 * the header's check, its arrow and the body's visibility in step. Each item mirrors its action's
 * enabled state and triggers the action when clicked.
 */
#include "app/NavigationBar.h"

#include <QAction>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kItemIconSize = 20;

} // namespace

NavigationBar::NavigationBar(QWidget *parent) : QScrollArea(parent) {
  setObjectName("RzGroupBar_Left");
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(2, 2, 2, 2);
  column_->setSpacing(2);
  column_->addStretch(1);
  setWidget(content);
}

int NavigationBar::addGroup(const QString &name, const QString &caption, bool open) {
  auto *header = new QToolButton;
  header->setObjectName(name);
  header->setText(caption);
  header->setCheckable(true);
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);

  auto *body = new QWidget;
  auto *items = new QVBoxLayout(body);
  items->setContentsMargins(6, 0, 0, 4);
  items->setSpacing(0);

  // Before the stretch, which keeps the groups at the top.
  const int at = column_->count() - 1;
  column_->insertWidget(at, header);
  column_->insertWidget(at + 1, body);

  // The index is taken before push_back, so the first group is 0. The lambda captures it by value,
  // so each header keeps toggling its own group.
  const int index = static_cast<int>(groups_.size());
  groups_.push_back({header, body, items, {}});
  connect(header, &QToolButton::toggled, this, [this, index](bool checked) { setGroupOpen(index, checked); });
  setGroupOpen(index, open);
  return index;
}

QToolButton *NavigationBar::addItem(int group, const QString &caption, const QIcon &icon, QAction *action) {
  // at() throws std::out_of_range for an unknown group, whereas item() returns nullptr.
  Group &g = groups_.at(group);
  auto *button = new QToolButton;
  button->setText(caption);
  button->setIcon(icon);
  button->setIconSize(QSize(kItemIconSize, kItemIconSize));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // This copies the action's state as it is now; the changed connection below only covers later
  // changes.
  button->setEnabled(action->isEnabled());
  connect(button, &QToolButton::clicked, action, &QAction::trigger);
  // A command wired later, or hidden by the rights, changes the item with it.
  connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
  g.items->addWidget(button);
  g.buttons.push_back(button);
  return button;
}

int NavigationBar::groupIndex(const QString &name) const {
  for (int i = 0; i < groupCount(); ++i)
    if (groups_[i].header->objectName() == name)
      return i;
  return -1;
}

QToolButton *NavigationBar::groupHeader(int group) const { return groups_.at(group).header; }

int NavigationBar::itemCount(int group) const { return static_cast<int>(groups_.at(group).buttons.size()); }

QToolButton *NavigationBar::item(int group, int index) const {
  if (group < 0 || group >= groupCount())
    return nullptr;
  const auto &buttons = groups_[group].buttons;
  return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[index] : nullptr;
}

bool NavigationBar::isGroupOpen(int group) const { return groups_.at(group).header->isChecked(); }

void NavigationBar::setGroupOpen(int group, bool open) {
  Group &g = groups_.at(group);
  // When the header already shows the wanted state, no toggled signal is sent, and this is what
  // ends the round trip after one pass.
  if (g.header->isChecked() != open)
    g.header->setChecked(open); // comes back here through toggled
  g.header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
  g.body->setVisible(open);
}
