// The web import against the test server and a real database file: the
// goods and movements owners entered on the web go into the shop once, each
// group whole or not at all, and leave the server; what is not the owner's
// changes nothing; a removal the server missed is made up for later.
#include "sync/WebImport.h"

#include "common/Refusal.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/GoodsNumbering.h"
#include "sync/RemoteServer.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestHome.h"
#include "tests/sync/SocketProxy.h"
#include "tests/sync/WebRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Fixture shared by every test. Each test gets a new shop on the test server, a new local database
// and a pinned clock. The local database starts with owners 5 (王五) and 6 (赵六), each owning one
// item: item 10 with 3 pieces and item 20 with 4 pieces.
class WebImportTest : public ::testing::Test {
protected:
  // The same password creates the shop on the server and then connects to it, so the two must stay
  // equal.
  static constexpr const char *kPwd = "query-pw";

  void SetUp() override {
    // An empty host means no test server is configured, so the test is skipped rather than failed.
    if (TestServerSettings().host.isEmpty())
      GTEST_SKIP() << "the test server is not running (TSY_TEST_PGHOST)";
    // The shop must exist on the server before ConnectWebImport can log into it; that call throws
    // a Refusal if it cannot.
    admin = std::make_unique<PgAdmin>();
    shop = admin->newShop(QString::fromLatin1(kPwd));
    ConnectWebImport(server, TestServerSettings(), shop, QString::fromLatin1(kPwd));
    db = home.createDatabase();
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
    CurrentSession().userId = "1";
    // Pins the time, so the CreateDt that an import writes can be checked as exact text.
    SetClockForTesting([] { return QDateTime(QDate(2024, 6, 1), QTime(10, 0)); });
    // Owners 5 and 6 and their goods 10 and 20 are the shop's own rows. Web rows that name other
    // pairings or other owners are expected to be passed over.
    exec("INSERT INTO KeHu (ID, Name, Pwd, Num) VALUES (5, '王五', 'AB12CD34', 0), (6, '赵六', 'EF56AB78', "
         "0)");
    exec("INSERT INTO WuPin (ID, WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, ShuLiang, DanJia, Flag) VALUES "
         "(10, '茶杯', '000010', 'A01', '王五', 5, 'AB12CD34', 3, 12, 1), "
         "(20, '别人的', '000020', 'B02', '赵六', 6, 'EF56AB78', 4, 9, 1)");
    // Sets the shop-wide counter, so the next shop-wide goods number is 21, padded to "000021".
    exec("UPDATE WuPinNum SET MaxNum = 20");
  }
  // Clears the pinned clock, so it does not leak into later tests.
  void TearDown() override { SetClockForTesting(nullptr); }

  void exec(const QString &sql) { Query(*db, sql).exec(); }

  // Shop-wide numbering by default. The per-owner test switches it before importing.
  int bianMaMode = kBianMaShopWide;
  // Gives an invalid QVariant when the query returns no row, so a missing row reads as 0 or as an
  // empty string.
  QVariant scalar(const QString &sql) {
    Query q(*db, sql);
    return q.next() ? q.value(0) : QVariant();
  }
  int count(const QString &table) { return scalar("SELECT count(*) FROM " + table).toInt(); }

  // Without an owner it lists all the shop's web rows. The limits test passes one owner so that
  // each case sees only its own row.
  WebLists load(std::optional<qint64> owner = std::nullopt) { return LoadWebLists(*db, server, shop, owner); }

  TestHome home;
  std::unique_ptr<Db> db;
  std::unique_ptr<PgAdmin> admin;
  RemoteServer server;
  QString shop;
  const QString uid = QStringLiteral("管理员");
};

