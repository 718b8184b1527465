// Batch stock-in and withdrawal: staging by owner and by scan, the checks of
// a typed quantity, the list for the receipt printer byte for byte, and the
// commit, on a real database.
#include "till/BatchStock.h"
#include "common/Gbk.h"
#include "tests/till/StockFixture.h"
#include "till/DeviceBytes.h"
#include "till/ReceiptPrinter.h"
#include "till/SaleLines.h"

#include <QFile>

namespace {

class BatchStockTest : public StockFixture {
protected:
  // WuPinNum and ShuLiang of the operator's staged rows, in the grid's order.
  QStringList staged() {
    QStringList rows;
    // The grid's own statement and bindings are used, so the rows and their order match what the
    // screen lists for the current operator.
    const GridStatement statement = StagedRowsStatement();
    Query q(*db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
      q.bind(name, value);
    while (q.next())
      rows << q.value("WuPinNum").toString() + "=" + q.value("ShuLiang").toString();
    return rows;
  }
  // Finds the staged row of one goods number for the current operator, since other operators' rows
  // share the table.
  qint64 stagedId(const QString &num) {
    return one("Select ID from ShangHuoCheHuoTemp where WuPinNum = :Num and UID = :UID",
               {{":Num", num}, {":UID", CurUserName}})
        .toLongLong();
  }
};

TEST_F(BatchStockTest, ScanningRaisesOneRowPerGoodsItem) {
  addGoods({.num = "TSY001", .name = "围巾"});
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(StageScan(*db, "tsy001", "上货"));
  EXPECT_EQ(staged(), QStringList{"TSY001=3"});
  // An unknown code is refused and leaves the staged rows as they were.
  EXPECT_FALSE(StageScan(*db, "NONE", "上货"));
  EXPECT_EQ(staged(), QStringList{"TSY001=3"});
  // The staged row records the operation, the operator's name as UID and the item's stock at
  // staging time.
  EXPECT_EQ(one("Select Operate || '/' || UID || '/' || KuCun from ShangHuoCheHuoTemp").toString(),
            "上货/管理员/10.0");
}

TEST_F(BatchStockTest, StagingAnOwnerTwiceStagesHisGoodsOnce) {
  addGoods({.num = "TSY001", .name = "围巾"});
  addGoods({.num = "TSY002", .name = "手套"});
  addGoods({.num = "OTHER", .name = "别人的", .keHuID = 4});
  // Owner 3's two items are staged with quantity 0. The item owned by 4 is left out.
  StageOwnerGoods(*db, 3, "上货");
  EXPECT_EQ(staged(), (QStringList{"TSY002=0", "TSY001=0"}));
  ASSERT_TRUE(StageScan(*db, "TSY001", "上货"));
  // Staging owner 3 again neither duplicates his rows nor resets the scanned quantity of 1.
  StageOwnerGoods(*db, 3, "上货");
  EXPECT_EQ(staged(), (QStringList{"TSY002=0", "TSY001=1"})) << "the counted item keeps its one row";

  CurUserName = QStringLiteral("小王");
  // A second operator gets his own two rows. Clearing them leaves the first operator's two
  // untouched.
  StageOwnerGoods(*db, 3, "上货");
  EXPECT_EQ(staged().size(), 2) << "each operator stages on his own";
  ClearStaging(*db);
  CurUserName = QStringLiteral("管理员");
  EXPECT_EQ(staged().size(), 2);

  EXPECT_TRUE(HasStagedQuantities(*db));
  // Rows still at quantity 0 are dropped, leaving only the scanned item.
  TidyStaging(*db);
  EXPECT_EQ(staged(), QStringList{"TSY001=1"});
}

TEST_F(BatchStockTest, TypedQuantitiesAreCheckedInOrder) {
  struct Case {
    const char *text;
    bool withdrawal;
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
  // A refusal is a TillRefusal whose text must match the case. An accepted text must have an empty
  // expected refusal, and 10 is the stock the withdrawal cases measure against: "11" is too much
  // to withdraw but may be stocked in, and "10" may be withdrawn.
  for (const Case &c : cases) {
    try {
      CheckStagedQuantity(QString::fromUtf8(c.text), 10, c.withdrawal);
      EXPECT_TRUE(c.refusal.isEmpty()) << c.text << " was accepted";
    } catch (const TillRefusal &refusal) {
      EXPECT_EQ(refusal.text(), c.refusal) << c.text;
    }
  }
}

TEST_F(BatchStockTest, TheListPrintsByteForByteInGbkColumns) {
  addGoods({.num = "A", .name = "红色围巾"});
  addGoods({.num = "B", .name = "纯手工编织羊毛围巾加厚冬款"}); // 26 bytes
  addGoods({.num = "C", .name = "Scarf-X"});
  for (const char *num : {"A", "A", "A", "B", "B", "C"})
    ASSERT_TRUE(StageScan(*db, num, "撤货"));
  // C's quantity becomes 1.5, which prints as "1.5" and makes the total 3 + 2 + 1.5 = 6.5.
  UpdateStagedRow(*db, stagedId("C"), 1.5, 10, 6);
  addGoods({.num = "D", .name = "没数"});
  ASSERT_TRUE(StageScan(*db, "D", "撤货"));
  // D's quantity is set to 0, so TidyStaging removes it and it does not print.
  UpdateStagedRow(*db, stagedId("D"), 0, 10, 6);
  TidyStaging(*db);

  QFile device(home.file("lp0")); // the port's device exists, as a plugged printer's does
  ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  device.close();
  XiaoPiaoSetup port;
  port.printerName = kBingKouXiaoPiaoPrinter;
  port.lptDevice = home.file("lp0");
  port.jinZhi = 0;
  ASSERT_TRUE(PrintXiaoPiao(BatchListLines(*db, "撤货"), port));

  // Each row fills 32 GBK bytes with the quantity right-aligned. For example, the 13-character
  // name is 26 bytes, followed by 5 spaces and "2".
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
  // The expected output starts with the drawer-kick bytes, and each line follows in GBK ending in
  // CRLF.
  QByteArray bytes = DrawerKickBytes();
  for (const QString &line : expected)
    bytes += ToGbk(line) + "\r\n";
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  // Compared as hex, so a mismatch shows the differing bytes.
  EXPECT_EQ(device.readAll().toHex(' '), bytes.toHex(' '));
}

TEST_F(BatchStockTest, LabelsOfTheStagedRows) {
  addGoods({.num = "TSY001", .name = "围巾", .danJia = 19.9});
  ASSERT_TRUE(StageScan(*db, "TSY001", "上货"));
  ASSERT_TRUE(StageScan(*db, "TSY001", "上货"));
  // The staged row is set to quantity 2 and a batch price of 25.
  UpdateStagedRow(*db, stagedId("TSY001"), 2, 25, 6); // a price for this batch
  QueueStagedLabels(*db);
  // One label is queued per unit, so 2 labels. Each label's bottom line shows the batch price of
  // 25, not the goods' 19.9.
  EXPECT_EQ(one("Select count(*) from TiaoMaTab where BCode = 'TSY001' and UID = '1'").toInt(), 2);
  EXPECT_TRUE(one("Select BBottom from TiaoMaTab").toString().endsWith("￥25"));
}

} // namespace
