// The set-up script runs again on a server it made, and on one made before
// the web pages had a login of their own: nothing is lost, the logins keep
// working, and no password is ever printed.
#include "ServerTestShop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs server/setup against the test server; its exit code and output.
std::pair<int, std::string> runSetup(const std::string &environment, const std::string &arguments = {}) {
  const std::string command = environment +
                              " " TSY_SERVER_SETUP " --host \"$TSY_TEST_PGHOST\" --port \"$TSY_TEST_PGPORT\""
                              " --db \"$TSY_TEST_PGDATABASE\" --user postgres " +
                              arguments + " 2>&1";
  std::string output;
  FILE *pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (fgets(buffer.data(), int(buffer.size()), pipe))
    output += buffer.data();
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ServerSetup, RunsAgainKeepingDataAndLogin) {
  const auto shop = makeShop();
  const auto sell = uploadTables().front();
  {
    auto db = PgTestConnection::app();
    ASSERT_EQ(db.value("CALL tsy.shop_login($1, $2)", {shop.number, shop.password}), "1");
    ASSERT_EQ(callInsert(db, sell, shop.tab(sell.name), 1).value(), "1");
  }

  // Without a password the login keeps its own; with the same one, it is not shown.
  auto [code, output] = runSetup("TSY_APP_PASSWORD=");
  EXPECT_EQ(code, 0) << output;
  std::tie(code, output) = runSetup("TSY_APP_PASSWORD=tsy_app_test");
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(output.find("tsy_app_test"), std::string::npos) << output;

  auto db = PgTestConnection::app();
  ASSERT_TRUE(db.isOpen()) << db.openError();
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {shop.number, shop.password}), "1");
  EXPECT_EQ(heldRows(sell, shop.number, 1), 1);
  EXPECT_EQ(callUpdate(db, sell, shop.tab(sell.name), 1, 3).value(), "1");
  EXPECT_EQ(db.exec("SELECT * FROM tsy.orv_sell").sqlState, "42501");

  // A wrong password is refused at the door; the web pages' login keeps its own.
  EXPECT_FALSE(PgTestConnection::app("tsy_app_wrong").isOpen());
  EXPECT_TRUE(PgTestConnection::web().isOpen());
}

// As the test server was before: no tsy_web, the owners' functions the
// program's login's, the sales without pages, no connection limits.
TEST(ServerSetup, BringsAServerOfTheProgramsLoginAloneUpToDate) {
  auto admin = PgTestConnection::admin();
  for (const char *older : {"DROP OWNED BY tsy_web", "DROP ROLE tsy_web",
                            "GRANT EXECUTE ON FUNCTION tsy.owner_goods(text) TO tsy_app",
                            "CREATE FUNCTION tsy.owner_sales(text, text, text) RETURNS SETOF integer "
                            "LANGUAGE sql AS 'SELECT 1'",
                            "GRANT EXECUTE ON FUNCTION tsy.owner_sales(text, text, text) TO tsy_app",
                            "ALTER ROLE tsy_app CONNECTION LIMIT -1"})
    ASSERT_TRUE(admin.exec(older).ok()) << older;

  // The new login needs its password, and nothing changes without it.
  auto [code, output] = runSetup("TSY_WEB_PASSWORD=");
  EXPECT_EQ(code, 2);
  EXPECT_NE(output.find("tsy_web is new and needs a password"), std::string::npos) << output;
  EXPECT_EQ(admin.value("SELECT count(*) FROM pg_roles WHERE rolname = 'tsy_web'"), "0");

  std::tie(code, output) = runSetup("TSY_WEB_PASSWORD=tsy_web_test");
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(output.find("tsy_web_test"), std::string::npos) << output;
  auto web = PgTestConnection::web();
  ASSERT_TRUE(web.isOpen()) << web.openError();
  EXPECT_EQ(web.value("SELECT count(*) FROM tsy.owner_goods('x')"), "0");
  EXPECT_EQ(PgTestConnection::app().exec("SELECT count(*) FROM tsy.owner_goods('x')").sqlState, "42501");
  EXPECT_EQ(admin.value(
                "SELECT string_agg(oid::regprocedure::text, ',') FROM pg_proc WHERE proname = 'owner_sales'"),
            "tsy.owner_sales(text,text,text,integer,integer)");
  // Each login has a share of the server's connections, with room left.
  const std::string shares = "SELECT (SELECT rolconnlimit FROM pg_roles WHERE rolname = 'tsy_app') || ',' || "
                             "(SELECT rolconnlimit FROM pg_roles WHERE rolname = 'tsy_web') || ',' || "
                             "(current_setting('max_connections')::integer - "
                             "current_setting('superuser_reserved_connections')::integer)";
  const std::string share = admin.value(shares);
  const int app = std::stoi(share), webShare = std::stoi(share.substr(share.find(',') + 1)),
            open = std::stoi(share.substr(share.rfind(',') + 1));
  EXPECT_EQ(webShare, open / 5) << share;
  EXPECT_EQ(app, open - webShare - open / 10) << share;

  // A limit the administrator set stays; one given replaces it (those the
  // test server's other tests need).
  admin.exec("ALTER ROLE tsy_web CONNECTION LIMIT 31");
  std::tie(code, output) = runSetup("", "--app-connections 150");
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(admin.value(shares).substr(0, 7), "150,31,");
  std::tie(code, output) = runSetup("", "--web-connections 30");
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(admin.value(shares).substr(0, 7), "150,30,");
}

} // namespace
