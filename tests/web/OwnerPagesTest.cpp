// The owners' web pages in a real browser: a shop's rows are made by the
// program's own operations in its database and uploaded by the upload's
// steps; tsy-webquery serves them from the test server, and Debian's
// headless Chromium on a phone's screen signs in, reads, enters goods and
// stock (which the shop's web import then takes in), and is refused what
// is not its own. Every page is kept as a screenshot under
// build/test-artefacts/web/.
#include "goods/GoodsNumbering.h"
#include "settlement/SalesStatistics.h"
#include "sync/WebImport.h"
#include "tests/support/TestShop.h"
#include "tests/sync/UploadFixture.h"
#include "tests/web/HeadlessBrowser.h"
#include "tests/web/WebQueryProcess.h"

#include <QImage>
#include <QJsonArray>
#include <QSet>

#include <memory>

namespace {

const QString kZhangKey = QStringLiteral("1A2B3C4D");
const QString kLiKey = QStringLiteral("5E6F7A8B");

class OwnerPages : public UploadFixture {
protected:
  void SetUp() override {
    UploadFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    TestShop shopOps(*db);
    zhang = shopOps.addOwner(QStringLiteral("张晓梅"), kZhangKey);
    li = shopOps.addOwner(QStringLiteral("李建国"), kLiKey);
    shopOps.lease(zhang, QStringLiteral("A01"));
    shopOps.lease(zhang, QStringLiteral("A02"));
    shopOps.lease(li, QStringLiteral("B01"));
    insertRow(QStringLiteral("ZuLin"), {{"GeZi", "A09"},
                                        {"KeHu", zhang.name},
                                        {"KeHuID", zhang.id},
                                        {"Pwd", zhang.pwd},
                                        {"State", 1},
                                        {"ZuJin", 150},
                                        {"BeginDt", "2023-01-01 00:00:00"},
                                        {"EndDt", "2023-12-31 23:59:59"}});
    const qint64 jewellery = insertRow(QStringLiteral("LeiBie"), {{"Text", "饰品"}});
    insertRow(QStringLiteral("LeiBie"), {{"Text", "文具"}});
    scarf = shopOps.addGoods({.num = "TSY001",
                              .name = "红色围巾<限量>",
                              .owner = zhang,
                              .danJia = 19.9,
                              .stock = 10,
                              .geZi = "A01",
                              .leiBieID = jewellery,
                              .leiBie = "饰品"});
    shopOps.addGoods(
        {.num = "TSY002", .name = "钢笔", .owner = zhang, .danJia = 7.25, .stock = 4, .geZi = "A02"});
    lamp = shopOps.addGoods(
        {.num = "TSY003", .name = "李家台灯", .owner = li, .danJia = 55, .stock = 2, .geZi = "B01"});

    // His May: three lines, the first and last seconds of the month among
    // them; the lines just outside it and Li's line are not his May.
    sell(zhang, "红色围巾<限量>", "TSY001", "A01", 2, 39.8, "2024-05-01 00:00:00");
    sell(zhang, "钢笔", "TSY002", "A02", 1, 7.25, "2024-05-15 12:30:00");
    sell(zhang, "红色围巾<限量>", "TSY001", "A01", 3, 12.35, "2024-05-31 23:59:59");
    sell(zhang, "钢笔", "TSY002", "A02", 1, 100, "2024-04-30 23:59:59");
    sell(zhang, "钢笔", "TSY002", "A02", 1, 200, "2024-06-01 00:00:00");
    sell(li, "李家台灯", "TSY003", "B01", 1, 55, "2024-05-10 10:00:00");
    insertRow(QStringLiteral("JieSuanXSK"), {{"KeHuID", zhang.id},
                                             {"KeHuName", zhang.name},
                                             {"JinE", 45.5},
                                             {"TiCheng", 2.3},
                                             {"CreateDt", "2024-05-01 09:00:00"},
                                             {"BeiZhu", "四月结算"},
                                             {"Pwd", zhang.pwd},
                                             {"Flag", 0}});

    for (const UploadTable &table : UploadTables(UploadOptions{}))
      while (WaitingRows(*local, table) > 0)
        ASSERT_EQ(UploadTableStep(*context, table), StepResult::Done) << table.name.toStdString();
    admin->exec(
        QStringLiteral("UPDATE tsy.dianpulist SET name = $2, gonggao = $3 WHERE bianhao = $1"),
        {shop, QStringLiteral("小格子铺"), QStringLiteral("本周六闭店盘点。\n<b>请各位格主</b>提前补货！")});

    web = std::make_unique<WebQueryProcess>();
    ASSERT_TRUE(web->started()) << web->error().toStdString();
    browser = std::make_unique<HeadlessBrowser>();
    ASSERT_TRUE(browser->ready()) << browser->error().toStdString();
  }

