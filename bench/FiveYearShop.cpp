/*
 * Builds a synthetic shop database covering a chosen number of years, for the benchmarks to run
 * against. FillShop first drops the derived tables and the indexes. It then plans each owner's
 * sale lines, tenancies and leases in a Plan, and fills the tables in a fixed order from one
 * seeded Random. Later steps read what earlier ones left in the Plan: cubby numbers, owner ranges
 * of goods and member join times. Leases, top-ups and sales all book through one shared ZhangWu
 * statement, and the indexes are recreated before the commit. CachedYearsShop keeps the result on
 * disk, checked by exact row counts, while KeptAndNotKept and ShopSession each work on a copy of
 * that file.
 */
#include "bench/FiveYearShop.h"
#include "data/ShopSettings.h"

#include "data/GoodsGrams.h"
#include "data/RiZhiCount.h"
#include "data/Schema.h"
#include "data/SellSums.h"
#include "data/Session.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace bench {
namespace {

// Bumped whenever the way the shops are filled changes.
QString cacheName(int years) { return QStringLiteral("shop-of-%1-years-v4.mdb").arg(years); }

// Big owner o holds cubbies (o−1)×8+1 to o×8, so the first cubby left for other owners is
// kBigOwners×8+1.
constexpr int kCubbiesPerBigOwner = 8;
// Every time in this file is a count of local seconds, so a day is always 86400 of them.
constexpr qint64 kDay = 86400;

// fillGoods inserts these names into LeiBie in this order and refers to entry c as LeiBieID c+1.
const char *const kCategories[] = {"服装", "饰品", "玩具", "文具", "手工",   "化妆品", "包袋",   "家居",
                                   "鞋帽", "数码", "零食", "图书", "手机壳", "发饰",   "香薰",   "摆件",
                                   "手表", "眼镜", "围巾", "袜子", "贴纸",   "明信片", "钥匙扣", "杂货"};
constexpr int kCategoryCount = int(std::size(kCategories));

// Wall-clock times as local seconds (Julian day × 86400 + second of the
// day): arithmetic and text without time zones, as the shop's clock reads.
qint64 localSecs(const QDateTime &time) {
  // Milliseconds are dropped. For example, 09:30:15.700 on Julian day J gives J×86400 + 34215.
  return time.date().toJulianDay() * kDay + time.time().msecsSinceStartOfDay() / 1000;
}

// The inverse of localSecs. J×86400 + 34215 prints as that day's date followed by "09:30:15". The
// year is taken modulo 10000 so the text stays at 19 characters, which is all that is returned.
QByteArray timeText(qint64 secs) {
  const QDate date = QDate::fromJulianDay(secs / kDay);
  const int second = int(secs % kDay);
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year() % 10000, date.month(),
                date.day(), second / 3600, second / 60 % 60, second % 60);
  return QByteArray(text, 19);
}

// Keeps the "yyyy-MM-dd" part of timeText.
QByteArray dateText(qint64 secs) { return timeText(secs).left(10); }

QByteArray utf8(const QString &text) { return text.toUtf8(); }

// Every draw comes from the one mt19937_64 stream. Changing the number or order of calls anywhere
// therefore changes every value drawn after it.
class Random {
public:
  explicit Random(unsigned seed) : engine_(seed) {}
  // In [0, n).
  qint64 below(qint64 n) { return n <= 0 ? 0 : qint64(engine_() % quint64(n)); }
  // Inclusive at both ends: between(1, 90) yields 1 to 90. Because below returns 0 for n ≤ 0, a
  // high below low yields low.
  qint64 between(qint64 low, qint64 high) { return low + below(high - low + 1); }
  double uniform() { return std::uniform_real_distribution<double>(0, 1)(engine_); }
  double normal(double sigma) { return std::normal_distribution<double>(0, sigma)(engine_); }
  // True with probability p, so chance(0.75) holds on three draws in four.
  bool chance(double p) { return uniform() < p; }
  std::mt19937_64 &engine() { return engine_; }

private:
  std::mt19937_64 engine_;
};

// Rounds to one decimal: 12.345 becomes 123.45, then 123, then 12.3.
double round1(double value) { return std::round(value * 10) / 10; }

// One owner's stay in one cubby.
struct Tenancy {
  int owner;
  int cubby;
  // planTenancies first sets a stay that is still running to a year past now, then replaces that
  // with an end 1 to 90 days past now.
  qint64 from, to; // to after now: still there
  // Set by planTenancies. Every stay gets at least one lease, and the counts over all stays add up
  // to size.leases.
  int leases = 0;
};

// Indexed by owner id from 1, with slot 0 left unused. from is the start of the owner's earliest
// stay and to is the end of the latest, capped at plan.end. The owner's goods occupy
// plan.items[firstItem, firstItem+items).
struct Owner {
  std::vector<int> cubbies;
  qint64 from = 0, to = 0; // when he sells
  int lines = 0;           // sale lines
  int firstItem = 0, items = 0;
  // Drawn as 5, 10 or 15 in fillCubbiesAndOwners and written as TiCheng on each settlement.
  int rate = 5; // his commission in percent
};

// An item's index i in plan.items is its goods number, and it is referred to as WuPinID i+1.
struct Item {
  int owner;
  int cubby;
  double price;
  qint64 created;
};

// Everything the tables refer to across each other.
struct Plan {
  // start is midnight of the first sales day, while end and now keep their clock times. lastCutOff
  // is 23:59 on the last day of lastSettledMonth: 2024-11-01 plus one month is 2024-12-01, minus a
  // day is 2024-11-30. owners gets one extra slot so owner ids can index it directly.
  explicit Plan(const ShopShape &of)
      : shape(of), size(of.size), start(localSecs(QDateTime(of.salesStart.date(), QTime(0, 0)))),
        end(localSecs(of.salesEnd)), now(localSecs(kShopNow)),
        lastCutOff(localSecs(QDateTime(of.lastSettledMonth.addMonths(1).addDays(-1), QTime(23, 59)))),
        owners(size_t(size.owners) + 1) {
    for (const QString &seller : of.sellers)
      sellers.push_back(utf8(seller));
    for (const QString &method : of.methods)
      methods.push_back(utf8(method));
  }

  // Days of the five-year shop's calendar, in proportion to this one's.
  qint64 days(qint64 fiveYearDays) const { return fiveYearDays * size.years / 5 * kDay; }
  // Eight shelves a year against 600 cubbies a year gives 75 cubbies on every shelf.
  int shelves() const { return 8 * size.years; }
  // Stock-ins, restocks and withdrawals.
  int movements() const { return 34000 * size.years; }
  // Every sale, lease and top-up is booked.
  int sales() const { return size.bookings - size.leases - size.topUps; }

  // Held by reference, so the Plan must not outlive the ShopShape it was built from; size refers
  // into that same shape.
  const ShopShape &shape;
  const ShopSize &size;
  qint64 start, end, now, lastCutOff;
  std::vector<Owner> owners;
  std::vector<Tenancy> tenancies;
  std::vector<Item> items;
  // Filled in member order with evenly rising times, so it stays sorted for the upper_bound
  // searches in fillMembers and fillSales.
  std::vector<qint64> memberSince;
  // ownerNames, ownerKeys and cubbyNums are indexed from 1 like owners and cubbies; sellers and
  // methods are indexed from 0 and used in rotation.
  std::vector<QByteArray> ownerNames, ownerKeys, cubbyNums, sellers, methods;
};

// ------------------------------------------------------------ owners, cubbies, leases

