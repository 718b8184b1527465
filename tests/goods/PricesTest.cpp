// Prices and deleting goods on a real database: discounts by cubby and on
// chosen goods, promotions, the member price levels, and deleting goods with
// their withdrawal, log line, deletion journal and picture.
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "goods/DeleteGoods.h"
#include "goods/GoodsDiscounts.h"
#include "goods/GoodsPictures.h"
#include "goods/MemberPriceLevels.h"
#include "goods/OwnerGoods.h"
#include "tests/goods/StockFixture.h"
#include "tests/support/QueryPlans.h"
#include "till/SaleLines.h"

#include <QFile>

namespace {

class Prices : public StockFixture {
protected:
  void SetUp() override {
    StockFixture::SetUp();
    // Points the global AppPath at the fixture's home directory so file-based helpers such as the
    // picture folder work inside it; TearDown clears it again so no later test keeps a stale path.
    AppPath = home.path();
    // The four level names are set here because the level questions and reports read them back:
    // RecomputeQuestion(2), for instance, quotes DanJia2Name.
    ChangeSettings([&](ShopSettings &s) {
      s.DanJia1Name = QStringLiteral("初级会员价");
      s.DanJia2Name = QStringLiteral("高级会员价");
      s.DanJia3Name = QStringLiteral("黄金会员价");
      s.DanJia4Name = QStringLiteral("白金会员价");
    });
  }
  void TearDown() override {
    AppPath.clear();
    StockFixture::TearDown();
  }

  // The column name is spliced into the SQL text because a column cannot be a bound parameter;
  // only literal column names from these tests reach it.
  double price(qint64 id, const char *column = "DanJia") {
    return one(QStringLiteral("Select %1 From WuPin Where ID = :ID").arg(QLatin1String(column)),
               {{":ID", id}})
        .toDouble();
  }
  int flag(qint64 id) { return one("Select Flag From WuPin Where ID = :ID", {{":ID", id}}).toInt(); }
  void setFlag(qint64 id, int value) {
    Query(*db, "Update WuPin Set Flag = :Flag Where ID = :ID").bind(":Flag", value).bind(":ID", id).exec();
  }
  QStringList log() {
    QStringList lines;
    Query q(*db, "Select MiaoShu From RiZhi Order By ID");
    while (q.next())
      lines << q.value(0).toString();
    return lines;
  }
  // Dereferences without checking, so it is only called with discount texts the tests expect
  // ZheKouOf to accept.
  ZheKou zheKou(const QString &text) { return *ZheKouOf(text); }
};

TEST_F(Prices, ADiscountIsANumberOfZeroOrMore) {
  // Refused inputs are empty or blank text, a lone dot, two dots, a negative sign, non-digit text
  // and a comma as the decimal mark.
  for (const char *refused : {"", " ", ".", "8.8.8", "-1", "八折", "8,8"})
    EXPECT_FALSE(ZheKouOf(QString::fromUtf8(refused))) << refused;
  // Surrounding spaces are accepted and dropped from the stored text as well as the value.
  const std::optional<ZheKou> typed = ZheKouOf(" 8.8 ");
  ASSERT_TRUE(typed);
  EXPECT_DOUBLE_EQ(typed->value, 8.8);
  EXPECT_EQ(typed->text, "8.8");
  EXPECT_TRUE(ZheKouOf("0"));
  EXPECT_DOUBLE_EQ(ZheKouOf("12")->value, 12) << "above 10 raises prices";
}

// 19.9 × 8.8 / 10 = 17.512, at the money precision in force: by cubby and
// on chosen goods alike.
TEST_F(Prices, DiscountsRoundAtMoneyPrecision) {
  // Each round clears WuPin first, so the goods are re-added from scratch and the cubby count of 1
  // holds in both rounds.
  for (const auto &[format, expected] : {std::pair{"0.#", 17.5}, std::pair{"0.##", 17.51}}) {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QString::fromLatin1(format); });
    Query(*db, "Delete From WuPin").exec();
    const qint64 inCubby = addGoods({.num = "A", .name = "香皂", .geZi = "B07", .danJia = 19.9});
    const qint64 chosen = addGoods({.num = "B", .name = "杯子", .geZi = "C01", .danJia = 19.9});
    const qint64 other = addGoods({.num = "C", .name = "碗", .geZi = "C01", .danJia = 19.9});

