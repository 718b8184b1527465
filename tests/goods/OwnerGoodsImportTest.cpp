// An owner's goods workbook: staging with each row's result, and the three
// parts of the import, each all or nothing.
#include "goods/OwnerGoodsImport.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/GoodsNumbering.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWorkbook.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <memory>

#include <zip.h>

namespace {

// The last heading of each sheet, 结果, is the column the marks point at: 9 on the new goods sheet
// and 10 on the movements sheet.
const QVariantList kNewGoodsHeadings = {"物品名称", "物品编号", "类别", "格子", "数量",
                                        "单价",     "成本价",   "备注", "结果"};
const QVariantList kMovementHeadings = {"ID",   "物品名称", "物品编号", "格子",   "库存",
                                        "数量", "操作",     "单价",     "成本价", "结果"};

// Turns the number cells holding marker in a part of the workbook into
// formulas without a result, which no reader can take as a value.
void makeUnreadable(const QString &path, const char *part, int marker) {
  // libzip returns a null archive and sets error on failure. Each ASSERT ends this helper early.
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
  ASSERT_NE(archive, nullptr);
  zip_stat_t stat;
  ASSERT_EQ(zip_stat(archive, part, 0, &stat), 0);
  // stat.size is the part's uncompressed length, so one read fills the buffer.
  QByteArray xml(qsizetype(stat.size), Qt::Uninitialized);
  zip_file_t *file = zip_fopen(archive, part, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(zip_fread(file, xml.data(), stat.size), zip_int64_t(stat.size));
  zip_fclose(file);
  // Each <v>marker</v> becomes <f>1/0</f>, a formula with no cached value. The markers used here
  // appear in no other cell, so only the intended cells change.
  xml.replace("<v>" + QByteArray::number(marker) + "</v>", "<f>1/0</f>");
  // With freep 0, libzip neither copies nor frees the buffer and reads it when the archive is
  // closed, so xml must stay alive until zip_close below.
  zip_source_t *source = zip_source_buffer(archive, xml.constData(), zip_uint64_t(xml.size()), 0);
  // zip_file_replace needs the entry's index, which is looked up by name.
  ASSERT_EQ(zip_file_replace(archive, zip_name_locate(archive, part, 0), source, 0), 0);
  ASSERT_EQ(zip_close(archive), 0);
}

class OwnerGoodsImportTest : public ::testing::Test {
protected:
  // Each test gets a fresh database. Money format 0.# keeps one decimal, so 12.34 is staged as
  // 12.3.
  void SetUp() override {
    db = home.createDatabase();
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
    // The imports run on a worker, which reads no session: the operator's
    // label queue comes as an argument, and the session names nobody.
    CurrentSession().userId.clear();
    SetClockForTesting([] { return QDateTime(QDate(2024, 6, 1), QTime(10, 0)); });
    // Owners 5 and 6, each with Num 0, the per-owner counter that one test raises.
    exec("INSERT INTO KeHu (ID, Name, Pwd, Num) VALUES (5, '王五', 'AB12CD34', 0), (6, '赵六', 'EF56AB78', "
         "0)");
    exec("INSERT INTO LeiBie (ID, Text) VALUES (1, '书'), (2, '玩具')");
    // Goods 10 (stock 3, Flag 0) and 11 (stock 1, Flag 1) belong to owner 5. Goods 20 belongs to
    // owner 6, so rows naming it must fail.
    exec("INSERT INTO WuPin (ID, WuPin, WuPinNum, KeHuID, ShuLiang, DanJia, Flag) VALUES "
         "(10, '茶杯', '000010', 5, 3, 12, 0), (11, '茶壶', '000011', 5, 1, 30, 1), (20, '别人的', '000020', "
         "6, 4, 9, 1)");
    // With MaxNum at 20, the next shop-wide drawn number is 000021.
    exec("UPDATE WuPinNum SET MaxNum = 20");
  }
  void TearDown() override {
    SetClockForTesting(nullptr);
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  }

  void exec(const char *sql) { Query(*db, QString::fromUtf8(sql)).exec(); }

  // Passed to every new goods import; one test switches it to per-owner.
  int bianMaMode = kBianMaShopWide;
  QVariant scalar(const QString &sql) {
    Query q(*db, sql);
    return q.next() ? q.value(0) : QVariant();
  }

  QString workbook(const QList<QVariantList> &newGoods, const QList<QVariantList> &movements) {
    const QString path = home.file("goods.xlsx");
    WriteTestWorkbook(path, {{kNewGoodsSheet, QList<QVariantList>{kNewGoodsHeadings} + newGoods},
                             {kMovementsSheet, QList<QVariantList>{kMovementHeadings} + movements}});
    return path;
  }
  // Staging for uid is cleared first, so each call stages only these rows. The returned marks list
  // every row given a result, in order.
  QList<WorkbookRowMark> stage(const QList<QVariantList> &newGoods, const QList<QVariantList> &movements,
                               const WorkbookImportProgress &progress = {}) {
    const QString path = workbook(newGoods, movements);
    ClearGoodsStaging(*db, uid);
    return StageOwnerGoods(*db, XlsxReader(path), owner, uid, progress);
  }

  TestHome home;
  std::unique_ptr<Db> db;
  const ImportOwner owner{"王五", 5, "AB12CD34"};
  // uid is recorded with each movement in ShangHuoCheHuo.UID. labelsFor is the UID of the label
  // queue in TiaoMaTab.
  const QString uid = "管理员";
  const QString labelsFor = "7"; // his Users.ID
};

// Marks count the heading as row 1, so the first data row is row 2.
WorkbookRowMark newGoodsMark(int row, bool ok) { return {kNewGoodsSheet, row, 9, ok}; }
WorkbookRowMark movementMark(int row, bool ok) { return {kMovementsSheet, row, 10, ok}; }

TEST_F(OwnerGoodsImportTest, ANewGoodAStockInAndAWithdrawalGoIn) {
  // The new good names its category as [1]书, which picks LeiBie 1. The withdrawal's quantity is
  // text with spaces and is read as 1.
  const auto marks = stage({{"新书", "", "[1]书", "A01", 2, 12.34, 8, "精装"}},
                           {{10, "茶杯", "000010", "A01", 3, 4, "上货", 12, 6},
                            {11, "茶壶", "000011", "A01", 1, " 1 ", "撤货", 30, 20}});
  EXPECT_EQ(marks,
            (QList<WorkbookRowMark>{newGoodsMark(2, true), movementMark(2, true), movementMark(3, true)}));
  EXPECT_EQ(scalar("SELECT DanJia FROM WuPinTemp").toDouble(), 12.3) << "staged in the money precision";

  // Each part returns how many staged rows it brought in.
  EXPECT_EQ(ImportStagedNewGoods(*db, owner, bianMaMode, uid, labelsFor), 1);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kShangHuo, QString()), 1);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kCheHuo, QString()), 1);

  Query good(*db, "SELECT * FROM WuPin WHERE WuPin = '新书'");
  ASSERT_TRUE(good.next());
  // The workbook gave no number, so one is drawn: MaxNum 20 + 1, as six digits.
  EXPECT_EQ(good.value("WuPinNum").toString(), "000021");
  EXPECT_EQ(good.value("KeHuID").toInt(), 5);
  EXPECT_EQ(good.value("Pwd").toString(), "AB12CD34");
  EXPECT_EQ(good.value("LeiBieID").toInt(), 1);
  EXPECT_EQ(good.value("LeiBie").toString(), "书");
  // DanJia4 takes the staged price, 12.3.
  EXPECT_EQ(good.value("DanJia4").toDouble(), 12.3);
  EXPECT_EQ(good.value("ShuLiang").toDouble(), 2);
  EXPECT_EQ(good.value("ChengBenJia").toDouble(), 8);
  // The import fills fields the workbook has no column for: PinYin from the name, CXZheKou 10 and
  // UseHuiYuanZheKou 0.
  EXPECT_EQ(good.value("PinYin").toString(), "XS");
  EXPECT_EQ(good.value("CXZheKou").toDouble(), 10);
  EXPECT_EQ(good.value("UseHuiYuanZheKou").toInt(), 0);
  EXPECT_EQ(scalar("SELECT MaxNum FROM WuPinNum").toInt(), 21) << "the drawn number's counter moves on";
  EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab WHERE UID = '7'").toInt(), 2)
      << "two labels for two items, in the queue of the operator named";

  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 7);
  // Goods 10 keeps Flag 0 after a stock-in. Goods 11, withdrawn to 0, gets Flag -1.
  EXPECT_EQ(scalar("SELECT Flag FROM WuPin WHERE ID = 10").toInt(), 0);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 11").toDouble(), 0) << "the whole stock may go";
  EXPECT_EQ(scalar("SELECT Flag FROM WuPin WHERE ID = 11").toInt(), -1);
  // The new good is logged as a stock-in of its 2 pieces, and the withdrawal's quantity is logged
  // as negative.
  EXPECT_EQ(scalar("SELECT group_concat(Operate || ShuLiang || UID, '|') FROM ShangHuoCheHuo ORDER BY ID")
                .toString(),
            "上货2.0管理员|上货4.0管理员|撤货-1.0管理员");
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt() +
                scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(),
            0);
}

