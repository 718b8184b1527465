// The label list, the goods picker's lists and the stock movement records,
// on a real database.
#include "common/GridModel.h"
#include "data/Session.h"
#include "goods/GoodsPicker.h"
#include "goods/LabelList.h"
#include "goods/SingleStock.h"
#include "goods/StockMovements.h"
#include "reports/Labels.h"
#include "tests/goods/StockFixture.h"
#include "till/SaleLines.h"

namespace {

// ------------------------------------------------------------------ label list

class LabelListTest : public StockFixture {
protected:
  // Builds label fields with name 围巾, number TSY001 and cubby A01, so a test varies only the
  // quantity, and the price when it needs a second line for the same number.
  LabelFields fields(const QString &quantity, const QString &price = QStringLiteral("10")) {
    return {QStringLiteral("围巾"), price, quantity, QStringLiteral("TSY001"), QStringLiteral("A01")};
  }
  // BCode and copies of each row of the list.
  QStringList list() { return column(LabelListStatement(), "BCode", "ShuLiang", "×"); }
};

// The same number with identical other fields merges into one row, and the copies add up: 2 + 3
// give one row of 5.
TEST_F(LabelListTest, TwoAndThreeCopiesOfOneLabelAreOneRowOfFive) {
  AddLabelList(*db, fields("2"));
  AddLabelList(*db, fields("3"));
  EXPECT_EQ(list(), QStringList{"TSY001×5"});
}

TEST_F(LabelListTest, SaveReplacesTheGroupAndARefusalKeepsIt) {
  AddLabelList(*db, fields("2"));
  // A price of 12 differs from the first line's 10, so the same number gets a second row instead
  // of merging into the first.
  AddLabelList(*db, fields("3", "12")); // the same number, other lines
  ASSERT_EQ(list().size(), 2);

  // Saving the group replaces both TSY001 rows with a single row carrying the new fields, here one
  // copy.
  SaveLabelGroup(*db, "TSY001", fields("1"));
  EXPECT_EQ(list(), QStringList{"TSY001×1"});

  LabelFields missing = fields("4");
  // A name of blanks counts as missing, and the refused save must leave the one saved row as it
  // was.
  missing.name = "  ";
  try {
    SaveLabelGroup(*db, "TSY001", missing);
    ADD_FAILURE() << "saved without a name";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), kLabelFieldsMissing);
  }
  EXPECT_EQ(list(), QStringList{"TSY001×1"});
}

TEST_F(LabelListTest, DeleteTakesEveryCopyOfTheNumberOnlyOfThisOperator) {
  AddLabelList(*db, fields("2"));
  AddLabelList(*db, fields("1", "12"));
  LabelFields other = fields("1");
  other.number = "TSY002";
  AddLabelList(*db, other);
  // This row belongs to operator 2. The list and the delete only see rows of the session's current
  // operator.
  CurrentSession().userId = "2";
  AddLabelList(*db, fields("4"));

  CurrentSession().userId = "1";
  // The number is given in lower case, so the match ignores case. It takes both of operator 1's
  // TSY001 rows, priced 10 and 12, and leaves TSY002 and operator 2's row.
  DeleteLabelGroup(*db, "tsy001");
  EXPECT_EQ(list(), QStringList{"TSY002×1"});
  CurrentSession().userId = "2";
  EXPECT_EQ(list(), QStringList{"TSY001×4"});
  EmptyLabelList(*db);
  EXPECT_TRUE(list().isEmpty());
}

TEST_F(LabelListTest, EveryFieldButTheCubbyIsRequired) {
  // Blanks the name, the price, the quantity and the number in turn with a single space, and each
  // must be refused. The index is streamed so that a failure names the field.
  for (int blank = 0; blank < 4; ++blank) {
    LabelFields f = fields("2");
    QString *texts[] = {&f.name, &f.price, &f.quantity, &f.number};
    *texts[blank] = " ";
    EXPECT_THROW(AddLabelList(*db, f), Refusal) << blank;
  }
  LabelFields noCubby = fields("2");
  noCubby.cubby.clear();
  // An empty cubby is accepted, and the label's top line is then built from the name and an empty
  // cubby.
  AddLabelList(*db, noCubby);
  EXPECT_EQ(one("Select BTop from TiaoMaTab").toString(), LabelTopLine("围巾", ""));
}