    // The returned count is the number of goods changed; "b07" still matches the cubby stored as
    // "B07".
    EXPECT_EQ(DiscountCubbyGoods(*db, "b07", zheKou("8.8")), 1) << "cubby numbers ignore letter case";
    DiscountChosenGoods(*db, {chosen}, zheKou("8.8"), "张晓梅");
    EXPECT_DOUBLE_EQ(price(inCubby), expected) << format;
    EXPECT_DOUBLE_EQ(price(chosen), expected) << format;
    EXPECT_DOUBLE_EQ(price(other), 19.9) << format;
  }
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });
  // At "0.#", 12.5 × 8 / 10 = 10 exactly, so a whole result stays whole.
  const qint64 item = addGoods({.num = "D", .name = "碟", .geZi = "D01", .danJia = 12.5});
  DiscountCubbyGoods(*db, "D01", zheKou("8"));
  EXPECT_DOUBLE_EQ(price(item), 10);
}

TEST_F(Prices, DiscountsMarkTheGoodsForTheUploadAndLogWhatWasDone) {
  const qint64 uploaded = addGoods({.num = "A", .name = "香皂", .geZi = "B07"});
  const qint64 fresh = addGoods({.num = "B", .name = "杯子", .geZi = "B07"});
  // Flag 1 marks a row as already uploaded; after a discount such a row shows -1 (changed since
  // upload), while a row still at 0 stays 0.
  setFlag(uploaded, 1);
  EXPECT_EQ(DiscountCubbyGoods(*db, "B07", zheKou("9")), 2);
  // The report embeds the affected count, followed by trailing spaces that the test also expects.
  EXPECT_EQ(CubbyDiscountDone(2), QStringLiteral("折扣修改成功，受影响的物品数量为：2      "));
  EXPECT_EQ(flag(uploaded), -1);
  EXPECT_EQ(flag(fresh), 0) << "a row never uploaded stays new";

  setFlag(uploaded, 1);
  EXPECT_EQ(DiscountChosenGoods(*db, {uploaded}, zheKou("8"), "张晓梅"), 1);
  EXPECT_EQ(flag(uploaded), -1);
  // Nothing chosen, or only goods that are gone: nothing changes, and
  // nothing is logged as done.
  EXPECT_EQ(DiscountChosenGoods(*db, {}, zheKou("5"), "张晓梅"), 0);
  // A chosen ID that no longer exists changes nothing and returns 0, just like an empty choice.
  EXPECT_EQ(DiscountChosenGoods(*db, {999}, zheKou("5"), "张晓梅"), 0);
  EXPECT_EQ(SetChosenPromotion(*db, {}, zheKou("5"), Now(), "张晓梅"), 0);
  // The fresh item has the fixture's default price 10, so the cubby discount of 9 gives 10 × 9 /
  // 10 = 9; the later discount of 8 touched only the uploaded item.
  EXPECT_DOUBLE_EQ(price(fresh), 9);
  // Exactly two log lines: the three calls that changed nothing wrote none.
  EXPECT_EQ(log(), (QStringList{QStringLiteral("商品批量打折，格子号：B07， 折扣：9， 操作人：管理员"),
                                QStringLiteral("批量打折完成，格主：张晓梅, 操作人：管理员, 折扣：8")}));
}

TEST_F(Prices, APromotionStoresItsDiscountAtMoneyPrecisionAndItsEnd) {
  const qint64 chosen = addGoods({.num = "A", .name = "香皂"});
  const qint64 other = addGoods({.num = "B", .name = "杯子"});
  setFlag(chosen, 1);
  const QDateTime end(QDate(2024, 6, 1), QTime(23, 59));
  SetChosenPromotion(*db, {chosen}, zheKou("8.55"), end, "张晓梅");
  // At "0.#" the discount 8.55 is stored as 8.6, while the log keeps the text as typed.
  EXPECT_DOUBLE_EQ(price(chosen, "CXZheKou"), 8.6);
  EXPECT_EQ(one("Select CXEndDt From WuPin Where ID = :ID", {{":ID", chosen}}).toString(),
            "2024-06-01 23:59:00");
  EXPECT_EQ(flag(chosen), -1);
  // Goods that were not chosen keep a promotion discount of 0.
  EXPECT_DOUBLE_EQ(price(other, "CXZheKou"), 0);
  EXPECT_EQ(log(), QStringList{QStringLiteral("设置促销折扣，格主：张晓梅, 操作人：管理员, 折扣：8.55")});
  // The picker starts at the start of today less one minute.
  EXPECT_EQ(PromotionPickerStart(), QDateTime(QDate(2024, 5, 19), QTime(23, 59)));
}