TEST_F(OwnerGoodsImportTest, RowsThatCannotBeStoredAreMarkedFailedAndOthersSkipped) {
  // On the new goods sheet, these fail: an empty price, a quantity given as text, a category
  // without [ID], a category ID that does not exist, and a cost of x. On the movements sheet,
  // quantity 0 and an empty quantity are skipped, a goods ID of 十 fails, and 0.01, rounded to 0.0
  // at one decimal, is skipped as well.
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
          {10, "茶杯", "", "", "", 0.01, "上货"},
      });
  EXPECT_EQ(marks,
            (QList<WorkbookRowMark>{newGoodsMark(2, false), newGoodsMark(3, false), newGoodsMark(4, false),
                                    newGoodsMark(5, false), newGoodsMark(6, false), movementMark(4, false)}))
      << "a cost that is no number fails; quantity 0 or none (at money precision) is skipped silently";
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt() +
                scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(),
            0);
}

// Amounts no window would take, as text cells and as number cells (which
// the workbook stores as "INF", "NAN", "1E+300").
const QVariantList kImpossibleAmounts =
    QVariantList{"inf", "-inf", "nan", "1e300", "-500", "abc", "12345678901234567890"} +
    QVariantList{qInf(), -qInf(), qQNaN(), 1e300, -500.0, 12345678901234567890.0, 65536.0};

