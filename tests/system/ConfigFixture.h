#pragma once
// The ground of the settings tests: a logged-in program folder, and a
// desktop configuration folder of the test's own (XDG_CONFIG_HOME), so that
// the autostart entry a save writes or removes is never the user's.
#include "data/Db.h"
#include "tests/support/LoggedInWindow.h"

#include <QMap>
#include <QTemporaryDir>

class ConfigFixture : public LoggedInWindowTest {
protected:
  ConfigFixture() { now = QDateTime(); }

  void SetUp() override {
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    previousConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    LoggedInWindowTest::SetUp();
  }

  void TearDown() override {
    LoggedInWindowTest::TearDown();
    if (hadConfigHome_)
      qputenv("XDG_CONFIG_HOME", previousConfigHome_);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }

  QString autostartEntry() const { return configHome.path() + "/autostart/TSYManager.desktop"; }

  // The stored text of a key; "<none>" when the key is missing.
  QString stored(const QString &key) {
    Query q(db(), "Select CValue From Config Where CName = :CName");
    q.bind(":CName", key);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  }

  // Every stored setting.
  QMap<QString, QString> settings() {
    QMap<QString, QString> all;
    Query q(db(), "Select CName, CValue From Config");
    while (q.next())
      all.insert(q.value(0).toString(), q.value(1).toString());
    return all;
  }

  QTemporaryDir configHome;

private:
  bool hadConfigHome_ = false;
  QByteArray previousConfigHome_;
};
