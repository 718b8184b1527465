#pragma once
// Shops made for one test on the shared test server, and the calls a shop's
// program makes. Shop numbers are drawn from the process id, so tests that
// run side by side never meet.
#include "PgTestConnection.h"

#include <string>
#include <vector>

struct TestShop {
  std::string number; // eight hexadecimal digits
  std::string password;

  std::string tab(const std::string &table) const { return "ORV_" + number + "_" + table; }
};

// A shop number no account has yet.
std::string newShopNumber();

// A new shop account with this Flag.
TestShop makeShop(int flag = 1);

// An address of the shop's own for a client (an IPv6 address whose /64
// network is made of the shop's number and `n`, 1 to 0xFFFF), so that tests
// side by side never share one; the networks of the shop's addresses, as
// the server counts them, match shopNetworks() (LIKE).
std::string shopAddress(const TestShop &shop, int n);
std::string shopNetworks(const TestShop &shop);

// One uploaded table as described on the server: its field names and types
// in parameter order, and the name of its update function.
struct UploadTable {
  std::string name;
  std::string updateName;
  std::vector<std::string> fields;
  std::vector<std::string> types; // integer, bigint, numeric, text, time
};
std::vector<UploadTable> uploadTables();

// The parameter names of a function, from the catalogue, as the program reads them.
std::vector<std::string> parameterNames(PgTestConnection &db, const std::string &function);

// A sample value of a field type; `variant` changes it.
std::string sampleValue(const std::string &type, int variant);

// Calls the insert (or update) function of `t` with every field set to a
// sample value; returns the outcome.
PgOutcome callInsert(PgTestConnection &db, const UploadTable &t, const std::string &tab, long long id,
                     int variant = 0);
PgOutcome callUpdate(PgTestConnection &db, const UploadTable &t, const std::string &tab, long long id,
                     int variant = 0);

// The number of rows the server holds for (shop, id) in the table of `t`, read as postgres.
int heldRows(const UploadTable &t, const std::string &shop, long long id);
