// The functions of the owners' web pages as the web program calls them (the
// web pages' login): sign-in and its bars, sessions and their csrf
// value, each owner reading and writing only his own rows, and the limits of
// what he enters.
#include "ServerTestShop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace {

// A shop on the server with owners, a category, leases, goods, sales and a
// settlement, put in as the administrator.
struct WebShop {
  TestShop shop;
  PgTestConnection admin = PgTestConnection::admin();

  explicit WebShop(int flag = 1) : shop(makeShop(flag)) {
    put("INSERT INTO tsy.orv_leibie (shop, id, text) VALUES ($1, 1, '饰品'), ($1, 2, '文具') RETURNING 1",
        {});
  }

  void put(const std::string &sql, PgParams params) {
    params.insert(params.begin(), shop.number);
    const auto out = admin.exec(sql, params);
    ASSERT_TRUE(out.ok()) << sql << ": " << out.message;
  }

  // An owner with a running lease of `cubby`, two goods (IDs 100·id and
  // 100·id+1) and a sale of each in May 2024, and a settlement.
  void addOwner(long long id, const std::string &name, const std::string &key, const std::string &cubby) {
    const std::string i = std::to_string(id), g = std::to_string(100 * id), h = std::to_string(100 * id + 1);
    put("INSERT INTO tsy.orv_kehu (shop, id, name, pwd, flag) VALUES ($1, $2::bigint, $3, $4, 1) RETURNING 1",
        {i, name, key});
    put("INSERT INTO tsy.orv_zulin (shop, id, kehuid, kehu, pwd, gezi, state, zujin, begindt, enddt) "
        "VALUES ($1, $2::bigint, $2::bigint, $3, $4, $5, 0, 120, '2024-01-01', '2024-12-31') RETURNING 1",
        {i, name, key, cubby});
    put("INSERT INTO tsy.orv_wupin (shop, id, kehuid, kehu, pwd, wupin, wupinnum, gezi, leibieid, leibie, "
        "danjia, "
        "shuliang, flag) VALUES ($1, $2::bigint, $4::bigint, $5, $6, '发卡', 'N' || $2, $7, 1, '饰品', 12.5, "
        "8, 1), "
        "($1, $3::bigint, $4::bigint, $5, $6, '书签', 'N' || $3, $7, 2, '文具', 3, 20, 1) RETURNING 1",
        {g, h, i, name, key, cubby});
    put("INSERT INTO tsy.orv_sell (shop, id, kehuid, kehu, wupin, wupinnum, gezi, shuliang, jine, zhekou, "
        "selldt) "
        "VALUES ($1, $2::bigint, $4::bigint, $5, '发卡', 'N' || $2, $6, 2, 25, 10, '2024-05-03 10:00:00'), "
        "($1, $3::bigint, $4::bigint, $5, '书签', 'N' || $3, $6, 1, 3, 10, '2024-05-31 23:59:59') RETURNING "
        "1",
        {g, h, i, name, cubby});
    put("INSERT INTO tsy.orv_jiesuanxsk (shop, id, kehuid, kehuname, jine, ticheng, createdt, beizhu) "
        "VALUES ($1, $2::bigint, $2::bigint, $3, 28, 1.4, '2024-06-01 09:00:00', '五月') RETURNING 1",
        {i, name});
  }

  // An address of the shop's own (a /64 network of its own for each `n`).
  std::string address(int n = 1) const { return shopAddress(shop, n); }
};

PgTestConnection webConnection() {
  auto db = PgTestConnection::web();
  EXPECT_TRUE(db.isOpen()) << db.openError();
  return db;
}

// "Result" and "Token" of a sign-in.
std::pair<std::string, std::string> signIn(PgTestConnection &db, const std::string &number,
                                           const std::string &key, const std::string &address) {
  const auto out = db.exec("CALL tsy.owner_sign_in(\"@BianHao\" => $1, \"@Key\" => $2, \"@Address\" => $3)",
                           {number, key, address});
  EXPECT_TRUE(out.ok()) << out.message;
  if (!out.ok() || out.rows.size() != 1)
    return {"no row", ""};
  return {out.rows[0][0].value_or("NULL"), out.rows[0][1].value_or("")};
}

std::string tokenOf(PgTestConnection &db, const WebShop &web, const std::string &key) {
  const auto [result, token] =
      signIn(db, web.shop.number, key, web.address(int(std::stoul(key, nullptr, 16) & 0xFFFF)));
  EXPECT_EQ(result, "1");
  return token;
}

std::string csrfOf(PgTestConnection &db, const std::string &token) {
  const auto out = db.exec("SELECT \"Csrf\" FROM tsy.owner_session($1)", {token});
  return out.ok() && !out.rows.empty() ? out.rows[0][0].value_or("") : "";
}