  void sell(const ShopOwner &owner, const char *name, const char *number, const char *cubby, double quantity,
            double amount, const char *at) {
    insertRow(QStringLiteral("Sell"), {{"SellNum", ++sellNum},
                                       {"ShuLiang", quantity},
                                       {"JinE", amount},
                                       {"SellDt", at},
                                       {"WuPin", name},
                                       {"WuPinNum", number},
                                       {"GeZi", cubby},
                                       {"KeHu", owner.name},
                                       {"KeHuID", owner.id},
                                       {"Pwd", owner.pwd},
                                       {"ZheKou", 10},
                                       {"YuanDanJia", amount / quantity},
                                       {"Seller", "管理员"},
                                       {"Flag", 0},
                                       {"JieSuan", 0}});
  }

  // The owner's sales amount over the month as the program's statistics
  // ("时间段分格主销售统计") sum it.
  double programMonthTotal(qint64 keHuId, const QDate &month) {
    const TimeRange range{TimeRangeMode::Between, QDateTime(month, QTime(0, 0)),
                          QDateTime(month.addMonths(1).addDays(-1), QTime(23, 59, 59))};
    const Statement statement = ItemSalesByKeHuStatement(*db, range, keHuId);
    Query query(*db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
      query.bind(name, value);
    double total = 0;
    while (query.next())
      total += query.value(QStringLiteral("JinE")).toDouble();
    return total;
  }

  void signIn(const QString &key) {
    browser->goTo(web->url(QStringLiteral("/login")));
    browser->fill({{"#bianhao", shop}, {"#key", key}});
    browser->click(QStringLiteral("main form button"));
  }

  // Nothing on the page reaches past the phone's width.
  void expectFitsThePhone(const char *page) {
    EXPECT_LE(browser->scrollWidth(), HeadlessBrowser::kWidth) << page;
  }

  // Every text on the page stands out from what is behind it by at least
  // 4.5 : 1 (WCAG's contrast of normal text), its colour and opacity laid
  // over the backgrounds it sits on.
  void expectReadable(const char *page) {
    static const QString texts = QStringLiteral(R"js((() => {
      const rgba = s => { const p = s.match(/[\d.]+/g).map(Number); return {r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1}; };
      const over = (c, b) => ({r: c.r * c.a + b.r * (1 - c.a), g: c.g * c.a + b.g * (1 - c.a), b: c.b * c.a + b.b * (1 - c.a), a: 1});
      const lum = c => [c.r, c.g, c.b].map(v => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); })
                                    .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
      const backdrop = el => {
        const layers = [];
        for (let e = el; e; e = e.parentElement) {
          const c = rgba(getComputedStyle(e).backgroundColor);
          if (c.a > 0) layers.push(c);
          if (c.a >= 1) break;
        }
        return layers.reverse().reduce((b, c) => over(c, b), {r: 255, g: 255, b: 255, a: 1});
      };
      const poor = [];
      for (const el of document.querySelectorAll('body *')) {
        if (![...el.childNodes].some(n => n.nodeType === 3 && n.textContent.trim()) || el.closest('.sr')) continue;
        let opacity = 1;
        for (let e = el; e; e = e.parentElement) opacity *= Number(getComputedStyle(e).opacity);
        const c = rgba(getComputedStyle(el).color), b = backdrop(el);
        const l1 = lum(over({...c, a: c.a * opacity}, b)), l2 = lum(b);
        const ratio = (Math.max(l1, l2) + 0.05) / (Math.min(l1, l2) + 0.05);
        if (ratio < 4.5) poor.push(el.tagName + '.' + el.className + ' ' + el.textContent.trim().slice(0, 12) + ' ' + ratio.toFixed(2));
      }
      return poor.join('; ');
    })())js");
    EXPECT_EQ(browser->eval(texts).toString(), QString()) << page;
  }

  // The texts of the elements, in order, joined with '|'.
  QString texts(const QString &selector) {
    return browser
        ->eval(QStringLiteral("[...document.querySelectorAll(%1)].map(e => e.textContent.trim()).join('|')")
                   .arg(HeadlessBrowser::js(selector)))
        .toString();
  }

  int serverWebRows(const char *table) {
    return admin
        ->value(QStringLiteral("SELECT count(*) FROM tsy.%1 WHERE shop = $1 AND id < 0").arg(table), {shop})
        .toInt();
  }

  ShopOwner zhang, li;
  qint64 scarf = 0, lamp = 0;
  int sellNum = 0;
  std::unique_ptr<WebQueryProcess> web;
  std::unique_ptr<HeadlessBrowser> browser;
};