// Line counts: the big owners 50,000 each, the rest spread over the others
// as the sizes of a real shop's tenants go, a few lines to several thousand.
void planSizes(Plan &plan, Random &random) {
  // Each small owner's weight is exp of a normal draw with sigma 1.3. This gives a long-tailed
  // spread in which a few owners get many times the lines of most others.
  const int ownerCount = plan.size.owners;
  std::vector<double> weights(size_t(ownerCount) + 1, 0);
  double total = 0;
  for (int o = kBigOwners + 1; o <= ownerCount; ++o)
    total += weights[o] = std::exp(random.normal(1.3));
  const int rest = plan.size.sellRows - kBigOwners * plan.size.bigOwnerLines;
  int given = 0;
  for (int o = 1; o <= ownerCount; ++o) {
    // Truncating each share leaves given at or below rest. For example, if the shares add up to
    // 997 of 1,000, the loop below gives one more line to each of the first three small owners.
    plan.owners[o].lines = o <= kBigOwners ? plan.size.bigOwnerLines : int(weights[o] / total * rest);
    given += o <= kBigOwners ? 0 : plan.owners[o].lines;
  }
  for (int o = kBigOwners + 1; given < rest; o = o == ownerCount ? kBigOwners + 1 : o + 1, ++given)
    ++plan.owners[o].lines;
}

// The big owners hold eight cubbies each for all the years. Every other
// cubby that has been let has one tenant; the first 35 of them move out and
// another owner moves in, a few others leave and the cubby stands empty.
// The last third of the cubbies have never been let.
void planTenancies(Plan &plan, Random &random) {
  // Marks a stay as still running until the loop below gives it a real end.
  const qint64 openEnd = plan.now + 365 * kDay; // still there
  for (int o = 1; o <= kBigOwners; ++o)
    for (int k = 0; k < kCubbiesPerBigOwner; ++k)
      plan.tenancies.push_back({o, (o - 1) * kCubbiesPerBigOwner + k + 1, plan.start, openEnd});
  const int firstCubby = kBigOwners * kCubbiesPerBigOwner + 1;
  const int ownerCount = plan.size.owners, letCubbies = plan.size.letCubbies;
  // The owners left over after the big owners and one first tenant per let cubby become
  // successors. With 2,000 owners and 2,000 let cubbies, that leaves 7×kBigOwners successors.
  const int successors = ownerCount - (letCubbies - firstCubby + 1) - kBigOwners;
  for (int c = firstCubby; c <= letCubbies; ++c) {
    // The first tenants take consecutive owner ids, starting with kBigOwners+1 for cubby
    // firstCubby.
    const int o = c - firstCubby + kBigOwners + 1;
    // Three stays in four begin within the first 45 days. The rest begin anywhere in the first
    // days(1280).
    const qint64 from = plan.start + (random.chance(0.75) ? random.below(45) * kDay
                                                          : random.below(plan.days(1280) / kDay) * kDay);
    const bool followed = c < firstCubby + successors;
    qint64 to = openEnd;
    // A followed stay ends between days(365) after start (or days(180) after its own start, if
    // later) and days(1460) after start. Of the others, 12% end between days(180) after their
    // start and plan.end, and the rest stay open.
    if (followed)
      to = random.between(std::max(from + plan.days(180), plan.start + plan.days(365)),
                          plan.start + plan.days(1460));
    else if (random.chance(0.12))
      to = random.between(from + plan.days(180), plan.end);
    plan.tenancies.push_back({o, c, from, to});
    if (followed)
      plan.tenancies.push_back(
          {ownerCount - successors + (c - firstCubby) + 1, c, to + random.between(1, 20) * kDay, openEnd});
  }
  // Leases in proportion to the time each stay covers, 42,000 in five years; a
  // stay still running ends its last lease between tomorrow and three
  // months from now.
  double total = 0;
  for (Tenancy &t : plan.tenancies) {
    if (t.to == openEnd)
      t.to = plan.now + random.between(1, 90) * kDay;
    total += double(t.to - t.from);
  }
  int given = 0;
  for (Tenancy &t : plan.tenancies)
    given += t.leases = std::max(1, int(double(t.to - t.from) / total * plan.size.leases));
  for (size_t i = 0; given < plan.size.leases; i = (i + 1) % plan.tenancies.size(), ++given)
    ++plan.tenancies[i].leases;
  for (size_t i = 0; given > plan.size.leases; i = (i + 1) % plan.tenancies.size())
    if (plan.tenancies[i].leases > 1) {
      --plan.tenancies[i].leases;
      --given;
    }
  for (const Tenancy &t : plan.tenancies) {
    Owner &owner = plan.owners[t.owner];
    owner.cubbies.push_back(t.cubby);
    // A from of 0 means the owner has no stay yet, since no Julian-day time is 0. Capping to at
    // plan.end makes an owner who is still there sell until the last sales day.
    owner.from = owner.from == 0 ? t.from : std::min(owner.from, t.from);
    owner.to = std::max(owner.to, std::min(t.to, plan.end));
  }
}

void fillCubbiesAndOwners(sqlite3 *raw, Plan &plan, Random &random) {
  // The three models are inserted in order, and the cubbies below refer to them as XingHaoID c % 3
  // + 1.
  for (const char *model : {"小格", "中格", "大格"})
    RawStatement(raw, "INSERT INTO XingHao (Text) VALUES (:Text)").text(":Text", model).run();
  const int cubbies = plan.size.cubbies, perShelf = cubbies / plan.shelves();
  RawStatement shelf(raw, "INSERT INTO HuoJia (Text, GeZiCount) VALUES (:Text, :Count)");
  for (int s = 1; s <= plan.shelves(); ++s)
    shelf.text(":Text", utf8(QStringLiteral("%1号货架").arg(s))).integer(":Count", perShelf).run();

  // Indexed by cubby number, with slot 0 unused.
  std::vector<bool> rented(size_t(cubbies) + 1, false);
  for (const Tenancy &t : plan.tenancies)
    rented[t.cubby] = rented[t.cubby] || t.to > plan.now;
  RawStatement cubby(raw, "INSERT INTO GeZi (UID, Num, HuoJiaID, HangNum, LieNum, XingHaoID, State, ZuJin, "
                          "CreateDt, BeiZhu) VALUES (1, :Num, :HuoJiaID, :Hang, :Lie, :XingHaoID, :State, "
                          ":ZuJin, :CreateDt, '')");
  plan.cubbyNums.resize(size_t(cubbies) + 1);
  for (int c = 1; c <= cubbies; ++c) {
    // With 75 cubbies a shelf, cubby 88 is on shelf 2 with onShelf 12, which gives row 2 and
    // column 3.
    const int onShelf = (c - 1) % perShelf;
    plan.cubbyNums[c] = utf8(cubbyNum(c));
    cubby.text(":Num", plan.cubbyNums[c])
        .integer(":HuoJiaID", (c - 1) / perShelf + 1)
        .text(":Hang", QByteArray::number(onShelf / 10 + 1))
        .text(":Lie", QByteArray::number(onShelf % 10 + 1))
        .integer(":XingHaoID", c % 3 + 1)
        .integer(":State", rented[c] ? 1 : 0)
        .real(":ZuJin", 80 + 20 * (c % 12))
        .text(":CreateDt", timeText(plan.start - 10 * kDay))
        .run();
  }

  RawStatement owner(raw, "INSERT INTO KeHu (Name, Pwd, Sex, Phone, CreateDt, ICOIndex, Flag, QianKuan) "
                          "VALUES (:Name, :Pwd, :Sex, :Phone, :CreateDt, 66, 0, :QianKuan)");
  plan.ownerNames.resize(size_t(plan.size.owners) + 1);
  plan.ownerKeys.resize(size_t(plan.size.owners) + 1);
  for (int o = 1; o <= plan.size.owners; ++o) {
    plan.ownerNames[o] = utf8(ownerName(o));
    plan.ownerKeys[o] = utf8(ownerKey(o));
    // below(3) is 0 to 2, so the rate is 5, 10 or 15.
    plan.owners[o].rate = 5 + int(random.below(3)) * 5;
    owner.text(":Name", plan.ownerNames[o])
        .text(":Pwd", plan.ownerKeys[o])
        .text(":Sex", utf8(o % 3 ? QStringLiteral("女") : QStringLiteral("男")))
        .text(":Phone", "138" + QByteArray::number(10000000 + o * 37))
        .text(":CreateDt", timeText(plan.owners[o].from - kDay))
        .real(":QianKuan", random.chance(0.1) ? 100 : 0)
        .run();
  }
}

