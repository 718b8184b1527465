// Batch stock-in and withdrawal: staging by owner and by scan, the checks of
// a typed quantity, the list for the receipt printer byte for byte, and the
// commit, on a real database.
#include "goods/BatchStock.h"
#include "common/Gbk.h"
#include "data/Session.h"
#include "devices/DeviceBytes.h"
#include "devices/ReceiptPrinter.h"
#include "tests/goods/StockFixture.h"
#include "till/SaleLines.h"

#include <QFile>

namespace {

// Adds two lookups on top of StockFixture's database. Both read only the rows whose UID is
// CurrentSession().userName, so a test that switches userName sees only that operator's staging.
class BatchStockTest : public StockFixture {
protected:
  // WuPinNum and ShuLiang of the operator's staged rows, in the grid's order.
  QStringList staged() { return column(StagedRowsStatement(), "WuPinNum", "ShuLiang", "="); }
  // Gives the ID that UpdateStagedRow needs to address one staged row, matched by exact goods
  // number.
  qint64 stagedId(const QString &num) {
    return one("Select ID from ShangHuoCheHuoTemp where WuPinNum = :Num and UID = :UID",
               {{":Num", num}, {":UID", CurrentSession().userName}})
        .toLongLong();
  }
};

// Three scans of the lower-case "tsy001" end as one row with quantity 3. So a scan finds the goods
// whatever the case, and raises the existing row instead of inserting another. An unknown number
// returns false and leaves the staging unchanged.
TEST_F(BatchStockTest, ScanningRaisesOneRowPerGoodsItem) {
  addGoods({.num = "TSY001", .name = "围巾"});
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(StageScan(*db, "tsy001", "上货"));
  EXPECT_EQ(staged(), QStringList{"TSY001=3"});
  EXPECT_FALSE(StageScan(*db, "NONE", "上货"));
  EXPECT_EQ(staged(), QStringList{"TSY001=3"});
  // Joins Operate, UID and KuCun of the single staged row with '/', so the operation, the operator
  // and the stock stored with the row are checked in one comparison.
  EXPECT_EQ(one("Select Operate || '/' || UID || '/' || KuCun from ShangHuoCheHuoTemp").toString(),
            "上货/管理员/10.0");
}

// Owner 3 has TSY001 and TSY002; OTHER belongs to KeHu 4 and is never staged. Owner staging adds
// rows at quantity 0.
TEST_F(BatchStockTest, StagingAnOwnerTwiceStagesHisGoodsOnce) {
  addGoods({.num = "TSY001", .name = "围巾"});
  addGoods({.num = "TSY002", .name = "手套"});
  addGoods({.num = "OTHER", .name = "别人的", .keHuID = 4});
  StageOwnerGoods(*db, 3, "上货");
  EXPECT_EQ(staged(), (QStringList{"TSY002=0", "TSY001=0"}));
  ASSERT_TRUE(StageScan(*db, "TSY001", "上货"));
  // Staging the same owner again skips goods already staged, so TSY001 keeps its scanned quantity
  // 1 rather than gaining a second zero row.
  StageOwnerGoods(*db, 3, "上货");
  EXPECT_EQ(staged(), (QStringList{"TSY002=0", "TSY001=1"})) << "the counted item keeps its one row";

  // A second operator stages his own two rows. ClearStaging removes only his, so the first
  // operator's two rows are still there afterwards.
  CurrentSession().userName = QStringLiteral("小王");
  StageOwnerGoods(*db, 3, "上货");
  EXPECT_EQ(staged().size(), 2) << "each operator stages on his own";
  ClearStaging(*db);
  CurrentSession().userName = QStringLiteral("管理员");
  EXPECT_EQ(staged().size(), 2);

  EXPECT_TRUE(HasStagedQuantities(*db));
  // TidyStaging drops the zero-quantity row TSY002 and keeps TSY001=1, which HasStagedQuantities
  // had counted just before.
  TidyStaging(*db);
  EXPECT_EQ(staged(), QStringList{"TSY001=1"});
}

TEST_F(BatchStockTest, TypedQuantitiesAreCheckedInOrder) {
  struct Case {
    const char *text;
    bool withdrawal;
    // Order of the cases is the order of the checks. Blank text is empty. For a withdrawal, a
    // quantity above the stock of 10 is refused, and 10 itself passes. Above-stock is refused for
    // withdrawals only, so "11" passes as a stock-in. The upper limit lies between 11 and 500001,
    // negatives are refused, and fractions such as 2.5 pass.
    QString refusal; // empty: accepted
  } cases[] = {
      {"", false, kFieldEmpty},
      {"  ", true, kFieldEmpty},
      {"11", true, kBatchTooMuch},
      {"11", false, {}},
      {"10", true, {}},
      {"1a", false, kNotANumber},
      {"1.2.3", false, kNotANumber},
      {"500001", false, kWrongNumber},
      {"-2", false, kWrongNumber},
      {"2.5", true, {}},
  };
  // CheckStagedQuantity throws a Refusal to refuse and returns normally to accept. A case that
  // expects a refusal but returns fails the EXPECT_TRUE, and a wrong refusal text fails inside the
  // catch.
  for (const Case &c : cases) {
    try {
      CheckStagedQuantity(QString::fromUtf8(c.text), 10, c.withdrawal);
      EXPECT_TRUE(c.refusal.isEmpty()) << c.text << " was accepted";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), c.refusal) << c.text;
    }
  }
}