TEST_F(OwnerGoodsImportTest, ImpossibleAmountsFailTheirRowAndStageNothing) {
  // Quantity, price and cost of a new goods item (columns 5 to 7) and of a
  // stock-in (columns 6, 8 and 9), each in a row of its own.
  QList<QVariantList> newGoods, movements;
  for (const QVariant &amount : kImpossibleAmounts) {
    // 14 amounts × 3 columns gives 42 failing rows per sheet, each with one bad cell. row[column -
    // 1] is used because columns count from 1.
    for (const int column : {5, 6, 7}) {
      QVariantList row = {"坏", "", "", "A01", 1, 5, 2};
      row[column - 1] = amount;
      newGoods.append(row);
    }
    for (const int column : {6, 8, 9}) {
      QVariantList row = {10, "茶杯", "000010", "A01", 3, 1, "上货", 12, 6};
      row[column - 1] = amount;
      movements.append(row);
    }
  }
  // The last row of each sheet is the only one that stages: quantity 65535, price " 65535 " as
  // trimmed text, and an empty cost.
  newGoods.append({"好的", "", "", "A01", 65535, " 65535 ", ""});
  // 2.04 and 12.34 are staged as 2.0 and 12.3.
  movements.append({10, "茶杯", "000010", "A01", 3, 2.04, "上货", 12.34, ""});

  const auto marks = stage(newGoods, movements);
  QList<WorkbookRowMark> expected;
  // Marks run from row 2, so only the last row, at newGoods.size() + 1, succeeds.
  for (int row = 2; row < newGoods.size() + 2; ++row)
    expected.append(newGoodsMark(row, row == newGoods.size() + 1));
  for (int row = 2; row < movements.size() + 2; ++row)
    expected.append(movementMark(row, row == movements.size() + 1));
  EXPECT_EQ(marks, expected);
  EXPECT_EQ(scalar("SELECT group_concat(WuPin || ShuLiang || '/' || DanJia || '/' || ChengBenJia) FROM "
                   "WuPinTemp")
                .toString(),
            "好的65535.0/65535.0/0.0")
      << "an empty cost is 0";
  EXPECT_EQ(scalar("SELECT group_concat(ShuLiang || '/' || DanJia || '/' || ChengBenJia) FROM "
                   "ShangHuoCheHuoTemp")
                .toString(),
            "2.0/12.3/0.0")
      << "at money precision";
}