// One column of a read function's rows, for a token.
std::multiset<std::string> column(PgTestConnection &db, const std::string &function,
                                  const std::string &column, const std::string &token, PgParams more = {}) {
  PgParams params{token};
  std::string call = "SELECT \"" + column + "\"::text FROM tsy." + function + "($1";
  for (const auto &value : more) {
    params.push_back(value);
    call += ", $" + std::to_string(params.size());
  }
  const auto out = db.exec(call + ")", params);
  EXPECT_TRUE(out.ok()) << function << ": " << out.message;
  std::multiset<std::string> values;
  for (const auto &row : out.rows)
    values.insert(row[0].value_or("NULL"));
  return values;
}

PgOutcome addGoods(PgTestConnection &db, const std::string &token, const std::string &csrf,
                   const std::string &name, const std::string &price = "9.9",
                   const std::string &quantity = "3", const std::string &cubby = "A01",
                   const std::string &category = "1", const std::string &remark = "") {
  return db.exec(namedCall("owner_add_goods", {"@Token", "@Csrf", "@WuPin", "@LeiBieID", "@GeZi", "@DanJia",
                                               "@ShuLiang", "@BeiZhu"}),
                 {token, csrf, name, category, cubby, price, quantity, remark});
}

PgOutcome addMovement(PgTestConnection &db, const std::string &token, const std::string &csrf,
                      const std::string &goodsId, const std::string &quantity, const std::string &operate) {
  return db.exec(namedCall("owner_add_movement", {"@Token", "@Csrf", "@WuPinID", "@ShuLiang", "@Operate"}),
                 {token, csrf, goodsId, quantity, operate});
}

bool refusedWith(const PgOutcome &out, const std::string &state, const std::string &message) {
  return out.sqlState == state && out.message.find(message) != std::string::npos;
}

int webRows(PgTestConnection &admin, const std::string &table, const std::string &shop) {
  return std::stoi(admin.value("SELECT count(*) FROM tsy." + table + " WHERE shop = $1 AND id < 0", {shop}));
}

TEST(OwnerWeb, SignInFindsTheOwnerOfTheKeyInThatShopOnly) {
  WebShop web, other, closed(0);
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  web.addOwner(2, "李四", "0F0F0F0F", "A02");
  web.addOwner(3, "王五", "77777777", "A03");
  web.addOwner(4, "赵六", "77777777", "A04"); // the same key twice: neither may sign in with it
  other.addOwner(1, "钱七", "2B2B2B2B", "B01");
  closed.addOwner(1, "孙八", "3C3C3C3C", "C01");
  auto db = webConnection();

  struct Case {
    std::string number, key, result;
  };
  std::string lowerNumber = web.shop.number;
  std::transform(lowerNumber.begin(), lowerNumber.end(), lowerNumber.begin(), ::tolower);
  // Each from an address of its own: no failure bars another.
  int n = 0;
  for (const Case &c : {Case{web.shop.number, "1A2B3C4D", "1"}, Case{lowerNumber, "1a2b3c4d", "1"},
                        Case{web.shop.number, "1A2B3C4E", "0"}, Case{web.shop.number, "2B2B2B2B", "0"},
                        Case{web.shop.number, "77777777", "0"}, Case{web.shop.number, "1A2B3C4D0", "0"},
                        Case{other.shop.number, "1A2B3C4D", "0"}, Case{other.shop.number, "%", "0"},
                        Case{closed.shop.number, "3C3C3C3C", "-1"}}) {
    SCOPED_TRACE(c.number + " " + c.key);
    const auto [result, token] = signIn(db, c.number, c.key, web.address(0x100 + ++n));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(token.size(), c.result == "1" ? 64u : 0u);
  }

  const std::string token = tokenOf(db, web, "0F0F0F0F");
  const auto session = db.exec("SELECT * FROM tsy.owner_session($1)", {token});
  ASSERT_EQ(session.rows.size(), 1u) << session.message;
  EXPECT_EQ(session.rows[0][0], web.shop.number);
  EXPECT_EQ(session.rows[0][1], "测试店");
  EXPECT_EQ(session.rows[0][3], "2");
  EXPECT_EQ(session.rows[0][4], "李四");
  EXPECT_EQ(session.rows[0][5]->size(), 64u);
  // The token itself is not what the server keeps.
  EXPECT_EQ(web.admin.value(
                "SELECT count(*) FROM tsy.owner_session WHERE token_hash = sha256(convert_to($1, 'UTF8'))",
                {token}),
            "1");
  EXPECT_EQ(web.admin.value("SELECT count(*) FROM tsy.owner_session WHERE encode(token_hash, 'hex') = $1 "
                            "OR csrf = $1",
                            {token}),
            "0");

  // Signing out ends it; the account closed ends every session of the shop.
  EXPECT_EQ(db.value("SELECT tsy.owner_sign_out($1)", {token}), "1");
  EXPECT_TRUE(db.exec("SELECT * FROM tsy.owner_session($1)", {token}).rows.empty());
  const std::string again = tokenOf(db, web, "0F0F0F0F");
  web.admin.value("SELECT tsy.add_shop($1, $2, 0, '测试店')", {web.shop.number, web.shop.password});
  EXPECT_TRUE(db.exec("SELECT * FROM tsy.owner_session($1)", {again}).rows.empty());
}

