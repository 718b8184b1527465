// Stock-take on a real database: the operator's worksheet loaded by owner or
// cubby, counted by scans and typed counts, its gains and losses, and the
// apply that corrects the stock row by row; then the records it leaves.
#include "goods/StockTake.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "goods/GoodsPicker.h"
#include "goods/StockMovements.h"
#include "goods/StockTakeRecords.h"
#include "tests/goods/StockFixture.h"
#include "till/SaleLines.h"

namespace {

class StockTake : public StockFixture {
protected:
  // Every worksheet here is kept under this operator unless a test names another.
  const QString uid = QStringLiteral("1");
  const QString piHao = QStringLiteral("20245201030");

  // Applies one operator's worksheet under the name 管理员 and the fixed batch number, at the
  // fixture's current time.
  StockTakeApplied apply(const QString &who = QStringLiteral("1")) {
    return ApplyStockTake(*db, {who, QStringLiteral("管理员"), piHao, Now()});
  }

  double stockOf(qint64 id) {
    return one("Select ShuLiang from WuPin where ID = :ID", {{":ID", id}}).toDouble();
  }

  // "number:count:gain" of the operator's worksheet, in goods order.
  QStringList worksheet(const QString &who = QStringLiteral("1")) {
    // Reads one operator's rows in ID order, which is the order they were loaded or scanned in.
    Query q(*db, "Select WuPinNum, PanDianShuLiang, YingKui from PanDianTemp where UID = :UID Order By ID");
    q.bind(":UID", who);
    QStringList rows;
    while (q.next())
      rows << QStringLiteral("%1:%2:%3")
                  .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return rows;
  }

  qint64 count(const QString &table) {
    // The table name is pasted into the SQL text, so only the fixed table names of these tests are
    // passed.
    return one(QStringLiteral("Select count(*) from %1").arg(table)).toLongLong();
  }
};

TEST_F(StockTake, TheBatchNumberIsTheTimeWithoutSeparatorsOrLeadingZeros) {
  // The cases show the form of the batch number: the year, then the month, day and hour without
  // leading zeros, then the minutes and seconds as two digits each. For example, 2024-03-05
  // 09:05:07 gives 2024 3 5 9 05 07.
  const struct {
    QDateTime at;
    const char *piHao;
  } cases[] = {
      {QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)), "20243590507"},
      {QDateTime(QDate(2024, 12, 25), QTime(23, 59, 0)), "20241225235900"},
      {QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)), "20251100000"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(StockTakePiHao(c.at), QString::fromLatin1(c.piHao)) << c.piHao;
}

TEST_F(StockTake, AnOwnerCountedFromZeroGetsHisStockCorrectedUnderOneBatchNumber) {
  const qint64 bag = addGoods({.num = "A1", .name = "帆布包", .stock = 5});
  const qint64 cup = addGoods({.num = "A2", .name = "水杯", .stock = 3});
  const qint64 other = addGoods({.num = "B1", .name = "别人的货", .keHu = "李娜", .keHuID = 4, .stock = 7});
  // Sets Flag to 1 on every goods row, so the apply's change of corrected goods to −1 can be
  // counted.
  Query(*db, "Update WuPin Set Flag = 1").exec();

  // Owner 3's worksheet gets A1 and A2 but not B1, which belongs to owner 4.
  LoadOwnerWorksheet(*db, uid, 3);
  EXPECT_EQ(worksheet(), QStringList({"A1:5:0", "A2:3:0"})) << "counts start at the book quantities";
  ZeroWorksheetCounts(*db, uid);
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(ScanStockTake(*db, uid, "a1")) << "numbers compare without case";
  // The gain is the count minus the book quantity: for A1, 4 − 5 = −1; for A2, 0 − 3 = −3.
  ComputeYingKui(*db, uid);
  EXPECT_EQ(worksheet(), QStringList({"A1:4:-1", "A2:0:-3"}));

  const StockTakeApplied applied = apply();
  EXPECT_EQ(applied.applied, 2);
  EXPECT_TRUE(applied.failed.isEmpty());
  EXPECT_EQ(StockTakeDoneLines(applied), QStringList{kStockTakeDone});
  EXPECT_EQ(stockOf(bag), 4);
  EXPECT_EQ(stockOf(cup), 0);
  EXPECT_EQ(stockOf(other), 7);
  EXPECT_EQ(one("Select count(*) from WuPin where Flag = -1").toInt(), 2)
      << "changed goods are uploaded again";
  EXPECT_EQ(column({"Select * from PanDianRecord Order By ID", {}}, "WuPinNum", "YingKui", ":"),
            QStringList({"A1:-1", "A2:-3"}));
  // Joining the distinct count to PiHao checks in one value that all records share a single batch,
  // and which batch it is.
  EXPECT_EQ(one("Select count(distinct PiHao) || PiHao from PanDianRecord").toString(), "1" + piHao);
  EXPECT_EQ(one("Select ShuLiang || '/' || PanDianShuLiang || '/' || KeHu || '/' || UID || '/' || CreateDt "
                "from PanDianRecord where WuPinID = :ID",
                {{":ID", bag}})
                .toString(),
            QStringLiteral("5.0/4.0/张晓梅/1/2024-05-20 10:30:00"));
  EXPECT_TRUE(worksheet().isEmpty());
  EXPECT_EQ(count("ShangHuoCheHuo"), 0) << "a correction is not a stock movement";
  EXPECT_EQ(one("Select MiaoShu from RiZhi Order By ID Desc").toString(),
            QStringLiteral("管理员 库存盘点，操作时间：2024-5-20 10:30:00"));
}

