// The owner's sales and stock report of the report mails: what counts as
// settled, and the figures beside the sales.
#include "members/OwnerSalesReport.h"
#include "data/Db.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Fixed report time. Sale 4 in the first test, at 10:30 that day, falls after it and so stays out
// of the report.
const QDateTime kNow(QDate(2024, 5, 10), QTime(10, 0));

class OwnerSalesReportTest : public ::testing::Test {
protected:
  void SetUp() override { db = home.createDatabase(); }

  // Inserts one Sell row. Without a name the item is called "商品" plus its number, so A1 becomes
  // 商品A1, as in the expected rows. The default date lies before kNow.
  void sale(qint64 id, qint64 owner, const QString &num, double shuLiang, double jinE,
            const QString &at = QStringLiteral("2024-05-01 09:00:00"), const QString &name = {}) {
    Query(*db, "Insert Into Sell (ID, KeHuID, WuPin, WuPinNum, ShuLiang, JinE, SellDt) "
               "Values (:ID, :KeHuID, :WuPin, :WuPinNum, :ShuLiang, :JinE, :SellDt)")
        .bind(":ID", id)
        .bind(":KeHuID", owner)
        .bind(":WuPin", name.isEmpty() ? QStringLiteral("商品") + num : name)
        .bind(":WuPinNum", num)
        .bind(":ShuLiang", shuLiang)
        .bind(":JinE", jinE)
        .bind(":SellDt", at)
        .exec();
  }
  // Writes the three figures shown beside the sales: stock into WuPin, moved quantity into
  // ShangHuoCheHuo and stock-take gain or loss into PanDianRecord. All three use the same name and
  // number so the report can match them to the item.
  void figures(qint64 owner, const QString &num, double stock, double moved, double yingKui,
               const QString &name = {}) {
    const QString wuPin = name.isEmpty() ? QStringLiteral("商品") + num : name;
    Query(*db, "Insert Into WuPin (KeHuID, WuPin, WuPinNum, ShuLiang) Values (:K, :W, :N, :S)")
        .bind(":K", owner)
        .bind(":W", wuPin)
        .bind(":N", num)
        .bind(":S", stock)
        .exec();
    Query(*db, "Insert Into ShangHuoCheHuo (KeHuID, WuPin, WuPinNum, ShuLiang) Values (:K, :W, :N, :S)")
        .bind(":K", owner)
        .bind(":W", wuPin)
        .bind(":N", num)
        .bind(":S", moved)
        .exec();
    Query(*db, "Insert Into PanDianRecord (KeHuID, WuPin, WuPinNum, YingKui) Values (:K, :W, :N, :Y)")
        .bind(":K", owner)
        .bind(":W", wuPin)
        .bind(":N", num)
        .bind(":Y", yingKui)
        .exec();
  }
  // Adds a settlement row for the owner. Its LastSellID marks the last sale ID that counts as
  // settled.
  void settlement(qint64 owner, qint64 lastSellId) {
    Query(*db, "Insert Into JieSuanXSK (KeHuID, LastSellID) Values (:K, :L)")
        .bind(":K", owner)
        .bind(":L", lastSellId)
        .exec();
  }

  // Each row as "name|number|stock|unsettled count|unsettled|settled|moved|stock-take".
  QStringList report(qint64 owner) {
    const auto rows = OwnerSalesReport(*db, owner, kNow);
    QStringList lines;
    // The header is checked on every call, which pins the column order the cells are joined in
    // below.
    EXPECT_EQ(rows->columnNames(), (QStringList{"物品名称", "条码编号", "库存数量", "未结算数量",
                                                "未结算金额", "已结算金额", "累计上货数量", "盘点盈亏数量"}));
    while (rows->next()) {
      QStringList cells;
      for (int i = 0; i < rows->columnCount(); ++i)
        cells << rows->value(i).toString();
      lines << cells.join('|');
    }
    return lines;
  }

  TestHome home;
  std::unique_ptr<Db> db;
};

TEST_F(OwnerSalesReportTest, AnOwnerNeverSettledHasEverySaleUpToNowUnsettled) {
  sale(1, 7, "A1", 1, 10);
  sale(2, 7, "A1", 2, 20);
  sale(3, 7, "B2", 1, 50);
  sale(4, 7, "B2", 1, 99, QStringLiteral("2024-05-10 10:30:00")); // after now
  sale(5, 8, "A1", 1, 1000);                                      // another owner's
  figures(7, "A1", 5, 8, -1);
  // A1's unsettled count is the summed quantity 1+2=3 and its amount is 10+20=30. B2 takes only
  // sale 3, since sale 4 is after now and sale 5 belongs to owner 8. B2 has no figures rows, so
  // stock, moved and stock-take read 0.
  EXPECT_EQ(report(7), (QStringList{"商品B2|B2|0|1|50|0|0|0", "商品A1|A1|5|3|30|0|8|-1"}));
}

TEST_F(OwnerSalesReportTest, ASettlementCoveringSalesUpTo500LeavesTheLaterOnesUnsettled) {
  sale(499, 7, "A1", 1, 10);
  sale(500, 7, "A1", 1, 15);
  sale(501, 7, "A1", 2, 40);
  sale(502, 7, "C3", 1, 5);
  settlement(7, 300);
  settlement(7, 500); // the newest counts
  figures(7, "A1", 4, 6, 2);
  // With a settlement the stock-take goes by name too: another name's row
  // under the same number is not this item's.
  Query(*db, "Insert Into PanDianRecord (KeHuID, WuPin, WuPinNum, YingKui) Values (7, '旧名', 'A1', 9)")
      .exec();
  // Sales 499 and 500 are settled, giving 10+15=25. Sale 501 stays unsettled with quantity 2 and
  // amount 40. The stock-take shows 2, not 2+9, because the 旧名 row is left out.
  EXPECT_EQ(report(7), (QStringList{"商品A1|A1|4|2|40|25|6|2", "商品C3|C3|0|1|5|0|0|0"}));
}

TEST_F(OwnerSalesReportTest, ReadsOnlyTheOwnersRowsThroughIndexes) {
  StatementRecorder recorder(*db);
  // Calling next() makes the first row be fetched as well, so its statements are recorded too.
  OwnerSalesReport(*db, 7, kNow)->next();
  // None of the recorded statements may scan any of the five tables in full.
  EXPECT_EQ(FullScans(*db, recorder.statements(),
                      {"Sell", "WuPin", "ShangHuoCheHuo", "PanDianRecord", "JieSuanXSK"}),
            QStringList());
}

} // namespace
