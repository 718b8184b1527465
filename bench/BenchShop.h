#pragma once
// The shop with five years of data that the till's benchmarks work on,
// built once and kept in build-bench/bench-data/ (each run works on copies
// of it): 100,000 goods of 400 owners, 1,000,000 sale rows, five years of
// closed shifts of this host with their items (30,000), and an open shift.
// A benchmark given "--years N" works on the shop of so many years of
// bench/FiveYearShop.h instead, whose goods are numbered alike.

#include <QByteArray>
#include <QString>

class Db;

inline const QByteArray kShopKey = "vadrok";

// Chooses the shop of YearsArgument(argc, argv) when the arguments have
// "--years"; false when they name no valid number of years.
void ChooseShop(int &argc, char **argv);
// The goods, sale rows and shift items of the chosen shop.
int ShopGoods();
int ShopSellRows();
int ShopShiftItems();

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
