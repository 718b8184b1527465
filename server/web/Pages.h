#pragma once
// The owners' pages as HTML: one column, readable on a phone, no script,
// the style sheet of the program itself (/style.css). Each page is made
// from what the server functions returned; every value in it is escaped.

#include "OwnerFunctions.h"
#include "SalesPeriod.h"

#include <string>

// A page that is no owner's: the sign-in form and the messages shown to
// someone who is not signed in (with the way back to the sign-in).
std::string SignInPage(const std::string &bianHao, const std::string &message);
std::string MessagePage(const std::string &title, const std::string &message);
// A message to a signed-in owner, on a page of his own (the menu, the way
// back to the first page).
std::string OwnerMessagePage(const OwnerSession &session, const std::string &title,
                             const std::string &message);

// The first page: the shop's notice and the way to every other page.
std::string HomePage(const OwnerSession &session);

// The goods page: the search form; on the first page what the owner
// entered and the shop has not taken in yet (his new goods, the rows of
// owner_goods with a Flag below 0, and `movements`, the rows of
// owner_waiting_movements), marked "待店铺导入"; then his uploaded goods,
// kGoodsPerPage at a time, page counting from 1. `search` keeps the goods
// whose name or number holds it (letters in any case). notice: a line
// above it all ("已提交…"), may be empty.
struct GoodsQuery {
  std::string search;
  int page = 1;
};
std::string GoodsPage(const OwnerSession &session, const PgRows &goods, const PgRows &movements,
                      const GoodsQuery &query, const std::string &notice);
inline constexpr int kGoodsPerPage = 50;

// The sale lines of one page of the period, newest first, with the totals
// of the whole period on every page.
struct SalesTotals {
  long long lines = 0;
  std::string shuLiang, jinE; // as stored
};
std::string SalesPage(const OwnerSession &session, const SalesPeriod &period, const SalesTotals &totals,
                      const PgRows &lines, int page);
inline constexpr int kSalesPerPage = 50;
// The number of pages of so many lines (at least one), and a page number
// brought into 1 ... that.
int PageCount(long long lines, int perPage);
int PageWithin(int page, long long lines, int perPage);

std::string SettlementsPage(const OwnerSession &session, const PgRows &settlements);
std::string LeasesPage(const OwnerSession &session, const PgRows &leases);

// The new goods form, filled with what was typed when the server refused it.
struct NewGoodsForm {
  std::string wuPin, leiBieId, geZi, danJia, shuLiang, beiZhu;
};
std::string NewGoodsPage(const OwnerSession &session, const PgRows &categories, const PgRows &cubbies,
                         const NewGoodsForm &typed, const std::string &message);

// The stock-in and withdrawal form of one item: the row of owner_goods.
struct MovementForm {
  std::string operate, shuLiang;
};
std::string MovementPage(const OwnerSession &session, const PgRows &goods, size_t row,
                         const MovementForm &typed, const std::string &message);
