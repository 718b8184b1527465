// One server holds many shops: a connection reaches only the rows of the
// shop it logged in as, and the program's login reaches no table at all.
#include "ServerTestShop.h"

#include <gtest/gtest.h>

namespace {

// What shop A holds, read as postgres: every uploaded row, as text.
std::string snapshot(const std::vector<UploadTable> &tables, const std::string &shop) {
  auto admin = PgTestConnection::admin();
  std::string all;
  for (const auto &t : tables) {
    std::string name = t.name;
    for (auto &c : name)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    all += name + ":" +
           admin.value("SELECT coalesce(string_agg(r::text, '|' ORDER BY r.id), '') FROM tsy.orv_" + name +
                           " AS r WHERE r.shop = $1",
                       {shop}) +
           "\n";
  }
  return all;
}

// Shop A with one row in every table, read back as a snapshot.
struct ShopWithRows {
  TestShop shop = makeShop();
  std::vector<UploadTable> tables = uploadTables();
  std::string before;

  ShopWithRows() {
    auto db = PgTestConnection::app();
    EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {shop.number, shop.password}), "1");
    for (const auto &t : tables)
      EXPECT_EQ(callInsert(db, t, shop.tab(t.name), 1).value(), "1") << t.name;
    before = snapshot(tables, shop.number);
  }
};

// Every function, aimed at shop A, from connection `db`: each must be refused.
void expectEveryCallRefused(PgTestConnection &db, const ShopWithRows &a) {
  for (const auto &t : a.tables) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(callInsert(db, t, a.shop.tab(t.name), 1, 5).sqlState, "42501");
    EXPECT_EQ(callInsert(db, t, a.shop.tab(t.name), 2, 5).sqlState, "42501");
    EXPECT_EQ(callUpdate(db, t, a.shop.tab(t.name), 1, 5).sqlState, "42501");
    EXPECT_EQ(db.exec("SELECT tsy.\"deleteByIDs\"($1, $2)", {a.shop.tab(t.name), "1,2"}).sqlState, "42501");
  }
  EXPECT_EQ(db.exec("SELECT tsy.\"deleteAll\"($1)", {a.shop.number}).sqlState, "42501");
  EXPECT_EQ(snapshot(a.tables, a.shop.number), a.before);
}

TEST(ServerIsolation, AnotherShopsLoginChangesNothingOfThisShop) {
  ShopWithRows a;
  const auto b = makeShop();
  auto db = PgTestConnection::app();
  ASSERT_EQ(db.value("CALL tsy.shop_login($1, $2)", {b.number, b.password}), "1");
  expectEveryCallRefused(db, a);

  // Its own table name with a shop number written around it is no way in either.
  const auto &sell = a.tables.front();
  for (const std::string &tab :
       {"ORV_" + a.shop.number + "_" + sell.name + "' OR shop <> '",
        "ORV_" + b.number + "_" + sell.name + " ", "ORV_" + b.number + "_DianPuList",
        "ORV_" + b.number + "_" + sell.name + ";ORV_" + a.shop.number + "_" + sell.name})
    EXPECT_EQ(db.exec("SELECT tsy.\"deleteByIDs\"($1, $2)", {tab, "1"}).sqlState, "42501") << tab;
  EXPECT_EQ(snapshot(a.tables, a.shop.number), a.before);

  // A's password with B's number, and B's with A's, bind nothing.
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {b.number, a.shop.password}), "-1");
  EXPECT_EQ(db.value("CALL tsy.shop_login($1, $2)", {a.shop.number, b.password}), "-1");
  expectEveryCallRefused(db, a);
}

TEST(ServerIsolation, AConnectionBoundToNoShopDoesNothing) {
  ShopWithRows a;
  auto db = PgTestConnection::app();
  ASSERT_TRUE(db.isOpen()) << db.openError();
  expectEveryCallRefused(db, a);
}

// A backend's pid can come back for a later connection: the binding of the
// earlier one must not pass to it.
TEST(ServerIsolation, ABindingDoesNotPassToALaterConnectionWithTheSamePid) {
  ShopWithRows a;
  auto db = PgTestConnection::app();
  const auto pid = db.value("SELECT pg_backend_pid()");
  auto admin = PgTestConnection::admin();
  admin.value("INSERT INTO tsy.session_shop (pid, backend_start, shop) "
              "VALUES ($1::integer, now() - interval '1 hour', $2) RETURNING 1",
              {pid, a.shop.number});
  expectEveryCallRefused(db, a);
}

TEST(ServerIsolation, TheProgramsLoginReachesNoTableDirectly) {
  ShopWithRows a;
  auto db = PgTestConnection::app();
  ASSERT_EQ(db.value("CALL tsy.shop_login($1, $2)", {a.shop.number, a.shop.password}), "1");
  auto admin = PgTestConnection::admin();
  const auto tables =
      admin.exec("SELECT c.relname FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
                 "WHERE n.nspname IN ('tsy', 'tsy_crypto') AND c.relkind IN ('r', 'v') ORDER BY 1");
  ASSERT_GE(tables.rows.size(), 17u); // the fourteen, the accounts, the bindings, the description
  for (const auto &row : tables.rows) {
    const std::string t = "tsy." + *row[0];
    SCOPED_TRACE(t);
    EXPECT_EQ(db.exec("SELECT * FROM " + t).sqlState, "42501");
    EXPECT_EQ(db.exec("INSERT INTO " + t + " DEFAULT VALUES").sqlState, "42501");
    EXPECT_EQ(db.exec("UPDATE " + t + " SET shop = shop").sqlState.substr(0, 2), "42");
    EXPECT_EQ(db.exec("DELETE FROM " + t).sqlState, "42501");
    EXPECT_EQ(db.exec("TRUNCATE " + t).sqlState, "42501");
  }
  for (const char *sql : {"CREATE TABLE tsy.x (a integer)", "CREATE TABLE public.x (a integer)",
                          "CREATE TEMP TABLE x (a integer)", "CREATE SCHEMA x", "SET ROLE tsy_owner",
                          "SELECT tsy.add_shop('0000ABCD', 'x', 1, 'x')", "SELECT tsy.bound_shop()",
                          "SELECT tsy.shop_of_tab('x', 'Sell')", "SELECT tsy_crypto.gen_salt('bf')",
                          "SELECT nextval('tsy.dianpulist_id_seq')",
                          "CREATE FUNCTION tsy.x() RETURNS integer LANGUAGE sql AS 'SELECT 1'"})
    EXPECT_EQ(db.exec(sql).sqlState, "42501") << sql;
  EXPECT_EQ(snapshot(a.tables, a.shop.number), a.before);
}

// Every function the server's files make is closed to other roles: only
// what a file grants tsy_app is callable, also for the files that come
// after the privileges file.
TEST(ServerIsolation, NoServerFunctionIsOpenToEveryRole) {
  auto admin = PgTestConnection::admin();
  const auto open =
      admin.exec("SELECT p.proname FROM pg_proc AS p JOIN pg_namespace AS n ON n.oid = p.pronamespace "
                 "WHERE n.nspname = 'tsy' AND EXISTS (SELECT 1 FROM aclexplode(coalesce(p.proacl, "
                 "acldefault('f', p.proowner))) AS a WHERE a.grantee = 0) ORDER BY 1");
  ASSERT_TRUE(open.ok()) << open.message;
  for (const auto &row : open.rows)
    ADD_FAILURE() << *row[0] << " is open to every role";
}

} // namespace