// One new goods row, one stock-in of 3 and one withdrawal of 2, all with the default owner and
// item from the web-row helpers.
TEST_F(WebImportTest, NewGoodsStockInsAndWithdrawalsGoInAndLeaveTheServer) {
  const qint64 goods = AddWebGoods(*admin, shop, {});
  const qint64 stockIn = AddWebMovement(*admin, shop, {.quantity = 3});
  const qint64 withdrawal = AddWebMovement(*admin, shop, {.quantity = -2});
  const WebLists lists = load();
  ASSERT_EQ(lists.goods.size(), 1);
  ASSERT_EQ(lists.stockIns.size(), 1);
  ASSERT_EQ(lists.withdrawals.size(), 1);
  // A goods row is listed under its server id negated, while a movement keeps its own id.
  EXPECT_EQ(lists.goods[0].id, -goods);
  EXPECT_EQ(lists.stockIns[0].id, stockIn);

  // The goods group goes in whole, the server row is removed, and nothing is passed over.
  WebImportDone done = ImportWebGoods(*db, server, shop, bianMaMode, lists.goods, true, uid);
  EXPECT_EQ(done.imported, 1);
  EXPECT_TRUE(done.removed);
  EXPECT_TRUE(done.passedOver.isEmpty());
  Query item(*db, "SELECT * FROM WuPin WHERE WuPin = '手工皂'");
  ASSERT_TRUE(item.next());
  const qint64 itemId = item.value("ID").toLongLong();
  // The counter stood at 20 in SetUp, so shop-wide numbering gives this item 000021.
  EXPECT_EQ(item.value("WuPinNum").toString(), "000021");
  // The owner as the shop knows him, not as the web row names him.
  EXPECT_EQ(item.value("KeHu").toString(), "王五");
  EXPECT_EQ(item.value("Pwd").toString(), "AB12CD34");
  EXPECT_EQ(item.value("KeHuID").toInt(), 5);
  // The web price 12.5 is written to both price columns.
  EXPECT_EQ(item.value("DanJia").toDouble(), 12.5);
  EXPECT_EQ(item.value("DanJia4").toDouble(), 12.5);
  EXPECT_EQ(item.value("ShuLiang").toDouble(), 4);
  EXPECT_EQ(item.value("LeiBie").toString(), "书");
  EXPECT_EQ(item.value("LeiBieID").toInt(), 1);
  EXPECT_EQ(item.value("BeiZhu").toString(), "网上添加");
  EXPECT_EQ(item.value("UID").toString(), uid);
  EXPECT_EQ(item.value("PinYin").toString(), "SGZ");
  EXPECT_EQ(item.value("Flag").toInt(), 0);
  EXPECT_EQ(item.value("CreateDt").toString(), "2024-06-01 10:00:00");
  EXPECT_EQ(scalar("SELECT MaxNum FROM WuPinNum").toInt(), 21);
  // Taking in new goods also writes a stock-in movement for its full quantity, 4, with the owner's
  // name.
  EXPECT_EQ(scalar(QStringLiteral("SELECT ShuLiang || Operate || KeHu FROM ShangHuoCheHuo WHERE WuPinID = %1")
                       .arg(itemId))
                .toString(),
            "4.0上货王五");
  // One label row per piece: 4 pieces give 4 rows under the new number.
  EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab WHERE BCode = '000021'").toInt(), 4);
  EXPECT_FALSE(OnServer(*admin, "wupin", shop, goods));
  // The WebImported record is deleted because the server removal succeeded.
  EXPECT_EQ(count("WebImported"), 0) << "forgotten once the server removed it";

  // Movements are imported per list, each into item 10 of owner 5.
  done = ImportWebMovements(*db, server, shop, WebList::StockIns, lists.stockIns, true, uid);
  EXPECT_EQ(done.imported, 1);
  done = ImportWebMovements(*db, server, shop, WebList::Withdrawals, lists.withdrawals, true, uid);
  EXPECT_EQ(done.imported, 1);
  // Item 10 started with 3 pieces: 3 + 3 − 2 = 4.
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 4);
  // A changed item is flagged -1 so that it is uploaded again.
  EXPECT_EQ(scalar("SELECT Flag FROM WuPin WHERE ID = 10").toInt(), -1) << "uploaded again";
  Query moves(*db, "SELECT ShuLiang, Operate, KeHu, Pwd, UID, DanJia FROM ShangHuoCheHuo WHERE WuPinID = 10 "
                   "ORDER BY ID");
  // Rows are read in ID order, so the stock-in comes before the withdrawal. The price is taken
  // from item 10, which is 12.
  for (const auto &[quantity, operate] : {std::pair{3.0, "上货"}, std::pair{-2.0, "撤货"}}) {
    ASSERT_TRUE(moves.next());
    EXPECT_EQ(moves.value(0).toDouble(), quantity);
    EXPECT_EQ(moves.value(1).toString(), operate);
    EXPECT_EQ(moves.value(2).toString(), "王五");
    EXPECT_EQ(moves.value(3).toString(), "AB12CD34");
    EXPECT_EQ(moves.value(4).toString(), uid);
    EXPECT_EQ(moves.value(5).toDouble(), 12);
  }
  EXPECT_FALSE(moves.next());
  // Only the stock-in of 3 adds labels. The withdrawal adds none.
  EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab WHERE BCode = '000010'").toInt(), 3)
      << "labels for the stock-in only";
  EXPECT_FALSE(OnServer(*admin, "shanghuochehuo", shop, stockIn));
  EXPECT_FALSE(OnServer(*admin, "shanghuochehuo", shop, withdrawal));

  // After a full import nothing is left to list on the server.
  const WebLists after = load();
  EXPECT_TRUE(after.goods.isEmpty() && after.stockIns.isEmpty() && after.withdrawals.isEmpty());
}

