// The sale sums brought up to date while the program is idle: never inside
// a dialog's event loop or a transaction of the connection, where the work
// would join what the operator has not finished; and in passes short enough
// not to be felt, however many changes wait.
#include "app/SellSumsUpkeep.h"
#include "data/Db.h"
#include "data/SellSums.h"
#include "tests/data/SellSumsRows.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

int waiting(Db &db) {
  Query query(db, "SELECT count(*) FROM " + kSellSumsChanges);
  return query.next() ? query.value(0).toInt() : -1;
}

TEST(SellSumsUpkeep, AddsTheWaitingChangesOnlyOutsideDialogsAndTransactions) {
  TestHome home;
  auto db = home.createDatabase();
  db->exec("INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPinNum, ShuLiang, JinE, Flag) "
           "VALUES ('2024-05-01 10:00:00', '格主1', 'A01', 0, 'TSY1', 1, 2.5, 0)");
  ASSERT_EQ(waiting(*db), 1);
  SellSumsSlices slices;

  {
    Transaction underWay(*db);
    EXPECT_EQ(BringSellSumsUpToDateWhenIdle(*db, slices), std::nullopt);
    underWay.commit();
  }
  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(QApplication::activeModalWidget());
  EXPECT_EQ(BringSellSumsUpToDateWhenIdle(*db, slices), std::nullopt);
  EXPECT_EQ(waiting(*db), 1);

  dialog.close();
  QApplication::processEvents();
  EXPECT_EQ(BringSellSumsUpToDateWhenIdle(*db, slices), SellSumsSlice::UpToDate);
  EXPECT_EQ(waiting(*db), 0);
  Query sums(*db, "SELECT Lines, JinE FROM SellTotalSums WHERE KeHu = '格主1'");
  ASSERT_TRUE(sums.next());
  EXPECT_EQ(sums.value(0).toInt(), 1);
  EXPECT_DOUBLE_EQ(sums.value(1).toDouble(), 2.5);
}

// Another program's bulk write leaves tens of thousands of changes (this
// program's own bulk operations add theirs as they go): the upkeep adds them
// over several passes, each giving the window back within its bound.
TEST(SellSumsUpkeep, ManyChangesAreAddedInPassesThatEachGiveTheWindowBack) {
  TestHome home;
  auto db = home.createDatabase();
  db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
           "INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPin, WuPinNum, Seller, ShuLiang, JinE, Flag) "
           "SELECT printf('20%02d-%02d-01 10:00:00', 10 + i % 15, 1 + i % 12), '格主' || (i % 300), "
           "'G' || (i % 500), i % 2, '物品' || (i % 4000), 'N' || (i % 4000), 'S' || (i % 7), 1, i % 97, 0 "
           "FROM n");
  db->exec("UPDATE Sell SET KeHu = '大格主' WHERE KeHu IN ('格主1', '格主2', '格主3')");
  ASSERT_GT(waiting(*db), 20000);

  SellSumsSlices slices;
  int passes = 0;
  qint64 longestMs = 0;
  for (auto left = SellSumsSlice::MoreWaiting; left == SellSumsSlice::MoreWaiting; ++passes) {
    ASSERT_LT(passes, 2000);
    QElapsedTimer clock;
    clock.start();
    left = *BringSellSumsUpToDateWhenIdle(*db, slices);
    longestMs = std::max(longestMs, clock.elapsed());
  }
  EXPECT_GT(passes, 1) << "the work was cut";
  // The bound is about a tenth of a second; a loaded test machine is given
  // room, not a stall of seconds.
  EXPECT_LT(longestMs, 1000);
  EXPECT_EQ(waiting(*db), 0);
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
}

} // namespace
