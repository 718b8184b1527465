// The functions the program's web import reads through: the goods and stock
// movements owners entered on the web, of the shop the connection logged in
// as, one owner's or all, with the IDs that "deleteByIDs" takes back.
#include "ServerTestShop.h"

#include <gtest/gtest.h>

namespace {

// Same helper as the shop-function tests: a tsy_app connection bound to `shop`.
PgTestConnection loggedIn(const TestShop &shop) {
  auto db = PgTestConnection::app();
  EXPECT_TRUE(db.isOpen()) << db.openError();
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {shop.number, shop.password}), "1");
  return db;
}

// A goods row as the web pages store it (negative id from the shared
// sequence) or as the upload stores it (the positive local ID); its id.
long long addGoods(PgTestConnection &admin, const TestShop &shop, const std::string &owner,
                   const std::string &name, int flag, long long localId = 0) {
  // localId 0 takes a negative id from tsy.web_row_id, as a web row; any other value is used as
  // is, as an uploaded row. RETURNING gives the id either way.
  return std::stoll(admin.value(
      "INSERT INTO tsy.orv_wupin (shop, id, wupin, kehu, kehuid, pwd, gezi, leibie, leibieid, danjia, "
      "shuliang, "
      "beizhu, createdt, wupinnum, uid, pic, checked, flag) "
      "VALUES ($1, CASE WHEN $5::bigint = 0 THEN -nextval('tsy.web_row_id') ELSE $5::bigint END, $3, '格主', "
      "$2, "
      "'AB12CD34', 'A01', '杂货', 3, 12.5, 4, '', '2024-05-10 10:00:00.25', '', 'web', '', 0, $4::integer) "
      "RETURNING id",
      {shop.number, owner, name, std::to_string(flag), std::to_string(localId)}));
}

long long addMovement(PgTestConnection &admin, const TestShop &shop, const std::string &owner, int quantity,
                      int flag = -1) {
  // Operate is chosen from the sign of the quantity; the flag defaults to -1, a web row.
  return std::stoll(admin.value(
      "INSERT INTO tsy.orv_shanghuochehuo (shop, id, kehu, kehuid, pwd, wupin, wupinnum, gezi, wupinid, "
      "danjia, "
      "shuliang, operate, uid, operatedt, flag) "
      "VALUES ($1, -nextval('tsy.web_row_id'), '格主', $2, 'AB12CD34', '茶杯', '000010', 'A01', 10, 12, $3, "
      "CASE WHEN $3::numeric > 0 THEN '上货' ELSE '撤货' END, 'web', '2024-05-10 10:00:00', $4::integer) "
      "RETURNING id",
      {shop.number, owner, std::to_string(quantity), std::to_string(flag)}));
}

// The first column of every row.
std::vector<std::string> ids(const PgOutcome &out) {
  // A failed statement is reported and yields no IDs.
  EXPECT_TRUE(out.ok()) << out.message;
  std::vector<std::string> first;
  for (const auto &row : out.rows)
    first.push_back(row[0].value_or("NULL"));
  return first;
}

TEST(WebImportFunctions, GoodsAreTheShopsWebRowsOldestFirstWithTheirIdNegated) {
  const auto shop = makeShop(), other = makeShop();
  auto admin = PgTestConnection::admin();
  // Flags -100 and -1 are both web rows; the row at 686 has flag 0 and the positive local ID 7, so
  // it is an uploaded row.
  const long long first = addGoods(admin, shop, "5", "茶杯", -100);
  const long long second = addGoods(admin, shop, "6", "茶壶", -1);
  const long long third = addGoods(admin, shop, "5", "茶盘", -100);
  addGoods(admin, shop, "5", "已上传", 0, 7);
  // Another shop's web row must not show through.
  addGoods(admin, other, "5", "别店", -100);
  auto db = loggedIn(shop);

  // A NULL owner lists every owner's goods of the logged-in shop.
  const auto all = db.exec("SELECT * FROM tsy.web_goods(\"@KeHuID\" => $1)", {std::nullopt});
  // Rows come oldest first, and each stored negative id is returned negated, so positive.
  EXPECT_EQ(ids(all), (std::vector<std::string>{std::to_string(-first), std::to_string(-second),
                                                std::to_string(-third)}));
  EXPECT_EQ(ids(db.exec("SELECT * FROM tsy.web_goods(\"@KeHuID\" => $1)", {"5"})),
            (std::vector<std::string>{std::to_string(-first), std::to_string(-third)}));

  // The columns the program reads by name, times in whole seconds.
  const auto row = db.exec("SELECT \"WuPin\", \"KeHuID\", \"DanJia\", \"ShuLiang\", \"CreateDt\", \"Flag\", "
                           "\"LeiBieID\", \"WuPinNum\" FROM tsy.web_goods(\"@KeHuID\" => $1)",
                           {"6"});
  ASSERT_EQ(row.rows.size(), 1u) << row.message;
  EXPECT_EQ(row.rows[0][0], "茶壶");
  EXPECT_EQ(row.rows[0][1], "6");
  EXPECT_EQ(row.rows[0][2], "12.5");
  EXPECT_EQ(row.rows[0][3], "4");
  // The stored time has .25 seconds; the function returns it in whole seconds.
  EXPECT_EQ(row.rows[0][4], "2024-05-10 10:00:00");
  EXPECT_EQ(row.rows[0][5], "-1");
  EXPECT_EQ(row.rows[0][6], "3");
  EXPECT_EQ(row.rows[0][7], "");

  // The import removes a listed row by the ID negated again.
  EXPECT_EQ(db.value("SELECT tsy.\"deleteByIDs\"($1, $2)", {shop.tab("WuPin"), std::to_string(-(-first))}),
            "1");
  EXPECT_EQ(ids(db.exec("SELECT * FROM tsy.web_goods(\"@KeHuID\" => $1)", {"5"})),
            (std::vector<std::string>{std::to_string(-third)}));
}