// Each case is an owner of its own with one web row; it goes in, or its
// group is refused with the message and nothing changes.
TEST_F(WebImportTest, LimitsOfNamesQuantitiesAndPrices) {
  const QString fifty = QString(25, QChar(0x8336)); // 25 Chinese characters, 50 GBK bytes
  // One boundary case per row. The list field chooses whether it goes through the goods import or
  // the withdrawal import.
  struct Case {
    const char *what;
    WebList list;
    WebGoodsRow goods;
    QVariant movement;
    QString refusal; // empty: it goes in
  };
  // Limits in pairs: a name may take 50 GBK bytes but not 51, and a quantity or price may be 65535
  // but not 65536. A price of 0 is accepted.
  const Case cases[] = {
      {"a 50-byte name", WebList::NewGoods, {.name = fifty}, {}, {}},
      {"a 51-byte name", WebList::NewGoods, {.name = fifty + "a"}, {}, fifty + "a名称太长！"},
      {"65535 pieces", WebList::NewGoods, {.quantity = 65535}, {}, {}},
      {"65536 pieces", WebList::NewGoods, {.quantity = 65536}, {}, "手工皂 数量不对！"},
      {"no price", WebList::NewGoods, {.price = 0}, {}, {}},
      {"a price of 65536", WebList::NewGoods, {.price = 65536}, {}, "手工皂 单价不对！"},
      {"a withdrawal of 65535", WebList::Withdrawals, {}, -65535, {}},
      {"a withdrawal of 65536", WebList::Withdrawals, {}, -65536, "茶杯 数量不对！"},
  };
  // Each case gets a fresh owner from 101 upward, with its own item of 0 pieces, so cases cannot
  // see each other's rows.
  qint64 owner = 100;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ++owner;
    exec(QStringLiteral("INSERT INTO KeHu (ID, Name, Pwd) VALUES (%1, '格主%1', 'K%1')").arg(owner));
    exec(QStringLiteral("INSERT INTO WuPin (WuPin, WuPinNum, KeHuID, ShuLiang) VALUES ('茶杯', 'N%1', %1, 0)")
             .arg(owner));
    // The new item's id is what the withdrawal case's web movement names.
    const qint64 item = db->lastInsertId();
    WebGoodsRow goods = c.goods;
    goods.keHuID = owner;
    const qint64 id =
        c.list == WebList::NewGoods
            ? AddWebGoods(*admin, shop, goods)
            : AddWebMovement(*admin, shop, {.wuPinID = item, .keHuID = owner, .quantity = c.movement});
    const WebLists lists = load(owner);
    // Counts taken before the import, so the case can check what it added.
    const int goodsBefore = count("WuPin"), movementsBefore = count("ShangHuoCheHuo");
    QString refused;
    // A refused group throws a Refusal whose text is the message compared below. An accepted one
    // reports one row imported.
    try {
      const WebImportDone done =
          c.list == WebList::NewGoods
              ? ImportWebGoods(*db, server, shop, bianMaMode, lists.goods, false, uid)
              : ImportWebMovements(*db, server, shop, WebList::Withdrawals, lists.withdrawals, false, uid);
      EXPECT_EQ(done.imported, 1);
    } catch (const Refusal &refusal) {
      refused = refusal.text();
    }
    EXPECT_EQ(refused, c.refusal);
    const bool wentIn = c.refusal.isEmpty();
    // A refused row stays on the server. An accepted row is removed from it.
    EXPECT_EQ(OnServer(*admin, c.list == WebList::NewGoods ? "wupin" : "shanghuochehuo", shop, id), !wentIn);
    // An accepted new-goods case adds one item and also one stock-in movement, so the movement
    // count rises for either list.
    EXPECT_EQ(count("WuPin"), goodsBefore + (wentIn && c.list == WebList::NewGoods ? 1 : 0));
    EXPECT_EQ(count("ShangHuoCheHuo"), movementsBefore + (wentIn ? 1 : 0));
  }
}