TEST(OwnerWeb, AnOwnersTokenReadsHisRowsAndNoOneElses) {
  WebShop web, other;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  web.addOwner(2, "李四", "0F0F0F0F", "A02");
  other.addOwner(1, "张三", "2B2B2B2B", "B01"); // the same owner ID in another shop
  auto db = webConnection();
  const std::string zhang = tokenOf(db, web, "1A2B3C4D"), li = tokenOf(db, web, "0F0F0F0F");
  const auto [result, stranger] = signIn(db, other.shop.number, "2B2B2B2B", other.address());
  ASSERT_EQ(result, "1");

  EXPECT_EQ(column(db, "owner_goods", "ID", zhang), (std::multiset<std::string>{"100", "101"}));
  EXPECT_EQ(column(db, "owner_goods", "ID", li), (std::multiset<std::string>{"200", "201"}));
  EXPECT_EQ(column(db, "owner_sales", "WuPinNum", zhang, {"2024-05-01 00:00:00", "2024-06-01 00:00:00"}),
            (std::multiset<std::string>{"N100", "N101"}));
  // [From, To): the last second of May is in May only.
  EXPECT_EQ(column(db, "owner_sales", "WuPinNum", zhang, {"2024-05-04 00:00:00", "2024-05-31 23:59:59"}),
            std::multiset<std::string>{});
  EXPECT_EQ(column(db, "owner_sales", "WuPinNum", li, {"2024-05-01 00:00:00", "2024-06-01 00:00:00"}),
            (std::multiset<std::string>{"N200", "N201"}));
  // Newest first, a page at a time, with the totals of the whole period.
  const std::string may = "$1, '2024-05-01 00:00:00', '2024-06-01 00:00:00'";
  EXPECT_EQ(db.value("SELECT string_agg(\"WuPinNum\", ',') FROM tsy.owner_sales(" + may + ")", {zhang}),
            "N101,N100");
  EXPECT_EQ(db.value("SELECT string_agg(\"WuPinNum\", ',') FROM tsy.owner_sales(" + may + ", 1, 1)", {zhang}),
            "N100");
  EXPECT_EQ(db.value("SELECT concat_ws(',', \"Lines\", \"ShuLiang\", \"JinE\") FROM tsy.owner_sales_totals(" +
                         may + ")",
                     {zhang}),
            "2,3,28");
  EXPECT_EQ(column(db, "owner_leases", "GeZi", li), std::multiset<std::string>{"A02"});
  EXPECT_EQ(column(db, "owner_cubbies", "GeZi", li), std::multiset<std::string>{"A02"});
  EXPECT_EQ(column(db, "owner_settlements", "JinE", li), std::multiset<std::string>{"28"});
  EXPECT_EQ(column(db, "owner_categories", "Text", li), (std::multiset<std::string>{"饰品", "文具"}));

  // The other shop's owner of the same ID sees his shop's rows, none of these.
  EXPECT_EQ(column(db, "owner_goods", "GeZi", stranger), (std::multiset<std::string>{"B01", "B01"}));
  EXPECT_EQ(column(db, "owner_leases", "GeZi", stranger), std::multiset<std::string>{"B01"});
  EXPECT_EQ(column(db, "owner_sales", "GeZi", stranger, {"2024-05-01 00:00:00", "2024-06-01 00:00:00"}),
            (std::multiset<std::string>{"B01", "B01"}));
  other.put("DELETE FROM tsy.orv_wupin WHERE shop = $1 RETURNING 1", {});
  other.put("DELETE FROM tsy.orv_leibie WHERE shop = $1 RETURNING 1", {});
  EXPECT_TRUE(column(db, "owner_goods", "ID", stranger).empty());
  EXPECT_TRUE(column(db, "owner_categories", "ID", stranger).empty());

  // A token that is no session reads nothing anywhere.
  const std::string unknown(64, 'a');
  for (const char *function : {"owner_goods", "owner_waiting_movements", "owner_settlements", "owner_leases",
                               "owner_cubbies", "owner_categories", "owner_session"})
    EXPECT_EQ(db.value(std::string("SELECT count(*) FROM tsy.") + function + "($1)", {unknown}), "0")
        << function;
  EXPECT_EQ(db.value("SELECT count(*) FROM tsy.owner_sales($1, '2000-01-01', '2100-01-01')", {unknown}), "0");
  EXPECT_EQ(
      db.value("SELECT count(*) FROM tsy.owner_sales_totals($1, '2000-01-01', '2100-01-01')", {unknown}),
      "0");
  EXPECT_EQ(db.value("SELECT count(*) FROM tsy.owner_goods(NULL)"), "0");
}

