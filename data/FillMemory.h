#pragma once
// The memory a connection may take while it fills a kept table from years of
// rows (data/SellSums.h, data/GoodsGrams.h). Such a fill sorts millions of
// rows: the library keeps its temporary files in memory unless told
// otherwise, and with the large cache of the main connection a first start
// of the twenty-year shop took a gigabyte. While a FillMemory lives, the page
// cache is small and temporary files go to disk (the first start then peaks
// at about 400 MB, most of it the sorts themselves); both are put back when
// it ends.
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