// The third row's quantity, 65536, is over the limit, so the whole group of three must be refused.
TEST_F(WebImportTest, AGroupThatFailsAtItsThirdRowLeavesNothingOfTheFirstTwo) {
  const qint64 ids[] = {AddWebGoods(*admin, shop, {.name = "一号"}),
                        AddWebGoods(*admin, shop, {.name = "二号"}),
                        AddWebGoods(*admin, shop, {.name = "三号", .quantity = 65536})};
  const WebLists lists = load();
  ASSERT_EQ(lists.goods.size(), 3);
  try {
    ImportWebGoods(*db, server, shop, bianMaMode, lists.goods, true, uid);
    ADD_FAILURE() << "the third row was taken";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), "三号 数量不对！");
  }
  // Only the two SetUp items remain. The first two rows left no item, movement, label, counter
  // step or import record.
  EXPECT_EQ(count("WuPin"), 2);
  EXPECT_EQ(count("ShangHuoCheHuo"), 0);
  EXPECT_EQ(scalar("SELECT MaxNum FROM WuPinNum").toInt(), 20);
  EXPECT_EQ(count("TiaoMaTab"), 0);
  EXPECT_EQ(count("WebImported"), 0);
  // The refused group is not removed from the server, so all three rows can be imported again.
  for (qint64 id : ids)
    EXPECT_TRUE(OnServer(*admin, "wupin", shop, id));
}

// Goods with flag -1 on the web are listed but are neither taken in nor removed.
TEST_F(WebImportTest, GoodsOfAnotherFlagAreListedButStayAndNothingIsRemoved) {
  const qint64 id = AddWebGoods(*admin, shop, {.flag = -1});
  const WebLists lists = load();
  ASSERT_EQ(lists.goods.size(), 1);
  // A server that was never opened: any call would fail the removal.
  RemoteServer closed;
  const WebImportDone done = ImportWebGoods(*db, closed, shop, bianMaMode, lists.goods, true, uid);
  EXPECT_EQ(done.imported, 0);
  // removed stays true when no removal was needed.
  EXPECT_TRUE(done.removed) << "no removal was tried";
  EXPECT_TRUE(done.passedOver.isEmpty());
  EXPECT_EQ(count("WuPin"), 2);
  EXPECT_TRUE(OnServer(*admin, "wupin", shop, id));
  EXPECT_EQ(load().goods.size(), 1);
}