void fillLeases(sqlite3 *raw, Plan &plan, RawStatement &book) {
  RawStatement lease(raw,
                     "INSERT INTO ZuLin (KeHu, KeHuID, Pwd, UID, ZuJin, GeZi, BeginDt, EndDt, ShiJian, "
                     "BeiZhu, State, ZheKou, YouHui, Flag) VALUES (:KeHu, :KeHuID, :Pwd, 'admin', :ZuJin, "
                     ":GeZi, :BeginDt, :EndDt, :ShiJian, '', :State, 10, 0, 0)");
  const QByteArray rent = utf8(QStringLiteral("租金")), income = utf8(QStringLiteral("收入"));
  for (const Tenancy &t : plan.tenancies) {
    // Splits the stay into equal leases, and the last lease ends exactly at t.to to absorb the
    // remainder. A 91-day lease rounds 91/30.4 ≈ 2.99 to 3 months. On cubby 13 the monthly rent is
    // 80 + 20×1 = 100, so it is billed 300, the same rent the GeZi row carries.
    const qint64 length = (t.to - t.from) / t.leases;
    for (int k = 0; k < t.leases; ++k) {
      const qint64 begin = t.from + k * length, endAt = k + 1 == t.leases ? t.to : begin + length;
      const int months = std::max(1, int(std::lround(double(endAt - begin) / (30.4 * kDay))));
      const double amount = double((80 + 20 * (t.cubby % 12)) * months);
      lease.text(":KeHu", plan.ownerNames[t.owner])
          .integer(":KeHuID", t.owner)
          .text(":Pwd", plan.ownerKeys[t.owner])
          .real(":ZuJin", amount)
          .text(":GeZi", plan.cubbyNums[t.cubby])
          .text(":BeginDt", dateText(begin) + " 00:00:00")
          .text(":EndDt", dateText(endAt) + " 00:00:00")
          .integer(":ShiJian", months)
          .integer(":State", k + 1 == t.leases && t.to > plan.now ? 0 : 1)
          .run();
      // Each lease books its rent once, at 09:30 on its first day, under the first seller.
      book.text(":Name", rent)
          .real(":JinE", amount)
          .text(":At", timeText(begin + 9 * 3600 + 1800))
          .text(":UName", plan.sellers[0])
          .text(":LeiBie", income)
          .text(":BeiZhu", utf8(QStringLiteral("格主姓名：")) + plan.ownerNames[t.owner])
          .run();
    }
  }
}

// ------------------------------------------------------------ goods and stock

void fillGoods(sqlite3 *raw, Plan &plan, Random &random) {
  RawStatement category(raw, "INSERT INTO LeiBie (Text) VALUES (:Text)");
  for (const char *name : kCategories)
    category.text(":Text", name).run();

  // Goods in proportion to an owner's sales: the big owners 1,000 a year
  // each, every owner at least three.
  const int ownerCount = plan.size.owners, goodsCount = plan.size.goods;
  // Each small owner's weight is his line count plus 30. This lets owners with few lines still get
  // a share of the remaining goods, with at least three each.
  const int bigGoods = plan.size.bigOwnerGoods, rest = goodsCount - kBigOwners * bigGoods;
  double weight = 0;
  for (int o = kBigOwners + 1; o <= ownerCount; ++o)
    weight += plan.owners[o].lines + 30;
  int given = 0;
  for (int o = 1; o <= ownerCount; ++o) {
    Owner &owner = plan.owners[o];
    owner.items = o <= kBigOwners ? bigGoods : std::max(3, int((owner.lines + 30) / weight * rest));
    given += owner.items;
  }
  // Any excess caused by the floor of three is taken back one at a time. It starts from the last
  // owner and walks down, wrapping to ownerCount after kBigOwners+1, and skips owners already at
  // three. Any shortfall is then handed out upward from kBigOwners+1.
  for (int o = ownerCount; given > goodsCount; o = o == kBigOwners + 1 ? ownerCount : o - 1)
    if (plan.owners[o].items > 3) {
      --plan.owners[o].items;
      --given;
    }
  for (int o = kBigOwners + 1; given < goodsCount; o = o == ownerCount ? kBigOwners + 1 : o + 1, ++given)
    ++plan.owners[o].items;

  RawStatement goods(
      raw,
      "INSERT INTO WuPin (WuPin, WuPinNum, LeiBieID, LeiBie, GeZi, KeHu, KeHuID, Pwd, UID, DanJia, "
      "CreateDt, ShuLiang, BeiZhu, Flag, ChengBenJia, DanJia1, DanJia2, DanJia3, DanJia4, UseHuiYuanZheKou, "
      "PinYin, CXZheKou, CXEndDt) VALUES (:WuPin, :WuPinNum, :LeiBieID, :LeiBie, :GeZi, :KeHu, :KeHuID, "
      ":Pwd, 'admin', :DanJia, :CreateDt, :ShuLiang, '', 0, :ChengBenJia, :DanJia1, :DanJia2, :DanJia3, "
      ":DanJia4, 1, 'SGSP', 0, :CreateDt)");
  int next = 0;
  for (int o = 1; o <= ownerCount; ++o) {
    Owner &owner = plan.owners[o];
    owner.firstItem = next;
    // New goods appear over the first 60% of the owner's time, with at least one day. The first
    // 30% of his items are created on his first day.
    const qint64 span = std::max<qint64>(kDay, (owner.to - owner.from) * 6 / 10);
    for (int k = 0; k < owner.items; ++k, ++next) {
      // Seven items in ten fall in the owner's own category, o modulo the number of categories.
      const int c = random.chance(0.7) ? o % kCategoryCount : int(random.below(kCategoryCount));
      // Log-uniform between 5 and 500: u = 0 gives 5, u = 0.5 gives 50 and u = 1 gives 500.
      const double price = round1(std::exp(std::log(5.0) + random.uniform() * std::log(100.0)));
      // Never drawn from an empty list, because planTenancies gives every owner id at least one
      // cubby.
      const int cubby = owner.cubbies[size_t(random.below(qint64(owner.cubbies.size())))];
      const qint64 created = owner.from + (k < owner.items * 3 / 10 ? 0 : random.below(span));
      plan.items.push_back({o, cubby, price, created});
      // next counts across all owners, so the name, goodsNum and plan.items index of an item all
      // share one number.
      goods.text(":WuPin", utf8(QStringLiteral("手工商品%1").arg(next)))
          .text(":WuPinNum", utf8(goodsNum(next)))
          .integer(":LeiBieID", c + 1)
          .text(":LeiBie", kCategories[c])
          .text(":GeZi", plan.cubbyNums[cubby])
          .text(":KeHu", plan.ownerNames[o])
          .integer(":KeHuID", o)
          .text(":Pwd", plan.ownerKeys[o])
          .real(":DanJia", price)
          .text(":CreateDt", timeText(created + 9 * 3600))
          .real(":ShuLiang", double(random.below(40)))
          .real(":ChengBenJia", round1(price * 0.6))
          .real(":DanJia1", round1(price * 0.95))
          .real(":DanJia2", round1(price * 0.9))
          .real(":DanJia3", round1(price * 0.85))
          .real(":DanJia4", round1(price * 0.8))
          .run();
    }
  }
}

