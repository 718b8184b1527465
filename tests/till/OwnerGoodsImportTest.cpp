// An owner's goods workbook: staging with each row's result, and the three
// parts of the import, each all or nothing.
#include "till/OwnerGoodsImport.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "exchange/XlsxReader.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWorkbook.h"
#include "till/GoodsNumbering.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The nine new-goods headings end with the result column, which is why newGoodsMark points at
// column 9; the ten movement headings put the result in column 10, as movementMark does.
const QVariantList kNewGoodsHeadings = {"物品名称", "物品编号", "类别", "格子", "数量",
                                        "单价",     "成本价",   "备注", "结果"};
const QVariantList kMovementHeadings = {"ID",   "物品名称", "物品编号", "格子",   "库存",
                                        "数量", "操作",     "单价",     "成本价", "结果"};

// Each test starts on a fresh database holding owner 5 with goods 10 and 11, owner 6 with good 20,
// categories 1 and 2, and the shop-wide number counter at 20.
class OwnerGoodsImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    // One decimal place: a price of 12.34 is staged and stored as 12.3.
    MoneyFormat = "0.#";
    // Shop-wide numbering draws new numbers from WuPinNum.MaxNum;
    // AUsedNumberFromTheWorkbookGetsADrawnOne switches to per-owner numbering, which counts on
    // KeHu.Num instead.
    BianMaMode = kBianMaShopWide;
    CurUserID = "1";
    // The clock stays pinned for the whole test and is released in TearDown.
    SetClockForTesting([] { return QDateTime(QDate(2024, 6, 1), QTime(10, 0)); });
    exec("INSERT INTO KeHu (ID, Name, Pwd, Num) VALUES (5, '王五', 'AB12CD34', 0), (6, '赵六', 'EF56AB78', "
         "0)");
    exec("INSERT INTO LeiBie (ID, Text) VALUES (1, '书'), (2, '玩具')");
    exec("INSERT INTO WuPin (ID, WuPin, WuPinNum, KeHuID, ShuLiang, DanJia, Flag) VALUES "
         "(10, '茶杯', '000010', 5, 3, 12, 0), (11, '茶壶', '000011', 5, 1, 30, 1), (20, '别人的', '000020', "
         "6, 4, 9, 1)");
    // With the counter at 20, the first number drawn shop-wide is 21, written as 000021.
    exec("UPDATE WuPinNum SET MaxNum = 20");
  }
  // These settings are process-wide globals, so they are put back here or they would carry into
  // the next test.
  void TearDown() override {
    SetClockForTesting(nullptr);
    BianMaMode = 0;
    MoneyFormat = "0.#";
  }

  // Runs a statement given as a UTF-8 literal and ignores its result.
  void exec(const char *sql) { Query(*db, QString::fromUtf8(sql)).exec(); }
  // Gives the first column of the first row, or an invalid QVariant when the query returns no row.
  QVariant scalar(const QString &sql) {
    Query q(*db, sql);
    return q.next() ? q.value(0) : QVariant();
  }

  // Writes both sheets with their headings in row 1 and the given rows after them. It then clears
  // this user's staging before staging again, so a test that stages twice sees only the second
  // workbook's rows.
  QList<WorkbookRowMark> stage(const QList<QVariantList> &newGoods, const QList<QVariantList> &movements) {
    const QString path = home.file("goods.xlsx");
    WriteTestWorkbook(path, {{kNewGoodsSheet, QList<QVariantList>{kNewGoodsHeadings} + newGoods},
                             {kMovementsSheet, QList<QVariantList>{kMovementHeadings} + movements}});
    ClearGoodsStaging(*db, uid);
    return StageOwnerGoods(*db, XlsxReader(path), owner, uid);
  }

  TestHome home;
  std::unique_ptr<Db> db;
  // Matches owner 5 inserted in SetUp; its password is what a new good's Pwd is expected to copy.
  const ImportOwner owner{"王五", 5, "AB12CD34"};
  const QString uid = "管理员";
};

// Rows count from 1 with the headings in row 1, so the first data row is 2.
WorkbookRowMark newGoodsMark(int row, bool ok) { return {kNewGoodsSheet, row, 9, ok}; }
WorkbookRowMark movementMark(int row, bool ok) { return {kMovementsSheet, row, 10, ok}; }

