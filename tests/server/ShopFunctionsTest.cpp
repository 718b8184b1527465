// The functions the upload calls, as the shop's own login sees them: the
// parameter names the program reads from the catalogue, idempotent writes
// keyed by (shop, ID), the deletion list, "delete all" and the login.
#include "ServerTestShop.h"

#include <gtest/gtest.h>

namespace {

// A connection of the program's login, bound to `shop`.
PgTestConnection loggedIn(const TestShop &shop) {
  // Each call opens a fresh tsy_app connection, which shop_login then binds to this shop when it
  // returns "1".
  auto db = PgTestConnection::app();
  EXPECT_TRUE(db.isOpen()) << db.openError();
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {shop.number, shop.password}), "1");
  return db;
}

// The reference points into `tables`. With a temporary list, as at 514, the caller copies it with
// `auto`.
const UploadTable &table(const std::vector<UploadTable> &tables, const std::string &name) {
  for (const auto &t : tables)
    if (t.name == name) return t;
  throw std::runtime_error("no table " + name);
}

TEST(ServerFunctions, ParameterNamesAreTheUploadsOwn) {
  auto db = PgTestConnection::app();
  ASSERT_TRUE(db.isOpen()) << db.openError();
  // Insert parameters are @Tab, then @ID_1, then one per field numbered from 2 in upload order.
  EXPECT_EQ(parameterNames(db, "insert_Sell_1"),
            (std::vector<std::string>{"@Tab", "@ID_1", "@SellNum_2", "@ShuLiang_3", "@JinE_4", "@SellDt_5",
                                      "@BeiZhu_6", "@Seller_7", "@WuPin_8", "@GeZi_9", "@KeHu_10", "@WuPinNum_11",
                                      "@ZheKou_12", "@YuanDanJia_13", "@KeHuID_14", "@Pwd_15", "@Flag_16",
                                      "@JieSuan_17", "@HuiYuanKaHao_18", "@ZhiFuShouDuan_19"}));
  const auto update = parameterNames(db, "update_Sell_1");
  // An update adds @ID_2 and shifts every field by one: 1 + 2 + 18 = 21 names.
  ASSERT_EQ(update.size(), 21u);
  EXPECT_EQ(update[2], "@ID_2");
  EXPECT_EQ(update[3], "@SellNum_3");
  EXPECT_EQ(update[20], "@ZhiFuShouDuan_20");
  EXPECT_EQ(parameterNames(db, "update_HuiYuan_1")[8], "@HBirthday_8");
  // deleteByIDs and deleteAll are quoted in SQL elsewhere because of their mixed case.
  EXPECT_EQ(parameterNames(db, "deleteByIDs"), (std::vector<std::string>{"@Tab", "@IDs"}));
  EXPECT_EQ(parameterNames(db, "deleteAll"), (std::vector<std::string>{"@BIANHAO"}));

  // Four tables spell their update with a capital U; the others do not.
  const auto tables = uploadTables();
  // The server describes fourteen tables; a change there fails here before the loop.
  ASSERT_EQ(tables.size(), 14u);
  for (const auto &t : tables) {
    const bool capital = t.name == "KeHu" || t.name == "ShangHuoCheHuo" || t.name == "JieSuanXSK" ||
                         t.name == "ChongZhiRecord";
    EXPECT_EQ(t.updateName, (capital ? "Update_" : "update_") + t.name + "_1");
    // The update's extra three are @Tab and two IDs, while the insert's two are @Tab and one ID.
    EXPECT_EQ(parameterNames(db, t.updateName).size(), t.fields.size() + 3) << t.name;
    EXPECT_EQ(parameterNames(db, "insert_" + t.name + "_1").size(), t.fields.size() + 2) << t.name;
  }
}

// Every table: an insert sent twice keeps one row with the later values; an
// update of a held row returns 1, of a missing row 0; deleting its ID removes it.
TEST(ServerFunctions, EveryTableWritesIdempotentlyByShopAndId) {
  const auto shop = makeShop();
  auto db = loggedIn(shop);
  auto admin = PgTestConnection::admin();
  for (const auto &t : uploadTables()) {
    SCOPED_TRACE(t.name);
    // The same ID is inserted twice with different sample values; both succeed, and 501 checks
    // that one row remains.
    EXPECT_EQ(callInsert(db, t, shop.tab(t.name), 7, 0).value(), "1");
    EXPECT_EQ(callInsert(db, t, shop.tab(t.name), 7, 1).value(), "1");
    EXPECT_EQ(heldRows(t, shop.number, 7), 1);
    EXPECT_EQ(callUpdate(db, t, shop.tab(t.name), 7, 2).value(), "1");
    // ID 8 was never inserted, so the update answers "0" and must not create it.
    EXPECT_EQ(callUpdate(db, t, shop.tab(t.name), 8, 2).value(), "0");
    EXPECT_EQ(heldRows(t, shop.number, 8), 0);
    // The list here is a single ID; the full list syntax is checked in the next test.
    EXPECT_EQ(db.value("SELECT tsy.\"deleteByIDs\"($1, $2)", {shop.tab(t.name), "7"}), "1");
    EXPECT_EQ(heldRows(t, shop.number, 7), 0);
  }
}