// A stock-in when each item came, then restocks and withdrawals over the
// owner's years; every twentieth item counted once.
void fillStockMovements(sqlite3 *raw, const Plan &plan, Random &random) {
  RawStatement move(raw,
                    "INSERT INTO ShangHuoCheHuo (KeHu, KeHuID, Pwd, WuPin, WuPinNum, WuPinID, ShuLiang, "
                    "GeZi, Operate, UID, OperateDt, DanJia, ChengBenJia, Flag) VALUES (:KeHu, :KeHuID, :Pwd, "
                    ":WuPin, :WuPinNum, :WuPinID, :ShuLiang, :GeZi, :Operate, 'admin', :OperateDt, :DanJia, "
                    ":ChengBenJia, 0)");
  const QByteArray in = utf8(QStringLiteral("上货")), out = utf8(QStringLiteral("撤货"));
  // Writes one movement row. A negative count is a withdrawal (撤货) and any other count a stock-in
  // (上货). The time falls between 09:00 and 19:59:59 of the given day.
  auto moved = [&](int i, qint64 at, double pieces) {
    const Item &item = plan.items[size_t(i)];
    move.text(":KeHu", plan.ownerNames[item.owner])
        .integer(":KeHuID", item.owner)
        .text(":Pwd", plan.ownerKeys[item.owner])
        .text(":WuPin", utf8(QStringLiteral("手工商品%1").arg(i)))
        .text(":WuPinNum", utf8(goodsNum(i)))
        .integer(":WuPinID", i + 1)
        .real(":ShuLiang", pieces)
        .text(":GeZi", plan.cubbyNums[item.cubby])
        .text(":Operate", pieces < 0 ? out : in)
        .text(":OperateDt", timeText(at + 9 * 3600 + random.below(11 * 3600)))
        .real(":DanJia", item.price)
        .real(":ChengBenJia", round1(item.price * 0.6))
        .run();
  };
  const int goodsCount = plan.size.goods;
  // Every item's first movement is a stock-in of 10 to 49 pieces at its creation time. These rows
  // take up the first `goods` slots of movements().
  for (int i = 0; i < goodsCount; ++i)
    moved(i, plan.items[size_t(i)].created, double(10 + random.below(40)));
  for (int k = goodsCount; k < plan.movements(); ++k) {
    const int i = int(random.below(goodsCount));
    const Item &item = plan.items[size_t(i)];
    const Owner &owner = plan.owners[size_t(item.owner)];
    // The rest go to random items at times between the item's creation and its owner's end, within
    // a window of at least one day. Seven in ten are restocks of 5 to 34 pieces; the others are
    // withdrawals of 1 to 10.
    const qint64 at = item.created + random.below(std::max<qint64>(kDay, owner.to - item.created));
    moved(i, at, random.chance(0.7) ? double(5 + random.below(30)) : -double(1 + random.below(10)));
  }

  RawStatement counted(raw, "INSERT INTO PanDianRecord (PiHao, UID, WuPinID, WuPin, WuPinNum, KeHuID, KeHu, "
                            "GeZi, ShuLiang, PanDianShuLiang, YingKui, CreateDt) VALUES (:PiHao, 'admin', "
                            ":WuPinID, :WuPin, :WuPinNum, :KeHuID, :KeHu, :GeZi, 21, :Counted, :YingKui, "
                            ":CreateDt)");
  // Every twentieth item is counted once against a book quantity of 21. The count is 20, 21 or 22,
  // and YingKui is the difference. The batch number is the date without dashes, such as
  // "20230415", and the row is written at 20:00.
  for (int i = 0; i < goodsCount; i += 20) {
    const Item &item = plan.items[size_t(i)];
    const qint64 at =
        item.created + random.below(std::max<qint64>(kDay, plan.owners[item.owner].to - item.created));
    const int difference = int(random.below(3)) - 1;
    counted.text(":PiHao", dateText(at).replace("-", ""))
        .integer(":WuPinID", i + 1)
        .text(":WuPin", utf8(QStringLiteral("手工商品%1").arg(i)))
        .text(":WuPinNum", utf8(goodsNum(i)))
        .integer(":KeHuID", item.owner)
        .text(":KeHu", plan.ownerNames[item.owner])
        .text(":GeZi", plan.cubbyNums[item.cubby])
        .real(":Counted", 21 + difference)
        .real(":YingKui", difference)
        .text(":CreateDt", timeText(at + 20 * 3600))
        .run();
  }
}

// ------------------------------------------------------------ members