TEST_F(Prices, RecomputingALevelDerivesItFromEveryRetailPriceAndKeepsTheSyncFlag) {
  const qint64 a = addGoods({.num = "A", .name = "香皂", .danJia = 19.9});
  const qint64 b = addGoods({.num = "B", .name = "杯子", .geZi = "C01", .danJia = 35});
  setFlag(a, 1);
  // Every goods row is recomputed, whatever its cubby; the result is the count of rows, here 2.
  EXPECT_EQ(RecomputeMemberPrice(*db, 2, zheKou("9")), 2);
  // 19.9 × 9 / 10 = 17.91, rounded to 17.9; for the other item, 35 × 9 / 10 = 31.5 exactly.
  EXPECT_DOUBLE_EQ(price(a, "DanJia2"), 17.9) << "17.91 at \"0.#\"";
  EXPECT_DOUBLE_EQ(price(b, "DanJia2"), 31.5);
  EXPECT_DOUBLE_EQ(price(a, "DanJia1"), 0) << "only the level asked for";
  // Unlike discounts and promotions, recomputing a member price leaves the upload flag untouched.
  EXPECT_EQ(flag(a), 1) << "member prices are not uploaded";
  EXPECT_EQ(flag(b), 0);
  EXPECT_EQ(GetConfigStr(*db, "LabeledEdit_DanJia2ZheKou", "10"), "9");
  EXPECT_EQ(LoadMemberPriceLevel(*db, 2).zheKou, "9");
  // A level never recomputed falls back to the full-price discount "10".
  EXPECT_EQ(LoadMemberPriceLevel(*db, 3).zheKou, "10");
  EXPECT_EQ(RecomputeQuestion(2), QStringLiteral("确定要批量修改“高级会员价”的价格？"));
  // Level 1 has its own confirmation, separate from RecomputeQuestion.
  EXPECT_EQ(RecomputeLevel1Question(),
            QStringLiteral("这将修改数据库中的实际“初级会员价”的价格，是否要继续？"));
  EXPECT_EQ(RecomputeDone(2), QStringLiteral("高级会员价 的价格修改成功！"));
}

TEST_F(Prices, SavingTheLevelsMovesTheCategoriesOfAnEmptiedLevelToTheRetailPrice) {
  Query(*db, "Delete From HuiYuanFenLei").exec();
  Query(*db, "Insert Into HuiYuanFenLei (Name, JiaGeField, Flag) Values ('金卡', 'DanJia3', 1), "
             "('银卡', 'DanJia2', 1), ('新卡', 'DanJia3', 0)")
      .exec();
  // Each level pairs a name with a discount text: the first name has spaces around it, the second
  // level has an empty discount, and the third name is blank.
  MemberPriceLevels levels = {{{" 普通价 ", "9.5"}, {"高级会员价", ""}, {"  ", "8"}, {"白金会员价", "7"}}};

  levels[3].zheKou = QStringLiteral("7.");
  levels[0].zheKou = QStringLiteral(".");
  EXPECT_EQ(RefusedZheKouLevel(levels), 1);
  // Because one discount is refused, the save throws before anything is written, as the next check
  // confirms.
  EXPECT_THROW(SaveMemberPriceLevels(*db, levels), Refusal);
  EXPECT_EQ(GetConfigStr(*db, "LabeledEdit_DanJia1Name", "-"), "-") << "nothing stored";

  levels[0].zheKou = QStringLiteral("9.5");
  SaveMemberPriceLevels(*db, levels);
  // The stored name is trimmed of its spaces.
  EXPECT_EQ(GetConfigStr(*db, "LabeledEdit_DanJia1Name", "-"), "普通价");
  EXPECT_EQ(GetConfigStr(*db, "LabeledEdit_DanJia2ZheKou", "-"), "10")
      << "an empty discount is the full price";
  // A blank name is stored as empty, which empties level 3.
  EXPECT_EQ(GetConfigStr(*db, "LabeledEdit_DanJia3Name", "-"), "");
  EXPECT_EQ((QStringList{CurrentSettings()->DanJia1Name, CurrentSettings()->DanJia2Name,
                         CurrentSettings()->DanJia3Name, CurrentSettings()->DanJia4Name}),
            (QStringList{"普通价", "高级会员价", "", "白金会员价"}));
  QStringList categories;
  Query q(*db, "Select Name || ':' || JiaGeField || ':' || Flag From HuiYuanFenLei Order By ID");
  while (q.next())
    categories << q.value(0).toString();
  // Categories priced at the emptied DanJia3 move to the retail price DanJia; an uploaded category
  // (Flag 1) turns -1 while a new one (Flag 0) stays 0, and the 银卡 category on the still-named
  // level 2 is untouched.
  EXPECT_EQ(categories, (QStringList{"金卡:DanJia:-1", "银卡:DanJia2:1", "新卡:DanJia:0"}));
}