TEST_F(OwnerGoodsImportTest, ANewGoodAStockInAndAWithdrawalGoIn) {
  // The category "[1]书" gives its ID in brackets before its text. The withdrawal's quantity
  // arrives as the text "2" and is still taken as a number.
  const auto marks = stage({{"新书", "", "[1]书", "A01", 2, 12.34, 8, "精装"}},
                           {{10, "茶杯", "000010", "A01", 3, 4, "上货", 12, 6},
                            {11, "茶壶", "000011", "A01", 1, "2", "撤货", 30, 20}});
  EXPECT_EQ(marks,
            (QList<WorkbookRowMark>{newGoodsMark(2, true), movementMark(2, true), movementMark(3, true)}));
  EXPECT_EQ(scalar("SELECT DanJia FROM WuPinTemp").toDouble(), 12.3) << "staged in the money precision";

  // The last argument asks for labels. Only the new good's import asks here, so the two labels
  // counted below are for its quantity of 2.
  EXPECT_EQ(ImportStagedNewGoods(*db, owner, uid, true), 1);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kShangHuo, false), 1);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kCheHuo, false), 1);

  Query good(*db, "SELECT * FROM WuPin WHERE WuPin = '新书'");
  ASSERT_TRUE(good.next());
  EXPECT_EQ(good.value("WuPinNum").toString(), "000021");
  EXPECT_EQ(good.value("KeHuID").toInt(), 5);
  EXPECT_EQ(good.value("Pwd").toString(), "AB12CD34");
  EXPECT_EQ(good.value("LeiBieID").toInt(), 1);
  EXPECT_EQ(good.value("LeiBie").toString(), "书");
  EXPECT_EQ(good.value("DanJia4").toDouble(), 12.3);
  EXPECT_EQ(good.value("ShuLiang").toDouble(), 2);
  EXPECT_EQ(good.value("ChengBenJia").toDouble(), 8);
  EXPECT_EQ(good.value("PinYin").toString(), "XS");
  EXPECT_EQ(good.value("CXZheKou").toDouble(), 10);
  EXPECT_EQ(good.value("UseHuiYuanZheKou").toInt(), 0);
  EXPECT_EQ(scalar("SELECT MaxNum FROM WuPinNum").toInt(), 21) << "the drawn number's counter moves on";
  EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab").toInt(), 2) << "two labels for two items";

  // 3 in stock plus 4 stocked in.
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 7);
  EXPECT_EQ(scalar("SELECT Flag FROM WuPin WHERE ID = 10").toInt(), 0);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 11").toDouble(), -1)
      << "a withdrawal may exceed the stock";
  // Good 11 started with Flag 1 and one in stock; after withdrawing 2, its stock is -1 and its
  // Flag -1.
  EXPECT_EQ(scalar("SELECT Flag FROM WuPin WHERE ID = 11").toInt(), -1);
  // The new good's quantity is logged as a stock-in of 2 ahead of the two movements, and the
  // withdrawal is logged as a negative quantity. The quantities print as 2.0 because they come
  // back as real numbers.
  EXPECT_EQ(scalar("SELECT group_concat(Operate || ShuLiang || UID, '|') FROM ShangHuoCheHuo ORDER BY ID")
                .toString(),
            "上货2.0管理员|上货4.0管理员|撤货-2.0管理员");
  // A successful import empties both staging tables.
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt() +
                scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(),
            0);
}

TEST_F(OwnerGoodsImportTest, RowsThatCannotBeStoredAreMarkedFailedAndOthersSkipped) {
  // Movement rows 2 and 3 have quantity 0 and no quantity, row 4 has an ID that is no number, and
  // row 5 has an operation that is neither a stock-in nor a withdrawal.
  const auto marks = stage(
      {
          {"缺价", "", "", "A01", 1, ""},
          {"不是数", "", "", "A01", "两个", 5},
          {"坏类别", "", "书", "A01", 1, 5},
          {"没有的类别", "", "[9]家电", "A01", 1, 5},
          {"好的", "", "", "A01", 1, 5, "x"},
      },
      {
          {10, "茶杯", "", "", "", 0, "上货"},
          {10, "茶杯", "", "", "", "", "上货"},
          {"十", "茶杯", "", "", "", 1, "上货"},
          {10, "茶杯", "", "", "", 2, "换货", 12},
      });
  EXPECT_EQ(marks,
            (QList<WorkbookRowMark>{newGoodsMark(2, false), newGoodsMark(3, false), newGoodsMark(4, false),
                                    newGoodsMark(5, false), newGoodsMark(6, false), movementMark(4, false),
                                    movementMark(5, true)}))
      << "a cost that is no number fails; quantity 0 or none is skipped silently";
  // No new-goods row was staged, so a failed row leaves nothing behind.
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt(), 0);
  // Neither a stock-in nor a withdrawal: staged as leaving stock, in neither
  // list, never imported.
  EXPECT_EQ(scalar("SELECT ShuLiang FROM ShangHuoCheHuoTemp WHERE Operate = '换货'").toDouble(), -2);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kShangHuo, false), 0);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kCheHuo, false), 0);
  // Good 10 still has the 3 in stock from SetUp.
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 3);
}