TEST(OwnerWeb, WritesNeedALiveSessionItsCsrfAndTheOwnersOwnGoods) {
  WebShop web, other;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  web.addOwner(2, "李四", "0F0F0F0F", "A02");
  other.addOwner(1, "钱七", "2B2B2B2B", "B01");
  other.addOwner(2, "孙八", "3C3C3C3C", "B02");
  auto db = webConnection();
  const std::string zhang = tokenOf(db, web, "1A2B3C4D"), li = tokenOf(db, web, "0F0F0F0F");
  const std::string stranger = signIn(db, other.shop.number, "3C3C3C3C", other.address()).second;
  const std::string zhangCsrf = csrfOf(db, zhang), liCsrf = csrfOf(db, li),
                    strangerCsrf = csrfOf(db, stranger);

  // A forged, missing or borrowed csrf value, an unknown token.
  for (const auto &[token, csrf] : std::vector<std::pair<std::string, std::string>>{
           {zhang, std::string(64, '0')}, {zhang, ""}, {zhang, liCsrf}, {std::string(64, 'b'), zhangCsrf}}) {
    EXPECT_EQ(addGoods(db, token, csrf, "围巾").sqlState, "42501");
    EXPECT_EQ(addMovement(db, token, csrf, "100", "1", "上货").sqlState, "42501");
  }
  EXPECT_EQ(db.exec(namedCall("owner_add_goods", {"@Token", "@Csrf", "@WuPin", "@LeiBieID", "@GeZi",
                                                  "@DanJia", "@ShuLiang", "@BeiZhu"}),
                    {zhang, std::nullopt, "围巾", "1", "A01", "1", "1", ""})
                .sqlState,
            "42501");

  // Another owner's goods, in this shop or (by the same ID) another: not found.
  EXPECT_TRUE(refusedWith(addMovement(db, li, liCsrf, "100", "1", "上货"), "22023", "没有找到该物品！"));
  EXPECT_TRUE(
      refusedWith(addMovement(db, stranger, strangerCsrf, "100", "1", "撤货"), "22023", "没有找到该物品！"));
  // Nor a cubby of his or a category that is no category.
  EXPECT_TRUE(refusedWith(addGoods(db, li, liCsrf, "围巾", "1", "1", "A01"), "22023", "请选择所放格子！"));
  EXPECT_TRUE(
      refusedWith(addGoods(db, li, liCsrf, "围巾", "1", "1", "A02", "9"), "22023", "请选择物品类别！"));
  EXPECT_EQ(webRows(web.admin, "orv_wupin", web.shop.number), 0);
  EXPECT_EQ(webRows(web.admin, "orv_shanghuochehuo", web.shop.number), 0);
  EXPECT_EQ(webRows(other.admin, "orv_shanghuochehuo", other.shop.number), 0);

  // His own: stored as web rows, which no movement may name.
  EXPECT_EQ(addMovement(db, zhang, zhangCsrf, "100", "4", "撤货").value(), "1");
  EXPECT_EQ(addGoods(db, zhang, zhangCsrf, "围巾").value(), "1");
  const std::string webGoods =
      web.admin.value("SELECT id FROM tsy.orv_wupin WHERE shop = $1 AND id < 0", {web.shop.number});
  EXPECT_TRUE(
      refusedWith(addMovement(db, zhang, zhangCsrf, webGoods, "1", "上货"), "22023", "没有找到该物品！"));
  EXPECT_TRUE(
      refusedWith(addMovement(db, zhang, zhangCsrf, "100", "1", "退货"), "22023", "请选择上货或撤货！"));

  // An expired session writes nothing and reads nothing.
  web.admin.exec("UPDATE tsy.owner_session SET expires = now() - interval '1 second' "
                 "WHERE shop = $1 AND kehu_id = 1",
                 {web.shop.number});
  EXPECT_EQ(addGoods(db, zhang, zhangCsrf, "手套").sqlState, "42501");
  EXPECT_EQ(addMovement(db, zhang, zhangCsrf, "100", "1", "上货").sqlState, "42501");
  EXPECT_TRUE(db.exec("SELECT * FROM tsy.owner_session($1)", {zhang}).rows.empty());
  EXPECT_TRUE(column(db, "owner_goods", "ID", zhang).empty());
  EXPECT_EQ(webRows(web.admin, "orv_wupin", web.shop.number), 1);
  EXPECT_EQ(webRows(web.admin, "orv_shanghuochehuo", web.shop.number), 1);
}