TEST_F(OwnerPages, AnOwnerReadsHisPagesAndEntersGoodsAndStock) {
  browser->goTo(web->url(QStringLiteral("/")));
  EXPECT_EQ(browser->path(), "/login");
  browser->screenshot(QStringLiteral("sign-in"));
  signIn(kZhangKey);

  // The first page: his name and the shop's notice, as written.
  EXPECT_EQ(browser->path(), "/");
  EXPECT_EQ(browser->text(QStringLiteral("header .shop")), "小格子铺");
  EXPECT_EQ(browser->text(QStringLiteral("header .who")), "格主：张晓梅");
  EXPECT_EQ(browser->eval(QStringLiteral("document.getElementById('gonggao').innerText")).toString(),
            "本周六闭店盘点。\n<b>请各位格主</b>提前补货！");
  EXPECT_EQ(browser->eval(QStringLiteral("document.querySelectorAll('#gonggao b').length")).toInt(), 0);
  expectFitsThePhone("home");
  browser->screenshot(QStringLiteral("home"));

  browser->goTo(web->url(QStringLiteral("/goods")));
  const QString goods = browser->bodyText();
  EXPECT_TRUE(goods.contains("红色围巾<限量>")) << goods.toStdString();
  EXPECT_TRUE(goods.contains("钢笔"));
  EXPECT_FALSE(goods.contains("李家台灯"));
  expectFitsThePhone("goods");
  browser->screenshot(QStringLiteral("goods"));

  // May through the month picker: his total is the program's own figure.
  browser->goTo(web->url(QStringLiteral("/sales")));
  browser->fill({{"#month", "2024-05"}});
  browser->click(QStringLiteral("#month + button"));
  const double program = programMonthTotal(zhang.id, QDate(2024, 5, 1));
  EXPECT_DOUBLE_EQ(program, 59.4);
  QString total = browser->text(QStringLiteral("#total-jine"));
  ASSERT_TRUE(total.startsWith(QStringLiteral("￥"))) << total.toStdString();
  EXPECT_NEAR(total.mid(1).toDouble(), program, 0.005);
  EXPECT_EQ(browser->text(QStringLiteral("#total-shuliang")), "6");
  EXPECT_EQ(browser->text(QStringLiteral("#total-lines")), "3");
  EXPECT_EQ(browser->text(QStringLiteral("#period")), "2024-05-01 至 2024-05-31");
  // Newest first, each at its padded time.
  EXPECT_EQ(texts(QStringLiteral(".list .detail")).section(u'|', 0, 0).left(19), "2024-05-31 23:59:59");
  EXPECT_EQ(texts(QStringLiteral(".list .detail")).section(u'|', 2, 2).left(19), "2024-05-01 00:00:00");
  EXPECT_FALSE(browser->bodyText().contains("李家台灯"));
  expectFitsThePhone("sales");
  browser->screenshot(QStringLiteral("sales-month"));
  // From and to days, both included.
  browser->fill({{"#from", "2024-05-15"}, {"#to", "2024-06-01"}});
  browser->click(QStringLiteral("#to + button"));
  EXPECT_EQ(browser->text(QStringLiteral("#total-jine")), "￥219.6");
  EXPECT_EQ(browser->text(QStringLiteral("#total-lines")), "3");

  browser->goTo(web->url(QStringLiteral("/settlements")));
  EXPECT_TRUE(browser->bodyText().contains("四月结算"));
  EXPECT_TRUE(browser->bodyText().contains("￥45.5"));
  expectFitsThePhone("settlements");
  browser->screenshot(QStringLiteral("settlements"));

  browser->goTo(web->url(QStringLiteral("/leases")));
  EXPECT_EQ(browser->eval(QStringLiteral("document.querySelectorAll('.state-on').length")).toInt(), 2);
  EXPECT_EQ(browser->eval(QStringLiteral("document.querySelectorAll('.state-off').length")).toInt(), 1);
  expectFitsThePhone("leases");
  browser->screenshot(QStringLiteral("leases"));

  // A new item, in one of his running leases' cubbies.
  browser->goTo(web->url(QStringLiteral("/goods/new")));
  EXPECT_EQ(
      browser->eval(QStringLiteral("[...document.querySelectorAll('#gezi option')].map(o => o.value).join()"))
          .toString(),
      ",A01,A02");
  browser->fill({{"#wupin", "手工书签"},
                 {"#leibie", "2"},
                 {"#gezi", "A02"},
                 {"#danjia", "8.8"},
                 {"#shuliang", "12"},
                 {"#beizhu", "新款"}});
  expectFitsThePhone("new goods");
  browser->screenshot(QStringLiteral("goods-new"));
  browser->click(QStringLiteral("main form button"));
  EXPECT_EQ(browser->path(), "/goods");
  EXPECT_EQ(browser->text(QStringLiteral(".notice")), "新物品已提交，待店铺导入。");
  EXPECT_EQ(browser->text(QStringLiteral(".list li:first-child .wait")), "待店铺导入");
  browser->screenshot(QStringLiteral("goods-added"));

  // A stock-in of the scarf.
  browser->goTo(web->url(QStringLiteral("/move?id=%1").arg(scarf)));
  EXPECT_TRUE(browser->bodyText().contains("红色围巾<限量>"));
  browser->fill({{"#shuliang", "5"}});
  expectFitsThePhone("movement");
  browser->screenshot(QStringLiteral("movement"));
  browser->click(QStringLiteral("main form button"));
  EXPECT_EQ(browser->text(QStringLiteral(".notice")), "上货/撤货已提交，待店铺导入。");
  // Both stay listed as waiting, after the notice too, until the shop takes them in.
  browser->goTo(web->url(QStringLiteral("/goods")));
  const QString waiting = texts(QStringLiteral(".waiting li"));
  EXPECT_TRUE(waiting.contains(QStringLiteral("手工书签待店铺导入新物品")) &&
              waiting.contains(QStringLiteral("红色围巾<限量>待店铺导入上货 5")))
      << waiting.toStdString();
  expectFitsThePhone("goods waiting");
  browser->screenshot(QStringLiteral("goods-waiting"));

  // Both wait on the server as web rows for the shop's import.
  const QList<QStringList> newGoods = admin->rows(
      QStringLiteral(
          "SELECT wupin, leibie, gezi, danjia::text, shuliang::text, beizhu, kehuid::text, flag::text "
          "FROM tsy.orv_wupin WHERE shop = $1 AND id < 0"),
      {shop});
  ASSERT_EQ(newGoods.size(), 1);
  EXPECT_EQ(newGoods[0], (QStringList{"手工书签", "文具", "A02", "8.80", "12", "新款",
                                      QString::number(zhang.id), "-100"}));
  const QList<QStringList> movements = admin->rows(
      QStringLiteral(
          "SELECT wupinid::text, wupin, shuliang::text, operate, flag::text FROM tsy.orv_shanghuochehuo "
          "WHERE shop = $1 AND id < 0"),
      {shop});
  ASSERT_EQ(movements.size(), 1);
  EXPECT_EQ(movements[0], (QStringList{QString::number(scarf), "红色围巾<限量>", "5", "上货", "-1"}));

  // The shop's web import takes them in and they leave the server.
  const WebLists lists = LoadWebLists(*db, remote, shop, zhang.id);
  ASSERT_EQ(lists.goods.size(), 1);
  ASSERT_EQ(lists.stockIns.size(), 1);
  EXPECT_TRUE(lists.withdrawals.isEmpty());
  EXPECT_EQ(ImportWebGoods(*db, remote, shop, kBianMaPerOwner, lists.goods, false, QStringLiteral("管理员"))
                .imported,
            1);
  EXPECT_EQ(ImportWebMovements(*db, remote, shop, WebList::StockIns, lists.stockIns, false,
                               QStringLiteral("管理员"))
                .imported,
            1);
  Query bookmark(
      *db, "SELECT KeHuID, GeZi, DanJia, ShuLiang, LeiBie, WuPinNum FROM WuPin WHERE WuPin = '手工书签'");
  ASSERT_TRUE(bookmark.next());
  EXPECT_EQ(bookmark.value(0).toLongLong(), zhang.id);
  EXPECT_EQ(bookmark.value(1).toString(), "A02");
  EXPECT_DOUBLE_EQ(bookmark.value(2).toDouble(), 8.8);
  EXPECT_DOUBLE_EQ(bookmark.value(3).toDouble(), 12);
  EXPECT_EQ(bookmark.value(4).toString(), "文具");
  EXPECT_FALSE(bookmark.value(5).toString().isEmpty());
  Query scarfStock(*db, "SELECT ShuLiang FROM WuPin WHERE ID = :ID");
  scarfStock.bind(":ID", scarf);
  ASSERT_TRUE(scarfStock.next());
  EXPECT_DOUBLE_EQ(scarfStock.value(0).toDouble(), 15);
  EXPECT_EQ(serverWebRows("orv_wupin"), 0);
  EXPECT_EQ(serverWebRows("orv_shanghuochehuo"), 0);
  browser->goTo(web->url(QStringLiteral("/goods")));
  EXPECT_EQ(texts(QStringLiteral(".waiting li")), QString());
}

