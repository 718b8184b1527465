#pragma once
// Guards against statements that read a whole large table. A recorder
// notes every statement the work under test runs on a connection (the SQL as
// the program prepared it, parameters unbound); FullScans asks the engine
// for each one's plan and names those that scan one of the given tables
// instead of searching it through an index.
//
//   StatementRecorder recorder(db);
//   AddWuPin(db, ...);
//   EXPECT_EQ(FullScans(db, recorder.statements(), {"Sell", "WuPin"}), QStringList());

#include <QStringList>

class Db;

class StatementRecorder {
public:
  explicit StatementRecorder(Db &db);
  ~StatementRecorder();
  StatementRecorder(const StatementRecorder &) = delete;
  StatementRecorder &operator=(const StatementRecorder &) = delete;

  // Each distinct statement once, in the order first run.
  QStringList statements() const { return statements_; }
  void note(const QString &sql);

private:
  Db &db_;
  QStringList statements_;
};

// "statement → plan line" for every statement whose plan scans one of the
// tables (a scan of a covering index counts: it still reads every row).
QStringList FullScans(Db &db, const QStringList &statements, const QStringList &tables);