// Staged for 撤货: A three times, B twice and C once, with C's quantity then set to 1.5. D is staged
// and set to 0, so TidyStaging removes it and it never prints. The total line is 3 + 2 + 1.5 =
// 6.5.
TEST_F(BatchStockTest, TheListPrintsByteForByteInGbkColumns) {
  addGoods({.num = "A", .name = "红色围巾"});
  addGoods({.num = "B", .name = "纯手工编织羊毛围巾加厚冬款"}); // 26 bytes
  addGoods({.num = "C", .name = "Scarf-X"});
  for (const char *num : {"A", "A", "A", "B", "B", "C"})
    ASSERT_TRUE(StageScan(*db, num, "撤货"));
  // The arguments after the ID are quantity, price and cost, as the commit tests below use them.
  UpdateStagedRow(*db, stagedId("C"), 1.5, 10, 6);
  addGoods({.num = "D", .name = "没数"});
  ASSERT_TRUE(StageScan(*db, "D", "撤货"));
  UpdateStagedRow(*db, stagedId("D"), 0, 10, 6);
  TidyStaging(*db);

  // Opening the file write-only and closing it leaves it empty, so everything read back afterwards
  // was written by PrintXiaoPiao.
  QFile device(home.file("lp0")); // the port's device exists, as a plugged printer's does
  ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  device.close();
  XiaoPiaoSetup port;
  port.printerName = kBingKouXiaoPiaoPrinter;
  port.lptDevice = home.file("lp0");
  port.jinZhi = 0;
  ASSERT_NO_THROW(PrintXiaoPiao(BatchListLines(*db, "撤货"), port));

  const QStringList expected{
      "本次撤货 数据打印",
      "商品名称                    数量",
      "================================",
      "Scarf-X                      1.5",
      "纯手工编织羊毛围巾加厚冬款      2",
      "红色围巾                       3",
      "================================",
      "本次累计撤货数量：6.5",
      "经手人：管理员",
      "操作时间：2024-5-20 10:30:00",
  };
  // The expected stream starts with DrawerKickBytes, followed by each line in GBK with CRLF.
  // Chinese characters take two bytes there, which is why names of different lengths line up as
  // shown.
  QByteArray bytes = DrawerKickBytes();
  for (const QString &line : expected)
    bytes += ToGbk(line) + "\r\n";
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  // Comparing spaced hex instead of raw bytes makes a mismatch show the differing byte in the test
  // output.
  EXPECT_EQ(device.readAll().toHex(' '), bytes.toHex(' '));
}

// Two scans stage quantity 2, and the batch price 25 replaces the item's 19.9. QueueStagedLabels
// writes one TiaoMaTab row per unit, each with UID '1', and prints the staged price on the label.
TEST_F(BatchStockTest, LabelsOfTheStagedRows) {
  addGoods({.num = "TSY001", .name = "围巾", .danJia = 19.9});
  ASSERT_TRUE(StageScan(*db, "TSY001", "上货"));
  ASSERT_TRUE(StageScan(*db, "TSY001", "上货"));
  UpdateStagedRow(*db, stagedId("TSY001"), 2, 25, 6); // a price for this batch
  QueueStagedLabels(*db);
  EXPECT_EQ(one("Select count(*) from TiaoMaTab where BCode = 'TSY001' and UID = '1'").toInt(), 2);
  EXPECT_TRUE(one("Select BBottom from TiaoMaTab").toString().endsWith("￥25"));
}

// ------------------------------------------------------------ the commit

