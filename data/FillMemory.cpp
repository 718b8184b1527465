#include "data/FillMemory.h"

#include "data/Db.h"

#include <algorithm>
#include <thread>

namespace {

// Enough for the pages an ordered insert keeps touching; a sort keeps as
// much in memory before it writes a sorted part to disk.
constexpr int kFillCacheKb = 16 * 1024;

// The sorts' own threads: two halve the sorts of the sums of four million
// sale lines; more gain little on a machine that does other work too.
int sortThreads() { return std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 2); }

QString pragmaValue(Db &db, const char *pragma) {
  Query value(db, QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)));
  return value.next() ? value.value(0).toString() : QString();
}

} // namespace

FillMemory::FillMemory(Db &db) : db_(db) {
  cacheSize_ = pragmaValue(db_, "cache_size");
  threads_ = pragmaValue(db_, "threads");
  db_.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kFillCacheKb));
  db_.exec(QStringLiteral("PRAGMA threads = %1").arg(sortThreads()));
  try {
    db_.exec("PRAGMA temp_store = FILE");
    onDisk_ = true;
  } catch (const DbError &) {
  }
}

FillMemory::~FillMemory() {
  try {
    if (onDisk_)
      db_.exec("PRAGMA temp_store = DEFAULT");
    if (!threads_.isEmpty())
      db_.exec("PRAGMA threads = " + threads_);
    if (!cacheSize_.isEmpty())
      db_.exec("PRAGMA cache_size = " + cacheSize_);
  } catch (const DbError &) {
  }
}
