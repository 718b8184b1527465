#pragma once
// The memory a connection may take while it fills a kept table from years of
// rows (data/SellSums.h, data/GoodsGrams.h), and the threads its sorts may
// use. Such a fill sorts millions of rows: the library keeps its temporary
// files in memory unless told otherwise, and with the large cache of the
// main connection a first start of the twenty-year shop took a gigabyte.
// While a FillMemory lives, the page cache is small, temporary files go to
// disk (Db never lets the library map them into memory either) and a sort
// hands parts of its work to two threads of its own; all is put back when it
// ends. The sorts then take about as much memory again as the cache for each
// thread: the first start of the twenty-year shop peaks at about 80 MB.
//
// A connection inside a transaction that has used temporary storage cannot
// change where it goes: there the fill keeps it where it is.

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
  QString threads_;   // likewise
  bool onDisk_ = false;
};