TEST_F(OwnerGoodsImportTest, OnlyAStockInOrAWithdrawalOfTheOwnersGoodsIsStaged) {
  // Goods 20 are another owner's, 99 nobody's.
  const struct {
    QVariant goodsId;
    const char *operate;
    bool staged;
  } cases[] = {{10, " 上货", true}, {10, "撤货 ", true}, {10, "上 货", false}, {10, "", false},
               {10, "换货", false}, {20, "上货", false}, {99, "撤货", false}};
  QList<QVariantList> rows;
  QList<WorkbookRowMark> expected;
  for (const auto &c : cases) {
    rows.append({c.goodsId, "茶杯", "000010", "A01", "", 1, QString::fromUtf8(c.operate)});
    expected.append(movementMark(int(rows.size()) + 1, c.staged));
  }
  EXPECT_EQ(stage({}, rows), expected);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kShangHuo, QString()), 1);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kCheHuo, QString()), 1);
  // 3 + 1 − 1 = 3: the two staged rows cancel out, and goods 20 is untouched.
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 3);
  EXPECT_EQ(
      scalar("SELECT group_concat(Operate || ShuLiang, '|') FROM ShangHuoCheHuo ORDER BY ID").toString(),
      "上货1.0|撤货-1.0");
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 20").toDouble(), 4);
  EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(), 0);
}

TEST_F(OwnerGoodsImportTest, AWithdrawalBeyondTheStockFailsAtStagingAndIsRefusedAtImport) {
  // 茶杯 has 3 in stock: 2 and then 1 may go, a third withdrawal of 1 and
  // any of 4 may not.
  const auto marks = stage({}, {{10, "茶杯", "000010", "A01", 3, 4, "撤货"},
                                {10, "茶杯", "000010", "A01", 3, 2, "撤货"},
                                {10, "茶杯", "000010", "A01", 3, 1, "撤货"},
                                {10, "茶杯", "000010", "A01", 3, 1, "撤货"},
                                {10, "茶杯", "000010", "A01", 3, 5, "上货"}});
  // Staging counts the withdrawals already staged. Row 2 (4 out of 3) fails; rows 3 and 4 take 2
  // and then 1; row 5 finds nothing left. The stock-in of 5 is staged.
  EXPECT_EQ(marks,
            (QList<WorkbookRowMark>{movementMark(2, false), movementMark(3, true), movementMark(4, true),
                                    movementMark(5, false), movementMark(6, true)}));
  EXPECT_EQ(scalar("SELECT group_concat(KuCun) FROM ShangHuoCheHuoTemp").toString(), "3.0,3.0,3.0")
      << "the stock it was checked against";

  // A sale takes one meanwhile: the withdrawals are refused as a whole.
  exec("UPDATE WuPin SET ShuLiang = 2 WHERE ID = 10");
  // The whole withdrawal part throws Refusal naming the goods, and the stock and the movement log
  // stay as they were.
  try {
    ImportStagedMovements(*db, owner, uid, kCheHuo, QString());
    ADD_FAILURE() << "withdrew more than the stock";
  } catch (const Refusal &refused) {
    EXPECT_EQ(refused.text(), "茶杯 没有这么多库存，请输入正确的数量！");
  }
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 2);
  EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuo").toInt(), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuoTemp WHERE Operate = '撤货'").toInt(), 2)
      << "kept for a second try";

  // Once the stock-in is in, both fit.
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kShangHuo, QString()), 1);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kCheHuo, QString()), 2);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 4);
}

