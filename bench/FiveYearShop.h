#pragma once
// The shop the sales, settlement and window benchmarks work on: five years
// of a cubby shop as its tables hold them, built once and kept in
// build-bench/bench-data/ (each run works on a copy).
//
//   2,000 cubbies on 40 shelves and 2,000 owners of very different sizes:
//     five own eight cubbies each and sell 50,000 lines apiece, the others
//     one cubby and from a few lines to several thousand; owners come and
//     go, so some cubbies had two tenants and some stand empty;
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
// The same shape gives the same database, row for row.
#include "bench/BenchSupport.h"
#include "data/Clock.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace bench {

constexpr int kOwners = 2000;
// Cubbies 1 to kLetCubbies have had tenants; the others have never been let.
constexpr int kCubbies = 3000;
constexpr int kLetCubbies = 2000;
constexpr int kGoods = 100000;
constexpr int kSellRows = 1000000;
constexpr int kLeases = 42000;
constexpr int kMembers = 20000;
constexpr int kTopUps = 60000;
constexpr int kBookings = 456000;
constexpr int kShifts = 3000;
constexpr int kShiftItems = 30000;
constexpr int kReturns = 5000;
constexpr int kLogLines = 1000000;
// The owners with 50,000 sale lines each: owners 1 to kBigOwners.
constexpr int kBigOwners = 5;
constexpr int kBigOwnerLines = 50000;

inline QString goodsNum(int i) { return QStringLiteral("tsy-%1").arg(i, 6, 10, QChar('0')); }
inline QString ownerName(int owner) { return QStringLiteral("格主%1").arg(owner); }
inline QString ownerKey(int owner) {
  return QStringLiteral("%1").arg(owner * 7919 + 0x10000000, 8, 16).toUpper();
}
inline QString cubbyNum(int cubby) { return QStringLiteral("A%1").arg(cubby, 4, 10, QChar('0')); }
inline QString memberCard(int member) { return QStringLiteral("HY%1").arg(member, 6, 10, QChar('0')); }

struct ShopShape {
  QDateTime salesStart; // the shop opens
  QDateTime salesEnd;   // the last sale
  QDate lastSettledMonth;
  QStringList sellers = {QStringLiteral("管理员")};
  QStringList methods = {QStringLiteral("现金")}; // of sales without a card
};

// The five years the benchmarks share: 2020 to 2024, settled up to
// November 2024, "now" on 2 January 2025.
const ShopShape &FiveYears();
inline const QDateTime kFiveYearsNow(QDate(2025, 1, 2), QTime(10, 0));

// Fills an empty database made by CreateSchema.
void FillShop(Db &db, const ShopShape &shape);

// The cached shop of FiveYears(), built when missing or incomplete.
QString CachedFiveYearShop();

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