TEST_F(LabelListTest, GoodsAreLookedUpByNumberAndById) {
  const qint64 scarf = addGoods({.num = "TSY001", .name = "围巾", .danJia = 19.9, .stock = 7});
  // The numbers differ only in case. The lookup compares without case, so "TWICE" finds both rows
  // and reports Duplicate instead of picking one.
  addGoods({.num = "TWICE", .name = "甲"});
  addGoods({.num = "twice", .name = "乙"});

  const LabelGoodsLookup found = FindLabelGoods(*db, "tsy001");
  ASSERT_EQ(found.result, LabelGoodsLookup::Result::Found);
  EXPECT_EQ(found.goods.name, "围巾");
  EXPECT_EQ(found.goods.number, "TSY001");
  EXPECT_EQ(found.goods.stock, 7);
  EXPECT_EQ(found.goods.price, 19.9);
  EXPECT_EQ(FindLabelGoods(*db, "TWICE").result, LabelGoodsLookup::Result::Duplicate);
  EXPECT_EQ(FindLabelGoods(*db, "NONE").result, LabelGoodsLookup::Result::NotFound);
  EXPECT_EQ(WuPinNumOfId(*db, scarf), "TSY001");
  // An id with no goods row gives no number at all, not an empty string.
  EXPECT_EQ(WuPinNumOfId(*db, 999), std::nullopt);
}

// ------------------------------------------------------------------ goods picker

class GoodsPickerTest : public StockFixture {
protected:
  void addCubby(const QString &num, qint64 shelf, int state) {
    // State 1 marks a rented cubby and 0 a free one, as the picker reads it.
    Query(*db, "Insert Into GeZi (Num, HuoJiaID, State) Values (:Num, :Shelf, :State)")
        .bind(":Num", num)
        .bind(":Shelf", shelf)
        .bind(":State", state)
        .exec();
  }
  qint64 addShelf(const QString &text) {
    Query(*db, "Insert Into HuoJia (Text) Values (:Text)").bind(":Text", text).exec();
    // Returns the new shelf's row id so that cubbies can point at it through HuoJiaID.
    return db->lastInsertId();
  }
};

TEST_F(GoodsPickerTest, ShelvesCarryTheirRentedCubbiesByNumber) {
  const qint64 east = addShelf("东墙");
  const qint64 west = addShelf("西墙");
  // A02 goes in before A01, so the result shows the cubbies are sorted by number, not by
  // insertion. A03 and B01 are free and must not appear.
  addCubby("A02", east, 1);
  addCubby("A01", east, 1);
  addCubby("A03", east, 0);
  addCubby("B01", west, 0);
  const QList<PickerShelf> shelves = RentedCubbiesByShelf(*db);
  ASSERT_EQ(shelves.size(), 2);
  EXPECT_EQ(shelves[0].text, "东墙");
  ASSERT_EQ(shelves[0].cubbies.size(), 2);
  EXPECT_EQ(shelves[0].cubbies[0].num, "A01");
  EXPECT_EQ(shelves[0].cubbies[1].num, "A02");
  // The west shelf has no rented cubby but is still listed, with an empty cubby list.
  EXPECT_TRUE(shelves[1].cubbies.isEmpty());
}

TEST_F(GoodsPickerTest, ListsOfACubbyOfEveryCubbyAndByKeyword) {
  addGoods({.num = "TSY001", .name = "红色围巾", .geZi = "A01", .stock = 2, .chengBenJia = 3});
  // This row is stored as a01 and is out of stock, yet it is still listed under A01: the cubby
  // match ignores both case and stock.
  addGoods({.num = "TSY002", .name = "蓝色手套", .geZi = "a01", .stock = 0});
  addGoods({.num = "TSY003", .name = "旧货", .geZi = "Z09"}); // its cubby is no longer rented
  // A null cubby, and the empty one below, keep the goods out of the list of goods with a cubby. A
  // keyword search still finds TSY004.
  addGoods({.num = "TSY004", .name = "红色帽子", .geZi = QString()});
  addGoods({.num = "TSY005", .name = "无格子", .geZi = ""});

  EXPECT_EQ(column(CubbyGoodsStatement("A01"), "WuPinNum"), (QStringList{"TSY001", "TSY002"}));
  // The stock cost is stock times cost price: 2 × 3 = 6.
  EXPECT_EQ(column(CubbyGoodsStatement("A01"), "KuCunChengBen").first(), "6");
  EXPECT_EQ(column(GoodsWithCubbyStatement(), "WuPinNum"), (QStringList{"TSY001", "TSY002", "TSY003"}));
  EXPECT_EQ(column(PickerSearchStatement(*db, "红色"), "WuPinNum"), (QStringList{"TSY001", "TSY004"}));
  EXPECT_EQ(column(PickerSearchStatement(*db, "手套"), "WuPinNum"), QStringList{"TSY002"})
      << "out of stock too";
  // The keyword is matched literally, so a typed % matches no name instead of every name.
  EXPECT_EQ(column(PickerSearchStatement(*db, "%"), "WuPinNum"), QStringList{})
      << "typed % is a percent sign";
}