void fillMembers(sqlite3 *raw, Plan &plan, Random &random, RawStatement &book) {
  // Each card kind names the price column its members pay and a discount in tenths. They are
  // inserted in this order.
  const struct {
    const char *name, *priceColumn;
    double zheKou;
  } categories[] = {
      {"普通卡", "DanJia", 10}, {"银卡", "DanJia1", 9.5}, {"金卡", "DanJia2", 9}, {"钻石卡", "DanJia3", 8.5}};
  RawStatement category(raw, "INSERT INTO HuiYuanFenLei (PID, Name, Flag, BeiZhu, JiaGeField, ZheKou) "
                             "VALUES (1, :Name, 0, '', :JiaGeField, :ZheKou)");
  for (const auto &c : categories)
    category.text(":Name", c.name).text(":JiaGeField", c.priceColumn).real(":ZheKou", c.zheKou).run();

  // Members join evenly over the years. Their birthdays are stored as
  // the program stores a date ("yyyy-MM-dd 00:00:00"), as a date alone, as
  // older versions left them, or not at all.
  RawStatement member(
      raw, "INSERT INTO HuiYuan (Name, Sex, PWD, Phone, Mobile, QQ, HBirthday, CrteateDt, BeiZhu, "
           "CID, JiFen, ChuZhi, Flag, LastUseDt, TiXing, Checked, PID, State, RiLi) VALUES (:Name, "
           ":Sex, :PWD, '', :Mobile, '', :HBirthday, :CrteateDt, '', :CID, :JiFen, :ChuZhi, 0, "
           ":LastUseDt, :TiXing, -1, :PID, :State, :RiLi)");
  const QByteArray password = utf8(EmptyPasswordHash());
  const QByteArray yes = utf8(QStringLiteral("是")), no = utf8(QStringLiteral("否"));
  const QByteArray solar = utf8(QStringLiteral("阳历")), lunar = utf8(QStringLiteral("阴历"));
  const int memberCount = plan.size.members;
  for (int m = 1; m <= memberCount; ++m) {
    // Member m joins at start + span×(m−1)/count, so member 1 joins exactly at start and the times
    // only rise.
    const qint64 since = plan.start + (plan.end - plan.start) * (m - 1) / memberCount;
    plan.memberSince.push_back(since);
    // A random day from the first 365 of a year between 1960 and 2005.
    const QDate birthday = QDate(int(random.between(1960, 2005)), 1, 1).addDays(random.below(365));
    const double form = random.uniform();
    member.text(":Name", utf8(QStringLiteral("会员%1").arg(m)))
        .text(":Sex", utf8(m % 4 ? QStringLiteral("女") : QStringLiteral("男")))
        .text(":PWD", password)
        .text(":Mobile", "139" + QByteArray::number(10000000 + m * 13))
        .text(":CrteateDt", timeText(since + 10 * 3600))
        .text(":CID", utf8(memberCard(m)))
        .real(":JiFen", double(random.below(3000)))
        .real(":ChuZhi", double(random.below(100)) * 10)
        .text(":LastUseDt", timeText(since + random.below(plan.end - since + 1)))
        .text(":TiXing", random.chance(0.9) ? yes : no)
        .integer(":PID", int(random.below(4)) + 2)
        .integer(":State", random.chance(0.03) ? 1 : 0)
        .text(":RiLi", random.chance(0.08) ? lunar : solar);
    // 55% of birthdays get the full date-and-time text, 35% get the date alone and 10% get NULL.
    // The NULL is bound through the sqlite3 handle directly.
    if (form < 0.55)
      member.text(":HBirthday", utf8(birthday.toString(QStringLiteral("yyyy-MM-dd"))) + " 00:00:00");
    else if (form < 0.9)
      member.text(":HBirthday", utf8(birthday.toString(QStringLiteral("yyyy-MM-dd"))));
    else
      sqlite3_bind_null(member.get(), sqlite3_bind_parameter_index(member.get(), ":HBirthday"));
    member.run();
  }

  RawStatement topUp(raw, "INSERT INTO ChongZhiRecord (ChongZhi, CreateDt, UName, CID, Name, Flag, ZengSong, "
                          "HostID, UserID) VALUES (:ChongZhi, :CreateDt, :UName, :CID, :Name, 0, :ZengSong, "
                          "'LocalHost', 1)");
  const QByteArray named = utf8(QStringLiteral("会员充值")), income = utf8(QStringLiteral("收入"));
  const double amounts[] = {100, 200, 300, 500, 1000};
  for (int k = 0; k < plan.size.topUps; ++k) {
    // Top-ups are spread evenly over the span, each up to an hour later. joined counts the members
    // whose join time is not after the top-up. Because member 1 joins at start, joined is always
    // at least one and the chosen member had already joined.
    const qint64 at = plan.start + (plan.end - plan.start) * k / plan.size.topUps + random.below(3600);
    const qint64 joined =
        std::upper_bound(plan.memberSince.begin(), plan.memberSince.end(), at) - plan.memberSince.begin();
    const int m = int(random.below(std::max<qint64>(1, joined))) + 1;
    const double amount = amounts[random.below(5)];
    const QByteArray seller = plan.sellers[size_t(k) % plan.sellers.size()];
    topUp.real(":ChongZhi", amount)
        .text(":CreateDt", timeText(at + 9 * 3600))
        .text(":UName", seller)
        .text(":CID", utf8(memberCard(m)))
        .text(":Name", utf8(QStringLiteral("会员%1").arg(m)))
        .real(":ZengSong", amount >= 500 ? amount / 10 : 0)
        .run();
    // Each top-up also books its amount as income, at the same time and under the same seller.
    book.text(":Name", named)
        .real(":JinE", amount)
        .text(":At", timeText(at + 9 * 3600))
        .text(":UName", seller)
        .text(":LeiBie", income)
        .text(":BeiZhu", utf8(QStringLiteral("卡号：") + memberCard(m)))
        .run();
  }
}

// ------------------------------------------------------------ sales

struct Line {
  qint64 at;
  int item;
};

// Every owner's lines at random times of his years, between 9:00 and 21:00,
// in time order.
std::vector<Line> planLines(const Plan &plan, Random &random) {
  std::vector<Line> lines;
  lines.reserve(size_t(plan.size.sellRows));
  for (int o = 1; o <= plan.size.owners; ++o) {
    const Owner &owner = plan.owners[size_t(o)];
    // An owner sells on each of his days, at least one. A line's time is midnight of his first
    // day, plus a random whole day, plus 09:00, plus up to 12 hours.
    const qint64 days = std::max<qint64>(1, (std::min(owner.to, plan.end) - owner.from) / kDay);
    for (int k = 0; k < owner.lines; ++k)
      lines.push_back(
          {owner.from / kDay * kDay + random.below(days) * kDay + 9 * 3600 + random.below(12 * 3600),
           owner.firstItem + int(random.below(owner.items))});
  }
  std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.at < b.at; });
  return lines;
}

// Where each sale begins: plan.sales() starts among the lines, the first at
// 0.
std::vector<bool> planSales(const Plan &plan, Random &random) {
  const int rows = plan.size.sellRows, sales = plan.sales();
  std::vector<int> positions(size_t(rows) - 1);
  std::iota(positions.begin(), positions.end(), 1);
  for (int k = 0; k < sales - 1; ++k)
    std::swap(positions[size_t(k)], positions[size_t(k + random.below(rows - 1 - k))]);
  std::vector<bool> starts(size_t(rows), false);
  starts[0] = true;
  for (int k = 0; k < sales - 1; ++k)
    starts[size_t(positions[size_t(k)])] = true;
  return starts;
}

// Months since start's month: a date in March 2021 against a start in January 2020 gives 12 + 2 =
// 14.
int monthOf(qint64 secs, qint64 start) {
  const QDate date = QDate::fromJulianDay(secs / kDay), first = QDate::fromJulianDay(start / kDay);
  return (date.year() - first.year()) * 12 + date.month() - first.month();
}

