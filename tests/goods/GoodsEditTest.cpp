// The goods editor's operations on a real database: its checks in their
// order, adding an item with its first stock-in and the number counters,
// saving a change without touching the stock, renaming the copies, the
// owner's cubbies, and the picture files.
#include "goods/GoodsEdit.h"
#include "common/Util.h"
#include "data/GlobalVar.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/GoodsNumbering.h"
#include "goods/GoodsPictures.h"
#include "goods/SingleStock.h"
#include "tests/support/QueryPlans.h"
#include "tests/till/SaleFixture.h"
#include "till/SaveSell.h"

#include <QDir>
#include <QFile>

namespace {

// A fixed clock given to AddWuPin, UpdateWuPin and OwnerGeZiList, so stored times and lease
// comparisons do not depend on when the test runs.
const QDateTime kNow(QDate(2024, 5, 1), QTime(10, 30, 0));

class GoodsEdit : public SaleFixture {
protected:
  // On top of the SaleFixture database this adds one category and one owner. AppPath points into
  // the test home so picture paths resolve there. KeHu.Num starts at 7, which the per-owner
  // counter test builds on.
  void SetUp() override {
    SaleFixture::SetUp();
    AppPath = home.path();
    Query(*db, "Insert Into LeiBie (Text) Values ('服饰')").exec();
    leiBie = db->lastInsertId();
    owner.name = QStringLiteral("王伟");
    owner.pwd = QStringLiteral("AB12CD34");
    Query(*db, "Insert Into KeHu (Name, Pwd, Num) Values (:Name, :Pwd, 7)")
        .bind(":Name", owner.name)
        .bind(":Pwd", owner.pwd)
        .exec();
    owner.id = db->lastInsertId();
  }
  // Clearing AppPath keeps later tests from resolving pictures into this test's home.
  void TearDown() override {
    AppPath.clear();
    SaleFixture::TearDown();
  }

  // Returns an input that passes every check, so each case below changes only the field it is
  // about. The member prices have two zero levels, and the promotion discount is hidden unless
  // cxZheKouShown is set.
  WuPinInput typed(const QString &name = QStringLiteral("羊毛围巾"), const QString &num = "000008") {
    WuPinInput in;
    in.wuPin = name;
    in.wuPinNum = num;
    in.geZi = "A01";
    in.leiBieID = leiBie;
    in.leiBie = QStringLiteral("服饰");
    in.shuLiang = "10";
    in.chengBenJia = "8";
    in.danJia = "25";
    in.danJiaN = {"22.5", "20", "0", "0"};
    in.cxZheKou = "10";
    in.cxEndDt = QDateTime(QDate(2024, 4, 30), QTime(23, 59));
    in.useHuiYuanZheKou = true;
    in.beiZhu = QStringLiteral("手工");
    return in;
  }

  // The proposed number is the one the counter offered. AddWuPin advances the counter only when
  // the stored number equals it, so the default empty proposal counts as a typed number.
  qint64 add(const WuPinInput &in, const QString &proposed = {}) {
    return AddWuPin(*db, owner, in, proposed, bianMaMode, CurrentSession().userName, kNow);
  }

  // Selects which counter AddWuPin and GetNewWuPinNum use. A test may switch it to
  // kBianMaPerOwner.
  int bianMaMode = kBianMaShopWide;

  // The column name is pasted into the SQL text, so only the literal names in these tests are
  // passed.
  QVariant of(qint64 id, const QString &column) {
    return one("Select " + column + " From WuPin Where ID = :ID", {{":ID", id}});
  }

