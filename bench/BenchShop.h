#pragma once
// The shop with five years of data that the till's benchmarks work on,
// built once and kept in build-bench/bench-data/ (each run works on copies
// of it): 100,000 goods of 400 owners, 1,000,000 sale rows, five years of
// closed shifts of this host with their items (30,000), and an open shift.

#include <QByteArray>
#include <QString>

class Db;

inline constexpr int kShopGoods = 100000;
inline constexpr int kShopSellRows = 1000000;
inline constexpr int kShopShifts = 3000; // five years of one or two shifts a day
inline constexpr int kShopItemsPerShift = 10;
inline const QByteArray kShopKey = "vadrok";

// The goods number of the i-th goods item: "TSY-" and six digits, ten
// characters, as a scanner types them.
QString ShopGoodsNum(int i);

// The path of the cached shop, built when missing or incomplete.
QString CachedShop();
// The cached shop with the 1 KB pages of older versions, made once from it.
QString CachedShopWithOldPages();
// A copy of the cached shop in folder, as "name".
QString CopyOfShop(const QString &folder, const QString &name);
// Opens a copy of the cached shop in folder, as "name", with the schema's
// current indexes (a cache written before an index was added gets it here).
void OpenShopCopy(const QString &folder, Db &db, const QString &name = QStringLiteral("TSYData.mdb"));