void fillSales(sqlite3 *raw, Plan &plan, Random &random, RawStatement &book) {
  const std::vector<Line> lines = planLines(plan, random);
  const std::vector<bool> starts = planSales(plan, random);
  const int ownerCount = plan.size.owners;
  std::vector<bool> returned(size_t(plan.size.sellRows), false);
  // Picks `returns` distinct lines, each sold more than a week before now, and redraws until
  // enough are found.
  for (int k = 0; k < plan.size.returns;) {
    const size_t i = size_t(random.below(plan.size.sellRows));
    if (!returned[i] && lines[i].at + 7 * kDay < plan.now) {
      returned[i] = true;
      ++k;
    }
  }

  RawStatement sell(raw,
                    "INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, BeiZhu, Seller, WuPin, GeZi, KeHu, "
                    "WuPinNum, ZheKou, YuanDanJia, KeHuID, Pwd, Flag, JieSuan, HuiYuanKaHao, ZhiFuShouDuan, "
                    "ChengBenJia) VALUES (:SellNum, :ShuLiang, :JinE, :SellDt, '', :Seller, :WuPin, :GeZi, "
                    ":KeHu, :WuPinNum, :ZheKou, :YuanDanJia, :KeHuID, :Pwd, 0, :JieSuan, :Card, :Method, "
                    ":ChengBenJia)");
  RawStatement tuiHuo(raw,
                      "INSERT INTO TuiHuo (KeHu, KeHuID, Pwd, Flag, WuPin, WuPinNum, UID, YuanShuLiang, "
                      "TuiHuoShuLiang, JinE, TuiHuanJinE, LiYou, GeZi, TuiHuoDt) VALUES (:KeHu, :KeHuID, "
                      ":Pwd, 0, :WuPin, :WuPinNum, :UID, :Yuan, 1, :JinE, :TuiHuan, :LiYou, :GeZi, "
                      ":TuiHuoDt)");
  const QByteArray storedValue = utf8(QStringLiteral("储值卡")), income = utf8(QStringLiteral("收入"));
  const QByteArray reason = utf8(QStringLiteral("质量问题"));
  const int months = monthOf(plan.end, plan.start) + 1;
  // Per owner and month: what the month's settlement pays and its last line.
  std::vector<double> monthSums(size_t((ownerCount + 1) * months), 0);
  std::vector<qint64> monthLast(size_t((ownerCount + 1) * months), 0);

  qint64 sellNum = 0, saleAt = 0;
  QByteArray card, method, seller;
  double zheKou = 10, saleTotal = 0;
  // Books the sale that has just ended as one income row. It does nothing before the first sale.
  // Because it is called at each new start and once after the loop, every sale is booked exactly
  // once, which makes ZhangWu match size.bookings.
  auto bookSale = [&] {
    if (sellNum == 0)
      return;
    book.text(":Name", utf8(QStringLiteral("销售款(")) + method + ")")
        .real(":JinE", round1(saleTotal))
        .text(":At", timeText(saleAt))
        .text(":UName", seller)
        .text(":LeiBie", income)
        .text(":BeiZhu", utf8(QStringLiteral("销售编号：")) + QByteArray::number(sellNum))
        .run();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (starts[i]) {
      bookSale();
      ++sellNum;
      // Every line of a sale shares its first line's time, seller, card, discount and payment
      // method.
      saleAt = lines[i].at;
      saleTotal = 0;
      seller = plan.sellers[size_t(sellNum) % plan.sellers.size()];
      // A third of the sales on a member card of someone who had joined.
      card.clear();
      zheKou = 10;
      // methods lists cash twice, so the rotation pays half of the sales in cash before any card
      // changes it.
      method = plan.methods[size_t(sellNum) % plan.methods.size()];
      // About a third of the sales try a member card, but only members who had joined by the sale
      // time qualify. A card brings the 9.5 discount, and 40% of card sales pay by stored value.
      if (random.chance(1.0 / 3)) {
        const qint64 joined = std::upper_bound(plan.memberSince.begin(), plan.memberSince.end(), saleAt) -
                              plan.memberSince.begin();
        if (joined > 0) {
          card = utf8(memberCard(int(random.below(joined)) + 1));
          zheKou = 9.5;
          if (random.chance(0.4))
            method = storedValue;
        }
      }
    }
    const Item &item = plan.items[size_t(lines[i].item)];
    // One piece 85% of the time, two pieces 0.15×0.8 = 12% and three pieces 3%. A 20.0 item sold
    // twice at 9.5 comes to round1(20×2×0.95) = 38.0.
    const int pieces = random.chance(0.85) ? 1 : random.chance(0.8) ? 2 : 3;
    const double amount = round1(item.price * pieces * zheKou / 10);
    // Lines are inserted in this order, so this is the line's Sell id. It is recorded as
    // LastSellID.
    const qint64 id = qint64(i) + 1;
    // A sale is settled when it lies on or before the last cut-off; only settled lines count
    // toward the monthly settlements.
    const bool settled = saleAt <= plan.lastCutOff;
    saleTotal += amount;
    sell.integer(":SellNum", sellNum)
        .real(":ShuLiang", pieces)
        .real(":JinE", amount)
        .text(":SellDt", timeText(saleAt))
        .text(":Seller", seller)
        .text(":WuPin", utf8(QStringLiteral("手工商品%1").arg(lines[i].item)))
        .text(":GeZi", plan.cubbyNums[size_t(item.cubby)])
        .text(":KeHu", plan.ownerNames[size_t(item.owner)])
        .text(":WuPinNum", utf8(goodsNum(lines[i].item)))
        .real(":ZheKou", zheKou)
        .real(":YuanDanJia", item.price)
        .integer(":KeHuID", item.owner)
        .text(":Pwd", plan.ownerKeys[size_t(item.owner)])
        .integer(":JieSuan", settled ? 1 : 0)
        .text(":Card", card)
        .text(":Method", method)
        .real(":ChengBenJia", round1(item.price * 0.6))
        .run();
    if (settled) {
      const size_t slot = size_t(item.owner * months + monthOf(saleAt, plan.start));
      monthSums[slot] += amount;
      monthLast[slot] = id;
    }
    // A returned line gives back one piece at the unit amount of its line. The refund is dated
    // between one hour and a week after the sale.
    if (returned[i])
      tuiHuo.text(":KeHu", plan.ownerNames[size_t(item.owner)])
          .integer(":KeHuID", item.owner)
          .text(":Pwd", plan.ownerKeys[size_t(item.owner)])
          .text(":WuPin", utf8(QStringLiteral("手工商品%1").arg(lines[i].item)))
          .text(":WuPinNum", utf8(goodsNum(lines[i].item)))
          .text(":UID", seller)
          .real(":Yuan", pieces)
          .real(":JinE", amount)
          .real(":TuiHuan", round1(amount / pieces))
          .text(":LiYou", reason)
          .text(":GeZi", plan.cubbyNums[size_t(item.cubby)])
          .text(":TuiHuoDt", timeText(saleAt + 3600 + random.below(7 * kDay)))
          .run();
  }
  bookSale();
  // Keeps the SellNum counter at the highest sale number written.
  execRaw(raw, "UPDATE SellNum SET Num = (SELECT max(SellNum) FROM Sell)");

  // Every owner settled at the end of each month he sold in, up to the last
  // settled month.
  RawStatement settlement(raw,
                          "INSERT INTO JieSuanXSK (KeHuID, UID, JinE, TiCheng, CreateDt, LastSellID, BeiZhu, "
                          "KeHuName, Pwd, Flag, JieZhiDt, UName) VALUES (:KeHuID, 1, :JinE, :TiCheng, "
                          ":CreateDt, :LastSellID, '', :KeHuName, :Pwd, 0, :JieZhiDt, :UName)");
  const QDate first = QDate::fromJulianDay(plan.start / kDay);
  for (int m = 0; m < months; ++m) {
    const QDate month = first.addMonths(m);
    // The cut-off is 23:59 on the month's last day. Months only move forward, so the first one
    // past lastCutOff ends the loop.
    const qint64 cutOff = month.addMonths(1).addDays(-1).toJulianDay() * kDay + 23 * 3600 + 59 * 60;
    if (cutOff > plan.lastCutOff)
      break;
    for (int o = 1; o <= ownerCount; ++o) {
      const size_t slot = size_t(o * months + m);
      // Owners with no settled line in the month get no settlement.
      if (monthLast[slot] == 0)
        continue;
      settlement.integer(":KeHuID", o)
          .real(":JinE", round1(monthSums[slot]))
          .real(":TiCheng", plan.owners[size_t(o)].rate)
          .text(":CreateDt", timeText(cutOff + 10 * 3600))
          .integer(":LastSellID", monthLast[slot])
          .text(":KeHuName", plan.ownerNames[size_t(o)])
          .text(":Pwd", plan.ownerKeys[size_t(o)])
          .text(":JieZhiDt", timeText(cutOff))
          .text(":UName", plan.sellers[0])
          .run();
    }
  }
}

// ------------------------------------------------------------ shifts

