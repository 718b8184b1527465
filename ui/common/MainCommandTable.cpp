/*
 * Keeps the commands as name and command pairs in a vector, in the order they were added. add asks
 * find first, so a name maps to at most one command.
 */
#include "ui/common/MainCommandTable.h"

#include <QDebug>

bool MainCommandTable::add(const QString &name, MainCommand command) {
  if (find(name)) {
    qWarning() << "main window command registered twice:" << name;
    return false;
  }
  commands_.emplace_back(name, std::move(command));
  return true;
}

const MainCommand *MainCommandTable::find(const QString &name) const {
  // A linear scan; the returned pointer points into the vector and may dangle after a later add
  // reallocates it.
  for (const auto &[registered, command] : commands_)
    if (registered == name)
      return &command;
  return nullptr;
}

QStringList MainCommandTable::names() const {
  QStringList names;
  for (const auto &entry : commands_)
    names << entry.first;
  return names;
}