TEST(WebImportFunctions, MovementsComeBySignAndOwnerWithTheirIdAsStored) {
  const auto shop = makeShop(), other = makeShop();
  auto admin = PgTestConnection::admin();
  // Quantities 3 and 65535 are incoming (sign 1); -2 is outgoing (sign -1).
  const long long in5 = addMovement(admin, shop, "5", 3);
  const long long out5 = addMovement(admin, shop, "5", -2);
  const long long in6 = addMovement(admin, shop, "6", 65535);
  // Id 9 with flag 1 is an uploaded movement and appears in none of the lists below.
  admin.value("INSERT INTO tsy.orv_shanghuochehuo (shop, id, kehuid, shuliang, flag) VALUES ($1, 9, 5, 4, 1) "
              "RETURNING 1",
              {shop.number});
  addMovement(admin, other, "5", 3);
  auto db = loggedIn(shop);

  const std::string sql = "SELECT * FROM tsy.web_movements(\"@KeHuID\" => $1, \"@Sign\" => $2)";
  // Movement ids come back as stored, negative, unlike the goods' negated ids.
  EXPECT_EQ(ids(db.exec(sql, {std::nullopt, "1"})),
            (std::vector<std::string>{std::to_string(in5), std::to_string(in6)}));
  EXPECT_EQ(ids(db.exec(sql, {"5", "1"})), (std::vector<std::string>{std::to_string(in5)}));
  EXPECT_EQ(ids(db.exec(sql, {std::nullopt, "-1"})), (std::vector<std::string>{std::to_string(out5)}));

  const auto row = db.exec("SELECT \"WuPinID\", \"ShuLiang\", \"Operate\", \"OperateDt\", \"Flag\" FROM "
                           "tsy.web_movements(\"@KeHuID\" => $1, \"@Sign\" => $2)",
                           {"5", "-1"});
  ASSERT_EQ(row.rows.size(), 1u) << row.message;
  EXPECT_EQ(row.rows[0][0], "10");
  EXPECT_EQ(row.rows[0][1], "-2");
  EXPECT_EQ(row.rows[0][2], "撤货");
  EXPECT_EQ(row.rows[0][3], "2024-05-10 10:00:00");
  EXPECT_EQ(row.rows[0][4], "-1");

  // The stored ids go straight into the comma list.
  EXPECT_EQ(db.value("SELECT tsy.\"deleteByIDs\"($1, $2)",
                     {shop.tab("ShangHuoCheHuo"), std::to_string(in5) + "," + std::to_string(out5)}),
            "1");
  EXPECT_EQ(ids(db.exec(sql, {"5", "1"})), std::vector<std::string>{});
  // Only in6 is left for sign 1 once in5 is deleted.
  EXPECT_EQ(ids(db.exec(sql, {std::nullopt, "1"})), (std::vector<std::string>{std::to_string(in6)}));
}

TEST(WebImportFunctions, OnlyALoggedInConnectionReadsAndTheSequenceStaysTheServers) {
  const auto shop = makeShop();
  auto admin = PgTestConnection::admin();
  addGoods(admin, shop, "5", "茶杯", -100);
  auto db = PgTestConnection::app();
  ASSERT_TRUE(db.isOpen()) << db.openError();
  // Before any login, tsy_app is refused both readers with 42501.
  EXPECT_EQ(db.exec("SELECT * FROM tsy.web_goods(\"@KeHuID\" => $1)", {std::nullopt}).sqlState, "42501");
  EXPECT_EQ(
      db.exec("SELECT * FROM tsy.web_movements(\"@KeHuID\" => $1, \"@Sign\" => $2)", {std::nullopt, "1"})
          .sqlState,
      "42501");
  // A failed login leaves the connection unbound, so reads are still refused.
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {shop.number, shop.password + "x"}), "-1");
  EXPECT_EQ(db.exec("SELECT * FROM tsy.web_goods(\"@KeHuID\" => $1)", {std::nullopt}).sqlState, "42501");
  // tsy_app may neither draw from the web rows' sequence nor call web_import_shop.
  for (const char *sql : {"SELECT nextval('tsy.web_row_id')", "SELECT tsy.web_import_shop()"})
    EXPECT_EQ(db.exec(sql).sqlState, "42501") << sql;
}

} // namespace