TEST_F(StockTake, WhatNeedsNoChangeIsNeitherAppliedNorKept) {
  const qint64 bag = addGoods({.num = "A1", .name = "帆布包", .stock = 5});
  LoadOwnerWorksheet(*db, uid, 3);
  // With the counts left at the book quantities every gain is 0. Nothing changes and no record is
  // written, yet the worksheet is still cleared.
  ComputeYingKui(*db, uid);
  const StockTakeApplied applied = apply();
  EXPECT_EQ(applied.applied, 0);
  EXPECT_EQ(count("PanDianRecord"), 0);
  EXPECT_TRUE(worksheet().isEmpty());
  EXPECT_EQ(stockOf(bag), 5);
}

TEST_F(StockTake, ACountTypedAfterTheLastComputationIsAppliedAsTyped) {
  const qint64 bag = addGoods({.num = "A1", .name = "帆布包", .stock = 5});
  LoadOwnerWorksheet(*db, uid, 3);
  ComputeYingKui(*db, uid);
  // This count is typed after ComputeYingKui, so the stored gain of 0 is stale. The apply still
  // uses the typed 2.26, kept as 2.3, for a gain of 2.3 − 5 = −2.7.
  SetWorksheetCount(*db, uid, bag, CheckStockTakeCount("2.26"));
  EXPECT_EQ(apply().applied, 1);
  EXPECT_DOUBLE_EQ(stockOf(bag), 2.3) << "counts are kept at money precision";
  EXPECT_DOUBLE_EQ(one("Select YingKui from PanDianRecord").toDouble(), -2.7);
}

TEST_F(StockTake, ARowThatCannotBeAppliedStaysInTheWorksheetAndIsNamed) {
  const qint64 bag = addGoods({.num = "A1", .name = "帆布包", .stock = 5});
  const qint64 cup = addGoods({.num = "A2", .name = "水杯", .stock = 3});
  const qint64 gone = addGoods({.num = "A3", .name = "旧货", .stock = 1});
  LoadOwnerWorksheet(*db, uid, 3);
  ZeroWorksheetCounts(*db, uid);
  ComputeYingKui(*db, uid);
  // The database refuses the cup's update; the old goods were deleted meanwhile.
  db->exec(QStringLiteral("CREATE TRIGGER refuse_cup BEFORE UPDATE OF ShuLiang ON WuPin WHEN NEW.ID = %1 "
                          "BEGIN SELECT RAISE(ABORT, 'locked'); END")
               .arg(cup));
  Query(*db, "Delete from WuPin where ID = :ID").bind(":ID", gone).exec();

  // The apply goes on past each failing row: the bag is corrected, while the cup is refused by the
  // trigger and A3 has no goods row left.
  const StockTakeApplied applied = apply();
  EXPECT_EQ(applied.applied, 1);
  ASSERT_EQ(applied.failed.size(), 2);
  EXPECT_EQ(stockOf(bag), 0);
  EXPECT_EQ(stockOf(cup), 3);
  // Failed rows stay in the worksheet with their counts and gains, so they can be applied again.
  // Only A1 gets a record.
  EXPECT_EQ(worksheet(), QStringList({"A2:0:-3", "A3:0:-1"}));
  EXPECT_EQ(column({"Select * from PanDianRecord", {}}, "WuPinNum"), QStringList({"A1"}));
  // The done lines add a heading and then each failed item as name（number）, in worksheet order.
  EXPECT_EQ(
      StockTakeDoneLines(applied),
      QStringList({kStockTakeDone, "以下物品未能修改库存，仍留在盘点表中：", "水杯（A2）", "旧货（A3）"}));
}

