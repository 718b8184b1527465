// The functions of the account windows, as the program's login calls them:
// drawing a free number, applying (always Flag 0, the password hashed), and
// the notice of the shop the connection logged in as.
#include "ServerTestShop.h"

#include <gtest/gtest.h>

namespace {

// Exercises the account functions in schema tsy through the program's login role
// (PgTestConnection::app), and checks table contents through the admin connection. Results arrive
// two ways: some calls return a value such as 1 or 0, others fail with a PostgreSQL SQLSTATE.
// These are 22023 for an invalid parameter value, 23505 for a unique violation and 22001 for a
// string that is too long. tsy.shop_login binds the app connection to a shop, and the notice
// functions act only on an open shop bound that way. makeShop and newShopNumber provide accounts
// and fresh numbers.
const std::string kApply = namedCall("apply_shop", {"@Name", "@Pwd", "@BianHao", "@Phone", "@QQ", "@BeiZhu"});

PgTestConnection appConnection() {
  auto db = PgTestConnection::app();
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value. A
  // failed open is reported and the connection is returned anyway.
  EXPECT_TRUE(db.isOpen()) << db.openError();
  return db;
}

// Lowers ASCII letters only. The unsigned char cast keeps std::tolower defined for UTF-8 bytes
// above 127.
std::string lower(std::string text) {
  for (auto &c : text)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string noticeOf(const std::string &shop) {
  // coalesce turns a NULL notice into "(null)", so a notice that was never set differs from an
  // empty one.
  return PgTestConnection::admin().value(
      "SELECT coalesce(gonggao, '(null)') FROM tsy.dianpulist WHERE bianhao = $1", {shop});
}

TEST(AccountFunctions, ANumberIsTakenOnceAnAccountHasIt) {
  const auto shop = makeShop(0);
  auto db = appConnection();
  const std::string taken = namedCall("shop_number_taken", {"@BianHao"});
  EXPECT_EQ(db.value(taken, {shop.number}), "1");
  // The lower-cased number still counts as taken, so the check ignores case, and a NULL number
  // reads as not taken.
  EXPECT_EQ(db.value(taken, {lower(shop.number)}), "1");
  EXPECT_EQ(db.value(taken, {newShopNumber()}), "0");
  EXPECT_EQ(db.value(taken, {std::nullopt}), "0");
}

TEST(AccountFunctions, AnApplicationIsStoredUnopenedWithItsPasswordHashed) {
  const std::string number = newShopNumber();
  auto db = appConnection();
  // Spaces around the name and password are sent as given, and the number is sent in lower case.
  ASSERT_EQ(db.value(kApply, {"小铺 ", " 查询密码123456 ", lower(number), "0571-1234", "10001", "备注"}),
            "1");

  auto admin = PgTestConnection::admin();
  // crypt(password, pwd) = pwd holds only when pwd is a hash of that exact password, spaces
  // included. The LIKE shows that the plain text is not stored.
  const auto row = admin.exec("SELECT name, bianhao, tabtitle, phone, qq, beizhu, flag::text, money::text, "
                              "gonggao, msn, mail, homepage, "
                              "tsy_crypto.crypt(' 查询密码123456 ', pwd) = pwd, pwd LIKE '%查询密码%' FROM "
                              "tsy.dianpulist WHERE bianhao = $1",
                              {number});
  ASSERT_EQ(row.rows.size(), 1u) << row.message;
  const std::vector<std::optional<std::string>> expected{
      "小铺 ", number, number, "0571-1234", "10001", "备注", "0", "0", "", "", "", "", "t", "f"};
  EXPECT_EQ(row.rows[0], expected);

  // Applied for, not open: the login says so, and the number is gone.
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {number, " 查询密码123456 "}), "0");
  // A second application for the same number is a unique violation and leaves the first name in
  // place.
  EXPECT_EQ(db.exec(kApply, {"别的店", "另一个密码12345", number, "", "", ""}).sqlState, "23505");
  EXPECT_EQ(admin.value("SELECT name FROM tsy.dianpulist WHERE bianhao = $1", {number}), "小铺 ");
}