  qint64 leiBie = 0;
  WuPinOwner owner;
};

TEST_F(GoodsEdit, ChecksRefuseInTheirOrder) {
  const qint64 existing = add(typed(QStringLiteral("手套"), "000100"));
  ASSERT_GT(existing, 0);
  const QString name25 = QString(25, QChar(0x4E2D)); // 25 × "中": 50 bytes
  struct Case {
    const char *what;
    std::function<void(WuPinInput &)> edit;
    QString loadedNum;
    QString text;
    WuPinField field;
  };
  // Name length is counted in bytes with two per Chinese character: 25 characters (50 bytes) pass
  // and 26 (52 bytes) are refused. "ab1" passes against a loaded "AB1", so an item's own number is
  // matched without regard to case. Quantity, price and cost refusals name the field that failed.
  // A remark of 255 ASCII bytes passes, while 128 Chinese characters (256 bytes) are refused.
  const Case cases[] = {
      {"as typed", [](WuPinInput &) {}, {}, {}, WuPinField::None},
      {"25 Chinese characters", [&](WuPinInput &in) { in.wuPin = name25; }, {}, {}, WuPinField::None},
      {"26 Chinese characters",
       [&](WuPinInput &in) { in.wuPin = name25 + QChar(0x4E2D); },
       {},
       kWuPinNameTooLong,
       WuPinField::Name},
      {"no category", [](WuPinInput &in) { in.leiBieID = -1; }, {}, kWuPinBiTian, WuPinField::None},
      {"no cubby", [](WuPinInput &in) { in.geZi.clear(); }, {}, kWuPinBiTian, WuPinField::None},
      {"blank member price", [](WuPinInput &in) { in.danJiaN[2] = " "; }, {}, kWuPinBiTian, WuPinField::None},
      {"required before length",
       [&](WuPinInput &in) {
         // A 100-byte name together with an empty retail price yields the required-field refusal,
         // so the required check runs before the length check.
         in.wuPin = name25 + name25;
         in.danJia.clear();
       },
       {},
       kWuPinBiTian,
       WuPinField::None},
      {"quote in the name",
       [](WuPinInput &in) { in.wuPin = "a'b"; },
       {},
       kWuPinInvalidChar,
       WuPinField::None},
      {"percent in the remark",
       [](WuPinInput &in) { in.beiZhu = "50%"; },
       {},
       kWuPinInvalidChar,
       WuPinField::None},
      {"empty number", [](WuPinInput &in) { in.wuPinNum = "  "; }, {}, kQingQueRenBianMa, WuPinField::Num},
      {"21-byte number",
       [](WuPinInput &in) { in.wuPinNum = QString(21, u'1'); },
       {},
       kBianMaTooLong,
       WuPinField::Num},
      {"another item's number",
       [](WuPinInput &in) { in.wuPinNum = "000100"; },
       {},
       kBianHaoChongFu,
       WuPinField::Num},
      {"its own number, other case",
       [](WuPinInput &in) { in.wuPinNum = "ab1"; },
       "AB1",
       {},
       WuPinField::None},
      {"negative quantity",
       [](WuPinInput &in) { in.shuLiang = "-1"; },
       {},
       kWuPinShuLiangBuDui,
       WuPinField::ShuLiang},
      {"quantity 65536",
       [](WuPinInput &in) { in.shuLiang = "65536"; },
       {},
       kWuPinShuLiangBuDui,
       WuPinField::ShuLiang},
      {"two points",
       [](WuPinInput &in) { in.shuLiang = "1.2.3"; },
       {},
       kWuPinShuLiangBuDui,
       WuPinField::ShuLiang},
      {"negative retail price",
       [](WuPinInput &in) { in.danJia = "-1"; },
       {},
       kWuPinDanJiaBuDui,
       WuPinField::DanJia},
      {"shown discount below 0",
       [](WuPinInput &in) {
         // Only with the discount shown is it checked. The same -1 with the discount hidden
         // passes, as the next case shows.
         in.cxZheKouShown = true;
         in.cxZheKou = "-1";
       },
       {},
       kCuXiaoZheKouBuDui,
       WuPinField::ZheKou},
      {"hidden discount below 0", [](WuPinInput &in) { in.cxZheKou = "-1"; }, {}, {}, WuPinField::None},
      {"retail price 65536",
       [](WuPinInput &in) { in.danJia = "65536"; },
       {},
       kWuPinDanJiaBuDui,
       WuPinField::DanJia},
      {"cost 70000",
       [](WuPinInput &in) { in.chengBenJia = "70000"; },
       {},
       kWuPinDanJiaBuDui,
       WuPinField::ChengBenJia},
      {"third member price",
       [](WuPinInput &in) { in.danJiaN[2] = "-2"; },
       {},
       kWuPinDanJiaBuDui,
       WuPinField::DanJia3},
      {"remark 255 bytes", [](WuPinInput &in) { in.beiZhu = QString(255, u'x'); }, {}, {}, WuPinField::None},
      {"remark 256 bytes",
       [](WuPinInput &in) { in.beiZhu = QString(128, QChar(0x4E2D)); },
       {},
       kBeiZhuTooLong,
       WuPinField::BeiZhu},
  };
  // Each case starts from a fresh typed(). Beyond the text, it asserts the field, taken as None
  // when there is no refusal or no field. It also asserts that only the empty-number refusal has
  // kind ProposeNumber.
  for (const Case &c : cases) {
    WuPinInput in = typed();
    c.edit(in);
    const std::optional<Refusal> refusal = CheckWuPinInput(*db, in, c.loadedNum);
    EXPECT_EQ(refusal ? refusal->text() : QString(), c.text) << c.what;
    EXPECT_EQ(refusal ? refusal->fieldAs<WuPinField>().value_or(WuPinField::None) : WuPinField::None, c.field)
        << c.what;
    EXPECT_EQ(refusal && refusal->kind() == Refusal::Kind::ProposeNumber, c.text == kQingQueRenBianMa)
        << c.what;
  }
}

TEST_F(GoodsEdit, AddingStoresTheItemAndItsFirstStockIn) {
  // With MoneyFormat "0.#", the typed 25.25 is stored as 25.3. The name is trimmed of its spaces,
  // and its PinYin initials are stored.
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  WuPinInput in = typed(QStringLiteral(" 羊毛围巾 "));
  in.danJia = "25.25";
  // A path climbing out of the folder is reduced to its file name before storing.
  in.pic = "../../etc/passwd";
  const qint64 id = add(in);

  EXPECT_EQ(of(id, "WuPin").toString(), QStringLiteral("羊毛围巾"));
  EXPECT_EQ(of(id, "PinYin").toString(), "YMWJ");
  EXPECT_EQ(of(id, "WuPinNum").toString(), "000008");
  EXPECT_EQ(of(id, "KeHu").toString(), owner.name);
  EXPECT_EQ(of(id, "KeHuID").toLongLong(), owner.id);
  EXPECT_EQ(of(id, "Pwd").toString(), owner.pwd);
  EXPECT_EQ(of(id, "LeiBieID").toLongLong(), leiBie);
  EXPECT_DOUBLE_EQ(of(id, "DanJia").toDouble(), 25.3);
  EXPECT_DOUBLE_EQ(of(id, "DanJia1").toDouble(), 22.5);
  EXPECT_DOUBLE_EQ(of(id, "ShuLiang").toDouble(), 10);
  EXPECT_EQ(of(id, "UseHuiYuanZheKou").toInt(), 1);
  EXPECT_EQ(of(id, "PIC").toString(), "passwd") << "only a file name is stored";
  EXPECT_EQ(of(id, "CXEndDt").toString(), "2024-04-30 23:59:00");
  EXPECT_EQ(of(id, "CreateDt").toString(), "2024-05-01 10:30:00");
  EXPECT_EQ(of(id, "UID").toString(), CurrentSession().userName);
  EXPECT_EQ(of(id, "Flag").toInt(), 0);

  // The first stock-in movement copies the name, Pwd and GeZi at the rounded price 25.3.
  Query row(*db, "Select * From ShangHuoCheHuo");
  ASSERT_TRUE(row.next());
  EXPECT_EQ(row.value("WuPinID").toLongLong(), id);
  EXPECT_EQ(row.value("Operate").toString(), QStringLiteral("上货"));
  EXPECT_DOUBLE_EQ(row.value("ShuLiang").toDouble(), 10);
  EXPECT_DOUBLE_EQ(row.value("DanJia").toDouble(), 25.3);
  // The movement's cost is 0 even though 8 was typed.
  EXPECT_DOUBLE_EQ(row.value("ChengBenJia").toDouble(), 0);
  EXPECT_EQ(row.value("WuPin").toString(), QStringLiteral("羊毛围巾"));
  EXPECT_EQ(row.value("Pwd").toString(), owner.pwd);
  EXPECT_EQ(row.value("GeZi").toString(), "A01");
  EXPECT_EQ(row.value("OperateDt").toString(), "2024-05-01 10:30:00");

  // Quantity 0 still records its first stock-in.
  WuPinInput none = typed(QStringLiteral("手套"), "000009");
  // A quantity of 0 still writes a movement row with ShuLiang 0.
  none.shuLiang = "0";
  const qint64 second = add(none);
  EXPECT_EQ(one("Select ShuLiang From ShangHuoCheHuo Where WuPinID = :ID", {{":ID", second}}).toString(),
            "0");
}

// Shop counter: "000123" is both proposed and stored, so the counter becomes 123. A typed "000200"
// against the offered "000124" leaves it at 123. "X-9", proposed and stored, has no digits to
// read, yet the counter still steps to 124.
TEST_F(GoodsEdit, OnlyADrawnNumberAdvancesTheCounter) {
  auto shopCounter = [&] { return one("Select MaxNum From WuPinNum").toLongLong(); };
  auto ownerCounter = [&] {
    return one("Select Num From KeHu Where ID = :ID", {{":ID", owner.id}}).toLongLong();
  };

  add(typed("a", "000123"), "000123");
  EXPECT_EQ(shopCounter(), 123);
  add(typed("b", "000200"), "000124");
  EXPECT_EQ(shopCounter(), 123) << "a typed number leaves the counter";
  add(typed("c", "X-9"), "X-9");
  EXPECT_EQ(shopCounter(), 124) << "a drawn number that is not all digits steps on";

  bianMaMode = kBianMaPerOwner;
  // The per-owner counter starts at KeHu.Num 7, so the first draw is number 8 in the owner's form.
  // Storing it sets Num to 8.
  const QString drawn = GetNewWuPinNum(*db, bianMaMode, owner.name, owner.id);
  EXPECT_EQ(drawn, "WW-008");
  add(typed("d", drawn), drawn);
  EXPECT_EQ(ownerCounter(), 8);
  EXPECT_EQ(GetNewWuPinNum(*db, bianMaMode, owner.name, owner.id), "WW-009");
  // Storing WW-050 in place of the offered WW-009 leaves Num at 8.
  add(typed("e", "WW-050"), "WW-009");
  EXPECT_EQ(ownerCounter(), 8);

  // A counter that cannot be written leaves the item stored.
  db->exec("CREATE TRIGGER no_counter BEFORE UPDATE ON KeHu BEGIN SELECT RAISE(ABORT, 'no'); END");
  const qint64 id = add(typed("f", "WW-009"), "WW-009");
  EXPECT_EQ(of(id, "WuPinNum").toString(), "WW-009");
  EXPECT_EQ(ownerCounter(), 8);
  EXPECT_EQ(one("Select count(*) From ShangHuoCheHuo Where WuPinID = :ID", {{":ID", id}}).toInt(), 1);

  // SkipWuPinNum advances the shop-wide counter by one without storing an item: 124 to 125.
  SkipWuPinNum(*db, kBianMaShopWide, owner.id);
  EXPECT_EQ(shopCounter(), 125);
}

// The second add uses a number already stored. It throws Refusal and writes neither a WuPin row
// nor a movement.
TEST_F(GoodsEdit, ANumberTakenMeanwhileStoresNothing) {
  add(typed("a", "000008"));
  EXPECT_THROW(add(typed("b", "000008"), "000008"), Refusal);
  EXPECT_EQ(count("WuPin"), 1);
  EXPECT_EQ(count("ShangHuoCheHuo"), 1);
}

// The editor loads quantity "10". Two scans sold through SaveSell lower the stored stock to 8.
TEST_F(GoodsEdit, SavingAChangeKeepsASaleMadeWhileTheEditorWasOpen) {
  const qint64 id = add(typed(QStringLiteral("羊毛围巾"), "000008"));
  const std::optional<WuPinRecord> opened = LoadWuPin(*db, id);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->input.shuLiang, "10");