// Closed shifts of this host over the years with the items their
// bookings left, then the open shift the benchmarks book on.
void fillShifts(sqlite3 *raw, const Plan &plan) {
  RawStatement shift(raw,
                     "INSERT INTO JiaoBan (JiaoBanNum, UserName, UserID, HostID, YuanShiBeiYongJin, "
                     "ShiJiBeiYongJin, TiZou, BeiYongJin, LoginDt, JiaoBanDt, State) VALUES (:JiaoBanNum, "
                     ":UserName, 1, 'LocalHost', 500, 500, :TiZou, 500, :LoginDt, :JiaoBanDt, :State)");
  RawStatement item(raw, "INSERT INTO JiaoBanDetail (JiaoBanNum, Name, CValue, Flag, TypeFlag) "
                         "VALUES (:JiaoBanNum, :Name, :CValue, 0, :TypeFlag)");
  const QStringList names = {QStringLiteral("销售款(现金)"),   QStringLiteral("销售款(银行卡)"),
                             QStringLiteral("销售款(信用卡)"), QStringLiteral("销售总金额舍零"),
                             QStringLiteral("租金"),           QStringLiteral("租金欠款"),
                             QStringLiteral("结算销售款"),     QStringLiteral("会员充值"),
                             QStringLiteral("买水[10:05:00]"), QStringLiteral("交班提走")};
  // With the sizes from SizeOfYears, perShift is 6000/600 = 10, one item per name in the list.
  const int shifts = plan.size.shifts, perShift = plan.size.shiftItems / shifts;
  const qint64 step = (plan.end - plan.start) / shifts;
  for (int s = 0; s < shifts; ++s) {
    // Shifts follow each other at even steps from an hour before start, each handed over ten
    // minutes before its step ends. The shift number is the login time as digits, such as
    // "20200101080000".
    const qint64 login = plan.start - 3600 + s * step, handover = login + step - 600;
    const QByteArray number = timeText(login).replace("-", "").replace(" ", "").replace(":", "");
    shift.text(":JiaoBanNum", number)
        .text(":UserName", plan.sellers[size_t(s) % plan.sellers.size()])
        .real(":TiZou", 1000 + s % 7 * 100)
        .text(":LoginDt", timeText(login))
        .text(":JiaoBanDt", timeText(handover))
        .integer(":State", 1)
        .run();
    for (int i = 0; i < perShift; ++i)
      item.text(":JiaoBanNum", number)
          .text(":Name", utf8(names[i % names.size()]))
          .real(":CValue", 100 + i + s % 50)
          .integer(":TypeFlag", i == 1 || i == 2 ? 1 : 0)
          .run();
  }
  // The open shift starts at 08:00 on now's day with State 0, and the benchmarks book on it.
  const qint64 today = plan.now / kDay * kDay + 8 * 3600;
  shift.text(":JiaoBanNum", timeText(today).replace("-", "").replace(" ", "").replace(":", ""))
      .text(":UserName", "bench")
      .real(":TiZou", 0)
      .text(":LoginDt", timeText(today))
      .text(":JiaoBanDt", timeText(today))
      .integer(":State", 0)
      .run();
}

// ------------------------------------------------------------ the operation log

// The lines the program's work leaves in the log, spread evenly over the
// years (a busy shop's deletions, settlements, returns, lease changes
// and discounts), in the order they were written.
void fillLog(sqlite3 *raw, const Plan &plan) {
  // Has its own seed, so changing the draws of the other fills does not change the log.
  Random random(20250103);
  RawStatement line(raw, "INSERT INTO RiZhi (MiaoShu, CreateDt, Flag) VALUES (:MiaoShu, :CreateDt, 0)");
  const qint64 span = plan.end - plan.start;
  const int lineCount = plan.size.logLines;
  for (int i = 0; i < lineCount; ++i) {
    const int owner = int(random.between(1, plan.size.owners));
    const int item = int(random.below(plan.size.goods));
    const QByteArray &seller = plan.sellers[size_t(i) % plan.sellers.size()];
    const QByteArray at = timeText(plan.start + span * i / lineCount);
    QByteArray text;
    // The five kinds of line take turns by i % 5, and their times rise evenly through the span.
    switch (i % 5) {
    case 0:
      text = utf8(
          QStringLiteral("删除物品，物品名称：手工商品%1 物品数量:%2").arg(item).arg(random.between(1, 9)));
      break;
    case 1:
      text = seller + utf8(QStringLiteral(" 为 ")) + plan.ownerNames[size_t(owner)] +
             utf8(QStringLiteral(" 结算销售款，操作时间：")) + at;
      break;
    case 2:
      text = utf8(QStringLiteral("有退货，格主姓名：")) + plan.ownerNames[size_t(owner)] +
             utf8(QStringLiteral("；物品名称：手工商品%1；物品编号：").arg(item)) + utf8(goodsNum(item)) +
             utf8(QStringLiteral("；退货数量：1；操作人：")) + seller;
      break;
    case 3:
      text = utf8(QStringLiteral("修改格子租赁信息，格子号：")) +
             plan.cubbyNums[size_t(random.between(1, plan.size.letCubbies))];
      break;
    default:
      text = utf8(QStringLiteral("商品批量打折，格子号：")) +
             plan.cubbyNums[size_t(random.between(1, plan.size.letCubbies))] +
             utf8(QStringLiteral("， 折扣：9"));
      break;
    }
    line.text(":MiaoShu", text).text(":CreateDt", at).run();
  }
}

// The cache holds a complete shop only if every counted table has exactly its planned row count,
// so a fill that stopped partway fails this check.
bool complete(Db &db, const ShopSize &size) {
  return countOf(db, "KeHu") == size.owners && countOf(db, "GeZi") == size.cubbies &&
         countOf(db, "WuPin") == size.goods && countOf(db, "Sell") == size.sellRows &&
         countOf(db, "ZuLin") == size.leases && countOf(db, "HuiYuan") == size.members &&
         countOf(db, "ChongZhiRecord") == size.topUps && countOf(db, "ZhangWu") == size.bookings &&
         countOf(db, "JiaoBanDetail") == size.shiftItems && countOf(db, "TuiHuo") == size.returns &&
         countOf(db, "RiZhi") == size.logLines;
}

// Uses English group separators: 200000 prints as "200,000".
QString thousands(qint64 n) { return QLocale(QLocale::English).toString(n); }

} // namespace

ShopSize SizeOfYears(int years) {
  // Any years below 1 are taken as 1. Five years gives 2,000 owners and 1,000,000 sale rows.
  const int y = std::max(1, years);
  // The five-year shop's counts, a fifth of each a year.
  return {.years = y,
          .owners = 400 * y,
          .cubbies = 600 * y,
          .letCubbies = 400 * y,
          .goods = 20000 * y,
          .sellRows = 200000 * y,
          .leases = 8400 * y,
          .members = 4000 * y,
          .topUps = 12000 * y,
          .bookings = 91200 * y,
          .shifts = 600 * y,
          .shiftItems = 6000 * y,
          .returns = 1000 * y,
          .logLines = 200000 * y,
          .bigOwnerLines = 10000 * y,
          .bigOwnerGoods = 1000 * y};
}

ShopShape ShopOfYears(int years) {
  const ShopSize size = SizeOfYears(years);
  // Sales start on 1 January of 2025 minus the years, so five years begins in 2020. Every shop
  // ends on 2024-12-31, with November 2024 as its last settled month.
  return {.size = size,
          .salesStart = QDateTime(QDate(2025 - size.years, 1, 1), QTime(9, 0)),
          .salesEnd = QDateTime(QDate(2024, 12, 31), QTime(21, 0)),
          .lastSettledMonth = QDate(2024, 11, 1),
          .sellers = {QStringLiteral("小王"), QStringLiteral("小李"), QStringLiteral("小张"),
                      QStringLiteral("小赵"), QStringLiteral("管理员"), QStringLiteral("无人导购")},
          .methods = {QStringLiteral("现金"), QStringLiteral("现金"), QStringLiteral("银行卡"),
                      QStringLiteral("信用卡")}};
}

