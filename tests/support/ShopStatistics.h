#pragma once
// The planner's statistics of a twenty-year shop (8,000 owners, 400,000
// goods, 4,000,000 sale lines, 80,000 members; bench/FiveYearShop.h), as
// ANALYZE wrote them there, given to a small test database: the planner
// then chooses its plans as it does on that shop, and a plan test holds
// with the statistics a shop has as well as without any.
//
//   GiveTwentyYearShopStatistics(db);
//   EXPECT_TRUE(ReadsNoLargeTableWhole(db, sql));

class Db;

// Replaces the database's statistics with the shop's and loads them on the
// connection.
void GiveTwentyYearShopStatistics(Db &db);
