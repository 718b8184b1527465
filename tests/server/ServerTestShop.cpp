/*
 * Makes shop accounts for the tests and drives the upload functions the way a shop's program calls
 * them. makeShop() draws a number from newShopNumber() and registers it as postgres. shopAddress()
 * and shopNetworks() derive IPv6 text from that number. uploadTables() reads each table's fields
 * and types from the server. callInsert() and callUpdate() name every parameter as the server's
 * functions expect, and heldRows() counts the resulting rows as postgres.
 */
#include "ServerTestShop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

std::string newShopNumber() {
  static int counter = 0;
  char number[9];
  // Five hex digits of the pid's low 20 bits and three of the counter's low 12 bits give eight
  // digits plus the terminator. For example, pid 0x1234 on its third call gives "01234003". The
  // counter repeats after 4096 calls in one process.
  std::snprintf(number, sizeof number, "%05X%03X", unsigned(getpid()) & 0xFFFFF, unsigned(++counter) & 0xFFF);
  return number;
}

TestShop makeShop(int flag) {
  const std::string number = newShopNumber();
  // The password is the shop number behind a fixed prefix, so each shop's password differs.
  TestShop shop{number, "口令-" + number};
  auto admin = PgTestConnection::admin();
  EXPECT_TRUE(admin.isOpen()) << admin.openError();
  // value() records a failure if add_shop errors or returns no row; the flag is cast to integer
  // because it arrives as text.
  admin.value("SELECT tsy.add_shop($1, $2, $3::integer, $4)",
              {shop.number, shop.password, std::to_string(flag), "测试店"});
  return shop;
}

namespace {
// "fd00:<first half of the number>:<second half>:", as the server writes it.
std::string shopPrefix(const TestShop &shop) {
  const unsigned long number = std::stoul(shop.number, nullptr, 16);
  char prefix[32];
  // For example, "01234003" gives 0x01234003: >>16 is 0x123 and the low 16 bits are 0x4003, so the
  // prefix is "fd00:123:4003:", since %lx drops leading zeros.
  std::snprintf(prefix, sizeof prefix, "fd00:%lx:%lx:", number >> 16, number & 0xFFFF);
  return prefix;
}
} // namespace

std::string shopAddress(const TestShop &shop, int n) {
  char group[8];
  // n is cut to 16 bits, so n=1 with the shop above gives "fd00:123:4003:1::1".
  std::snprintf(group, sizeof group, "%x", unsigned(n) & 0xFFFF);
  return shopPrefix(shop) + group + "::1";
}

// The trailing "%" is the LIKE wildcard for any group after the shop's prefix.
std::string shopNetworks(const TestShop &shop) { return shopPrefix(shop) + "%"; }

std::vector<UploadTable> uploadTables() {
  auto admin = PgTestConnection::admin();
  // WITH ORDINALITY keeps each table's fields in their array order; each entry is trimmed and
  // split at its first space into name and type.
  const auto out = admin.exec(
      "SELECT u.name, u.update_name, split_part(btrim(f.v), ' ', 1), split_part(btrim(f.v), ' ', 2) "
      "FROM tsy.upload_table AS u, unnest(u.fields) WITH ORDINALITY AS f(v, n) ORDER BY u.name, f.n");
  EXPECT_TRUE(out.ok()) << out.message;
  std::vector<UploadTable> tables;
  for (const auto &row : out.rows) {
    // Rows arrive ordered by table name, so a new entry starts only when the name changes.
    if (tables.empty() || tables.back().name != *row[0])
      tables.push_back({*row[0], *row[1], {}, {}});
    tables.back().fields.push_back(*row[2]);
    tables.back().types.push_back(*row[3]);
  }
  return tables;
}

std::vector<std::string> parameterNames(PgTestConnection &db, const std::string &function) {
  // Returns the argument names of every tsy function with this exact name, in declared order.
  const auto out = db.exec(
      "SELECT unnest(p.proargnames) FROM pg_proc AS p JOIN pg_namespace AS n ON n.oid = p.pronamespace "
      "WHERE n.nspname = 'tsy' AND p.proname = $1",
      {function});
  EXPECT_TRUE(out.ok()) << out.message;
  std::vector<std::string> names;
  for (const auto &row : out.rows)
    names.push_back(row[0].value_or(""));
  return names;
}

// For example, integer variant 2 gives "3", time variant 10 gives day 1+10%9=2, "2024-03-02
// 08:09:10", and any unlisted type gets text.
std::string sampleValue(const std::string &type, int variant) {
  if (type == "integer")
    return std::to_string(1 + variant);
  if (type == "bigint")
    return std::to_string(9000000000LL + variant);
  if (type == "numeric")
    return std::to_string(12 + variant) + ".35";
  if (type == "time")
    return "2024-03-0" + std::to_string(1 + variant % 9) + " 08:09:10";
  return "格主" + std::to_string(variant);
}

namespace {
PgOutcome callWith(PgTestConnection &db, const std::string &function, const UploadTable &t,
                   const std::string &tab, long long id, int idParameters, int variant) {
  std::vector<std::string> names{"@Tab"};
  PgParams values{tab};
  for (int i = 1; i <= idParameters; ++i) {
    names.push_back("@ID_" + std::to_string(i));
    values.push_back(std::to_string(id));
  }
  for (size_t i = 0; i < t.fields.size(); ++i) {
    names.push_back("@" + t.fields[i] + "_" + std::to_string(i + 1 + idParameters));
    values.push_back(sampleValue(t.types[i], variant));
  }
  return db.exec(namedCall(function, names), values);
}
} // namespace

PgOutcome callInsert(PgTestConnection &db, const UploadTable &t, const std::string &tab, long long id,
                     int variant) {
  // The insert name is built from the table name; the update name is the one the server lists,
  // whose case varies.
  return callWith(db, "insert_" + t.name + "_1", t, tab, id, 1, variant);
}

PgOutcome callUpdate(PgTestConnection &db, const UploadTable &t, const std::string &tab, long long id,
                     int variant) {
  return callWith(db, t.updateName, t, tab, id, 2, variant);
}

int heldRows(const UploadTable &t, const std::string &shop, long long id) {
  auto admin = PgTestConnection::admin();
  std::string table = t.name;
  // The table name is lowercased to form the server table, e.g. "WuPin" reads tsy.orv_wupin.
  for (auto &c : table)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return std::stoi(
      admin.value("SELECT count(*) FROM tsy.orv_" + table + " WHERE shop = $1 AND id = $2::bigint",
                  {shop, std::to_string(id)}));
}
