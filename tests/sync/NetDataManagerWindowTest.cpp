// "网络数据管理" offscreen, on the test server: what lives in the window
// itself — its pop-up menu by grid and right, the footers of the lists, the
// road of "导入系统" through its questions and messages, and the deletion
// from the menu.
#include "ui/sync/Form_NetDataManager.h"

#include "common/WindowMessages.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/GoodsNumbering.h"
#include "reports/LabelPrinter.h"
#include "sync/ShopAccount.h"
#include "tests/support/DataChangedCounter.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/sync/WebRows.h"
#include "ui/common/GridView.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Fixture: each test makes a fresh shop account on the test server and points the local settings
// at that server and account. It also adds one local customer (ID 5) and one local goods row (ID
// 10, quantity 3) for imports to land on. It skips when no server host is configured.
class NetDataWindow : public LoggedInWindowTest {
protected:
  // The shop's query password. It is used both to create the server account and to publish it
  // locally, so the two agree.
  static constexpr const char *kPwd = "query-pw";

  // Fixes the base fixture's clock, so the import's log line ends in the known time the import
  // test expects.
  NetDataWindow() { now = QDateTime(QDate(2024, 6, 1), QTime(10, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    const RemoteSettings server = TestServerSettings();
    if (server.host.isEmpty())
      GTEST_SKIP() << "the test server is not running (TSY_TEST_PGHOST)";
    admin = std::make_unique<PgAdmin>();
    shop = admin->newShop(QString::fromLatin1(kPwd));
    ChangeSettings([&](ShopSettings &s) {
      // NetDBIP holds host and port in one string, joined by a colon.
      s.NetDBIP = server.host + QLatin1Char(':') + QString::number(server.port);
      s.NetDBName = server.dbName;
      s.NetDBID = server.user;
      s.NetDBPwd = server.password;
    });
    // The account the window reads with is the new shop's number and the same password it was
    // created with.
    PublishShopAccount({shop, QString::fromLatin1(kPwd)});
    // TearDown puts this numbering mode back to 0.
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = kBianMaShopWide; });
    // Goods 10 below carries the same KeHuID (5) and Pwd as this customer. It starts at quantity
    // 3: the import test expects 5 afterwards, and the failed import leaves it at 3.
    exec("INSERT INTO KeHu (ID, Name, Pwd) VALUES (5, '王五', 'AB12CD34')");
    exec("INSERT INTO WuPin (ID, WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, ShuLiang, DanJia, Flag) VALUES "
         "(10, '茶杯', '000010', 'A01', '王五', 5, 'AB12CD34', 3, 12, 1)");
    // Data-changed notices go to a counter, which the tests read once posted events are delivered.
    SetMessageMainWindow(&mainWindow);
    // Label output is replaced. Each call adds its label count to `printed` and reports success,
    // so no label is printed for real.
    SetLabelOutput([this](const LabelTemplate &, const QList<LabelRow> &labels) {
      printed += labels.size();
      return true;
    });
  }
  // TearDown undoes SetUp in reverse. The window is deleted first, before the hooks and settings
  // it used are cleared.
  void TearDown() override {
    delete window;
    SetLabelOutput(nullptr);
    SetMessageMainWindow(nullptr);
    ChangeSettings([&](ShopSettings &s) { s.NetDBIP.clear(); });
    PublishShopAccount({});
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = 0; });
    LoggedInWindowTest::TearDown();
  }

  void exec(const char *sql) { Query(db(), QString::fromUtf8(sql)).exec(); }
  // The first column of the first row, or a null QVariant when the query yields no row.
  QVariant scalar(const char *sql) {
    Query q(db(), QString::fromUtf8(sql));
    return q.next() ? q.value(0) : QVariant();
  }

  // The window with every owner's rows listed.
  void open() {
    // Choosing an index is what makes the window read. Constructing it alone leaves every grid
    // empty, as the first test shows.
    window = new TForm_NetDataManager;
    window->ComboBox_GeZhu->setCurrentIndex(0);
  }

  std::unique_ptr<PgAdmin> admin;
  QString shop;
  DataChangedCounter mainWindow;
  int printed = 0;
  TForm_NetDataManager *window = nullptr;
};