TEST_F(StockTake, AScannedNumberJoinsTheWorksheetAtItsBookQuantity) {
  addGoods({.num = "A1", .name = "帆布包", .stock = 5});
  addGoods({.num = "C9", .name = "别家的杯子", .geZi = "B02", .keHu = "李娜", .keHuID = 4, .stock = 2.5});
  LoadOwnerWorksheet(*db, uid, 3);
  // C9 belongs to another owner and cubby, yet a scan adds it. The first scan inserts it with a
  // count of 1 and the second raises the count to 2. Its book quantity of 2.5, its owner and its
  // cubby are copied from the goods row.
  ASSERT_TRUE(ScanStockTake(*db, uid, "C9"));
  ASSERT_TRUE(ScanStockTake(*db, uid, "C9"));
  // A number with no goods returns false and adds nothing.
  EXPECT_FALSE(ScanStockTake(*db, uid, "NONE"));
  EXPECT_EQ(worksheet(), QStringList({"A1:5:0", "C9:2:0"}));
  EXPECT_EQ(
      one("Select ShuLiang || '/' || KeHu || '/' || GeZi from PanDianTemp where WuPinNum = 'C9'").toString(),
      QStringLiteral("2.5/李娜/B02"));
}

TEST_F(StockTake, EachOperatorCountsOnHisOwnWorksheet) {
  addGoods({.num = "A1", .name = "帆布包", .stock = 5});
  addGoods({.num = "A2", .name = "水杯", .geZi = "A02", .stock = 3});
  LoadOwnerWorksheet(*db, "1", 3);
  // The cubby lookup ignores case, so "a02" loads A2 into operator 2's worksheet.
  LoadCubbyWorksheet(*db, "2", "a02");
  ZeroWorksheetCounts(*db, "2");
  EXPECT_EQ(worksheet("1"), QStringList({"A1:5:0", "A2:3:0"}));
  EXPECT_EQ(worksheet("2"), QStringList({"A2:0:0"}));
  // Clearing operator 2's worksheet leaves operator 1's rows in place.
  ClearWorksheet(*db, "2");
  EXPECT_TRUE(worksheet("2").isEmpty());
  EXPECT_EQ(worksheet("1").size(), 2);
}

TEST_F(StockTake, TypedCountsAreRefusedInTheOrderOfTheirChecks) {
  const struct {
    const char *typed;
    // The checks run in this order: empty, then not a number, then out of range. So "-1" parses as
    // a number but fails the range check.
    QString refusal;
  } cases[] = {{"", kFieldEmpty},
               {"3a", kNotANumber},
               {"1.2.3", kNotANumber},
               {"65536", kWrongNumber},
               {"-1", kWrongNumber}};
  for (const auto &c : cases) {
    try {
      CheckStockTakeCount(QString::fromLatin1(c.typed));
      ADD_FAILURE() << c.typed << " was accepted";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), c.refusal) << c.typed;
    }
  }
  // 65535 is the largest count accepted, and 65536 is refused above.
  EXPECT_EQ(CheckStockTakeCount("65535"), 65535) << "the most a goods item's stock takes";
  EXPECT_EQ(CheckStockTakeCount("0"), 0);
}

