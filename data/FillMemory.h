#pragma once
// The memory a connection may take while it fills a kept table from years of
// rows (data/SellSums.h, data/GoodsGrams.h). Such a fill sorts millions of
// rows: the library sorts in memory up to the size of the page cache and
// keeps its temporary files in memory too unless told otherwise, so a fill
// with the large cache of the main connection took a gigabyte. While a
// FillMemory lives, the page cache is small and a sort that outgrows it goes
// to a temporary file on disk; both are put back when it ends.
//
// A connection inside a transaction that has used temporary storage cannot
// change where it goes: there the fill keeps the connection as it is.

#include <QString>

class Db;

class FillMemory {
public:
  explicit FillMemory(Db &db);
  ~FillMemory();
  FillMemory(const FillMemory &) = delete;
  FillMemory &operator=(const FillMemory &) = delete;

private:
  Db &db_;
  QString cacheSize_; // the connection's own, to put back
  bool onDisk_ = false;
};