  scan("000008");
  scan("000008");
  const SellDue due = PrepareCheckout(*db, sale);
  SaveSell(*db, sale, due, SellPayment{kZhiFuXianJin, due.total, 0});
  ASSERT_DOUBLE_EQ(of(id, "ShuLiang").toDouble(), 8);

  WuPinInput changed = opened->input;
  changed.danJia = "30";
  // Saving the stale input, which still says "10", changes the price but leaves ShuLiang at 8.
  // UpdateWuPin returns the rows changed: 1 here, and 0 for an ID that does not exist.
  EXPECT_EQ(UpdateWuPin(*db, id, opened->owner, changed, CurrentSession().userName, kNow), 1);
  EXPECT_DOUBLE_EQ(of(id, "ShuLiang").toDouble(), 8);
  EXPECT_DOUBLE_EQ(of(id, "DanJia").toDouble(), 30);
  EXPECT_EQ(UpdateWuPin(*db, id + 50, opened->owner, changed, CurrentSession().userName, kNow), 0);
}

TEST_F(GoodsEdit, RenamingCarriesNameAndNumberIntoTheOwnersCopies) {
  const qint64 id = add(typed(QStringLiteral("围巾"), "000008"));
  // The same number among another owner's rows stays as it is.
  for (const char *table : {"Sell", "ShangHuoCheHuo"})
    Query(*db, QStringLiteral("Insert Into %1 (WuPin, WuPinNum, Pwd, KeHuID, Flag) "
                              "Values ('x', '000008', :Pwd, :KeHuID, 1)")
                   .arg(table))
        .bind(":Pwd", owner.pwd)
        .bind(":KeHuID", owner.id)
        .exec();
  for (const char *table : {"TuiHuo", "Sell_GuaQi"})
    Query(*db, QStringLiteral("Insert Into %1 (WuPin, WuPinNum, Pwd, KeHuID) Values ('x', '000008', :Pwd, 0)")
                   .arg(table))
        .bind(":Pwd", owner.pwd)
        .exec();
  for (const char *table : {"PanDianTemp", "PanDianRecord"})
    Query(
        *db,
        QStringLiteral("Insert Into %1 (WuPin, WuPinNum, KeHuID) Values ('x', '000008', :KeHuID)").arg(table))
        .bind(":KeHuID", owner.id)
        .exec();
  // This row has the same number but another Pwd and KeHuID, so the rename must leave it alone.
  Query(*db, "Insert Into Sell (WuPin, WuPinNum, Pwd, KeHuID, Flag) Values ('y', '000008', 'OTHER', 99, 1)")
      .exec();

  WuPinInput renamed = typed(QStringLiteral("红围巾"), "000058");
  WuPinOwner opener; // an opener that passes no owner does not unhook the copies
  opener.name = owner.name;
  ASSERT_EQ(UpdateWuPin(*db, id, opener, renamed, CurrentSession().userName, kNow), 1);

  for (const char *table :
       {"TuiHuo", "ShangHuoCheHuo", "Sell_GuaQi", "Sell", "PanDianTemp", "PanDianRecord"}) {
    const QString sql =
        QStringLiteral("Select count(*) From %1 Where WuPinNum = '000058' and WuPin = '红围巾'");
    EXPECT_GE(one(sql.arg(table)).toInt(), 1) << table;
  }
  EXPECT_EQ(one("Select count(*) From ShangHuoCheHuo Where WuPinNum = '000008'").toInt(), 0)
      << "the first stock-in is renamed too";
  EXPECT_EQ(one("Select WuPin || WuPinNum From Sell Where Pwd = 'OTHER'").toString(), "y000008");
  // The renamed Sell copy gets Flag -1. The item keeps its Pwd and KeHuID even though the opener
  // passed only a name.
  EXPECT_EQ(one("Select Flag From Sell Where Pwd = :Pwd", {{":Pwd", owner.pwd}}).toInt(), -1);
  EXPECT_EQ(of(id, "Pwd").toString(), owner.pwd);
  EXPECT_EQ(of(id, "KeHuID").toLongLong(), owner.id);

  // Saved again with the same number and name, the copies are not touched
  // (their sync flags stay as they are).
  Query(*db, "Update Sell Set Flag = 1").exec();
  ASSERT_EQ(UpdateWuPin(*db, id, opener, renamed, CurrentSession().userName, kNow), 1);
  EXPECT_EQ(one("Select Flag From Sell Where Pwd = :Pwd", {{":Pwd", owner.pwd}}).toInt(), 1);
}

