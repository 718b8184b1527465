#pragma once
// SQL functions the program's statements rely on, registered on every
// connection: iif(cond, a, b) as the old engine had it.

struct sqlite3;

void RegisterSqlFunctions(sqlite3 *db);