TEST_F(OwnerGoodsImportTest, RefusalsRollTheWholePartBackAndKeepItsRows) {
  // The staging refuses figures out of range; a staged row can still hold
  // them in the table, and the import checks again.
  const QString fifty(50, QChar(u'书'));
  const struct {
    QVariantList row;
    const char *change;
    const char *refusal;
  } cases[] = {
      {{fifty + "多", "", "", "A01", 1, 5}, "", "名称太长！"},
      {{"太多", "", "", "A01", 1, 5}, "ShuLiang = 70000", " 数量不对！"},
      {{"太贵", "", "", "A01", 1, 5}, "DanJia = 65536", " 单价不对！"},
      {{"负成本", "", "", "A01", 1, 5}, "ChengBenJia = -1", " 成本价不对！"},
  };
  for (const auto &c : cases) {
    stage({{fifty, "", "", "A01", 1, 5}, c.row}, {});
    if (*c.change)
      exec(QStringLiteral("UPDATE WuPinTemp SET %1 WHERE WuPin <> '%2'")
               .arg(c.change, fifty)
               .toUtf8()
               .constData());
    try {
      ImportStagedNewGoods(*db, owner, bianMaMode, uid, labelsFor);
      ADD_FAILURE() << c.refusal;
    } catch (const Refusal &refused) {
      // The refusal text is the row's name followed by the reason.
      EXPECT_EQ(refused.text(), c.row[0].toString() + QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM WuPin").toInt(), 3) << "the good first row went back too";
    EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuo").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab").toInt(), 0) << "its labels with it";
    // MaxNum stays at 20: the number drawn for the first row is given back with it.
    EXPECT_EQ(scalar("SELECT MaxNum FROM WuPinNum").toInt(), 20);
    EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt(), 2) << "the staged rows stay for a second try";
  }
  // Fifty characters are accepted.
  stage({{fifty, "", "", "A01", 1, 5}}, {});
  EXPECT_EQ(ImportStagedNewGoods(*db, owner, bianMaMode, uid, QString()), 1);

  // A stock-in part is refused as a whole in the same way. The second row's quantity of 70000
  // leaves goods 10 at 3 and both rows staged.
  stage({}, {{10, "茶杯", "", "", "", 1, "上货"}, {10, "茶杯", "", "", "", 2, "上货"}});
  exec("UPDATE ShangHuoCheHuoTemp SET ShuLiang = 70000 WHERE ShuLiang = 2");
  EXPECT_THROW(ImportStagedMovements(*db, owner, uid, kShangHuo, QString()), Refusal);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 3);
  EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(), 2);
}