// A01 is state 0 and ends after kNow, so it is listed. A02 has state 1 and is not. A03 ended one
// second before kNow and is not listed. A04 ends exactly at kNow and is still listed, so the end
// time counts as rented. An unknown Pwd gives an empty list.
TEST_F(GoodsEdit, AnOwnerCanUseOnlyTheCubbiesHeRentsNow) {
  auto lease = [&](const QString &geZi, int state, const QString &endDt) {
    Query(*db, "Insert Into ZuLin (GeZi, Pwd, KeHuID, State, EndDt) Values (:GeZi, :Pwd, :ID, :State, :End)")
        .bind(":GeZi", geZi)
        .bind(":Pwd", owner.pwd)
        .bind(":ID", owner.id)
        .bind(":State", state)
        .bind(":End", endDt)
        .exec();
  };
  lease("A01", 0, "2024-06-01 00:00:00");
  lease("A02", 1, "2024-06-01 00:00:00");
  lease("A03", 0, "2024-05-01 10:29:59");
  lease("A04", 0, "2024-05-01 10:30:00");
  EXPECT_EQ(OwnerGeZiList(*db, owner.pwd, kNow), QStringList({"A01", "A04"}));
  EXPECT_TRUE(OwnerGeZiList(*db, "NOBODY", kNow).isEmpty());
}