TEST(OwnerWeb, StoresWebRowsAsTheImportReadsThem) {
  WebShop web;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  auto db = webConnection();
  const std::string token = tokenOf(db, web, "1A2B3C4D"), csrf = csrfOf(db, token);

  ASSERT_EQ(addGoods(db, token, csrf, "  羊毛围巾 ", "19.9", "5", "A01", "1", "冬款").value(), "1");
  ASSERT_EQ(addMovement(db, token, csrf, "101", "7", "上货").value(), "1");
  ASSERT_EQ(addMovement(db, token, csrf, "101", "2", "撤货").value(), "1");

  const auto goods =
      web.admin.exec("SELECT id < 0, wupin, wupinnum, leibieid, leibie, gezi, kehu, kehuid, pwd, uid, "
                     "danjia, shuliang, beizhu, "
                     "pic, checked, flag, createdt IS NOT NULL FROM tsy.orv_wupin WHERE shop = $1 AND id < 0",
                     {web.shop.number});
  ASSERT_EQ(goods.rows.size(), 1u) << goods.message;
  EXPECT_EQ(goods.rows[0], (std::vector<std::optional<std::string>>{"t", "羊毛围巾", "", "1", "饰品", "A01",
                                                                    "张三", "1", "1A2B3C4D", "web", "19.90",
                                                                    "5", "冬款", "", "0", "-100", "t"}));
  const auto moves = web.admin.exec("SELECT id < 0, wupinid, wupin, wupinnum, gezi, danjia, shuliang, "
                                    "operate, kehu, kehuid, pwd, uid, flag "
                                    "FROM tsy.orv_shanghuochehuo WHERE shop = $1 ORDER BY id DESC",
                                    {web.shop.number});
  ASSERT_EQ(moves.rows.size(), 2u) << moves.message;
  EXPECT_EQ(moves.rows[0],
            (std::vector<std::optional<std::string>>{"t", "101", "书签", "N101", "A01", "3", "7", "上货",
                                                     "张三", "1", "1A2B3C4D", "web", "-1"}));
  EXPECT_EQ(moves.rows[1][6], "-2");
  EXPECT_EQ(moves.rows[1][7], "撤货");

  // His page lists the new item, waiting, before his uploaded goods, and
  // his movements waiting, newest first.
  const auto listed = db.exec("SELECT \"ID\" < 0, \"WuPin\", \"Flag\" FROM tsy.owner_goods($1)", {token});
  ASSERT_EQ(listed.rows.size(), 3u);
  EXPECT_EQ(listed.rows[0], (std::vector<std::optional<std::string>>{"t", "羊毛围巾", "-100"}));
  const auto waiting = db.exec(
      "SELECT \"WuPinID\", \"Operate\", \"ShuLiang\"::text FROM tsy.owner_waiting_movements($1)", {token});
  EXPECT_EQ(waiting.rows, (std::vector<std::vector<std::optional<std::string>>>{{"101", "撤货", "-2"},
                                                                                {"101", "上货", "7"}}))
      << waiting.message;
}

TEST(OwnerWeb, NewGoodsAndMovementsKeepTheirLimits) {
  WebShop web;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  auto db = webConnection();
  const std::string token = tokenOf(db, web, "1A2B3C4D"), csrf = csrfOf(db, token);
  std::string fifty;
  for (int i = 0; i < 25; ++i)
    fifty += "织";

  struct Case {
    std::string name, price, quantity, refusal; // empty refusal: stored
  };
  for (const Case &c :
       {Case{fifty, "1", "1", ""}, Case{fifty + "a", "1", "1", "名称太长，最多25个汉字或50个字母！"},
        Case{std::string(50, 'a'), "1", "1", ""},
        Case{std::string(51, 'a'), "1", "1", "名称太长，最多25个汉字或50个字母！"},
        Case{"  " + fifty + "  ", "1", "1", ""}, Case{"   ", "1", "1", "必填项"},
        Case{"围巾", "1", "65535", ""}, Case{"围巾", "1", "65536", "数量不对！"},
        Case{"围巾", "1", "0", "数量不对！"}, Case{"围巾", "1", "-1", "数量不对！"},
        Case{"围巾", "65535", "1", ""}, Case{"围巾", "0", "1", ""}, Case{"围巾", "-1", "1", "单价不对！"},
        Case{"围巾", "65535.01", "1", "单价不对！"}}) {
    SCOPED_TRACE(c.name + " " + c.price + " " + c.quantity);
    const auto out = addGoods(db, token, csrf, c.name, c.price, c.quantity);
    if (c.refusal.empty())
      EXPECT_EQ(out.value(), "1");
    else
      EXPECT_TRUE(refusedWith(out, "22023", c.refusal)) << out.sqlState << " " << out.message;
  }
  EXPECT_EQ(webRows(web.admin, "orv_wupin", web.shop.number), 6);
  std::string remark;
  for (int i = 0; i < 128; ++i)
    remark += "注";
  EXPECT_TRUE(refusedWith(addGoods(db, token, csrf, "围巾", "1", "1", "A01", "1", remark), "22023",
                          "备注内容太长！"));

  for (const auto &[quantity, stored] : std::vector<std::pair<std::string, bool>>{
           {"65535", true}, {"65536", false}, {"0", false}, {"-1", false}}) {
    for (const char *operate : {"上货", "撤货"}) {
      const auto out = addMovement(db, token, csrf, "100", quantity, operate);
      if (stored)
        EXPECT_EQ(out.value(), "1") << quantity << operate;
      else
        EXPECT_TRUE(refusedWith(out, "22023", "数量不对！")) << quantity << operate << out.message;
    }
  }
  EXPECT_EQ(
      web.admin.value("SELECT string_agg(shuliang::text, ',' ORDER BY shuliang) FROM tsy.orv_shanghuochehuo "
                      "WHERE shop = $1",
                      {web.shop.number}),
      "-65535,65535");
}