TEST(ServerFunctions, ValuesArriveAsSentTimesBlankOrNot) {
  const auto shop = makeShop();
  auto db = loggedIn(shop);
  auto admin = PgTestConnection::admin();
  const auto zhangWu = table(uploadTables(), "ZhangWu");
  const std::vector<std::string> names{"@Tab", "@ID_1", "@JinE_2", "@CreateDt_3", "@Name_4", "@UName_5",
                                       "@LeiBie_6", "@FaShengDt_7", "@BeiZhu_8"};
  // FaShengDt is sent as an empty string and BeiZhu as NULL; 528 and 529 show both stored as NULL.
  ASSERT_EQ(db.value(namedCall("insert_ZhangWu_1", names),
                     {shop.tab("ZhangWu"), "3", "-12.05", "2024-02-29 23:59:58", "房租", "管理员", "支出", "",
                      std::nullopt}),
            "1");
  // The ::text casts read the values back exactly as the server stores them.
  const auto row = admin.exec("SELECT jine::text, createdt::text, name, fashengdt IS NULL, beizhu IS NULL "
                              "FROM tsy.orv_zhangwu WHERE shop = $1 AND id = 3",
                              {shop.number});
  ASSERT_EQ(row.rows.size(), 1u);
  EXPECT_EQ(row.rows[0][0], "-12.05");
  EXPECT_EQ(row.rows[0][1], "2024-02-29 23:59:58");
  EXPECT_EQ(row.rows[0][2], "房租");
  EXPECT_EQ(row.rows[0][3], "t");
  EXPECT_EQ(row.rows[0][4], "t");

  // A time that is not one is refused, and nothing is written.
  const auto bad = db.exec(namedCall("insert_ZhangWu_1", names),
                           {shop.tab("ZhangWu"), "4", "1", "昨天", "x", "x", "x", "", ""});
  // Any SQLSTATE of class 22 counts, because only the class shows the value was refused.
  EXPECT_EQ(bad.sqlState.substr(0, 2), "22");
  EXPECT_EQ(heldRows(zhangWu, shop.number, 4), 0);
}

TEST(ServerFunctions, DeleteByIdsTakesACommaListAndRefusesAnythingElse) {
  const auto shop = makeShop();
  auto db = loggedIn(shop);
  const auto leiBie = table(uploadTables(), "LeiBie");
  // -6 stands for a web row's stored ID, which the list must accept as a negative number.
  for (long long id : {3, 4, 5, -6}) ASSERT_EQ(callInsert(db, leiBie, shop.tab("LeiBie"), id).value(), "1");

  for (const std::optional<std::string> &ids :
       {std::optional<std::string>(""), std::optional<std::string>(" "), std::optional<std::string>("3,5,"),
        std::optional<std::string>(",3"), std::optional<std::string>("3,,5"), std::optional<std::string>("3;5"),
        std::optional<std::string>("a"), std::optional<std::string>("3 5"),
        std::optional<std::string>("99999999999999999999"), std::optional<std::string>()}) {
    // Each malformed list, including an empty one and an absent one (NULL), must fail with 22023.
    const auto out = db.exec("SELECT tsy.\"deleteByIDs\"($1, $2)", {shop.tab("LeiBie"), ids});
    EXPECT_EQ(out.sqlState, "22023") << ids.value_or("NULL");
  }
  // The failed calls removed nothing, so every row is still there.
  for (long long id : {3, 4, 5, -6}) EXPECT_EQ(heldRows(leiBie, shop.number, id), 1) << id;

  EXPECT_EQ(db.value("SELECT tsy.\"deleteByIDs\"($1, $2)", {shop.tab("LeiBie"), "3,5"}), "1");
  EXPECT_EQ(heldRows(leiBie, shop.number, 3), 0);
  EXPECT_EQ(heldRows(leiBie, shop.number, 5), 0);
  EXPECT_EQ(heldRows(leiBie, shop.number, 4), 1);

  // IDs it does not hold are no error; web rows are named negated.
  EXPECT_EQ(db.value("SELECT tsy.\"deleteByIDs\"($1, $2)", {shop.tab("LeiBie"), " 3, 5 ,77,-6"}), "1");
  EXPECT_EQ(heldRows(leiBie, shop.number, -6), 0);
  EXPECT_EQ(heldRows(leiBie, shop.number, 4), 1);
}

