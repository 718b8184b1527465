// A till killed in the middle of its work leaves whole sales: two writer
// processes (two operators on one database) save sales in a loop and are
// killed with SIGKILL at random, seeded moments;
// after every kill the reopened database holds each sale's rows, stock
// changes, bookings and shift items all together or not at all, every sale
// the writer reported as saved, and no sale number twice.
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestShop.h"
#include "till/SaveSell.h"

#include <QMap>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kLinesPerSale = 5;
constexpr double kStartStock = 100000;
const double kPrices[kLinesPerSale] = {1.1, 2.2, 3.3, 4.4, 5.7}; // 16.7: 16 due, 0.7 cut off

void prepareShop(Db &db) {
  Transaction transaction(db);
  TestShop shop(db);
  for (int i = 0; i < kLinesPerSale; ++i)
    shop.addGoods({.num = QStringLiteral("G%1").arg(i + 1),
                   .name = QStringLiteral("商品%1").arg(i + 1),
                   .danJia = kPrices[i],
                   .stock = kStartStock,
                   .geZi = QStringLiteral("A01")});
  // The writers log in as their own operator, whose shift this is.
  Query(db, "Insert Into JiaoBan (JiaoBanNum, UserName, UserID, HostID, State) "
            "Values ('20240501080000', 'writer', 1, 'LocalHost', 0)")
      .exec();
  transaction.commit();
}

// Everything a whole sale leaves, checked across the tables.
void expectWholeSales(Db &db, const QSet<qint64> &reportedSaved, int round) {
  SCOPED_TRACE("after kill " + std::to_string(round));
  Query sales(db, "Select SellNum, count(*), count(distinct WuPinNum), sum(JinE) from Sell group by SellNum");
  QSet<qint64> stored;
  while (sales.next()) {
    const qint64 sellNum = sales.value(0).toLongLong();
    stored.insert(sellNum);
    EXPECT_EQ(sales.value(1).toInt(), kLinesPerSale)
        << "sale " << sellNum << ": lines missing or number used twice";
    EXPECT_EQ(sales.value(2).toInt(), kLinesPerSale) << "sale " << sellNum;
    EXPECT_NEAR(sales.value(3).toDouble(), 16.7, 1e-9) << "sale " << sellNum;
  }
  for (qint64 sellNum : reportedSaved)
    EXPECT_TRUE(stored.contains(sellNum)) << "sale " << sellNum << " was committed and is gone";

  Query bookings(db, "Select BeiZhu, Name, count(*), sum(JinE) from ZhangWu group by BeiZhu, Name");
  QMap<QString, int> perSale;
  while (bookings.next()) {
    const QString remark = bookings.value(0).toString();
    perSale[remark] += 1;
    EXPECT_EQ(bookings.value(2).toInt(), 1) << remark.toStdString() << " booked twice";
    const double amount = bookings.value(1).toString() == kSheLingName ? 0.7 : 16.7;
    EXPECT_NEAR(bookings.value(3).toDouble(), amount, 1e-9) << remark.toStdString();
  }
  for (qint64 sellNum : stored)
    EXPECT_EQ(perSale.take(SellNumRemark(sellNum)), 2) << "bookings of sale " << sellNum;
  EXPECT_TRUE(perSale.isEmpty()) << "bookings without their sale: " << perSale.keys().join(',').toStdString();

  const int saleCount = int(stored.size());
  Query stock(db, "Select WuPinNum, ShuLiang from WuPin");
  while (stock.next())
    EXPECT_DOUBLE_EQ(stock.value(1).toDouble(), kStartStock - saleCount)
        << stock.value(0).toString().toStdString();

  Query shift(db, "Select Name, CValue from JiaoBanDetail");
  QMap<QString, double> items;
  while (shift.next())
    items[shift.value(0).toString()] = shift.value(1).toDouble();
  EXPECT_NEAR(items.value(XiaoShouKuanName(QStringLiteral("现金"))), 16.7 * saleCount, 1e-6);
  EXPECT_NEAR(items.value(kSheLingName), -0.7 * saleCount, 1e-6);

  Query counter(db, "Select Num, (Select ifnull(max(SellNum), 0) from Sell) from SellNum");
  ASSERT_TRUE(counter.next());
  EXPECT_GE(counter.value(0).toLongLong(), counter.value(1).toLongLong());
}

QSet<qint64> savedSales(const QByteArray &reports) {
  QSet<qint64> saved;
  for (const QByteArray &line : reports.split('\n'))
    if (line.startsWith("s "))
      saved.insert(line.mid(2).toLongLong());
  return saved;
}

TEST(SaleCrash, KilledTillsLeaveOnlyWholeSales) {
  TestHome home;
  prepareShop(*home.createDatabase());

  // A sale takes a few milliseconds: the writers die within their first
  // dozen or so, at any point of one.
  std::mt19937 random(20240501);
  std::uniform_int_distribution<int> lifetimeUs(0, 40000);
  QSet<qint64> reportedSaved;
  for (int round = 1; round <= 8; ++round) {
    QProcess writers[2];
    for (int i = 0; i < 2; ++i) {
      writers[i].start(TILL_SALE_WRITER,
                       {home.dbFile(), QString::number(i + 1), QString::number(lifetimeUs(random))});
      ASSERT_TRUE(writers[i].waitForStarted(5000));
    }
    for (QProcess &writer : writers) {
      ASSERT_TRUE(writer.waitForFinished(10000));
      EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit)
          << "a writer stopped by itself: " << writer.readAllStandardError().toStdString();
      reportedSaved.unite(savedSales(writer.readAllStandardOutput()));
    }

    Db db;
    db.open(home.dbFile(), TestHome::defaultKey(), false);
    expectWholeSales(db, reportedSaved, round);
    if (::testing::Test::HasFailure())
      return;
  }
  EXPECT_FALSE(reportedSaved.isEmpty());
}

} // namespace