// The goods search's pieces of the goods imported are cut at the end of the
// part, in a few statements; a part refused after its first goods went in
// leaves them as they were, and the triggers watching.
TEST_F(OwnerGoodsImportTest, TheSearchPiecesOfImportedGoodsAreThoseOfTheirTextsOrUntouchedWhenRefused) {
  // Lists every search piece, piece count and paused-trigger row as sorted text, so two states
  // compare as lists.
  const auto grams = [&] {
    QStringList rows;
    Query all(*db, "SELECT Gram || '|' || WuPinID FROM WuPinGram UNION ALL SELECT Gram || '=' || Goods FROM "
                   "WuPinGramCount UNION ALL SELECT 'paused ' || FromID FROM WuPinGramPaused");
    while (all.next())
      rows << all.value(0).toString();
    rows.sort();
    return rows;
  };
  // Rebuilds every good's pieces from scratch in a transaction that is not kept, giving what the
  // tables should hold for the current texts.
  const auto cutAgain = [&] {
    Transaction scratch(*db);
    DropGoodsGrams(*db);
    EnsureGoodsGrams(*db);
    return grams(); // rolled back
  };
  const QStringList before = grams();
  // 太多 is set to quantity 70000 below, so the part is refused after the first goods went in.
  stage({{"新书Ab", "", "[1]书", "A01", 2, 12}, {"茶杯", "", "", "B02", 1, 3}, {"太多", "", "", "A01", 1, 5}},
        {});
  exec("UPDATE WuPinTemp SET ShuLiang = 70000 WHERE WuPin = '太多'");
  EXPECT_THROW(ImportStagedNewGoods(*db, owner, bianMaMode, uid, QString()), Refusal);
  // The unchanged list includes WuPinGramPaused, so the refusal leaves no paused trigger behind.
  EXPECT_EQ(grams(), before);

  exec("DELETE FROM WuPinTemp WHERE WuPin = '太多'");
  EXPECT_EQ(ImportStagedNewGoods(*db, owner, bianMaMode, uid, QString()), 2);
  EXPECT_EQ(grams(), cutAgain());
  // The new good's ID is tied to the piece 新书 taken from its name.
  EXPECT_TRUE(grams().contains("新书|" + scalar("SELECT ID FROM WuPin WHERE WuPin = '新书Ab'").toString()));
  // A plain insert after the import must update the pieces through the triggers alone.
  exec("INSERT INTO WuPin (WuPin, WuPinNum) VALUES ('茶几', 'X1')");
  EXPECT_EQ(grams(), cutAgain()) << "the triggers watch again";
}

TEST_F(OwnerGoodsImportTest, GoodsThatAreNoLongerTheOwnersChangeNothingAndGetNoLabels) {
  stage({}, {{10, "茶杯", "000010", "A01", "", 2, "上货", 12},
             {11, "茶壶", "000011", "A01", "", 1, "上货", 30},
             {11, "茶壶", "000011", "A01", "", 1, "撤货", 30}});
  // Between staging and import the teapot passes to another owner.
  exec("UPDATE WuPin SET KeHuID = 6 WHERE ID = 11");
  // Only goods 10's stock-in goes in. Both rows for goods 11 are passed over without a refusal, so
  // it keeps stock 1 and Flag 1, and only 000010 gets labels.
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kShangHuo, labelsFor), 1);
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kCheHuo, QString()), 0);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 11").toDouble(), 1);
  EXPECT_EQ(scalar("SELECT Flag FROM WuPin WHERE ID = 11").toInt(), 1);
  EXPECT_EQ(scalar("SELECT group_concat(WuPinID) FROM ShangHuoCheHuo").toString(), "10");
  EXPECT_EQ(scalar("SELECT group_concat(DISTINCT BCode) FROM TiaoMaTab").toString(), "000010");
}

