#include "data/SqlFunctions.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

void iifFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
  // A NULL or zero condition picks the "false" branch, as in the old engine.
  const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
  sqlite3_result_value(ctx, argv[cond ? 1 : 2]);
}

} // namespace

void RegisterSqlFunctions(sqlite3 *db) {
  sqlite3_create_function_v2(db, "iif", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, iifFunction,
                             nullptr, nullptr, nullptr);
}
