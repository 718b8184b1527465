#include "data/SqlFunctions.h"

#include "data/MoneyFormat.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

void iifFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
  // A NULL or zero condition picks the "false" branch, as in the old engine.
  const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
  sqlite3_result_value(ctx, argv[cond ? 1 : 2]);
}

// NULL stays NULL; anything else is read as a number and rounded as the
// program rounds every amount it shows or stores.
void roundMoneyFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_double(ctx, RoundMoney(sqlite3_value_double(argv[0])));
}

} // namespace

void RegisterSqlFunctions(sqlite3 *db) {
  sqlite3_create_function_v2(db, "iif", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, iifFunction, nullptr,
                             nullptr, nullptr);
  // Not deterministic: the result follows the money format in force.
  sqlite3_create_function_v2(db, "RoundMoney", 1, SQLITE_UTF8, nullptr, roundMoneyFunction, nullptr, nullptr,
                             nullptr);
}