TEST_F(OwnerGoodsImportTest, RefusalsRollTheWholePartBackAndKeepItsRows) {
  // Fifty characters is the longest name accepted. Each case puts a row just past one limit after
  // a good row with a fifty-character name.
  const QString fifty(50, QChar(u'书'));
  const struct {
    QVariantList row;
    const char *refusal;
  } cases[] = {
      {{fifty + "多", "", "", "A01", 1, 5}, "名称太长！"},
      {{"太多", "", "", "A01", 70000, 5}, " 数量不对！"},
      {{"太贵", "", "", "A01", 1, 65536}, " 单价不对！"},
  };
  for (const auto &c : cases) {
    // stage clears the staging first, so each case holds exactly these two rows.
    stage({{fifty, "", "", "A01", 1, 5}, c.row}, {});
    try {
      ImportStagedNewGoods(*db, owner, uid, true);
      ADD_FAILURE() << c.refusal;
    } catch (const GoodsImportRefused &refused) {
      // The refusal names the row's goods and then gives the message. The name message follows
      // without a space, and the other two follow with one.
      EXPECT_EQ(refused.text(), c.row[0].toString() + QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM WuPin").toInt(), 3) << "the good first row went back too";
    EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuo").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab").toInt(), 0) << "its labels with it";
    // The counter is still 20, so the number drawn for the good row was given back too.
    EXPECT_EQ(scalar("SELECT MaxNum FROM WuPinNum").toInt(), 20);
    EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt(), 2) << "the staged rows stay for a second try";
  }
  // Fifty characters are accepted.
  stage({{fifty, "", "", "A01", 1, 5}}, {});
  EXPECT_EQ(ImportStagedNewGoods(*db, owner, uid, false), 1);

  // A quantity of 70000 in the second row refuses the whole stock-in part, and the first row's
  // stock-in of 1 goes back with it.
  stage({}, {{10, "茶杯", "", "", "", 1, "上货"}, {10, "茶杯", "", "", "", 70000, "上货"}});
  EXPECT_THROW(ImportStagedMovements(*db, owner, uid, kShangHuo, false), GoodsImportRefused);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 3);
  EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(), 2);
}

TEST_F(OwnerGoodsImportTest, AnotherOwnersGoodsIdChangesNothing) {
  // Good 20 belongs to owner 6, and good 99 does not exist; neither movement is imported or
  // logged.
  stage({}, {{20, "别人的", "000020", "", "", 5, "上货"}, {99, "没有了", "", "", "", 5, "撤货"}});
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kShangHuo, false), 0);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kCheHuo, false), 0);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 20").toDouble(), 4);
  EXPECT_EQ(scalar("SELECT Flag FROM WuPin WHERE ID = 20").toInt(), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuo").toInt(), 0);
}

TEST_F(OwnerGoodsImportTest, AUsedNumberFromTheWorkbookGetsADrawnOne) {
  BianMaMode = kBianMaPerOwner;
  // Per-owner numbering, with this owner's counter standing at 7.
  exec("UPDATE KeHu SET Num = 7 WHERE ID = 5");
  // "000010" is already good 10's number, so the first row gets a drawn number; "MY-1" is unused
  // and kept.
  stage({{"新杯", "000010", "", "A01", 1, 5}, {"新壶", "MY-1", "", "A01", 1, 5}}, {});
  EXPECT_EQ(ImportStagedNewGoods(*db, owner, uid, false), 2);
  // The counter moves from 7 to 8, and the drawn number carries it as 008.
  EXPECT_EQ(scalar("SELECT WuPinNum FROM WuPin WHERE WuPin = '新杯'").toString(), "WW-008");
  EXPECT_EQ(scalar("SELECT WuPinNum FROM WuPin WHERE WuPin = '新壶'").toString(), "MY-1");
  EXPECT_EQ(scalar("SELECT Num FROM KeHu WHERE ID = 5").toInt(), 8)
      << "only a drawn number moves the counter";
}

TEST_F(OwnerGoodsImportTest, LabelsAreQueuedOnlyForStockIns) {
  stage({},
        {{10, "茶杯", "000010", "A01", "", 2, "上货", 12}, {11, "茶壶", "000011", "A01", "", 1, "撤货", 30}});
  // Labels are asked for with the stock-in of 2 only, which gives two labels; the lowest label
  // code is good 10's number.
  ImportStagedMovements(*db, owner, uid, kShangHuo, true);
  ImportStagedMovements(*db, owner, uid, kCheHuo, false);
  EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab").toInt(), 2);
  EXPECT_EQ(scalar("SELECT min(BCode) FROM TiaoMaTab").toString(), "000010");
}

} // namespace