TEST(AccountFunctions, AnApplicationThatCannotBeAnAccountIsRefused) {
  const std::string long201(201, 'x'), long200(200, 'x');
  struct Case {
    const char *what;
    PgParams values; // all but the number
  } cases[] = {
      {"an empty name", {"", "pwd123456"}},
      {"a blank name", {"   ", "pwd123456"}},
      {"no name", {std::nullopt, "pwd123456"}},
      {"an empty password", {"店", ""}},
      {"no password", {"店", std::nullopt}},
      {"a long name", {long201, "pwd123456"}},
      {"a long password", {"店", long201}},
      {"a long phone", {"店", "pwd123456", long201}},
      {"a long QQ", {"店", "pwd123456", "", long201}},
      {"a long remark", {"店", "pwd123456", "", "", long201}},
  };
  auto db = appConnection();
  auto admin = PgTestConnection::admin();
  for (const Case &c : cases) {
    const std::string number = newShopNumber();
    // The number goes third, so case values from index 2 on move up one place. For example, "a
    // long phone" puts its value at values[3].
    PgParams values{c.values[0], c.values[1], number, "", "", ""};
    for (size_t i = 2; i < c.values.size(); ++i)
      values[i + 1] = c.values[i];
    // Besides the SQLSTATE, no row may be left for the number.
    EXPECT_EQ(db.exec(kApply, values).sqlState, "22023") << c.what;
    EXPECT_EQ(admin.value("SELECT count(*) FROM tsy.dianpulist WHERE bianhao = $1", {number}), "0") << c.what;
  }
  // Each of these numbers is refused: seven characters, nine characters, one containing G, one
  // with a leading space, and NULL.
  for (const std::optional<std::string> &number :
       {std::optional<std::string>("1234567"), std::optional<std::string>("123456789"),
        std::optional<std::string>("1234567G"), std::optional<std::string>(" 1234567"),
        std::optional<std::string>()})
    EXPECT_EQ(db.exec(kApply, {"店", "pwd123456", number, "", "", ""}).sqlState, "22023")
        << number.value_or("NULL");

  // 200 characters are fine.
  EXPECT_EQ(db.value(kApply, {long200, long200, newShopNumber(), long200, long200, long200}), "1");
}

TEST(AccountFunctions, TheNoticeIsTheLoggedInOpenShopsOnly) {
  // One open shop, a second open shop that has its own notice, and one shop that has only been
  // applied for.
  const auto shop = makeShop(1), other = makeShop(1), applied = makeShop(0);
  auto admin = PgTestConnection::admin();
  admin.value("UPDATE tsy.dianpulist SET gonggao = '别家的公告' WHERE bianhao = $1 RETURNING 1",
              {other.number});
  const std::string set = namedCall("set_shop_notice", {"@GongGao"});

  // Bound to no shop, or to one that is not open: no notice, nothing changes.
  auto db = appConnection();
  // Before any login, shop_notice gives no rows and set_shop_notice returns 0.
  EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty());
  EXPECT_EQ(db.value(set, {"x"}), "0");
  ASSERT_EQ(db.value("CALL tsy.shop_login($1, $2)", {applied.number, applied.password}), "0");
  EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty());
  EXPECT_EQ(db.value(set, {"x"}), "0");
  // The applied shop's notice stays NULL after the refused set.
  EXPECT_EQ(noticeOf(applied.number), "(null)");

  ASSERT_EQ(db.value("CALL tsy.shop_login($1, $2)", {shop.number, shop.password}), "1");
  const auto none = db.exec("SELECT \"GongGao\" FROM tsy.shop_notice()");
  ASSERT_EQ(none.rows.size(), 1u) << none.message;
  EXPECT_EQ(none.rows[0][0], ""); // an account made without one reads as empty
  const std::string notice = "本周六闭店盘点\n" + std::string(1992, 'x'); // 2000 characters
  EXPECT_EQ(db.value(set, {notice}), "1");
  EXPECT_EQ(db.value("SELECT \"GongGao\" FROM tsy.shop_notice()"), notice);
  // One character over 2000 fails with 22001, and the check below shows the stored notice is
  // unchanged.
  EXPECT_EQ(db.exec(set, {notice + "x"}).sqlState, "22001");
  EXPECT_EQ(noticeOf(shop.number), notice);
  // Setting the notice touches only the bound shop's row.
  EXPECT_EQ(noticeOf(other.number), "别家的公告");

  // A failed login leaves the connection bound to no shop.
  ASSERT_EQ(db.value("CALL tsy.shop_login($1, $2)", {shop.number, "wrong"}), "-1");
  // After the -1 login, reads give no rows and writes return 0.
  EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty());
  EXPECT_EQ(db.value(set, {"y"}), "0");
}

// The program's login may call these four; no other role may call any.
TEST(AccountFunctions, OnlyTheProgramsLoginMayCallThem) {
  // has_function_privilege checks tsy_app. aclexplode reads the function's ACL, or the default
  // function ACL when proacl is NULL; a grantee of 0 there means PUBLIC holds EXECUTE.
  auto admin = PgTestConnection::admin();
  const auto functions = admin.exec(
      "SELECT p.proname, has_function_privilege('tsy_app', p.oid, 'EXECUTE'), "
      "EXISTS (SELECT 1 FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) AS a WHERE "
      "a.grantee = 0) "
      "FROM pg_proc AS p JOIN pg_namespace AS n ON n.oid = p.pronamespace WHERE n.nspname = 'tsy' "
      "AND p.proname IN ('shop_number_taken', 'apply_shop', 'shop_notice', 'set_shop_notice') ORDER BY 1");
  // Four rows show that all four functions exist in schema tsy, and each one is then checked.
  ASSERT_EQ(functions.rows.size(), 4u) << functions.message;
  for (const auto &row : functions.rows) {
    EXPECT_EQ(row[1], "t") << *row[0];
    EXPECT_EQ(row[2], "f") << *row[0] << " is open to every role";
  }
  // The parameter names, in order, must match those the program's calls use.
  EXPECT_EQ(parameterNames(admin, "apply_shop"),
            (std::vector<std::string>{"@Name", "@Pwd", "@BianHao", "@Phone", "@QQ", "@BeiZhu"}));
}

} // namespace