TEST_F(OwnerPages, AWrongKeyAnotherOwnerAnOldSessionAndAForgedFormAreRefused) {
  signIn(QStringLiteral("1A2B3C4E"));
  EXPECT_EQ(browser->path(), "/login");
  EXPECT_EQ(browser->text(QStringLiteral(".error")), "店铺编号或查询密码不对！");
  EXPECT_EQ(browser->eval(QStringLiteral("document.getElementById('bianhao').value")).toString(), shop);
  expectFitsThePhone("sign-in refused");
  browser->screenshot(QStringLiteral("sign-in-refused"));
  // Every test signs in from this machine's address: the failure is taken
  // back, so that runs one after the other never add up to the bar.
  EXPECT_EQ(admin->value(QStringLiteral("WITH gone AS (DELETE FROM tsy.owner_sign_in_failure WHERE shop = $1 "
                                        "RETURNING 1) SELECT count(*) FROM gone"),
                         {shop}),
            "1");

  // Li's session opens none of Zhang's goods, by address or by a changed form.
  signIn(kLiKey);
  ASSERT_EQ(browser->path(), "/");
  browser->goTo(web->url(QStringLiteral("/goods")));
  EXPECT_FALSE(browser->bodyText().contains("红色围巾"));
  browser->goTo(web->url(QStringLiteral("/move?id=%1").arg(scarf)));
  EXPECT_EQ(browser->text(QStringLiteral(".error")), "没有找到该物品！");
  browser->screenshot(QStringLiteral("other-owners-goods"));
  browser->goTo(web->url(QStringLiteral("/move?id=%1").arg(lamp)));
  browser->fill({{"input[name=id]", QString::number(scarf)}, {"#shuliang", "3"}});
  browser->click(QStringLiteral("main form button"));
  EXPECT_EQ(browser->text(QStringLiteral(".error")), "没有找到该物品！");
  EXPECT_EQ(serverWebRows("orv_shanghuochehuo"), 0);

  // A form whose csrf value is not the session's stores nothing.
  browser->goTo(web->url(QStringLiteral("/goods/new")));
  browser->fill({{"#wupin", "台灯罩"},
                 {"#leibie", "1"},
                 {"#gezi", "B01"},
                 {"#danjia", "20"},
                 {"#shuliang", "1"},
                 {"main input[name=csrf]", QString(64, QLatin1Char('0'))}});
  browser->click(QStringLiteral("main form button"));
  EXPECT_EQ(browser->text(QStringLiteral(".error")), "登录已过期，请重新登录！");
  browser->screenshot(QStringLiteral("forged-form"));
  EXPECT_EQ(serverWebRows("orv_wupin"), 0);
  // The form comes back on his own page, as he filled it, with his
  // session's csrf value: sent again, it is his.
  EXPECT_EQ(browser->text(QStringLiteral("header .who")), "格主：李建国");
  EXPECT_EQ(browser
                ->eval(QStringLiteral("['#wupin', '#leibie', '#gezi', '#danjia', '#shuliang'].map(s => "
                                      "document.querySelector(s).value).join()"))
                .toString(),
            "台灯罩,1,B01,20,1");
  browser->click(QStringLiteral("main form button"));
  EXPECT_EQ(browser->path(), "/goods");
  EXPECT_EQ(serverWebRows("orv_wupin"), 1);

  // A session the server let expire leads back to the sign-in page.
  admin->exec(
      QStringLiteral("UPDATE tsy.owner_session SET expires = now() - interval '1 second' WHERE shop = $1"),
      {shop});
  browser->goTo(web->url(QStringLiteral("/goods")));
  EXPECT_EQ(browser->path(), "/login");

  // Signing out ends the session.
  signIn(kLiKey);
  ASSERT_EQ(browser->path(), "/");
  browser->click(QStringLiteral("nav .logout button"));
  EXPECT_EQ(browser->path(), "/login");
  EXPECT_EQ(admin->value(
                QStringLiteral("SELECT count(*) FROM tsy.owner_session WHERE shop = $1 AND expires > now()"),
                {shop}),
            "0");
  browser->goTo(web->url(QStringLiteral("/")));
  EXPECT_EQ(browser->path(), "/login");
}

