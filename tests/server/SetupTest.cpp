// The set-up script runs again on a server it made: nothing is lost, the
// program's login keeps working, and the password is never printed.
#include "ServerTestShop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs server/setup against the test server; its exit code and output.
std::pair<int, std::string> runSetup(const std::string &environment) {
  const std::string command = environment + " " TSY_SERVER_SETUP " --host \"$TSY_TEST_PGHOST\" --port \"$TSY_TEST_PGPORT\""
                              " --db \"$TSY_TEST_PGDATABASE\" --user postgres 2>&1";
  std::string output;
  FILE *pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (fgets(buffer.data(), int(buffer.size()), pipe)) output += buffer.data();
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ServerSetup, RunsAgainKeepingDataAndLogin) {
  const auto shop = makeShop();
  const auto sell = uploadTables().front();
  {
    auto db = PgTestConnection::app();
    ASSERT_EQ(db.value("SELECT tsy.shop_login($1, $2)", {shop.number, shop.password}), "1");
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
  EXPECT_EQ(db.value("SELECT tsy.shop_login($1, $2)", {shop.number, shop.password}), "1");
  EXPECT_EQ(heldRows(sell, shop.number, 1), 1);
  EXPECT_EQ(callUpdate(db, sell, shop.tab(sell.name), 1, 3).value(), "1");
  EXPECT_EQ(db.exec("SELECT * FROM tsy.orv_sell").sqlState, "42501");

  // A wrong password is refused at the door.
  EXPECT_FALSE(PgTestConnection::app("tsy_app_wrong").isOpen());
}

}  // namespace