// Footers sum the goods read for the chosen owner. Quantity is 4 + 2 = 6. Value is 12.5×4 + 3×2 =
// 50 + 6 = 56. A price of 12.5 shows without trailing zeros, and the creation time shows month,
// day and hour without leading zeros.
TEST_F(NetDataWindow, NothingIsReadUntilAnOwnerIsChosenThenTheListsAreSummed) {
  AddWebGoods(*admin, shop, {.price = 12.5, .quantity = 4});
  AddWebGoods(*admin, shop, {.name = "蜡烛", .price = 3, .quantity = 2});
  AddWebMovement(*admin, shop, {.quantity = 3});
  window = new TForm_NetDataManager;
  // No entry is chosen at first (-1), so nothing has been read and the goods grid has no rows.
  EXPECT_EQ(window->ComboBox_GeZhu->currentIndex(), -1);
  EXPECT_EQ(window->ComboBox_GeZhu->itemText(0), "全部格主");
  EXPECT_EQ(window->ComboBox_GeZhu->itemText(1), "王五");
  EXPECT_EQ(window->DBGridEh_WuPin->rowCount(), 0);

  window->ComboBox_GeZhu->setCurrentIndex(1);
  DataGrid &goods = *window->DBGridEh_WuPin;
  ASSERT_EQ(goods.rowCount(), 2);
  EXPECT_EQ(goods.footerText(goods.columnOfField("KeHu")), "总计：");
  EXPECT_EQ(goods.footerText(goods.columnOfField("ShuLiang")), "6件");
  EXPECT_EQ(goods.footerText(goods.columnOfField("JiaZhi")), "￥56");
  EXPECT_EQ(goods.model().displayText(0, goods.columnOfField("DanJia")), "￥12.5");
  EXPECT_EQ(goods.model().displayText(0, goods.columnOfField("CreateDt")), "2024-5-30 9:15:00");
  // The movement with quantity 3 is listed in the ShangHuo grid and none in CheHuo.
  EXPECT_EQ(window->DBGridEh_ShangHuo->rowCount(), 1);
  EXPECT_EQ(window->DBGridEh_CheHuo->rowCount(), 0);
  // Reading the lists shows no prompt.
  EXPECT_EQ(prompts.texts(), QStringList());
}

// What the menu shows depends on the grid it opens for. N_DaYinTiaoMa appears only for ShangHuo.
// N_ShanChu is shown under the default rights but hidden when the session's rights string is only
// "_27_".
TEST_F(NetDataWindow, TheMenuPrintsLabelsOverTheStockInsAndDeletesOnlyWithTheRight) {
  window = new TForm_NetDataManager;
  // contextMenuFor returns the menu and also sets its items' visibility for that grid; the later
  // checks read that visibility.
  EXPECT_FALSE(window->contextMenuFor(window->DBGridEh_WuPin)->actions().isEmpty());
  EXPECT_FALSE(window->N_DaYinTiaoMa->isVisible());
  window->contextMenuFor(window->DBGridEh_ShangHuo);
  EXPECT_TRUE(window->N_DaYinTiaoMa->isVisible());
  window->contextMenuFor(window->DBGridEh_CheHuo);
  EXPECT_FALSE(window->N_DaYinTiaoMa->isVisible());
  EXPECT_TRUE(window->N_ShanChu->isVisible());
  // Deleted here before the pointer is reused, so TearDown frees only the second window.
  delete window;

  CurrentSession().quanXian = QStringLiteral("_27_");
  window = new TForm_NetDataManager;
  window->contextMenuFor(window->DBGridEh_WuPin);
  EXPECT_FALSE(window->N_ShanChu->isVisible());
}