TEST_F(StockTake, TheTreesListOwnersByNameAndEachShelfsRentedCubbies) {
  addOwner("王芳");
  addOwner("李娜");
  // Shelf 1 has A02 and A01 rented and A03 free; shelf 2 has B01 rented.
  db->exec("Insert Into HuoJia (Text) Values ('一号架'); Insert Into HuoJia (Text) Values ('二号架');"
           "Insert Into GeZi (Num, HuoJiaID, State) Values ('A02', 1, 1), ('A01', 1, 1), ('A03', 1, 0), "
           "('B01', 2, 1)");
  QStringList owners;
  for (const auto &owner : OwnerChoices(*db))
    owners << owner.first;
  EXPECT_EQ(owners, QStringList({"李娜", "王芳"}));
  const QList<PickerShelf> shelves = RentedCubbiesByShelf(*db);
  const auto geZi = [&](int shelf) {
    QStringList nums;
    for (const RentedCubby &cubby : shelves[shelf].cubbies)
      nums << cubby.num;
    return nums;
  };
  ASSERT_EQ(shelves.size(), 2);
  EXPECT_EQ(shelves[0].text, "一号架");
  EXPECT_EQ(geZi(0), QStringList({"A01", "A02"})) << "free cubbies are not counted";
  EXPECT_EQ(geZi(1), QStringList({"B01"}));
}

// ------------------------------------------------------------ records

TEST_F(StockTake, RecordsAreListedByBatchAndFoundByAPartOrAllOfAColumn) {
  const struct {
    const char *piHao, *geZi, *keHu, *num;
  } records[] = {{"2024359050", "A1", "张晓梅", "X1"},
                 {"2024359050", "A10", "张晓梅", "X2"},
                 {"20241225235900", "BA1", "李娜", "Y%1"},
                 {"20241225235900", "B2", "李娜", "Y2"}};
  // Only the batch, cubby, owner and number are filled in, which is enough for listing and
  // searching.
  for (const auto &r : records)
    Query(*db, "Insert Into PanDianRecord (PiHao, GeZi, KeHu, WuPinNum) Values (:PiHao, :GeZi, :KeHu, :Num)")
        .bind(":PiHao", QString::fromUtf8(r.piHao))
        .bind(":GeZi", QString::fromUtf8(r.geZi))
        .bind(":KeHu", QString::fromUtf8(r.keHu))
        .bind(":Num", QString::fromUtf8(r.num))
        .exec();
  // Batches are sorted in descending text order. "2024359050" comes before "20241225235900"
  // because its fifth character, 3, is above 1.
  EXPECT_EQ(StockTakeBatches(*db), QStringList({"2024359050", "20241225235900"})) << "highest as text first";
  EXPECT_EQ(column(StockTakeRecordsStatement(QStringLiteral("2024359050")), "GeZi"),
            QStringList({"A1", "A10"}));
  // With no batch given, every record is listed.
  EXPECT_EQ(column(StockTakeRecordsStatement(std::nullopt), "GeZi").size(), 4);

  // A search that is not exact finds the text anywhere, so A1 matches A1, A10 and BA1. An exact
  // search still ignores case, so a1 finds only A1. A typed % is literal and matches only Y%1,
  // whose cubby is BA1.
  const struct {
    StockTakeSearchField field;
    const char *text;
    bool exact;
    QStringList cubbies;
  } searches[] = {
      {StockTakeSearchField::GeZi, "A1", false, {"A1", "A10", "BA1"}},
      {StockTakeSearchField::GeZi, "a1", true, {"A1"}},
      {StockTakeSearchField::KeHu, "李", false, {"BA1", "B2"}},
      {StockTakeSearchField::WuPinNum, "%", false, {"BA1"}},
      {StockTakeSearchField::WuPinNum, "X2", true, {"A10"}},
  };
  for (const auto &s : searches)
    EXPECT_EQ(column(StockTakeSearchStatement(s.field, QString::fromUtf8(s.text), s.exact), "GeZi"),
              s.cubbies)
        << s.text;
}

} // namespace
