#pragma once
// The settings store (Config) as it was when made, for the tests that prove
// a window's opening writes no setting: a missing size or choice reads as
// its default and stays missing.
//
//   WrittenSettings settings(db());
//   open();
//   EXPECT_EQ(settings.since(), "");

#include "data/Db.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <string>

class WrittenSettings {
public:
  explicit WrittenSettings(Db &db) : db_(db), before_(rows()) {}

  // "name=value" of each row added or changed since, and "-name=value" of
  // each one removed, sorted and joined (as text a failure prints); empty
  // when the store is as it was.
  std::string since() const {
    const QSet<QString> now = rows();
    QStringList changed = (now - before_).values();
    for (const QString &gone : before_ - now)
      changed << '-' + gone;
    changed.sort();
    return changed.join(", ").toStdString();
  }

private:
  QSet<QString> rows() const {
    QSet<QString> all;
    Query query(db_, "Select CName, CValue from Config");
    while (query.next())
      all << query.value(0).toString() + '=' + query.value(1).toString();
    return all;
  }

  Db &db_;
  QSet<QString> before_;
};