// Discounts are read as tenths: 9.5 gives 19.9 × 0.95 and 8 gives 19.9 × 0.8, rounded to one
// decimal here. Levels without a Config row keep the retail price 19.9.
TEST_F(GoodsEdit, MemberPricesFollowTheLevelDiscounts) {
  Query(*db, "Insert Into Config (CName, CValue) Values ('LabeledEdit_DanJia1ZheKou', '9.5')").exec();
  Query(*db, "Insert Into Config (CName, CValue) Values ('LabeledEdit_DanJia3ZheKou', '8')").exec();
  const std::array<double, 4> zheKou = MemberLevelZheKou(*db);
  const std::array<double, 4> prices = DerivedMemberPrices(zheKou, 19.9);
  EXPECT_DOUBLE_EQ(prices[0], 18.9); // 18.905
  EXPECT_DOUBLE_EQ(prices[1], 19.9);
  EXPECT_DOUBLE_EQ(prices[2], 15.9); // 15.92
  EXPECT_DOUBLE_EQ(prices[3], 19.9);
}

TEST_F(GoodsEdit, LabelsOfAnItemNotYetStored) {
  const qint64 id = add(typed("a", "000008"));
  WuPinInput in = typed(QStringLiteral("手套"), "000009");
  in.shuLiang = "2.5";
  // A quantity of 2.5 queues 3 labels, so a fractional quantity rounds up to whole labels.
  QueueWuPinTiaoMa(*db, in);
  EXPECT_EQ(one("Select count(*) From TiaoMaTab Where BCode = '000009'").toInt(), 3);

  const std::optional<WuPinRecord> stored = LoadWuPin(*db, id);
  // Checked against the table of stored goods, a stored item's own number counts as taken. With
  // both the number and the cubby empty, the cubby refusal comes out, so the cubby is checked
  // first.
  const std::optional<Refusal> own = CheckTiaoMaInput(*db, stored->input);
  EXPECT_EQ(own ? own->text() : QString(), kBianMaNotUnique) << "a stored item's own number is taken";
  in.wuPinNum.clear();
  EXPECT_EQ(CheckTiaoMaInput(*db, in)->text(), kBianMaEmpty);
  in.geZi.clear();
  EXPECT_EQ(CheckTiaoMaInput(*db, in)->text(), kTiaoMaBiTian);
}

