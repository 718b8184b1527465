/*
 * Saves TSYMANAGER_HOME and points it at a fresh temporary directory with a data subfolder. On
 * destruction it puts the saved value back, or unsets the variable, and QTemporaryDir removes the
 * directory.
 */
#include "tests/support/TestHome.h"

#include "data/Db.h"
#include "data/Schema.h"

#include <QDir>

TestHome::TestHome() {
  // Whether the variable was set is kept apart from its value, so a set but empty variable is
  // restored rather than unset.
  hadHome_ = qEnvironmentVariableIsSet("TSYMANAGER_HOME");
  previousHome_ = qgetenv("TSYMANAGER_HOME");
  QDir(dir_.path()).mkpath("data");
  qputenv("TSYMANAGER_HOME", dir_.path().toUtf8());
}

TestHome::~TestHome() {
  if (hadHome_)
    qputenv("TSYMANAGER_HOME", previousHome_);
  else
    qunsetenv("TSYMANAGER_HOME");
}

QString TestHome::path() const { return dir_.path() + "/"; }

QString TestHome::file(const QString &relative) const { return path() + relative; }

std::unique_ptr<Db> TestHome::createDatabase() const {
  auto db = std::make_unique<Db>();
  db->open(dbFile(), defaultKey());
  CreateSchema(*db);
  return db;
}