TEST_F(OwnerGoodsImportTest, AUsedNumberFromTheWorkbookGetsADrawnOne) {
  // Per-owner numbering, with owner 5's counter at 7.
  bianMaMode = kBianMaPerOwner;
  exec("UPDATE KeHu SET Num = 7 WHERE ID = 5");
  // 000010 already belongs to goods 10, so 新杯 gets a drawn number, WW-008, from the counter 7 + 1.
  // MY-1 is free and is kept.
  stage({{"新杯", "000010", "", "A01", 1, 5}, {"新壶", "MY-1", "", "A01", 1, 5}}, {});
  EXPECT_EQ(ImportStagedNewGoods(*db, owner, bianMaMode, uid, QString()), 2);
  EXPECT_EQ(scalar("SELECT WuPinNum FROM WuPin WHERE WuPin = '新杯'").toString(), "WW-008");
  EXPECT_EQ(scalar("SELECT WuPinNum FROM WuPin WHERE WuPin = '新壶'").toString(), "MY-1");
  EXPECT_EQ(scalar("SELECT Num FROM KeHu WHERE ID = 5").toInt(), 8)
      << "only a drawn number moves the counter";
}

TEST_F(OwnerGoodsImportTest, LabelsAreQueuedOnlyForStockIns) {
  stage({},
        {{10, "茶杯", "000010", "A01", "", 2, "上货", 12}, {11, "茶壶", "000011", "A01", "", 1, "撤货", 30}});
  // The stock-in of 2 queues 2 labels with goods 10's number; the withdrawal queues none.
  ImportStagedMovements(*db, owner, uid, kShangHuo, labelsFor);
  ImportStagedMovements(*db, owner, uid, kCheHuo, QString());
  EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab").toInt(), 2);
  EXPECT_EQ(scalar("SELECT min(BCode) FROM TiaoMaTab").toString(), "000010");
}

TEST_F(OwnerGoodsImportTest, ARowWithAnUnreadableCellFailsAndTheRowsAfterItGoOn) {
  // The numbers 7001 to 7003 mark the cells to break: 7001 a name, 7002 the eighth column (备注),
  // 7003 a quantity.
  const QString path = workbook({{7001, "", "", "A01", 1, 5}, // the name
                                 {"好的", "", "", "A01", 1, 5},
                                 {"坏备注", "", "", "A01", 1, 5, "", 7002}},
                                {{10, "茶杯", "000010", "A01", 3, 7003, "上货"}, // the quantity
                                 {10, "茶杯", "000010", "A01", 3, 1, "上货"}});
  // sheet1 holds the new goods and sheet2 the movements, in the order the workbook was written.
  makeUnreadable(path, "xl/worksheets/sheet1.xml", 7001);
  makeUnreadable(path, "xl/worksheets/sheet1.xml", 7002);
  makeUnreadable(path, "xl/worksheets/sheet2.xml", 7003);
  const XlsxReader reader(path);
  // An unreadable cell reads as empty text. Row 4, whose only unreadable cell is the remark, fails
  // all the same, while row 3 with no remark succeeds, so it is the unreadable flag, not the empty
  // text, that fails a row.
  ASSERT_TRUE(reader.sheet(kNewGoodsSheet)->text(2, 1).isEmpty());
  ASSERT_TRUE(reader.sheet(kNewGoodsSheet)->isUnreadable(2, 1));

  EXPECT_EQ(StageOwnerGoods(*db, reader, owner, uid),
            (QList<WorkbookRowMark>{newGoodsMark(2, false), newGoodsMark(3, true), newGoodsMark(4, false),
                                    movementMark(2, false), movementMark(3, true)}));
  EXPECT_EQ(scalar("SELECT group_concat(WuPin) FROM WuPinTemp").toString(), "好的");
  EXPECT_EQ(scalar("SELECT group_concat(ShuLiang) FROM ShangHuoCheHuoTemp").toString(), "1.0");
}