TEST_F(WebImportTest, RowsOfOwnersOrGoodsNotOfTheShopChangeNothing) {
  // 赵六 names 王五's goods, and a row names 赵六's goods as 王五's.
  const qint64 claimed = AddWebMovement(*admin, shop, {.wuPinID = 10, .keHuID = 6, .quantity = 5});
  const qint64 misnamed =
      AddWebMovement(*admin, shop, {.wuPinID = 20, .keHuID = 5, .quantity = 5, .name = "别人的"});
  const qint64 own = AddWebMovement(*admin, shop, {.quantity = 1});
  // Owner 77 is not in KeHu, so this goods row is passed over by name.
  const qint64 stranger = AddWebGoods(*admin, shop, {.keHuID = 77, .name = "无主"});
  const WebLists lists = load();

  const WebImportDone goods = ImportWebGoods(*db, server, shop, bianMaMode, lists.goods, true, uid);
  EXPECT_EQ(goods.imported, 0);
  EXPECT_EQ(goods.passedOver, QStringList{"无主"});
  const WebImportDone moves =
      ImportWebMovements(*db, server, shop, WebList::StockIns, lists.stockIns, true, uid);
  EXPECT_EQ(moves.imported, 1);
  // Both mismatched movements are reported by item name, in list order. Only the owner's own
  // stock-in goes in.
  EXPECT_EQ(moves.passedOver, (QStringList{"茶杯", "别人的"}));

  // Item 10 had 3 pieces; its owner's stock-in of 1 makes 4.
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 4) << "his own stock-in only";
  // Item 20 keeps its 4 pieces and flag 1, so it is not marked for upload.
  EXPECT_EQ(scalar("SELECT ShuLiang || '/' || Flag FROM WuPin WHERE ID = 20").toString(), "4.0/1");
  EXPECT_EQ(count("WuPin"), 2);
  EXPECT_EQ(count("ShangHuoCheHuo"), 1);
  // One label row, for the single piece of the accepted stock-in.
  EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab").toInt(), 1);
  for (qint64 id : {claimed, misnamed})
    EXPECT_TRUE(OnServer(*admin, "shanghuochehuo", shop, id));
  EXPECT_FALSE(OnServer(*admin, "shanghuochehuo", shop, own));
  EXPECT_TRUE(OnServer(*admin, "wupin", shop, stranger));
}

TEST_F(WebImportTest, PerOwnerNumberingOfAnOwnerNotHerePassesTheRowOverWithoutWaiting) {
  // With per-owner numbering, an item's number comes from its owner's own counter in KeHu.Num.
  bianMaMode = kBianMaPerOwner;
  const qint64 known = AddWebGoods(*admin, shop, {.name = "有主"});
  const qint64 unknown = AddWebGoods(*admin, shop, {.keHuID = 77, .name = "无主"});
  const WebImportDone done = ImportWebGoods(*db, server, shop, bianMaMode, load().goods, false, uid);
  EXPECT_EQ(done.imported, 1);
  // An owner missing from the shop cannot be numbered, so that row is passed over while the other
  // row still goes in.
  EXPECT_EQ(done.passedOver, QStringList{"无主"});
  EXPECT_EQ(scalar("SELECT WuPinNum FROM WuPin WHERE WuPin = '有主'").toString(), OwnerWuPinNum("王五", 1));
  // Owner 5's counter went from 0 to 1, the same number used in the expectation above.
  EXPECT_EQ(scalar("SELECT Num FROM KeHu WHERE ID = 5").toInt(), 1);
  EXPECT_FALSE(OnServer(*admin, "wupin", shop, known));
  EXPECT_TRUE(OnServer(*admin, "wupin", shop, unknown));
}

// While the server refuses to remove this shop's goods rows (a trigger of
// the administrator's), a row taken in stays recorded: it is neither listed
// nor taken in again, and it goes once the server removes it.
TEST_F(WebImportTest, ARemovalTheServerMissedIsNeverImportedTwiceAndIsMadeUpForAtTheNextLoading) {
  // The name includes the shop, so the trigger and function belong to this test's shop only.
  const QString keep = QStringLiteral("keep_web_rows_") + shop.toLower();
  admin->exec(QStringLiteral("CREATE FUNCTION public.%1() RETURNS trigger LANGUAGE plpgsql AS "
                             "$$ BEGIN RAISE EXCEPTION 'the server keeps them'; END $$")
                  .arg(keep));
  // The trigger raises only for rows of this shop, so deleting them fails while other shops are
  // unaffected.
  admin->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON tsy.orv_wupin FOR EACH ROW "
                             "WHEN (OLD.shop = '%2') EXECUTE FUNCTION public.%1()")
                  .arg(keep, shop));
  const qint64 id = AddWebGoods(*admin, shop, {});
  const WebLists lists = load();
  ASSERT_EQ(lists.goods.size(), 1);

  // The import itself succeeds, but removed is false because the server kept the row.
  WebImportDone done = ImportWebGoods(*db, server, shop, bianMaMode, lists.goods, false, uid);
  EXPECT_EQ(done.imported, 1);
  EXPECT_FALSE(done.removed);
  EXPECT_TRUE(OnServer(*admin, "wupin", shop, id));
  // The local record holds the server id of the row that was taken in but not removed.
  EXPECT_EQ(scalar("SELECT RemoteID FROM WebImported").toLongLong(), id);
  // Loading hides any row recorded in WebImported, so it cannot be taken in a second time.
  EXPECT_TRUE(load().goods.isEmpty());
  // The list on screen still shows it: a second import takes nothing.
  done = ImportWebGoods(*db, server, shop, bianMaMode, lists.goods, false, uid);
  EXPECT_EQ(done.imported, 0);
  // Two SetUp items plus the one taken in. The repeat import added nothing.
  EXPECT_EQ(count("WuPin"), 3);

  // With the trigger gone, the next load removes the recorded row from the server and then deletes
  // its record, without importing it again.
  admin->exec(QStringLiteral("DROP TRIGGER %1 ON tsy.orv_wupin").arg(keep));
  admin->exec(QStringLiteral("DROP FUNCTION public.%1()").arg(keep));
  EXPECT_TRUE(load().goods.isEmpty());
  EXPECT_FALSE(OnServer(*admin, "wupin", shop, id));
  EXPECT_EQ(count("WebImported"), 0);
  EXPECT_EQ(count("WuPin"), 3);
}