// A long period of sales is paged, newest first, with the period's totals
// on every page; the goods are paged and found by name or number; every
// link names its goods, a name's limit is said as the server counts it, and
// every text is readable.
TEST_F(OwnerPages, LongListsArePagedFoundAndReadable) {
  for (int i = 0; i < 60; ++i) {
    admin->exec(
        QStringLiteral("INSERT INTO tsy.orv_sell (shop, id, kehuid, kehu, wupin, wupinnum, gezi, shuliang, "
                       "jine, zhekou, selldt) VALUES ($1, $2, $3, '张晓梅', $4, 'TSY001', 'A01', 1, 2, 10, "
                       "timestamp '2024-06-02 08:00:00' + $5 * interval '1 minute')"),
        {shop, 10000 + i, zhang.id, QStringLiteral("六月第%1件").arg(i + 1), i});
    admin->exec(
        QStringLiteral("INSERT INTO tsy.orv_wupin (shop, id, kehuid, kehu, wupin, wupinnum, gezi, danjia, "
                       "shuliang, createdt, flag) VALUES ($1, $2, $3, '张晓梅', $4, $5, 'A02', 3, 1, "
                       "timestamp '2024-01-01 00:00:00' + $6 * interval '1 hour', 0)"),
        {shop, 20000 + i, zhang.id, QStringLiteral("明信片%1号").arg(i + 1),
         QStringLiteral("PC%1").arg(i + 1, 3, 10, QLatin1Char('0')), i});
  }
  signIn(kZhangKey);

  // June: the sixty lines and the one of the first day, fifty a page.
  browser->goTo(web->url(QStringLiteral("/sales?month=2024-06")));
  const QString totals = texts(QStringLiteral(".totals b"));
  EXPECT_EQ(totals, "61|￥320|61");
  EXPECT_EQ(browser->eval(QStringLiteral("document.querySelectorAll('.list li').length")).toInt(), 50);
  EXPECT_EQ(texts(QStringLiteral(".list li:first-child b")), "六月第60件");
  EXPECT_EQ(texts(QStringLiteral(".list li:first-child .detail")).left(19), "2024-06-02 08:59:00");
  EXPECT_EQ(texts(QStringLiteral(".pager span")), "|第 1/2 页");
  expectFitsThePhone("sales paged");
  expectReadable("sales");
  browser->screenshot(QStringLiteral("sales-paged"));
  browser->click(QStringLiteral(".pager a"));
  EXPECT_EQ(texts(QStringLiteral(".totals b")), totals);
  EXPECT_EQ(texts(QStringLiteral(".list li b")).split(u'|').size(), 11);
  EXPECT_EQ(texts(QStringLiteral(".list li:last-child b")), "钢笔");
  EXPECT_EQ(texts(QStringLiteral(".pager span")), "第 2/2 页|");
  browser->screenshot(QStringLiteral("sales-page-2"));

  // The goods: fifty a page, newest first; found by number or by name.
  browser->goTo(web->url(QStringLiteral("/goods")));
  EXPECT_EQ(browser->text(QStringLiteral("main > p.muted")), "共 62 件物品");
  EXPECT_EQ(browser->eval(QStringLiteral("document.querySelectorAll('.list li').length")).toInt(), 50);
  // Each stock-in link names its goods to a screen reader, no two alike.
  const QStringList links = texts(QStringLiteral("a[href^='/move']")).split(u'|');
  EXPECT_EQ(links.size(), 50);
  EXPECT_EQ(QSet<QString>(links.begin(), links.end()).size(), 50);
  EXPECT_TRUE(links.contains(QStringLiteral("上货/撤货：明信片60号"))) << links.join(u',').toStdString();
  expectReadable("goods");
  browser->screenshot(QStringLiteral("goods-paged"));
  browser->fill({{"#q", "tsy002"}});
  browser->click(QStringLiteral("#q + button"));
  EXPECT_EQ(texts(QStringLiteral(".list li b")), "钢笔");
  browser->fill({{"#q", "明信片5"}});
  browser->click(QStringLiteral("#q + button"));
  EXPECT_EQ(browser->text(QStringLiteral("main > p.muted")), "找到 11 件物品");
  browser->fill({{"#q", "台灯"}});
  browser->click(QStringLiteral("#q + button"));
  EXPECT_EQ(browser->text(QStringLiteral("main > p.muted")), "找到 0 件物品");
  EXPECT_TRUE(browser->bodyText().contains(QStringLiteral("没有找到物品。")));
  expectFitsThePhone("goods search");
  browser->screenshot(QStringLiteral("goods-search"));

  // A name of 26 Chinese characters is one too many, and the form says so before.
  browser->goTo(web->url(QStringLiteral("/goods/new")));
  EXPECT_EQ(browser->text(QStringLiteral("#wupin-hint")), "最多25个汉字或50个字母");
  browser->fill({{"#wupin", QString(26, QChar(0x7EC7))},
                 {"#leibie", "1"},
                 {"#gezi", "A01"},
                 {"#danjia", "5"},
                 {"#shuliang", "1"}});
  browser->click(QStringLiteral("main form button"));
  EXPECT_EQ(browser->text(QStringLiteral(".error")), "名称太长，最多25个汉字或50个字母！");
  expectFitsThePhone("new goods refused");
  expectReadable("new goods");
  browser->screenshot(QStringLiteral("goods-new-too-long"));
  browser->fill({{"#wupin", QString(25, QChar(0x7EC7))}});
  browser->click(QStringLiteral("main form button"));
  EXPECT_EQ(browser->path(), "/goods");

  browser->goTo(web->url(QStringLiteral("/")));
  expectReadable("home");
  browser->goTo(web->url(QStringLiteral("/leases")));
  expectReadable("leases");
}