TEST(OwnerWeb, FailuresBarTheirAddressNotTheShop) {
  WebShop web, neighbour;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  web.addOwner(2, "李四", "0F0F0F0F", "A02");
  neighbour.addOwner(1, "王五", "2B2B2B2B", "B01");
  auto db = webConnection();
  auto fail = [&](const std::string &number, const std::string &address) {
    EXPECT_EQ(signIn(db, number, "DEADBEEF", address).first, "0") << number << " from " << address;
  };

  // Five wrong keys for a shop from one address bar that address for that
  // shop, without looking at the key; every other owner of the shop signs
  // in from anywhere else, and the address still reaches other shops.
  for (int i = 0; i < 5; ++i)
    fail(web.shop.number, web.address(0xA));
  EXPECT_EQ(signIn(db, web.shop.number, "1A2B3C4D", web.address(0xA)).first, "-2");
  EXPECT_EQ(signIn(db, web.shop.number, "0F0F0F0F", web.address(0xB)).first, "1");
  EXPECT_EQ(signIn(db, web.shop.number, "1A2B3C4D", web.address(0xB)).first, "1");
  EXPECT_EQ(signIn(db, neighbour.shop.number, "2B2B2B2B", web.address(0xA)).first, "1");

  // Twenty failures from one address, at shops that are none, bar it everywhere.
  for (int i = 0; i < 20; ++i)
    fail("ZZ" + web.shop.number + std::to_string(i), web.address(0xC));
  EXPECT_EQ(signIn(db, neighbour.shop.number, "2B2B2B2B", web.address(0xC)).first, "-2");

  // A flood of failures at one shop from fifty addresses: a right key
  // still opens from an address that has not failed, not from one that has.
  for (int i = 0; i < 50; ++i)
    fail(neighbour.shop.number, web.address(0xF00 + i));
  EXPECT_EQ(signIn(db, neighbour.shop.number, "2B2B2B2B", web.address(0x10)).first, "1");
  EXPECT_EQ(signIn(db, neighbour.shop.number, "2B2B2B2B", web.address(0xF07)).first, "-2");
  // The flood's bar lasts two minutes; an address's, fifteen.
  web.admin.exec("UPDATE tsy.owner_sign_in_failure SET at = at - interval '3 minutes' "
                 "WHERE shop IN ($1, $2) OR address LIKE $3",
                 {web.shop.number, neighbour.shop.number, shopNetworks(web.shop)});
  EXPECT_EQ(signIn(db, neighbour.shop.number, "2B2B2B2B", web.address(0xF07)).first, "1");
  EXPECT_EQ(signIn(db, web.shop.number, "1A2B3C4D", web.address(0xA)).first, "-2");
  web.admin.exec("UPDATE tsy.owner_sign_in_failure SET at = at - interval '13 minutes' "
                 "WHERE shop IN ($1, $2) OR address LIKE $3",
                 {web.shop.number, neighbour.shop.number, shopNetworks(web.shop)});
  EXPECT_EQ(signIn(db, web.shop.number, "1A2B3C4D", web.address(0xA)).first, "1");
  EXPECT_EQ(signIn(db, neighbour.shop.number, "2B2B2B2B", web.address(0xC)).first, "1");
}

// A sign-in's try is counted before its answer, in a transaction of its
// own: called inside a transaction block it fails; its parts called in one
// transaction answer nothing; an answer rolled back and asked again is the
// same answer of the same one try, so a rollback buys no second guess.
TEST(OwnerWeb, ASignInsTryIsCountedBeforeItIsAnswered) {
  WebShop web;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  auto db = webConnection();
  const std::string address = web.address(0x7),
                    failures = "SELECT count(*) FROM tsy.owner_sign_in_failure WHERE shop = $1";
  const std::string tryCall = "SELECT tsy.owner_sign_in_try($1, $2, $3)",
                    answerCall = "SELECT \"Result\" FROM tsy.owner_sign_in_answer($1::bigint)";

  ASSERT_TRUE(db.exec("BEGIN").ok());
  EXPECT_EQ(db.exec("CALL tsy.owner_sign_in($1, $2, $3)", {web.shop.number, "1A2B3C4D", address}).sqlState,
            "2D000");
  db.exec("ROLLBACK");

  ASSERT_TRUE(db.exec("BEGIN").ok());
  const std::string inBlock = db.value(tryCall, {web.shop.number, "1A2B3C4D", address});
  EXPECT_EQ(db.value(answerCall, {inBlock}), "0");
  db.exec("ROLLBACK");
  EXPECT_EQ(web.admin.value("SELECT count(*) FROM tsy.owner_session WHERE shop = $1", {web.shop.number}),
            "0");

  const std::string wrong = db.value(tryCall, {web.shop.number, "DEADBEEF", address});
  for (int asked = 0; asked < 3; ++asked) {
    ASSERT_TRUE(db.exec("BEGIN").ok());
    EXPECT_EQ(db.value(answerCall, {wrong}), "0");
    db.exec("ROLLBACK");
  }
  EXPECT_EQ(web.admin.value(failures, {web.shop.number}), "1");
  EXPECT_EQ(signIn(db, web.shop.number, "1A2B3C4D", address).first, "1");
  EXPECT_EQ(web.admin.value(failures, {web.shop.number}), "1");
}

