#pragma once
// A fresh program folder for one test: TSYMANAGER_HOME points at a temporary
// directory holding data/, and it is removed afterwards.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class Db;

class TestHome {
public:
  TestHome();
  ~TestHome();

  QString path() const;                          // with a trailing '/'
  QString file(const QString &relative) const;   // path() + relative
  QString dbFile() const { return file("data/TSYData.mdb"); }

  // A new database at the program's version with its seed rows, opened with
  // the default key.
  std::unique_ptr<Db> createDatabase() const;

  static QByteArray defaultKey() { return "vadrok"; }

private:
  QTemporaryDir dir_;
  QByteArray previousHome_;
  bool hadHome_ = false;
};