TEST(ServerFunctions, DeleteAllKeepsWebRowsAndOtherShops) {
  const auto shop = makeShop(), other = makeShop();
  auto db = loggedIn(shop);
  auto otherDb = loggedIn(other);
  auto admin = PgTestConnection::admin();
  const auto tables = uploadTables();
  for (const auto &t : tables) {
    ASSERT_EQ(callInsert(db, t, shop.tab(t.name), 1).value(), "1") << t.name;
    ASSERT_EQ(callInsert(otherDb, t, other.tab(t.name), 1).value(), "1") << t.name;
  }
  // Goods and stock movements an owner entered on the web: Flag below 0.
  for (const char *t : {"wupin", "shanghuochehuo"})
    admin.value(std::string("INSERT INTO tsy.orv_") + t + " (shop, id, flag) VALUES ($1, -9, -100) RETURNING 1",
                {shop.number});

  // deleteAll takes the shop number as its only argument.
  EXPECT_EQ(db.value("SELECT tsy.\"deleteAll\"($1)", {shop.number}), "1");
  for (const auto &t : tables) {
    EXPECT_EQ(heldRows(t, shop.number, 1), 0) << t.name;
    EXPECT_EQ(heldRows(t, other.number, 1), 1) << t.name;
  }
  EXPECT_EQ(heldRows(table(tables, "WuPin"), shop.number, -9), 1);
  EXPECT_EQ(heldRows(table(tables, "ShangHuoCheHuo"), shop.number, -9), 1);
}

TEST(ServerFunctions, LoginBindsOnlyWithTheRightPasswordAndTellsTheAccountsFlag) {
  // Flag 1 opens the account; flag 0 makes login answer "0" at 595.
  const auto open = makeShop(1), applied = makeShop(0);
  auto db = PgTestConnection::app();
  ASSERT_TRUE(db.isOpen()) << db.openError();
  const auto leiBie = table(uploadTables(), "LeiBie");

  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {applied.number, applied.password}), "0");
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {open.number, open.password}), "1");
  EXPECT_EQ(callInsert(db, leiBie, open.tab("LeiBie"), 1).value(), "1");

  // The number may come in lower case; anything that is not eight hex digits matches nothing.
  std::string lower = open.number;
  for (auto &c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // The same number in lower case still logs in.
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {lower, open.password}), "1");
  for (const std::optional<std::string> &number :
       {std::optional<std::string>(open.number + "0"), std::optional<std::string>("%"),
        std::optional<std::string>("' OR '1'='1"), std::optional<std::string>()})
    EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {number, open.password}), "-1");

  // A wrong password answers -1 and leaves the connection bound to nothing.
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {open.number, open.password}), "1");
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {open.number, open.password + "x"}), "-1");
  // After a failed login the earlier binding is gone, so an insert is refused with 42501.
  EXPECT_EQ(callInsert(db, leiBie, open.tab("LeiBie"), 2).sqlState, "42501");
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {open.number, std::nullopt}), "-1");
  // The refused insert wrote nothing.
  EXPECT_EQ(heldRows(leiBie, open.number, 2), 0);
}

TEST(ServerFunctions, PasswordsAreStoredAsHashes) {
  const auto shop = makeShop();
  auto admin = PgTestConnection::admin();
  // The stored value is read as postgres straight from the account list.
  const auto stored = admin.value("SELECT pwd FROM tsy.dianpulist WHERE bianhao = $1", {shop.number});
  EXPECT_NE(stored, shop.password);
  EXPECT_EQ(stored.find(shop.password), std::string::npos);
  // crypt() of the right password with the stored value as its salt reproduces the stored value; a
  // wrong one does not.
  EXPECT_EQ(admin.value("SELECT tsy_crypto.crypt($1, $2) = $2", {shop.password, stored}), "t");
  EXPECT_EQ(admin.value("SELECT tsy_crypto.crypt($1, $2) = $2", {shop.password + "x", stored}), "f");
}

}  // namespace
