// The server's two logins keep apart: the shops' programs' (tsy_app) calls
// the shop's functions and none of the owners', the web pages' (tsy_web)
// the owners' and nothing else; neither ends another connection; each has a
// connection limit that leaves room for the other. shop_login counts every
// try as a failure before it looks at the password, where the caller cannot
// take it back, answers a right and a wrong password alike a second later,
// finds the account by its number, counts guesses sent at once from one
// address against its bar, and nothing a login can lock holds up another
// shop's login or the owners' pages.
#include "LoginTurns.h"
#include "ServerTestShop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Every function of the schema tsy that the role may call, as the call of it
// with a NULL for each argument.
std::map<std::string, std::string> CallableBy(PgTestConnection &admin, const std::string &role) {
  const auto out = admin.exec(
      "SELECT p.proname, format(CASE p.prokind WHEN 'p' THEN 'CALL %s(%s)' ELSE 'SELECT %s(%s)' END, "
      "p.oid::regproc, "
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
  EXPECT_EQ(owners, (std::set<std::string>{"owner_sign_in", "owner_sign_in_try", "owner_sign_in_answer",
                                           "owner_session", "owner_sign_out", "owner_goods",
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

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string kLogin = "CALL tsy.shop_login($1, $2)";

// The failures counted for the shop from the server's own socket ('local').
std::string FailuresOf(PgTestConnection &admin, const TestShop &shop) {
  return admin.value("SELECT count(*) FROM tsy.shop_login_failure WHERE shop = $1 AND address = 'local'",
                     {shop.number});
}

// Every login is answered a second after it began, right or wrong; a
// failure is counted for its shop and address (here the server's own
// socket, 'local'): the fifth bars even the right password from there, for
// that shop only, for fifteen minutes.
TEST(Logins, ShopLoginIsAnsweredAfterASecondAndItsFailuresBarTheirAddress) {
  const TestShop shop = makeShop(), other = makeShop();
  auto admin = PgTestConnection::admin();
  auto db = PgTestConnection::app();

  auto start = Clock::now();
  EXPECT_EQ(db.value(kLogin, {shop.number, "wrong"}), "-1");
  const double wrong = SecondsSince(start);
  EXPECT_EQ(FailuresOf(admin, shop), "1");
  start = Clock::now();
  EXPECT_EQ(db.value(kLogin, {shop.number, shop.password}), "1");
  const double right = SecondsSince(start);
  EXPECT_EQ(FailuresOf(admin, shop), "1"); // a right try's record goes with its answer
  EXPECT_GE(wrong, 0.95);
  EXPECT_GE(right, 0.95);
  EXPECT_LT(std::abs(right - wrong), 0.25) << "right " << right << " s, wrong " << wrong << " s";

  admin.exec("INSERT INTO tsy.shop_login_failure (address, shop, at) SELECT 'local', $1, now() "
             "FROM generate_series(1, 4)",
             {shop.number});
  EXPECT_EQ(db.value(kLogin, {shop.number, shop.password}), "-2");
  EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty()); // bound to no shop
  EXPECT_EQ(db.value(kLogin, {other.number, other.password}), "1");

  admin.exec("UPDATE tsy.shop_login_failure SET at = at - interval '16 minutes' WHERE shop = $1",
             {shop.number});
  EXPECT_EQ(db.value(kLogin, {shop.number, shop.password}), "1");
}

// Whatever the caller wraps around a login or does during its wait (a
// transaction block rolled back, a time-out shorter than the wait, a
// cancel, a dropped connection), the try stays counted and a password is
// told neither right nor wrong; the parts of the login called by hand in
// one transaction answer nothing either.
TEST(Logins, NothingTheCallerDoesTakesAFailureBackOrTellsThePassword) {
  auto admin = PgTestConnection::admin();
  struct Way {
    const char *name;
    bool answers; // false: the try is rolled back before anything is told
    std::function<void(const TestShop &shop, const std::string &password)> attack;
  };
  const std::vector<Way> ways = {
      {"in a transaction block", false,
       [](const TestShop &shop, const std::string &password) {
         auto db = PgTestConnection::app();
         ASSERT_TRUE(db.exec("BEGIN").ok());
         EXPECT_EQ(db.exec(kLogin, {shop.number, password}).sqlState, "2D000");
         db.exec("ROLLBACK");
         EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty());
       }},
      {"with a time-out shorter than the wait", true,
       [](const TestShop &shop, const std::string &password) {
         auto db = PgTestConnection::app();
         ASSERT_TRUE(db.exec("SET statement_timeout = '700ms'").ok());
         EXPECT_EQ(db.exec(kLogin, {shop.number, password}).sqlState, "57014");
         EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty());
       }},
      {"cancelled during the wait", true,
       [&admin](const TestShop &shop, const std::string &password) {
         auto db = PgTestConnection::app();
         const std::string pid = db.value("SELECT pg_backend_pid()");
         std::thread canceller([&] {
           std::this_thread::sleep_for(std::chrono::milliseconds(600));
           admin.value("SELECT pg_cancel_backend($1::integer)", {pid});
         });
         EXPECT_EQ(db.exec(kLogin, {shop.number, password}).sqlState, "57014");
         canceller.join();
         EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty());
       }},
      {"its connection dropped during the wait", true,
       [&admin](const TestShop &shop, const std::string &password) {
         std::string pid;
         {
           auto db = PgTestConnection::app();
           pid = db.value("SELECT pg_backend_pid()");
           ASSERT_TRUE(db.send(kLogin, {shop.number, password}));
           std::this_thread::sleep_for(std::chrono::milliseconds(600));
         }
         // The server notices the dropped client within its check interval.
         const auto start = Clock::now();
         while (admin.value("SELECT count(*) FROM pg_stat_activity WHERE pid = $1::integer", {pid}) != "0" &&
                SecondsSince(start) < 5)
           std::this_thread::sleep_for(std::chrono::milliseconds(50));
       }},
      {"its parts called in one transaction", false,
       [](const TestShop &shop, const std::string &password) {
         auto db = PgTestConnection::app();
         ASSERT_TRUE(db.exec("BEGIN").ok());
         const std::string attempt = db.value("SELECT tsy.shop_login_try($1, $2)", {shop.number, password});
         EXPECT_EQ(db.value("SELECT tsy.shop_login_answer($1::bigint)", {attempt}), "-1");
         EXPECT_TRUE(db.exec("SELECT * FROM tsy.shop_notice()").rows.empty());
         db.exec("ROLLBACK");
       }},
  };
  for (const Way &way : ways) {
    const TestShop shop = makeShop();
    // The right password first, then four wrong ones.
    way.attack(shop, shop.password);
    for (int guess = 0; guess < 4; ++guess)
      way.attack(shop, "guess" + std::to_string(guess));
    auto db = PgTestConnection::app();
    if (way.answers) {
      // Every try was counted, the right one too (its answer never given),
      // and they bar the right password now.
      EXPECT_EQ(FailuresOf(admin, shop), "5") << way.name;
      EXPECT_EQ(db.value(kLogin, {shop.number, shop.password}), "-2") << way.name;
    } else {
      // Nothing was answered, so nothing needed counting.
      EXPECT_EQ(FailuresOf(admin, shop), "0") << way.name;
      EXPECT_EQ(db.value(kLogin, {shop.number, shop.password}), "1") << way.name;
    }
  }

  // The answer is this connection's alone, and only for a try of an earlier
  // transaction.
  const TestShop shop = makeShop();
  auto tried = PgTestConnection::app(), other = PgTestConnection::app();
  const std::string attempt = tried.value("SELECT tsy.shop_login_try($1, $2)", {shop.number, shop.password});
  EXPECT_EQ(other.value("SELECT tsy.shop_login_answer($1::bigint)", {attempt}), "-1");
  EXPECT_EQ(tried.value("SELECT tsy.shop_login_answer($1::bigint)", {attempt}), "1");
  EXPECT_EQ(tried.value("SELECT count(*) FROM tsy.shop_notice()"), "1");
  EXPECT_EQ(FailuresOf(admin, shop), "0");
}

// With two thousand accounts on the server, a connection's tenth login
// (when PL/pgSQL has long switched to its generic plans) takes no longer
// than its first: the account is found by its number, and one password is
// compared. (The accounts share one cheap hash, made once.)
TEST(Logins, TheTenthLoginAmongTwoThousandAccountsIsAsFastAsTheFirst) {
  const TestShop shop = makeShop();
  auto admin = PgTestConnection::admin();
  const std::string prefix = shop.number.substr(0, 5);
  ASSERT_TRUE(admin
                  .exec("WITH h AS (SELECT tsy_crypto.crypt('口令', tsy_crypto.gen_salt('bf', 4)) AS pwd) "
                        "INSERT INTO tsy.DianPuList (BianHao, Pwd, Flag, Name) "
                        "SELECT $1 || lpad(upper(to_hex(2048 + i)), 3, '0'), h.pwd, 1, '测试店' "
                        "FROM h, generate_series(0, 1999) AS i",
                        {prefix})
                  .ok());
  auto db = PgTestConnection::app();
  std::vector<double> took;
  for (int i = 0; i < 10; ++i) {
    const auto start = Clock::now();
    EXPECT_EQ(db.value(kLogin, {shop.number, i % 2 ? shop.password : "wrong"}), i % 2 ? "1" : "-1");
    took.push_back(SecondsSince(start));
    admin.exec("DELETE FROM tsy.shop_login_failure WHERE shop = $1", {shop.number});
  }
  EXPECT_LT(took.back(), took.front() * 1.5)
      << "first " << took.front() << " s, tenth " << took.back() << " s";
  admin.exec("DELETE FROM tsy.DianPuList WHERE BianHao LIKE $1 || '%' AND BianHao <> $2",
             {prefix, shop.number});
}

// The shops' login holds every lock it can take: the advisory locks of the
// keys the logins' turns could be made of (and a few hundred others: not
// all, which would fill the server's lock table for the tests beside this
// one), and, in an open transaction that its own time limits no longer
// end, its shop's row, an upload, an application, and tries, after every
// turn the owners and another shop took has aged (as if twenty minutes had
// passed) and a connection gone long ago has left its binding under the
// pid of the other shop's connection: it holds every one of those rows;
// it can lock no table. Meanwhile owners sign in and read their pages and
// the other shop logs in, all promptly.
TEST(Logins, NothingTheShopsLoginCanLockHoldsUpTheOwnersOrAnotherShop) {
  const TestShop holderShop = makeShop(), victim = makeShop(), owned = makeShop();
  auto admin = PgTestConnection::admin();
  const int owners = 4, rounds = 8;
  auto addressOf = [&](int owner) { return shopAddress(owned, owner + 1); };
  const std::string signInCall = "CALL tsy.owner_sign_in($1, $2, $3)";
  for (int owner = 0; owner < owners; ++owner)
    ASSERT_TRUE(admin
                    .exec("INSERT INTO tsy.orv_kehu (shop, id, name, pwd, flag) "
                          "VALUES ($1, $2::bigint, '张三', $3, 1)",
                          {owned.number, std::to_string(owner + 1), "ABCD000" + std::to_string(owner)})
                    .ok());

  // Every one of them has taken his turn before; then the turns age.
  auto other = PgTestConnection::app();
  ASSERT_EQ(other.value(kLogin, {victim.number, victim.password}), "1");
  {
    auto web = PgTestConnection::web();
    for (int owner = 0; owner < owners; ++owner)
      ASSERT_EQ(web.value(signInCall, {owned.number, "ABCD000" + std::to_string(owner), addressOf(owner)}),
                "1");
  }
  const std::vector<std::string> turns = {"%" + victim.number + "%", "owner " + shopNetworks(owned)};
  for (const std::string &keys : turns) {
    ASSERT_TRUE(admin.exec(kOldLoginTurnsGo, {keys}).ok());
    ASSERT_TRUE(admin.exec(kLoginTurnsAge, {keys}).ok());
  }
  const std::string otherPid = other.value("SELECT pg_backend_pid()");
  ASSERT_TRUE(admin
                  .exec("INSERT INTO tsy.session_shop (pid, backend_start, shop) "
                        "SELECT a.pid, a.backend_start - interval '1 hour', $2 FROM pg_stat_activity AS a "
                        "WHERE a.pid = $1::integer",
                        {otherPid, holderShop.number})
                  .ok());
  // The old rows no transaction holds yet (another test's login may).
  auto unheld = [&] {
    int count = std::stoi(admin.value("SELECT count(*) FROM (SELECT 1 FROM tsy.session_shop WHERE pid = "
                                      "$1::integer AND backend_start < now() - interval '30 minutes' "
                                      "FOR UPDATE SKIP LOCKED) AS free",
                                      {otherPid}));
    for (const std::string &keys : turns)
      count += std::stoi(admin.value(kAgedLoginTurnsFree, {keys}));
    return count;
  };
  for (const std::string &keys : turns)
    ASSERT_GE(std::stoi(admin.value(kAgedLoginTurns, {keys})), 2) << keys;

  auto holder = PgTestConnection::app();
  ASSERT_EQ(holder.value(kLogin, {holderShop.number, holderShop.password}), "1");
  PgParams keys = {victim.number + " local"};
  for (int owner = 0; owner < owners; ++owner)
    keys.push_back(addressOf(owner));
  for (const auto &key : keys)
    for (const char *kind : {"7002", "7003"})
      ASSERT_TRUE(holder.exec("SELECT pg_advisory_lock($1::integer, hashtext($2))", {kind, key}).ok());
  ASSERT_TRUE(holder
                  .exec("SELECT count(pg_advisory_lock(k, v)) FROM unnest(ARRAY[7002, 7003]) AS k, "
                        "generate_series(-100, 100) AS v")
                  .ok());
  for (const char *unbounded : {"SET statement_timeout = 0", "SET idle_in_transaction_session_timeout = 0",
                                "SET lock_timeout = 0", "BEGIN"})
    ASSERT_TRUE(holder.exec(unbounded).ok()) << unbounded;
  const auto tables =
      admin.exec("SELECT format('%I.%I', schemaname, tablename) FROM pg_tables WHERE schemaname LIKE 'tsy%'");
  ASSERT_FALSE(tables.rows.empty());
  for (const auto &table : tables.rows) {
    holder.exec("SAVEPOINT s");
    EXPECT_EQ(holder.exec("LOCK TABLE " + *table[0] + " IN ACCESS EXCLUSIVE MODE").sqlState, "42501")
        << *table[0];
    holder.exec("ROLLBACK TO SAVEPOINT s");
  }
  const auto sell = uploadTables().front();
  EXPECT_EQ(callInsert(holder, sell, holderShop.tab(sell.name), 1).value(), "1");
  const std::vector<std::pair<std::string, PgParams>> calls = {
      {"SELECT tsy.set_shop_notice('占着')", {}},
      {"SELECT tsy.apply_shop('店', '口令', $1, '', '', '')", {newShopNumber()}},
      {"SELECT tsy.shop_login_try($1, 'x')", {holderShop.number}},
      {"SELECT tsy.shop_login_try($1, 'x')", {owned.number}}};
  for (const auto &[call, params] : calls)
    EXPECT_TRUE(holder.exec(call, params).ok()) << call;
  // Its tries clear a bounded number of old rows at a time: as many as it
  // takes to hold them all.
  for (int tries = 0; tries < 30 && unheld() > 0; ++tries)
    ASSERT_TRUE(holder.exec("SELECT tsy.shop_login_try($1, 'x')", {holderShop.number}).ok());
  ASSERT_EQ(unheld(), 0);

  std::vector<double> took;
  std::mutex tookMutex;
  std::vector<std::thread> readers;
  for (int owner = 0; owner < owners; ++owner)
    readers.emplace_back([&, owner] {
      auto web = PgTestConnection::web();
      auto timed = [&](const std::string &sql, const PgParams &params) {
        const auto start = Clock::now();
        const auto out = web.exec(sql, params);
        const double seconds = SecondsSince(start);
        std::lock_guard lock(tookMutex);
        took.push_back(seconds);
        return out;
      };
      for (int round = 0; round < rounds; ++round) {
        const auto in =
            timed(signInCall, {owned.number, "ABCD000" + std::to_string(owner), addressOf(owner)});
        ASSERT_TRUE(in.ok() && in.rows.size() == 1) << in.message;
        EXPECT_EQ(in.rows[0][0].value_or(""), "1");
        const std::string token = in.rows[0][1].value_or("");
        EXPECT_EQ(timed("SELECT count(*) FROM tsy.owner_session($1)", {token}).value(), "1");
        EXPECT_TRUE(timed("SELECT * FROM tsy.owner_goods($1)", {token}).ok());
        EXPECT_TRUE(
            timed("SELECT * FROM tsy.owner_sales($1, '2024-01-01', '2025-01-01', 0, 50)", {token}).ok());
      }
    });
  const auto start = Clock::now();
  EXPECT_EQ(other.value(kLogin, {victim.number, victim.password}), "1");
  EXPECT_LT(SecondsSince(start), 2.0);
  for (auto &reader : readers)
    reader.join();
  holder.exec("ROLLBACK");

  ASSERT_EQ(took.size(), size_t(owners * rounds * 4));
  std::sort(took.begin(), took.end());
  EXPECT_LT(took[took.size() * 95 / 100], 1.0) << "slowest " << took.back() << " s";
}

// A hundred guesses sent at once from one address (over TCP, where the
// server sees it), each at a shop number of its own, take their turns for
// the address: twenty, the bar of one address at any shops, are looked at
// and counted, and the others refused without a look.
TEST(Logins, GuessesSentTogetherAtManyShopsFromOneAddressStopAtItsBar) {
  constexpr int kGuesses = 100;
  auto admin = PgTestConnection::admin();
  std::vector<PgTestConnection> guessers;
  std::vector<std::string> numbers;
  for (int i = 0; i < kGuesses; ++i) {
    guessers.push_back(PgTestConnection::appFromLoopback());
    ASSERT_TRUE(guessers.back().isOpen()) << guessers.back().openError();
    numbers.push_back(newShopNumber());
  }
  const std::string address = admin.value("SELECT tsy.login_address($1)",
                                          {guessers.front().value("SELECT host(inet_client_addr())")});
  const std::string failures = "SELECT count(*) FROM tsy.shop_login_failure WHERE address = $1",
                    forget = "DELETE FROM tsy.shop_login_failure WHERE address = $1";
  // Every run guesses from this address: an earlier one's failures go.
  ASSERT_TRUE(admin.exec(forget, {address}).ok());

  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::mutex answersMutex;
  std::map<std::string, int> answers;
  std::vector<std::thread> threads;
  for (int i = 0; i < kGuesses; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (!go)
        std::this_thread::yield();
      const auto out = guessers[size_t(i)].exec(kLogin, {numbers[size_t(i)], "guess"});
      std::lock_guard lock(answersMutex);
      ++answers[out.ok() ? out.value() : out.sqlState];
    });
  while (ready < kGuesses)
    std::this_thread::yield();
  go = true;
  for (auto &thread : threads)
    thread.join();

  EXPECT_EQ(admin.value(failures, {address}), "20");
  EXPECT_EQ(answers, (std::map<std::string, int>{{"-1", 20}, {"-2", 80}}));
  admin.exec(forget, {address});
}

} // namespace