// ------------------------------------------------------------------ pictures

class GoodsPictures : public ::testing::Test {
protected:
  // Picture paths resolve under AppPath, so each test gets its own picture folder.
  void SetUp() override { AppPath = home.path(); }
  void TearDown() override { AppPath.clear(); }

  // Writes a small file into the test home and returns its full path as a picture to adopt.
  QString source(const QString &name) {
    const QString path = home.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("picture");
    return path;
  }
  static bool exists(const QString &name) { return QFile::exists(WuPinPicPath(name)); }

  TestHome home;
};

// WuPinPicName keeps only the last part after either '/' or '\\', and ".." gives an empty name.
// WuPinPicPath maps an empty name to empty. Any other path maps its file name into Files/WuPin_Pic
// under AppPath, creating that folder.
TEST_F(GoodsPictures, NamesStayInsideTheFolder) {
  EXPECT_EQ(WuPinPicName("../../etc/passwd"), "passwd");
  EXPECT_EQ(WuPinPicName("files\\WuPin_Pic\\a.bmp"), "a.bmp");
  EXPECT_EQ(WuPinPicName(".."), "");
  EXPECT_EQ(WuPinPicPath(""), "");
  EXPECT_EQ(WuPinPicPath("/tmp/x.jpg"), home.path() + "Files/WuPin_Pic/x.jpg");
  EXPECT_TRUE(QDir(home.path() + "Files/WuPin_Pic").exists()) << "created when missing";
}