// An address is counted in one spelling: an IPv6 address by its /64
// network (five failures from five addresses of one network bar a sixth of
// it, not one of the next network), an IPv4-mapped one as its IPv4
// address. A text that is no address is refused, and so is an IPv4 address
// with a leading zero (read as octal by some, as decimal by others).
TEST(OwnerWeb, AnAddressCountsInOneSpellingAndAnIPv6NetworkAsOne) {
  auto admin = PgTestConnection::admin();
  const std::vector<std::pair<std::string, std::string>> forms = {
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"[2001:DB8:1:2::1]", "2001:db8:1:2::/64"},
      {"2001:0db8:0001:0002:0000:0000:0000:0001", "2001:db8:1:2::/64"},
      {"fe80::1%eth0", "fe80::/64"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"::FFFF:c000:207", "192.0.2.7"},
      {"192.0.2.7", "192.0.2.7"},
      {"01.2.3.4", "NULL"},
      {"1.2.3.004", "NULL"},
      {"1.2.3", "NULL"},
      {"256.1.1.1", "NULL"},
      {"1.2.3.4/32", "NULL"},
      {" 1.2.3.4", "NULL"},
      {"[1.2.3.4]", "NULL"},
      {":::::", "NULL"},
      {"1:2:3", "NULL"},
      {"::ffff:01.2.3.4", "NULL"},
      {"10.ABCDEF01.x", "NULL"},
      {"", "NULL"}};
  for (const auto &[address, counted] : forms)
    EXPECT_EQ(admin.value("SELECT tsy.login_address($1)", {address}), counted) << address;

  WebShop web;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  auto db = webConnection();
  // A network of this shop's own, so tests side by side never share one.
  const std::string low = web.shop.number.substr(0, 4) + ":" + web.shop.number.substr(4, 4);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(signIn(db, web.shop.number, "DEADBEEF", "2001:db8:" + low + "::" + std::to_string(i)).first,
              "0");
  EXPECT_EQ(signIn(db, web.shop.number, "1A2B3C4D", "2001:db8:" + low + ":ffff:ffff:ffff:ffff").first, "-2");
  EXPECT_EQ(signIn(db, web.shop.number, "1A2B3C4D", "2001:db9:" + low + "::1").first, "1");

  // An IPv4 address of this test's own, from the process's part of the number.
  const unsigned process = unsigned(std::stoul(web.shop.number.substr(0, 5), nullptr, 16));
  const std::string v4 = "10." + std::to_string(process >> 12) + "." + std::to_string((process >> 4) & 0xFF) +
                         "." + std::to_string(process & 0xF);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(signIn(db, web.shop.number, "DEADBEEF", "::ffff:" + v4).first, "0");
  EXPECT_EQ(signIn(db, web.shop.number, "1A2B3C4D", v4).first, "-2");

  // A sign-in from a text that is no address is refused, and counts nowhere.
  const std::string failures = "SELECT count(*) FROM tsy.owner_sign_in_failure WHERE shop = $1";
  const std::string before = admin.value(failures, {web.shop.number});
  for (const char *none : {":::::", "01.2.3.4", ""})
    EXPECT_EQ(db.exec("CALL tsy.owner_sign_in($1, $2, $3)", {web.shop.number, "DEADBEEF", none}).sqlState,
              "22023")
        << none;
  EXPECT_EQ(admin.value(failures, {web.shop.number}), before);
}

// Guesses sent side by side from one address count each other: of twelve
// at once, five are checked and the others refused.
TEST(OwnerWeb, FailedSignInsSentTogetherAreCountedTogether) {
  WebShop web;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  std::atomic<int> wrong{0}, refused{0};
  std::vector<std::thread> guessers;
  for (int i = 0; i < 12; ++i)
    guessers.emplace_back([&] {
      auto db = PgTestConnection::web();
      const auto result = signIn(db, web.shop.number, "DEADBEEF", web.address(0x9)).first;
      (result == "0" ? wrong : refused)++;
      EXPECT_TRUE(result == "0" || result == "-2") << result;
    });
  for (auto &guesser : guessers)
    guesser.join();
  EXPECT_EQ(wrong.load(), 5);
  EXPECT_EQ(refused.load(), 7);
}