// Deleting from the list touches only the server; nothing is imported into the shop.
TEST_F(WebImportTest, DeletingFromTheListRemovesGoodsByTheirNegatedIdAndMovementsByTheirOwn) {
  const qint64 first = AddWebGoods(*admin, shop, {.name = "一号"});
  const qint64 second = AddWebGoods(*admin, shop, {.name = "二号"});
  const qint64 stockIn = AddWebMovement(*admin, shop, {.quantity = 3});
  const qint64 withdrawal = AddWebMovement(*admin, shop, {.quantity = -1});
  const WebLists lists = load();

  // The goods id passed is the negated one from the list. Deleting it removes exactly the first
  // server row and returns the count, 1.
  EXPECT_EQ(DeleteWebRows(server, shop, WebList::NewGoods, {lists.goods[0].id}), 1);
  EXPECT_FALSE(OnServer(*admin, "wupin", shop, first));
  EXPECT_TRUE(OnServer(*admin, "wupin", shop, second));
  EXPECT_EQ(DeleteWebRows(server, shop, WebList::StockIns, {lists.stockIns[0].id}), 1);
  EXPECT_EQ(DeleteWebRows(server, shop, WebList::Withdrawals, {lists.withdrawals[0].id}), 1);
  EXPECT_FALSE(OnServer(*admin, "shanghuochehuo", shop, stockIn));
  EXPECT_FALSE(OnServer(*admin, "shanghuochehuo", shop, withdrawal));
  EXPECT_EQ(count("WuPin"), 2);
  EXPECT_EQ(count("WebImported"), 0);
}

TEST_F(WebImportTest, ConnectingNeedsTheSettingsAReachableServerAndAnAccount) {
  // A proxy that is down gives settings for a server that cannot be reached.
  SocketProxy proxy(TestServerSettings());
  proxy.down();
  RemoteSettings noServer = TestServerSettings();
  noServer.host.clear();
  // A second shop whose account counts as applied for; it is the only case expected to connect.
  const QString applied = admin->newShop(QString::fromLatin1(kPwd), 0);
  struct Case {
    const char *what;
    RemoteSettings settings;
    QString shop;
    QString pwd;
    QString refusal;
  };
  // Each case expects the refusal text for its failure. An empty text means the connection
  // succeeds.
  const Case cases[] = {
      {"no shop number", TestServerSettings(), "", kPwd, kQingSheZhiWangLuo},
      {"no server", noServer, shop, kPwd, kQingSheZhiWangLuo},
      {"unreachable", proxy.settings(), shop, kPwd, kWangLuoLianJieShiBai},
      {"a wrong password", TestServerSettings(), shop, "wrong", kWuFaDengLuWangLuo},
      {"an account applied for", TestServerSettings(), applied, kPwd, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses a fresh connection, so one case's state cannot affect another.
    RemoteServer connection;
    QString refused;
    try {
      ConnectWebImport(connection, c.settings, c.shop, c.pwd);
    } catch (const Refusal &refusal) {
      refused = refusal.text();
    }
    EXPECT_EQ(refused, c.refusal);
  }
}

} // namespace