class BatchCommitTest : public BatchStockTest {
protected:
  // Reads the stored WuPin.ShuLiang of one goods row.
  double stock(qint64 id) {
    return one("Select ShuLiang from WuPin where ID = :ID", {{":ID", id}}).toDouble();
  }
  // Flattens each movement row into number/quantity/operation/price/cost/operator/time, sorted by
  // goods number, so the comparisons do not depend on insertion order.
  QStringList movements() {
    QStringList rows;
    Query q(*db,
            "Select WuPinNum, ShuLiang, Operate, DanJia, ChengBenJia, UID, OperateDt from ShangHuoCheHuo "
            "Order By WuPinNum");
    while (q.next())
      rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                          q.value(6).toString()}
                  .join('/');
    return rows;
  }
  // Counts the staged rows of every operator, not just the current one.
  qint64 stagedRows() { return one("Select count(*) from ShangHuoCheHuoTemp").toLongLong(); }
};

TEST_F(BatchCommitTest, OnlyQuantitiesAboveZeroMoveStockAndEachWritesItsMovement) {
  const qint64 scarf = addGoods({.num = "A", .name = "围巾", .danJia = 20, .stock = 10, .chengBenJia = 8});
  const qint64 glove = addGoods({.num = "B", .name = "手套", .stock = 5});
  const qint64 hat = addGoods({.num = "C", .name = "帽子", .stock = 4});
  StageOwnerGoods(*db, 3, "上货");
  UpdateStagedRow(*db, stagedId("A"), 2, 25, 12); // this batch's price and cost
  UpdateStagedRow(*db, stagedId("B"), -3, 10, 6); // a negative quantity changes nothing
  // C stays at 0.

  EXPECT_EQ(CommitStaging(*db, "上货"), 1);
  EXPECT_EQ(stock(scarf), 12);
  EXPECT_EQ(stock(glove), 5);
  EXPECT_EQ(stock(hat), 4);
  EXPECT_EQ(one("Select ChengBenJia from WuPin where ID = :ID", {{":ID", scarf}}).toDouble(), 8)
      << "the item keeps its cost";
  EXPECT_EQ(movements(), QStringList{"A/2/上货/25/12/管理员/2024-05-20 10:30:00"});
  EXPECT_EQ(stagedRows(), 0) << "the staging is emptied";
}

// A is scanned twice (quantity 2) and B is set to 12 against a stock of 10. After staging, A's
// stock is lowered to 7.
TEST_F(BatchCommitTest, AWithdrawalIsCountedFromTheStockAsStoredAndTakesAtMostIt) {
  const qint64 scarf = addGoods({.num = "A", .name = "围巾", .stock = 10});
  const qint64 glove = addGoods({.num = "B", .name = "手套", .stock = 10});
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(StageScan(*db, "A", "撤货"));
  ASSERT_TRUE(StageScan(*db, "B", "撤货"));
  UpdateStagedRow(*db, stagedId("B"), 12, 10, 6); // scanned beyond the stock
  // A sale meanwhile: the commit counts from what is stored now.
  Query(*db, "Update WuPin set ShuLiang = 7 where ID = :ID").bind(":ID", scarf).exec();

  // A: 7 - 2 = 5. B takes only its stored 10 and ends at 0, with a movement of -10. Two movements
  // are written.
  EXPECT_EQ(CommitStaging(*db, "撤货"), 2);
  EXPECT_EQ(stock(scarf), 5);
  EXPECT_EQ(stock(glove), 0);
  EXPECT_EQ(movements(), (QStringList{"A/-2/撤货/10/6/管理员/2024-05-20 10:30:00",
                                      "B/-10/撤货/10/6/管理员/2024-05-20 10:30:00"}));
}

// A temporary trigger aborts only BAD's movement insert. The commit throws DbError and everything
// rolls back: A's stock, the movement table and both staged rows are unchanged. After the trigger
// is dropped, the same commit writes both rows and A reaches 10 + 1 = 11.
TEST_F(BatchCommitTest, AFailureLeavesStockAndStagingAsTheyWere) {
  const qint64 scarf = addGoods({.num = "A", .name = "围巾", .stock = 10});
  addGoods({.num = "BAD", .name = "坏", .stock = 10});
  ASSERT_TRUE(StageScan(*db, "A", "上货"));
  ASSERT_TRUE(StageScan(*db, "BAD", "上货"));
  db->exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON ShangHuoCheHuo WHEN NEW.WuPinNum = 'BAD' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(CommitStaging(*db, "上货"), DbError);
  EXPECT_EQ(stock(scarf), 10);
  EXPECT_TRUE(movements().isEmpty());
  EXPECT_EQ(stagedRows(), 2) << "the commit can be repeated";
  db->exec("DROP TRIGGER refuse");
  EXPECT_EQ(CommitStaging(*db, "上货"), 2);
  EXPECT_EQ(stock(scarf), 11);
}

} // namespace