QString DescribeShop(const ShopSize &s) {
  const QString name = s.years == 1    ? QStringLiteral("the one-year shop")
                       : s.years == 5  ? QStringLiteral("the five-year shop")
                       : s.years == 20 ? QStringLiteral("the twenty-year shop")
                                       : QStringLiteral("the shop of %1 years").arg(s.years);
  // The second .arg fills %10 to %12, the lowest placeholders left after the first fills %1 to %9.
  return name +
         QStringLiteral(": %1 owners, %2 cubbies, %3 goods, %4 sale rows, %5 leases, %6 members, "
                        "%7 top-ups, %8 bookings, %9 shifts with %10 items, %11 returns, %12 log lines")
             .arg(thousands(s.owners), thousands(s.cubbies), thousands(s.goods), thousands(s.sellRows),
                  thousands(s.leases), thousands(s.members), thousands(s.topUps), thousands(s.bookings),
                  thousands(s.shifts))
             .arg(thousands(s.shiftItems), thousands(s.returns), thousands(s.logLines));
}

// Takes either "--years N" or "--years=N" and exits with status 2 on anything outside 1 to 40. It
// removes the consumed arguments from argv and argc, so later parsers do not see them, and steps i
// back to check the slot again. If the flag is repeated, the last one wins; without it the answer
// is 5.
int YearsArgument(int &argc, char **argv) {
  int years = 5;
  for (int i = 1; i < argc; ++i) {
    const QByteArray argument(argv[i]);
    QByteArray value;
    int taken = 0;
    if (argument == "--years" && i + 1 < argc) {
      value = argv[i + 1];
      taken = 2;
    } else if (argument.startsWith("--years=")) {
      value = argument.mid(8);
      taken = 1;
    } else {
      continue;
    }
    bool ok = false;
    years = value.toInt(&ok);
    if (!ok || years < 1 || years > 40) {
      std::fprintf(stderr, "--years takes a number of years from 1 to 40 (1, 5 or 20), not \"%s\"\n",
                   value.constData());
      std::exit(2);
    }
    // For example, "prog --years 20 -x" becomes "prog -x" with argc 2.
    for (int j = i; j + taken < argc; ++j)
      argv[j] = argv[j + taken];
    argc -= taken;
    --i;
  }
  return years;
}

void FillShop(Db &db, const ShopShape &shape) {
  // A fixed seed makes each size give the same shop. The order of the calls below is both a data
  // dependency and the order of draws.
  Random random(20250102);
  Plan plan(shape);

  Transaction transaction(db);
  // Loaded without indexes, the tables kept by triggers and their
  // triggers, which are made from the loaded rows at the end: far quicker
  // than keeping them row by row.
  DropSellSums(db);
  DropGoodsGrams(db);
  DropRiZhiCount(db);
  QStringList indexes;
  {
    // Only indexes with SQL text are collected, since automatic indexes have none. They are
    // gathered first and dropped afterwards, so no query is open on sqlite_master during the
    // drops.
    Query named(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    while (named.next())
      indexes << named.value(0).toString();
  }
  for (const QString &index : indexes)
    db.exec("DROP INDEX " + index);

  sqlite3 *raw = db.handle();
  // :At is named twice, so both CreateDt and FaShengDt get the same time.
  RawStatement book(raw, "INSERT INTO ZhangWu (JinE, CreateDt, Name, UName, LeiBie, FaShengDt, BeiZhu, Flag) "
                         "VALUES (:JinE, :At, :Name, :UName, :LeiBie, :At, :BeiZhu, 0)");
  // The two planning steps must come first: fills need their line counts, stays and owner spans.
  planSizes(plan, random);
  planTenancies(plan, random);
  fillCubbiesAndOwners(raw, plan, random);
  fillLeases(raw, plan, book);
  fillGoods(raw, plan, random);
  fillStockMovements(raw, plan, random);
  fillMembers(raw, plan, random, book);
  fillSales(raw, plan, random, book);
  fillShifts(raw, plan);
  fillLog(raw, plan);
  // Sets the goods numbering's maximum to the number of goods just inserted.
  Query(db, "UPDATE WuPinNum SET MaxNum = :MaxNum").bind(":MaxNum", shape.size.goods).exec();
  // Recreates the indexes dropped above before the single commit.
  CreateSchemaIndexes(db);
  transaction.commit();
}

QString CachedYearsShop(int years) {
  const ShopShape shape = ShopOfYears(years);
  // The fill runs only when the check does not find a complete shop under this name.
  const QString path = CachedDatabase(
      cacheName(shape.size.years), "vadrok", [&](Db &db) { return complete(db, shape.size); },
      [&](Db &db) { FillShop(db, shape); }, qPrintable(DescribeShop(shape.size)));
  // A shop cached by an earlier build gets this build's indexes and sums
  // once, here, so that no copy of it makes them again: the program would
  // do it on its first start, and the benchmark would time that one-time
  // work as the start and replay its statements as the start's own.
  // On a shop that has them this only reads.
  Db db;
  db.open(path, "vadrok", false);
  CreateSchemaIndexes(db);
  // Writes the WAL back into the main file and truncates it. The copies made below copy only that
  // file, so it must hold every row.
  db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  return path;
}

bool KeptAndNotKept::open(const QString &cachedShop, Db::Cache cache) {
  // Each run gets two fresh copies of the cached shop. Kept has its sums tables ensured, while
  // NotKept has its sums, goods grams and log counts dropped.
  for (const auto &[db, name] : {std::pair<Db *, const char *>{&kept, "Kept.mdb"},
                                 std::pair<Db *, const char *>{&notKept, "NotKept.mdb"}}) {
    const QString copy = dir.filePath(QString::fromLatin1(name));
    // Returns false on the first failed copy; a copy already opened stays open.
    if (!QFile::copy(cachedShop, copy)) {
      std::fprintf(stderr, "cannot copy the shop database\n");
      return false;
    }
    db->open(copy, "vadrok", false, cache);
  }
  // A shop made by an earlier build gets this build's sums here.
  EnsureSellSums(kept);
  DropSellSums(notKept);
  DropGoodsGrams(notKept);
  DropRiZhiCount(notKept);
  return true;
}

bool ShopSession::open(const QString &cachedShop, const QDateTime &now, const QString &rights) {
  // The data module is given home() and the copy is placed under data/TSYData.mdb there.
  QDir().mkpath(home_.filePath("data"));
  if (!QFile::copy(cachedShop, home_.filePath("data/TSYData.mdb"))) {
    std::fprintf(stderr, "cannot copy the shop database\n");
    return false;
  }
  // The clock is fixed at now before the module starts, so its start sees that time.
  SetClockForTesting([now] { return now; });
  module_ = std::make_unique<TMyDataModule>(home());
  // The global pointer is set before DataModuleCreate runs, and the destructor clears it.
  MyDataModule = module_.get();
  try {
    module_->DataModuleCreate();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "the data module did not start: %s\n", e.what());
    return false;
  }
  CreateSchemaIndexes(module_->db());
  CurrentSession().userId = QStringLiteral("1");
  CurrentSession().userName = QStringLiteral("bench");
  CurrentSession().quanXian = rights;
  // Sets MoneyFormat to "0.#", so amounts show one decimal at most.
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });
  return true;
}

ShopSession::~ShopSession() {
  // Clears the global pointer before destroying the module, so nothing is left pointing at it,
  // then removes the fixed clock.
  MyDataModule = nullptr;
  module_.reset();
  SetClockForTesting(nullptr);
}

} // namespace bench