// The goods row with KeHuID 77 has no local customer and is named in the closing message as not
// imported. Local goods 10 goes from 3 to 5. Labels were declined for new goods and accepted for
// the stock-in, so 3 labels print.
TEST_F(NetDataWindow, ImportAsksThenTakesEachListInAndSaysWhatWasPassedOver) {
  AddWebGoods(*admin, shop, {});
  AddWebGoods(*admin, shop, {.keHuID = 77, .name = "无主"});
  AddWebMovement(*admin, shop, {.quantity = 3});
  AddWebMovement(*admin, shop, {.quantity = -1});
  open();
  // Answers are queued in the order the window asks: confirm the import, decline labels for new
  // goods, accept labels for the stock-in, then OK to the success and skipped-rows messages.
  // unexpected() then checks that no prompt went unanswered.
  prompts.answer(TiShi_Yes).answer(TiShi_No).answer(TiShi_Yes).answer(TiShi_OK).answer(TiShi_OK);
  window->ToolButton_DaoRuClick();

  EXPECT_EQ(prompts.texts(),
            (QStringList{"经过核实确定要导入数据吗？", "是否要为新物品打印条码？",
                         "是否要为本次上货的物品打印条码？", "数据导入成功！", "下列记录没有导入：\n无主"}));
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 5);
  // The default web goods name arrives as a new local goods row.
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPin WHERE WuPin = '手工皂'").toInt(), 1);
  EXPECT_EQ(printed, 3) << "the stock-in's labels only";
  EXPECT_EQ(scalar("SELECT MiaoShu FROM RiZhi ORDER BY ID DESC LIMIT 1").toString(),
            "管理员 导入网上数据，操作时间：2024-6-1 10:00:00");
  // The data-changed notice is posted, not sent, so it is counted only after the posted events are
  // delivered.
  QCoreApplication::sendPostedEvents(&mainWindow);
  EXPECT_EQ(mainWindow.dataChanged, 1);
  // The lists read again: what stays is the row passed over.
  EXPECT_EQ(window->DBGridEh_WuPin->rowCount(), 1);
  EXPECT_EQ(window->DBGridEh_ShangHuo->rowCount(), 0);
  EXPECT_EQ(window->DBGridEh_CheHuo->rowCount(), 0);
}

// Quantity 65536 is refused with an error, and the import rolls back. Goods 10 keeps 3, no log
// line is written, no notice is posted and no label prints. This holds even though printing for
// new goods was accepted before the check.
TEST_F(NetDataWindow, NewGoodsThatFailEndTheImport) {
  AddWebGoods(*admin, shop, {.quantity = 65536});
  AddWebMovement(*admin, shop, {.quantity = 3});
  open();
  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_OK).answer(TiShi_OK);
  window->ToolButton_DaoRuClick();

  EXPECT_EQ(prompts.texts(), (QStringList{"经过核实确定要导入数据吗？", "是否要为新物品打印条码？",
                                          "手工皂 数量不对！", "导入新物品失败，已执行回滚！"}));
  // The last prompt, the rollback message, uses the error icon.
  EXPECT_EQ(prompts.shown().back().icon, int(TiShi_IconError));
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 3);
  EXPECT_EQ(scalar("SELECT count(*) FROM RiZhi WHERE MiaoShu LIKE '%导入网上数据%'").toInt(), 0);
  QCoreApplication::sendPostedEvents(&mainWindow);
  EXPECT_EQ(mainWindow.dataChanged, 0);
  EXPECT_EQ(printed, 0);
}

// The first call stops at the No to its second confirmation. mid(2) skips its two prompts. What
// remains is the second call's two confirmations and, since no row is selected, the request to
// select rows.
TEST_F(NetDataWindow, DeletingFromTheMenuAsksTwiceNeedsAChoiceAndReadsTheListsAgain) {
  const qint64 first = AddWebGoods(*admin, shop, {.name = "一号"});
  const qint64 second = AddWebGoods(*admin, shop, {.name = "二号"});
  open();
  DataGrid *goods = window->DBGridEh_WuPin;
  // The menu is opened for the goods grid before the clicks, as a right-click would.
  window->contextMenuFor(goods);

  prompts.answer(TiShi_Yes).answer(TiShi_No);
  goods->clearSelection();
  window->N_ShanChuClick();
  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_OK);
  window->N_ShanChuClick();
  EXPECT_EQ(prompts.texts().mid(2),
            (QStringList{"确定要删除格主在网上添加的新物品吗？", "确定要删除格主在网上添加的新物品吗？",
                         "请拖选或者点选您要删除的记录！"}));

  // Row 1 is the second goods added. Only it leaves the server; the reread grid keeps the first.
  // The single local WuPin row from SetUp is untouched.
  goods->view()->selectRow(1);
  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_OK);
  window->N_ShanChuClick();
  EXPECT_EQ(prompts.texts().back(), "删除完毕！");
  EXPECT_TRUE(OnServer(*admin, "wupin", shop, first));
  EXPECT_FALSE(OnServer(*admin, "wupin", shop, second));
  EXPECT_EQ(scalar("SELECT MiaoShu FROM RiZhi ORDER BY ID DESC LIMIT 1").toString(),
            "删除格主网上添加的新物品数据，操作人：管理员");
  ASSERT_EQ(goods->rowCount(), 1);
  EXPECT_EQ(goods->model().value(0, "WuPin").toString(), "一号");
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPin").toInt(), 1);
}

} // namespace