// ------------------------------------------------------------------ movement records

class MovementRecordsTest : public StockFixture {
protected:
  // The period runs from 1 May 00:00 to 20 May 23:00 with both ends included. Before and After
  // compare against the start only.
  TimeRange range(TimeRangeMode mode) {
    return {mode, QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QDateTime(QDate(2024, 5, 20), QTime(23, 0)),
            TimeRangeBounds::Inclusive};
  }
  QStringList dates(const MovementQuery &query) {
    return column(MovementRecordsStatement(query), "OperateDt");
  }
};

TEST_F(MovementRecordsTest, PeriodBoundsOwnerAndCubby) {
  // The times sit around both bounds: one second before the start, exactly the start, inside,
  // exactly the end, and half an hour past the end.
  for (const char *dt : {"2024-04-30 23:59:59", "2024-05-01 00:00:00", "2024-05-10 12:00:00",
                         "2024-05-20 23:00:00", "2024-05-20 23:30:00"})
    addMovement({.wuPinNum = "TSY001", .shuLiang = 1, .operateDt = dt});
  // This is the only movement with owner 8 and cubby B07, so each filter can be seen picking it
  // out.
  addMovement(
      {.wuPinNum = "TSY009", .shuLiang = 1, .operateDt = "2024-05-11 09:00:00", .keHuID = 8, .geZi = "B07"});

  EXPECT_EQ(dates({range(TimeRangeMode::Between), std::nullopt, {}}),
            (QStringList{"2024-05-20 23:00:00", "2024-05-11 09:00:00", "2024-05-10 12:00:00",
                         "2024-05-01 00:00:00"}))
      << "both ends taken in, newest first; 23:30 waits for a later end time";
  EXPECT_EQ(dates({range(TimeRangeMode::Before), std::nullopt, {}}), QStringList{"2024-04-30 23:59:59"})
      << "strictly before the start";
  // Four movements lie after 1 May 00:00: the one on 10 May, the one on 11 May and both on 20 May.
  EXPECT_EQ(dates({range(TimeRangeMode::After), std::nullopt, {}}).size(), 4) << "strictly after the start";
  EXPECT_EQ(dates({range(TimeRangeMode::Between), 8, {}}), QStringList{"2024-05-11 09:00:00"});
  // The cubby filter ignores case, since "b07" finds B07. On the next line a wrong owner with the
  // right cubby gives nothing, so the filters are combined with and.
  EXPECT_EQ(dates({range(TimeRangeMode::Between), std::nullopt, "b07"}), QStringList{"2024-05-11 09:00:00"});
  EXPECT_TRUE(dates({range(TimeRangeMode::Between), 3, "B07"}).isEmpty());
}

TEST_F(MovementRecordsTest, TheViewFilterLeavesTheStatisticsAlone) {
  // Ten movements from 10 to 19 May: the first three are stock-outs of −1, the other seven
  // stock-ins of 2.
  for (int i = 0; i < 10; ++i)
    addMovement({.wuPinNum = "TSY001",
                 .shuLiang = i < 3 ? -1.0 : 2.0,
                 .operateDt = QStringLiteral("2024-05-1%1 10:00:00").arg(i),
                 .operate = i < 3 ? QStringLiteral("撤货") : QStringLiteral("上货")});
  const MovementQuery query{range(TimeRangeMode::Between), std::nullopt, {}};
  GridModel records;
  const Statement statement = MovementRecordsStatement(query);
  records.setQuery(*db, statement.sql, statement.bindings);
  // The view filter only narrows the rows the model already holds, so switching it runs no new
  // query.
  records.setRowFilter(MovementViewFilter(MovementView::CheHuo));
  EXPECT_EQ(records.rowCount(), 3);
  records.setRowFilter(MovementViewFilter(MovementView::ShangHuo));
  EXPECT_EQ(records.rowCount(), 7);
  records.setRowFilter(MovementViewFilter(MovementView::All));
  EXPECT_EQ(records.rowCount(), 10);

  // The statistics run their own statement over the same query and ignore the view, which gives 7
  // × 2 − 3 = 11.
  EXPECT_EQ(column(MovementStatisticsStatement(query), "ShuLiang"), QStringList{"11"}) << "7 × 2 − 3";
}

