#include "data/FillMemory.h"

#include "data/Db.h"

namespace {

// Enough for the pages a sort and an ordered insert keep touching.
constexpr int kFillCacheKb = 32 * 1024;

} // namespace

FillMemory::FillMemory(Db &db) : db_(db) {
  Query cache(db_, "PRAGMA cache_size");
  if (cache.next())
    cacheSize_ = cache.value(0).toString();
  db_.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kFillCacheKb));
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
    if (!cacheSize_.isEmpty())
      db_.exec("PRAGMA cache_size = " + cacheSize_);
  } catch (const DbError &) {
  }
}
