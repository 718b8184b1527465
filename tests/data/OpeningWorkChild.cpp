// The program's opening of a shop file without the kept tables, slowed down,
// for the test that kills it half-way (OpeningWorkTest): opens the database
// file given as its argument with the tests' key, makes the schema's indexes
// and kept tables beside its event loop as the start-up does, and prints
// "told <what is being made>" for each step it is told, then "done".
#include "data/Db.h"
#include "data/OpeningWork.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

#include <sqlcipher/sqlite3.h>

namespace {

// A millisecond every thousand steps of the engine: a fill of a second
// takes minutes.
int slowly(void *) {
  QThread::msleep(1);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2)
    return 2;
  Db db;
  db.open(QString::fromLocal8Bit(argv[1]), "vadrok", false);
  sqlite3_progress_handler(db.handle(), 1000, slowly, nullptr);
  SetOpeningProgressNotice([](const OpeningProgress &progress) {
    std::printf("told %s\n", progress.making.toUtf8().constData());
    std::fflush(stdout);
  });
  const OpeningWorkBeside beside;
  CreateSchemaIndexes(db);
  std::printf("done\n");
  return 0;
}
