// The server's two logins keep apart: the shops' programs' (tsy_app) calls
// the shop's functions and none of the owners', the web pages' (tsy_web)
// the owners' and nothing else; neither ends another connection; each has a
// connection limit that leaves room for the other. shop_login counts its
// failures by shop and address and answers them late.
#include "ServerTestShop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

namespace {

// Every function of the schema tsy that the role may call, as the call of it
// with a NULL for each argument.
std::map<std::string, std::string> CallableBy(PgTestConnection &admin, const std::string &role) {
  const auto out = admin.exec(
      "SELECT p.proname, format('SELECT %s(%s)', p.oid::regproc, "
      "coalesce(string_agg('NULL::' || format_type(a.type, NULL), ', ' ORDER BY a.n), '')) "
      "FROM pg_catalog.pg_proc AS p JOIN pg_catalog.pg_namespace AS s ON s.oid = p.pronamespace "
      "LEFT JOIN LATERAL unnest(p.proargtypes::oid[]) WITH ORDINALITY AS a(type, n) ON true "
      "WHERE s.nspname = 'tsy' AND has_function_privilege($1, p.oid, 'EXECUTE') GROUP BY p.oid, p.proname",
      {role});
  EXPECT_TRUE(out.ok()) << out.message;
  std::map<std::string, std::string> calls;
  for (const auto &row : out.rows)
    calls[*row[0]] = *row[1];
  return calls;
}

TEST(Logins, EachLoginCallsItsOwnFunctionsOnly) {
  auto admin = PgTestConnection::admin();
  const auto shopCalls = CallableBy(admin, "tsy_app"), ownerCalls = CallableBy(admin, "tsy_web");

  std::set<std::string> owners;
  for (const auto &[name, call] : ownerCalls)
    owners.insert(name);
  EXPECT_EQ(owners, (std::set<std::string>{"owner_sign_in", "owner_session", "owner_sign_out", "owner_goods",
                                           "owner_waiting_movements", "owner_sales", "owner_sales_totals",
                                           "owner_settlements", "owner_leases", "owner_cubbies",
                                           "owner_categories", "owner_add_goods", "owner_add_movement"}));
  EXPECT_TRUE(shopCalls.count("shop_login") && shopCalls.count("insert_Sell_1") &&
              shopCalls.count("web_goods"));

  // Each is refused everything the other may call.
  auto app = PgTestConnection::app(), web = PgTestConnection::web();
  ASSERT_TRUE(app.isOpen() && web.isOpen());
  for (const auto &[name, call] : ownerCalls) {
    EXPECT_EQ(shopCalls.count(name), 0u) << name;
    EXPECT_EQ(app.exec(call).sqlState, "42501") << call;
  }
  for (const auto &[name, call] : shopCalls)
    EXPECT_EQ(web.exec(call).sqlState, "42501") << call;
}

TEST(Logins, NeitherEndsAnotherConnection) {
  auto upload = PgTestConnection::app(), web = PgTestConnection::web(), other = PgTestConnection::app();
  const std::string uploadPid = upload.value("SELECT pg_backend_pid()"),
                    webPid = web.value("SELECT pg_backend_pid()");
  for (const std::string ending : {"pg_terminate_backend", "pg_cancel_backend"}) {
    const std::string call = "SELECT " + ending + "($1::integer)";
    EXPECT_EQ(other.exec(call, {uploadPid}).sqlState, "42501") << ending;
    EXPECT_EQ(other.exec(call, {webPid}).sqlState, "42501") << ending;
    EXPECT_EQ(web.exec(call, {uploadPid}).sqlState, "42501") << ending;
  }
  EXPECT_EQ(upload.value("SELECT 1"), "1");
  EXPECT_EQ(web.value("SELECT 1"), "1");
}

TEST(Logins, EachHasAConnectionLimitThatLeavesRoomForTheOthers) {
  auto admin = PgTestConnection::admin();
  const auto out = admin.exec("SELECT (SELECT rolconnlimit FROM pg_roles WHERE rolname = 'tsy_app'), "
                              "(SELECT rolconnlimit FROM pg_roles WHERE rolname = 'tsy_web'), "
                              "current_setting('max_connections')::integer - "
                              "current_setting('superuser_reserved_connections')::integer");
  ASSERT_TRUE(out.ok() && out.rows.size() == 1) << out.message;
  const int app = std::stoi(*out.rows[0][0]), web = std::stoi(*out.rows[0][1]),
            open = std::stoi(*out.rows[0][2]);
  EXPECT_GT(app, 0);
  EXPECT_GT(web, 0);
  EXPECT_LT(app + web, open);
}

// A failed login is answered after a second and counted for its shop and
// address (here the server's own socket, 'local'): the fifth bars even the
// right password from there, for that shop only, for fifteen minutes.
TEST(Logins, ShopLoginFailuresAreSlowedAndBarTheirAddress) {
  const TestShop shop = makeShop(), other = makeShop();
  auto admin = PgTestConnection::admin();
  auto db = PgTestConnection::app();
  const std::string login = "SELECT tsy.shop_login($1, $2)";
  auto failures = [&] {
    return admin.value("SELECT count(*) FROM tsy.shop_login_failure WHERE shop = $1 AND address = 'local'",
                       {shop.number});
  };

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(db.value(login, {shop.number, "wrong"}), "-1");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950));
  EXPECT_EQ(failures(), "1");
  EXPECT_EQ(db.value(login, {shop.number, shop.password}), "1");

  admin.exec("INSERT INTO tsy.shop_login_failure (address, shop, at) SELECT 'local', $1, now() "
             "FROM generate_series(1, 4)",
             {shop.number});
  EXPECT_EQ(db.value(login, {shop.number, shop.password}), "-2");
  EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty()); // bound to no shop
  EXPECT_EQ(db.value(login, {other.number, other.password}), "1");

  admin.exec("UPDATE tsy.shop_login_failure SET at = at - interval '16 minutes' WHERE shop = $1",
             {shop.number});
  EXPECT_EQ(db.value(login, {shop.number, shop.password}), "1");
}

} // namespace
