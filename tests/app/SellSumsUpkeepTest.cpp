// The sale sums brought up to date while the program is idle: never inside
// a dialog's event loop or a transaction of the connection, where the work
// would join what the operator has not finished.
#include "app/SellSumsUpkeep.h"
#include "data/Db.h"
#include "data/SellSums.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

TEST(SellSumsUpkeep, AddsTheWaitingChangesOnlyOutsideDialogsAndTransactions) {
  TestHome home;
  auto db = home.createDatabase();
  db->exec("INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPinNum, ShuLiang, JinE, Flag) "
           "VALUES ('2024-05-01 10:00:00', '格主1', 'A01', 0, 'TSY1', 1, 2.5, 0)");
  const auto waiting = [&] {
    Query query(*db, "SELECT count(*) FROM " + kSellSumsChanges);
    return query.next() ? query.value(0).toInt() : -1;
  };
  ASSERT_EQ(waiting(), 1);

  {
    Transaction underWay(*db);
    EXPECT_FALSE(BringSellSumsUpToDateWhenIdle(*db));
    underWay.commit();
  }
  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(QApplication::activeModalWidget());
  EXPECT_FALSE(BringSellSumsUpToDateWhenIdle(*db));
  EXPECT_EQ(waiting(), 1);

  dialog.close();
  QApplication::processEvents();
  EXPECT_TRUE(BringSellSumsUpToDateWhenIdle(*db));
  EXPECT_EQ(waiting(), 0);
  Query sums(*db, "SELECT Lines, JinE FROM SellTotalSums WHERE KeHu = '格主1'");
  ASSERT_TRUE(sums.next());
  EXPECT_EQ(sums.value(0).toInt(), 1);
  EXPECT_DOUBLE_EQ(sums.value(1).toDouble(), 2.5);
}

} // namespace