TEST_F(GoodsPictures, AReplacedFileGoesOnlyOnceTheSaveCommitted) {
  const QDateTime at(QDate(2024, 5, 6), QTime(13, 45, 12));
  WuPinPicture picture;
  picture.reset({});
  // An adopted file is renamed to the time as digits plus the source's extension, with its case
  // kept, e.g. ".JPG".
  ASSERT_TRUE(picture.adoptFile(source("shot.JPG"), at));
  EXPECT_EQ(picture.name(), "20240506134512.JPG");
  picture.saved();

  // Edit: a new file, then another; the first new one is nobody's.
  picture.reset("20240506134512.JPG");
  // Adopting again before a save deletes the previous unsaved file, which no stored item refers
  // to.
  ASSERT_TRUE(picture.adoptFile(source("b.png"), at));
  EXPECT_EQ(picture.name(), "20240506134512.png");
  // A shot is taken through a callback that writes the given path. A true return means a file was
  // written, which gets the .bmp extension.
  ASSERT_TRUE(
      picture.adoptShot([](const QString &path) { return QFile(path).open(QIODevice::WriteOnly); }, at));
  EXPECT_EQ(picture.name(), "20240506134512.bmp");
  EXPECT_FALSE(exists("20240506134512.png"));
  EXPECT_TRUE(exists("20240506134512.JPG")) << "the stored picture stays until the save";

  // Closed without saving: only the files made here go.
  picture.abandon();
  EXPECT_FALSE(exists("20240506134512.bmp"));
  EXPECT_TRUE(exists("20240506134512.JPG"));
  EXPECT_EQ(picture.name(), "20240506134512.JPG");

  // Removed and saved: now the stored file goes.
  picture.remove();
  EXPECT_TRUE(exists("20240506134512.JPG"));
  picture.saved();
  EXPECT_FALSE(exists("20240506134512.JPG"));
  EXPECT_EQ(picture.name(), "");
}