// What waits for the shop reads alike for new goods and movements, however
// long the name: "待店铺导入" beside it. A period of days leaves the month
// box empty, with nothing of the browser's in it.
TEST_F(OwnerPages, WaitingRowsReadAlikeAndADayPeriodLeavesTheMonthEmpty) {
  signIn(kZhangKey);
  browser->goTo(web->url(QStringLiteral("/goods/new")));
  browser->fill({{"#wupin", QString(25, QChar(0x7EC7))},
                 {"#leibie", "1"},
                 {"#gezi", "A01"},
                 {"#danjia", "5"},
                 {"#shuliang", "1"}});
  browser->click(QStringLiteral("main form button"));
  ASSERT_EQ(browser->path(), "/goods");
  browser->goTo(web->url(QStringLiteral("/move?id=%1").arg(scarf)));
  browser->fill({{"#shuliang", "2"}});
  browser->click(QStringLiteral("main form button"));
  ASSERT_EQ(browser->path(), "/goods");
  // Each mark's top within the name's first line, right of the name.
  EXPECT_EQ(browser
                ->eval(QStringLiteral("[...document.querySelectorAll('.waiting li')].map(li => {"
                                      "  const name = li.querySelector('.row b').getBoundingClientRect(),"
                                      "        mark = li.querySelector('.wait').getBoundingClientRect();"
                                      "  return mark.top < name.top + mark.height / 2 && mark.left >= "
                                      "name.right - 1 ? 'beside' : 'apart';"
                                      "}).join()"))
                .toString(),
            "beside,beside");
  expectFitsThePhone("goods waiting");
  browser->screenshot(QStringLiteral("goods-waiting-long-name"));

  // Whether the month box shows any dark pixel left of its picker's icon,
  // on a screenshot of the page.
  auto monthBoxShowsText = [&](const QString &shot) {
    const QJsonArray box =
        browser
            ->eval(
                QStringLiteral("(() => { const r = document.getElementById('month').getBoundingClientRect();"
                               " return [r.left + scrollX, r.top + scrollY, r.width, r.height]; })()"))
            .toArray();
    browser->screenshot(shot);
    const QImage image(QStringLiteral(TSY_WEB_ARTEFACTS "/%1.png").arg(shot));
    EXPECT_FALSE(image.isNull());
    const int left = qRound(box[0].toDouble()), top = qRound(box[1].toDouble()),
              width = qRound(box[2].toDouble()), height = qRound(box[3].toDouble());
    EXPECT_GT(width, 100);
    for (int y = top + 4; y < top + height - 4; ++y)
      for (int x = left + 6; x < left + width * 6 / 10; ++x)
        if (qGray(image.pixel(x, y)) < 160)
          return true;
    return false;
  };
  browser->goTo(web->url(QStringLiteral("/sales?month=2024-05")));
  EXPECT_TRUE(monthBoxShowsText(QStringLiteral("sales-month-box")));
  browser->goTo(web->url(QStringLiteral("/sales")));
  browser->fill({{"#from", "2024-05-15"}, {"#to", "2024-06-01"}});
  browser->click(QStringLiteral("#to + button"));
  EXPECT_EQ(browser->text(QStringLiteral("#period")), "2024-05-15 至 2024-06-01");
  EXPECT_EQ(browser->eval(QStringLiteral("document.getElementById('month').value")).toString(), QString());
  EXPECT_FALSE(monthBoxShowsText(QStringLiteral("sales-days")));
}

} // namespace