TEST_F(OwnerGoodsImportTest, ProgressIsReportedAndACancelledPartLeavesEverythingAsItWas) {
  std::atomic<bool> cancel = false;
  QList<QPair<int, int>> reports;
  // Records each (done, total) report. Both progress objects point at cancel, which the import
  // reads.
  const WorkbookImportProgress watching{[&](int done, int total) { reports.append({done, total}); }, &cancel};
  // Cancelled at its first report, each part stops at its second row.
  const WorkbookImportProgress cancelling{[&](int, int) { cancel = true; }, &cancel};
  const QList<QVariantList> newGoods = {{"新书", "", "", "A01", 2, 12}, {"新笔", "", "", "A01", 1, 3}};
  const QList<QVariantList> movements = {{10, "茶杯", "000010", "A01", 3, 4, "上货"},
                                         {10, "茶杯", "000010", "A01", 3, 0, "上货"},
                                         {11, "茶壶", "000011", "A01", 1, 1, "上货"}};

  // A cancelled staging throws WorkbookImportCancelled and leaves nothing staged.
  EXPECT_THROW(stage(newGoods, movements, cancelling), WorkbookImportCancelled);
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt(), 0) << "nothing staged";
  cancel = false;
  stage(newGoods, movements, watching);
  ASSERT_FALSE(reports.isEmpty());
  // The total of 5 counts every row of both sheets, including the quantity-0 row.
  EXPECT_EQ(reports.first(), qMakePair(0, 5));
  EXPECT_EQ(reports.last(), qMakePair(5, 5)) << "the rows of both sheets";

  // Each part is run with the cancelling progress and must leave the shop and the staging as they
  // were before.
  for (const auto &part : std::initializer_list<std::function<int(const WorkbookImportProgress &)>>{
           [&](const WorkbookImportProgress &p) {
             return ImportStagedNewGoods(*db, owner, bianMaMode, uid, labelsFor, p);
           },
           [&](const WorkbookImportProgress &p) {
             return ImportStagedMovements(*db, owner, uid, kShangHuo, labelsFor, p);
           }}) {
    cancel = false;
    EXPECT_THROW(part(cancelling), WorkbookImportCancelled);
    EXPECT_EQ(scalar("SELECT count(*) FROM WuPin").toInt(), 3);
    EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuo").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab").toInt(), 0);
    EXPECT_EQ(scalar("SELECT MaxNum FROM WuPinNum").toInt(), 20);
    // The 4 staged rows are the 2 new goods and the 2 movements; the quantity-0 row was skipped.
    EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt() +
                  scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(),
              4)
        << "the staged rows stay";
  }
  cancel = false;
  reports.clear();
  // Without cancelling, the new goods part reports its 2 rows and ends at (2, 2).
  EXPECT_EQ(ImportStagedNewGoods(*db, owner, bianMaMode, uid, QString(), watching), 2);
  EXPECT_EQ(reports.last(), qMakePair(2, 2));
  EXPECT_EQ(ImportStagedMovements(*db, owner, uid, kShangHuo, QString(), watching), 2);
}

TEST_F(OwnerGoodsImportTest, EveryRowFindsWhatItLooksUpThroughAnIndex) {
  // Captures every statement run on db from here on. FullScans then reports each one whose query
  // plan scans a whole table of those listed.
  StatementRecorder recorder(*db);
  stage({{"新书", "", "[1]书", "A01", 2, 12}, {"新笔", "000010", "", "A01", 1, 3}},
        {{10, "茶杯", "000010", "A01", 3, 1, "撤货"}, {11, "茶壶", "000011", "A01", 1, 1, "上货"}});
  ImportStagedNewGoods(*db, owner, bianMaMode, uid, labelsFor);
  ImportStagedMovements(*db, owner, uid, kShangHuo, labelsFor);
  ImportStagedMovements(*db, owner, uid, kCheHuo, QString());
  // ShangHuoCheHuoTemp and the two gram tables are added to LargeTables() for this check.
  EXPECT_EQ(FullScans(*db, recorder.statements(),
                      LargeTables() << "ShangHuoCheHuoTemp" << kWuPinGram << kWuPinGramCount)
                .join('\n')
                .toStdString(),
            "")
      << "a workbook of many thousand rows stages them all; the search pieces of a shop's goods are many "
         "more";
}

} // namespace