TEST(OwnerWeb, ASessionLastsHalfAnHourFromItsLastUse) {
  WebShop web;
  web.addOwner(1, "张三", "1A2B3C4D", "A01");
  auto db = webConnection();
  const std::string token = tokenOf(db, web, "1A2B3C4D");
  const std::string minutesLeft =
      "SELECT round(extract(epoch FROM expires - now()) / 60) FROM tsy.owner_session WHERE shop = $1";
  EXPECT_EQ(web.admin.value(minutesLeft, {web.shop.number}), "30");
  web.admin.exec("UPDATE tsy.owner_session SET expires = now() + interval '2 minutes' WHERE shop = $1",
                 {web.shop.number});
  EXPECT_EQ(db.value("SELECT count(*) FROM tsy.owner_goods($1)", {token}), "2");
  EXPECT_EQ(web.admin.value(minutesLeft, {web.shop.number}), "2");
  EXPECT_EQ(db.value("SELECT count(*) FROM tsy.owner_session($1)", {token}), "1");
  EXPECT_EQ(web.admin.value(minutesLeft, {web.shop.number}), "30");
}

// The statements of the owners' lists and of counting failed sign-ins, as
// the functions run them, find their rows through an index: a shop's years
// of sales are never read whole for one owner's page.
TEST(OwnerWeb, TheOwnersListsAndTheFailuresReadThroughIndexes) {
  auto admin = PgTestConnection::admin();
  // The test server's tables are small enough to read whole; the plans must
  // be able to do without.
  ASSERT_TRUE(admin.exec("SET enable_seqscan = off").ok());
  const std::string owner = "WHERE s.shop = 'ABCDEF01' AND s.kehuid = 1 AND s.selldt >= '2024-05-01' "
                            "AND s.selldt < '2024-06-01'";
  for (const std::string &statement :
       {"SELECT s.selldt, s.wupin FROM tsy.orv_sell AS s " + owner +
            " ORDER BY s.selldt DESC, s.id DESC "
            "OFFSET 50 LIMIT 50",
        "SELECT count(*), sum(s.shuliang), sum(s.jine) FROM tsy.orv_sell AS s " + owner,
        std::string(
            "SELECT m.wupin FROM tsy.orv_shanghuochehuo AS m WHERE m.shop = 'ABCDEF01' AND m.kehuid = 1 "
            "AND m.flag < 0 AND m.id < 0 ORDER BY m.id"),
        std::string(
            "SELECT count(*) FROM (SELECT 1 FROM tsy.owner_sign_in_failure AS f WHERE f.address = '1.2.3.4' "
            "AND f.at >= now() - interval '15 minutes' LIMIT 20) AS c"),
        std::string(
            "SELECT count(*) FROM (SELECT 1 FROM tsy.owner_sign_in_failure AS f WHERE f.shop = 'ABCDEF01' "
            "AND f.at >= now() - interval '2 minutes' LIMIT 50) AS c"),
        std::string(
            "SELECT count(*) FROM (SELECT 1 FROM tsy.shop_login_failure AS f WHERE f.address = 'local' "
            "AND f.shop = 'ABCDEF01' AND f.at >= now() - interval '15 minutes' LIMIT 5) AS c"),
        // A login's answer finds its try; a sign-in the sessions that ran out.
        std::string("SELECT f.at FROM tsy.shop_login_failure AS f WHERE f.id = 1"),
        std::string("SELECT f.at FROM tsy.owner_sign_in_failure AS f WHERE f.id = 1"),
        std::string("SELECT e.token_hash FROM tsy.owner_session AS e WHERE e.expires <= now() LIMIT 200"),
        std::string("SELECT o.key FROM tsy.login_turn AS o WHERE o.minute < 28000000 LIMIT 100"),
        std::string("SELECT s.shop FROM tsy.session_shop AS s WHERE s.pid = 1 AND s.backend_start = now()"),
        std::string("SELECT d.Pwd FROM tsy.DianPuList AS d WHERE d.BianHao = 'ABCDEF01'::char(8)")}) {
    const auto plan = admin.exec("EXPLAIN " + statement);
    std::string text;
    for (const auto &row : plan.rows)
      text += row[0].value_or("") + "\n";
    EXPECT_TRUE(plan.ok()) << plan.message;
    EXPECT_EQ(text.find("Seq Scan"), std::string::npos) << statement << "\n" << text;
  }
}

// What the owners' functions are made of runs as the tables' owner: the
// web pages' login may call none of it, only the functions themselves.
TEST(OwnerWeb, TheWebLoginCallsOnlyTheOwnersFunctions) {
  auto db = webConnection();
  for (const char *call :
       {"SELECT * FROM tsy.signed_in_owner('x')", "SELECT * FROM tsy.owner_for_write('x', 'y')",
        "SELECT tsy.check_web_rows_waiting('tsy.orv_sell', 'x', 1)", "SELECT tsy.check_web_quantity(1)",
        "SELECT tsy.text_width('x')"})
    EXPECT_EQ(db.exec(call).sqlState, "42501") << call;
  EXPECT_EQ(db.value("SELECT count(*) FROM tsy.owner_goods('x')"), "0");
}

} // namespace
