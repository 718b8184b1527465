#pragma once
// SQL functions the program's statements rely on, registered on every
// connection: iif(cond, a, b) as the old engine had it, and RoundMoney(x),
// the program's one money rounding (MoneyFormat at the time of the call,
// half away from zero) for statements that set prices from prices.

struct sqlite3;

void RegisterSqlFunctions(sqlite3 *db);
