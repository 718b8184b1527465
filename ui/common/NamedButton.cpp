/*
 * Builds a push button parented to the given widget, carrying the object name and caption, and
 * never auto-default.
 */
#include "ui/common/NamedButton.h"

QPushButton *NamedButton(QWidget *parent, const QString &name, const QString &caption) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}