TEST_F(MovementRecordsTest, KeywordSearchesTheKindToo) {
  addMovement({.wuPinNum = "TSY001", .shuLiang = 2, .operateDt = "2024-05-10 10:00:00"});
  addMovement({.wuPinNum = "TSY002", .shuLiang = -1, .operateDt = "2024-05-11 10:00:00", .operate = "撤货"});
  addMovement({.wuPinNum = "TSY003", .shuLiang = -1, .operateDt = "2024-05-12 10:00:00", .operate = "撤货"});
  // The keyword matches the kind of movement as well as the number, newest first. "tsy001" shows
  // the number match ignores case, and "_" is taken literally, so it matches nothing.
  EXPECT_EQ(column(MovementKeywordStatement("撤货"), "WuPinNum"), (QStringList{"TSY003", "TSY002"}));
  EXPECT_EQ(column(MovementKeywordStatement("tsy001"), "WuPinNum"), QStringList{"TSY001"});
  EXPECT_EQ(column(MovementKeywordStatement("_"), "WuPinNum"), QStringList{});
}

TEST_F(MovementRecordsTest, TitlesFollowThePeriodAndTheView) {
  // Title dates have no leading zeros on the month or the day. Between names both ends; Before and
  // After name only the start.
  EXPECT_EQ(MovementTitle(range(TimeRangeMode::Between), MovementView::All),
            "2024-5-1 至 2024-5-20 的上货撤货记录");
  EXPECT_EQ(MovementTitle(range(TimeRangeMode::Before), MovementView::ShangHuo), "早于 2024-5-1 的上货记录");
  EXPECT_EQ(MovementTitle(range(TimeRangeMode::After), MovementView::CheHuo), "晚于 2024-5-1 的撤货记录");
}

TEST_F(MovementRecordsTest, LabelsAreQueuedForTheStockInsOnly) {
  const QList<MovedGoods> rows{{"围巾", 19.9, "TSY001", "A01", 2, "上货"},
                               {"手套", 8.5, "TSY002", "A02", -1, "撤货"},
                               {"帽子", 12, "TSY003", "A03", 1, "上货"}};
  // Only the two 上货 rows are queued, and their count is returned. TSY001 has quantity 2, so it
  // gets two label rows, one per copy.
  EXPECT_EQ(QueueMovementLabels(*db, rows), 2);
  EXPECT_EQ(column({"Select BCode from TiaoMaTab Order By ID", {}}, "BCode"),
            (QStringList{"TSY001", "TSY001", "TSY003"}));
  // The price 12 appears on the bottom line as ￥12.
  EXPECT_EQ(one("Select BBottom from TiaoMaTab where BCode = 'TSY003'").toString(),
            LabelBottomLine("TSY003", "￥12"));
}

TEST_F(MovementRecordsTest, ChoiceListsHoldEveryOwnerAndCubby) {
  addOwner("王五");
  const qint64 li = addOwner("李四");
  // B02 is free and A01 is rented. The cubby choices hold both whatever their state, sorted by
  // number.
  Query(*db, "Insert Into GeZi (Num, State) Values ('B02', 0), ('A01', 1)").exec();
  const auto owners = OwnerChoices(*db);
  ASSERT_EQ(owners.size(), 2);
  // 李四 comes first though it was added second, so owners are ordered by name, each paired with its
  // id.
  EXPECT_EQ(owners[0].first, "李四");
  EXPECT_EQ(owners[0].second, li);
  EXPECT_EQ(CubbyChoices(*db), (QStringList{"A01", "B02"}));
}

} // namespace
