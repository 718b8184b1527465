#pragma once
// The shop the sales, settlement, till and window benchmarks work on: a
// cubby shop of one, five or twenty years as its tables hold them, built
// once per size and kept in build/bench-data/ (each run works on a copy).
// Every count grows with the years; the five-year shop holds
//
//   3,000 cubbies on 40 shelves and 2,000 owners of very different sizes:
//     five own eight cubbies each and sell 50,000 lines apiece (5,000 goods
//     each), the others one cubby and from a few lines to several thousand;
//     owners come and go, so some cubbies had two tenants and some stand
//     empty; a third of the cubbies have never been let;
//   42,000 leases, renewed while an owner stays, the last one of each
//     staying owner still running (some run out in the days after now);
//   100,000 goods in 24 categories, each stocked in when it came, restocked
//     and withdrawn over the years, every twentieth counted once;
//   1,000,000 sale lines in 354,000-odd sales over the five years, a
//     third of the sales on a member card (some paid from it), settled with
//     every owner at the end of each month up to the last settled month;
//   20,000 members in four categories, their birthdays stored with a time
//     or as a date alone, as older versions stored them; 60,000 top-ups;
//   456,000 bookings (every sale, lease and top-up), 3,000 closed shifts
//     with 30,000 items, 5,000 returns, and this host's open shift;
//   1,000,000 lines of the operation log over the five years.
//
// The one-year shop has a fifth of each (400 owners, 20,000 goods, 200,000
// sale lines), the twenty-year shop four times as much (8,000 owners, 12,000
// cubbies, 400,000 goods, 4,000,000 sale lines and log lines, 80,000
// members); the five largest owners always hold eight cubbies, and their
// goods and lines grow with the years too. Every shop's last sale is on 31
// December 2024 and its "now" 2 January 2025. The same size gives the same
// database, row for row.
#include "bench/BenchSupport.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace bench {

// The counts of a shop of so many years.
struct ShopSize {
  int years;
  int owners, cubbies, letCubbies; // cubbies 1 to letCubbies have had tenants
  int goods, sellRows, leases, members, topUps, bookings, shifts, shiftItems, returns, logLines;
  int bigOwnerLines, bigOwnerGoods; // of each of owners 1 to kBigOwners
};

// The shops the benchmarks are made for.
inline constexpr int kShopYears[] = {1, 5, 20};
// The largest owners: owners 1 to kBigOwners, eight cubbies each.
constexpr int kBigOwners = 5;

// Every count in proportion to the years (at least one).
ShopSize SizeOfYears(int years);

inline QString goodsNum(int i) { return QStringLiteral("tsy-%1").arg(i, 6, 10, QChar('0')); }
inline QString ownerName(int owner) { return QStringLiteral("格主%1").arg(owner); }
inline QString ownerKey(int owner) {
  return QStringLiteral("%1").arg(owner * 7919 + 0x10000000, 8, 16).toUpper();
}
inline QString cubbyNum(int cubby) { return QStringLiteral("A%1").arg(cubby, 4, 10, QChar('0')); }
inline QString memberCard(int member) { return QStringLiteral("HY%1").arg(member, 6, 10, QChar('0')); }

struct ShopShape {
  ShopSize size;
  QDateTime salesStart; // the shop opens
  QDateTime salesEnd;   // the last sale
  QDate lastSettledMonth;
  QStringList sellers = {QStringLiteral("管理员")};
  QStringList methods = {QStringLiteral("现金")}; // of sales without a card
};

// The years the benchmarks share, up to 2024, settled up to November 2024,
// "now" on 2 January 2025: 2020 to 2024 for five years.
ShopShape ShopOfYears(int years);
inline const QDateTime kShopNow(QDate(2025, 1, 2), QTime(10, 0));

// Fills an empty database made by CreateSchema.
void FillShop(Db &db, const ShopShape &shape);

// The cached shop of ShopOfYears(years), built when missing or incomplete.
QString CachedYearsShop(int years = 5);

// The shop a benchmark's "--years N" chooses (1, 5 or 20; 5 without it),
// taken out of the arguments so that Google Benchmark does not see it.
// Anything else after --years is said and ends the program.
int YearsArgument(int &argc, char **argv);
// "the five-year shop: 2,000 owners, 3,000 cubbies, ..." for the figures'
// heading.
QString DescribeShop(const ShopSize &size);

// Two copies of a cached shop, side by side: one as the program keeps it
// (the tables kept for speed as this build makes them) and one without the
// kept tables and their triggers, the floor of what they cost a write.
struct KeptAndNotKept {
  QTemporaryDir dir;
  Db kept;
  Db notKept;
  // False, said on standard error, when a copy cannot be made.
  bool open(const QString &cachedShop, Db::Cache cache);
};

// The program's data module on a copy of a cached shop, with the program's
// indexes, the clock at now and "bench" logged in with the rights; all of it
// undone when the session ends.
class ShopSession {
public:
  // False, and said, when the shop cannot be opened.
  bool open(const QString &cachedShop, const QDateTime &now, const QString &rights);
  ~ShopSession();
  // The program folder the copy lies in.
  QString home() const { return home_.path() + "/"; }

private:
  QTemporaryDir home_;
  std::unique_ptr<TMyDataModule> module_;
};

} // namespace bench
