#pragma once
// The owners' pages as HTML: one column, readable on a phone, no script,
// the style sheet of the program itself (/style.css). Each page is made
// from what the server functions returned; every value in it is escaped.

#include "OwnerFunctions.h"
#include "SalesPeriod.h"

#include <string>

// A page that is no owner's: the sign-in form and the messages shown to
// someone who is not signed in.
std::string SignInPage(const std::string &bianHao, const std::string &message);
std::string MessagePage(const std::string &title, const std::string &message, bool signedIn);

// The first page: the shop's notice and the way to every other page.
std::string HomePage(const OwnerSession &session);

// The goods, `perPage` at a time; page counts from 1. notice: a line above
// the list ("已提交…"), may be empty.
std::string GoodsPage(const OwnerSession &session, const PgRows &goods, int page, const std::string &notice);
inline constexpr int kGoodsPerPage = 100;

// The sale lines of the period with their totals; at most kSalesLinesShown
// lines are listed, the totals are of all of them.
std::string SalesPage(const OwnerSession &session, const SalesPeriod &period, const PgRows &lines);
inline constexpr size_t kSalesLinesShown = 1000;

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