TEST_F(GoodsPictures, AShotWithoutAFrameKeepsNoName) {
  WuPinPicture picture;
  picture.reset("old.bmp");
  // A failed capture returns false, keeps "old.bmp" and leaves no file behind.
  EXPECT_FALSE(picture.adoptShot([](const QString &) { return false; }, QDateTime::currentDateTime()));
  EXPECT_EQ(picture.name(), "old.bmp");
  QDir folder(WuPinPicFolder());
  EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());

  // Two pictures within one second get two files.
  const QDateTime at(QDate(2024, 5, 6), QTime(13, 45, 12));
  // Two files adopted at the same second must get different names, so the second adoption does not
  // overwrite the first, saved file.
  ASSERT_TRUE(picture.adoptFile(source("a.bmp"), at));
  const QString first = picture.name();
  picture.saved();
  ASSERT_TRUE(picture.adoptFile(source("a.bmp"), at));
  EXPECT_NE(picture.name(), first);
}

} // namespace

namespace {

// A shop keeps a million sale rows and a hundred thousand goods: what the
// goods editor and the stock window run per scan, per save and per list
// searches those tables through an index.
TEST_F(GoodsEdit, StatementsOfTheGoodsAndStockWindowsUseIndexes) {
  // Records every statement from here on. The calls cover loading and saving in the editor, cubby
  // lookup, numbering in both modes, stock lookup, stock changes in both directions and label
  // queueing.
  StatementRecorder recorder(*db);
  const qint64 id = add(typed("a", "000008"), "000008");
  std::optional<WuPinRecord> record = LoadWuPin(*db, id);
  OwnerGeZiList(*db, owner.pwd, kNow);
  WuPinNumExists(*db, "000009");
  GetNewWuPinNum(*db, kBianMaShopWide, owner.name, owner.id);
  bianMaMode = kBianMaPerOwner;
  GetNewWuPinNum(*db, bianMaMode, owner.name, owner.id);
  add(typed("b", "WW-008"), "WW-008");
  record->input.wuPinNum = "000058";
  UpdateWuPin(*db, id, owner, record->input, CurrentSession().userName, kNow);
  const StockGoods goods = LoadStockGoodsByNum(*db, "000058");
  WuPinNumOfId(*db, goods.id);
  StockChange in;
  in.wuPinID = goods.id;
  in.quantity = 2;
  in.chengBenJia = 3;
  SaveStockChange(*db, in);
  in.direction = StockDirection::CheHuo;
  SaveStockChange(*db, in);
  // The third stock change's result is passed straight to the label queue as a list row.
  QueueStockTiaoMa(*db, {ListRowOf(*SaveStockChange(*db, in))});

  const QStringList large = {"Sell",       "WuPin",         "ShangHuoCheHuo", "TuiHuo",
                             "Sell_GuaQi", "PanDianRecord", "ZuLin"};
  // More than 15 statements must have been recorded, so an empty full-scan list cannot come from a
  // recorder that saw nothing.
  EXPECT_GT(recorder.statements().size(), 15);
  // FullScans names each recorded statement that scans one of these large tables without an index.
  // An empty list is the pass.
  EXPECT_EQ(FullScans(*db, recorder.statements(), large), QStringList());
}

} // namespace