class DeletingGoods : public Prices {
protected:
  // Movement rows show the second field in Pwd and the third in KeHuID.
  WuPinOwner owner{QStringLiteral("张晓梅"), QStringLiteral("K3"), 3};

  // WuPinNum:ShuLiang:Operate:KeHu:KeHuID:Pwd:DanJia:ChengBenJia:UID:OperateDt of each movement.
  QStringList movements() {
    // Each movement becomes one colon-joined string, in insertion order, so a whole row can be
    // compared at once.
    QStringList rows;
    Query q(
        *db,
        "Select WuPinNum || ':' || ShuLiang || ':' || Operate || ':' || KeHu || ':' || KeHuID || ':' || "
        "Pwd || ':' || DanJia || ':' || ChengBenJia || ':' || UID || ':' || OperateDt From ShangHuoCheHuo "
        "Order By ID");
    while (q.next())
      rows << q.value(0).toString();
    return rows;
  }
  void setPicture(qint64 id, const QString &name) {
    QFile file(WuPinPicFolder() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM");
    Query(*db, "Update WuPin Set PIC = :PIC Where ID = :ID").bind(":PIC", name).bind(":ID", id).exec();
  }
  qint64 goodsCount() { return one("Select count(*) From WuPin").toLongLong(); }
};

TEST_F(DeletingGoods, TheWholeStockIsWithdrawnLoggedAndJournaledAndThePictureGoes) {
  const qint64 half = addGoods({.num = "A", .name = "香皂", .danJia = 12.5, .stock = 2.5});
  const qint64 empty = addGoods({.num = "B", .name = "杯子", .stock = 0});
  const qint64 more = addGoods({.num = "C", .name = "碗", .stock = 2.6});
  setPicture(half, "20240520103000.jpg");

  // Deleting the item also removes its picture file from the picture folder.
  EXPECT_TRUE(DeleteWuPin(*db, half, owner));
  EXPECT_FALSE(QFile::exists(WuPinPicFolder() + "20240520103000.jpg"));
  // ID 999 matches no goods; it is neither counted as deleted nor named as failed.
  const GoodsDeletion done = DeleteChosenGoods(*db, {empty, more, 999}, owner);
  EXPECT_EQ(done.deleted, 2);
  EXPECT_TRUE(done.failed.isEmpty()) << "goods deleted meanwhile are gone already";
  EXPECT_EQ(DeletionReport(done), QStringLiteral("删除成功！"));
  // A deletion that removed nothing gets the prompt to choose goods rather than a success message.
  EXPECT_EQ(DeletionReport(DeleteChosenGoods(*db, {999}, owner)), QStringLiteral("请选择要删除的物品！"))
      << "no success for nothing deleted";

  EXPECT_EQ(goodsCount(), 0);
  // Withdrawn quantities are negative and whole: 2.5 becomes -2 and 2.6 becomes -3, so a half here
  // rounds down while anything above it rounds up, and an empty stock gives 0.
  EXPECT_EQ(movements(), (QStringList{"A:-2.0:撤货:张晓梅:3:K3:12.5:0.0:管理员:2024-05-20 10:30:00",
                                      "B:0.0:撤货:张晓梅:3:K3:10.0:0.0:管理员:2024-05-20 10:30:00",
                                      "C:-3.0:撤货:张晓梅:3:K3:10.0:0.0:管理员:2024-05-20 10:30:00"}));
  EXPECT_EQ(log(), (QStringList{QStringLiteral("删除物品，物品名称：香皂 物品数量:2 操作人：管理员"),
                                QStringLiteral("删除物品，物品名称：杯子 物品数量:0 操作人：管理员"),
                                QStringLiteral("删除物品，物品名称：碗 物品数量:3 操作人：管理员")}));
  // The deletion journal gets one WuPin row per deleted item, in deletion order.
  Query journal(*db, "Select group_concat(TabName || '=' || IDs, ' ') From DeleteRecord");
  journal.next();
  EXPECT_EQ(journal.value(0).toString(),
            QStringLiteral("WuPin=%1 WuPin=%2 WuPin=%3").arg(half).arg(empty).arg(more));
}

TEST_F(DeletingGoods, AGoodsItemThatCannotBeDeletedStaysWholeAndIsNamed) {
  const qint64 first = addGoods({.num = "A", .name = "香皂"});
  const qint64 locked = addGoods({.num = "B", .name = "杯子"});
  const qint64 last = addGoods({.num = "C", .name = "碗"});
  setPicture(locked, "locked.jpg");
  // The trigger aborts any delete of item B, making that one deletion fail partway.
  db->exec("CREATE TRIGGER KeepB BEFORE DELETE ON WuPin WHEN old.WuPinNum = 'B' "
           "BEGIN SELECT RAISE(ABORT, 'kept'); END");

  const GoodsDeletion done = DeleteChosenGoods(*db, {first, locked, last}, owner);
  EXPECT_EQ(done.deleted, 2);
  EXPECT_EQ(done.failed, QStringList{QStringLiteral("杯子")});
  EXPECT_EQ(DeletionReport(done), QStringLiteral("以下物品未能删除：杯子"));
  // Only B is left, and none of its picture, movement, log line or journal row was written or
  // removed.
  EXPECT_EQ(one("Select WuPinNum From WuPin").toString(), "B");
  EXPECT_TRUE(QFile::exists(WuPinPicFolder() + "locked.jpg"));
  EXPECT_EQ(one("Select count(*) From ShangHuoCheHuo Where WuPinNum = 'B'").toInt(), 0);
  EXPECT_EQ(one("Select count(*) From RiZhi Where MiaoShu Like '%杯子%'").toInt(), 0);
  EXPECT_EQ(one("Select count(*) From DeleteRecord").toInt(), 2);
}

TEST_F(Prices, TheOwnersGoodsListAndTheGoodsStatementsSearchThroughAnIndex) {
  // With keHuID = i % 3, owner 2 holds i = 2, 5, 8, 11, 14 and 17, which is six goods.
  for (int i = 0; i < 20; ++i)
    addGoods({.num = QStringLiteral("N%1").arg(i),
              .name = "香皂",
              .geZi = QStringLiteral("B%1").arg(i % 4),
              .keHuID = i % 3});
  // Records every statement run from here on, so the full-scan check covers the listing and all
  // the writes after it.
  StatementRecorder recorder(*db);
  const Statement list = OwnerGoodsStatement(2);
  EXPECT_EQ(column(list, "WuPinNum").size(), 6);
  DiscountCubbyGoods(*db, "B1", zheKou("9"));
  DiscountChosenGoods(*db, {1, 2}, zheKou("9"), "张晓梅");
  SetChosenPromotion(*db, {3}, zheKou("9"), Now(), "张晓梅");
  DeleteChosenGoods(*db, {4}, WuPinOwner{});
  // An empty list means no recorded statement scanned WuPin or ShangHuoCheHuo without an index.
  EXPECT_EQ(FullScans(*db, recorder.statements(), {"WuPin", "ShangHuoCheHuo"}), QStringList());
}

TEST_F(Prices, LabelsOfListedGoodsComeOnePerPieceAllOrNone) {
  QueueGoodsLabels(*db, {{"香皂", "A", "B07", 12.5, 2}, {"杯子", "B", "B07", 10, 1.4}});
  // One label per piece: quantity 2 gives two labels and 1.4 gives one, three in all.
  EXPECT_EQ(one("Select count(*) From TiaoMaTab").toInt(), 3);
  // Labels are queued in list order, so the first row belongs to goods A.
  EXPECT_EQ(one("Select BCode From TiaoMaTab Order By ID").toString(), "A");
}

} // namespace
