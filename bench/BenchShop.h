#pragma once
// The shop the till's and the imports' benchmarks work on: 100,000 goods and
// 1,000,000 stored sale rows in an encrypted database, built once (one
// transaction, prepared statements) and kept in build-bench/bench-data/;
// each run works on a copy of it.

#include <QByteArray>
#include <QString>

class Db;

namespace bench {

inline constexpr int kGoods = 100000;
inline constexpr int kSellRows = 1000000;
inline const QByteArray kKey = "vadrok";

// The goods number of the i-th goods item.
QString goodsNum(int i);

// The cached shop, built when missing or incomplete.
QString cachedShop();

// Opens a copy of the cached shop in the folder, with the schema's current
// indexes (a cache written before an index was added gets it here). False,
// after saying why, when the copy cannot be made.
bool OpenShopCopy(const QString &folder, Db &db);

} // namespace bench
