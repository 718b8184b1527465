#pragma once
// The server functions of the owners' pages (server/sql/70_owner_web.sql),
// called through the pool as the web pages' login (tsy_web), each with its
// values bound by parameter name.
//
// The road of a page:
//   OwnerFunctions server(pool);
//   const SignIn in = server.signIn(bianHao, key, address);  // in.token for the cookie
//   const std::optional<OwnerSession> session = server.session(token);   // every page
//   const PgRows goods = server.goods(token);
//   server.addGoods(token, session->csrf, newGoods);           // throws PgError
//
// Reads give no row for a token that is unknown or expired. Writes throw
// PgError: Refused with SQLSTATE 22023 and the Chinese message to show for
// input the server refuses, 42501 for a bad session or csrf value;
// Unavailable when the server cannot be reached.

#include "PgPool.h"

#include <optional>
#include <string>

struct OwnerSession {
  std::string shop; // the shop number
  std::string shopName;
  std::string gongGao; // the shop's notice
  long long keHuId = 0;
  std::string keHu; // the owner's name
  std::string csrf;
};

struct SignIn {
  enum Result { SignedIn = 1, Wrong = 0, NotOpen = -1, TooMany = -2 };
  int result = Wrong;
  std::string token; // set when signed in
};

struct NewGoods {
  std::string wuPin;
  long long leiBieId = 0;
  std::string geZi;
  std::string danJia; // a decimal text the page checked
  int shuLiang = 0;
  std::string beiZhu;
};

// The texts of the stock movements.
inline constexpr const char *kShangHuo = "上货";
inline constexpr const char *kCheHuo = "撤货";

class OwnerFunctions {
public:
  explicit OwnerFunctions(PgPool &pool) : pool_(pool) {}

  SignIn signIn(const std::string &bianHao, const std::string &key, const std::string &address);
  std::optional<OwnerSession> session(const std::string &token);
  void signOut(const std::string &token);

  // "ID","WuPin","WuPinNum","GeZi","LeiBie","DanJia","ShuLiang","CreateDt","Flag"
  PgRows goods(const std::string &token);
  // "WuPinID","WuPin","WuPinNum","GeZi","ShuLiang","Operate","OperateDt": his
  // stock-ins and withdrawals waiting for the shop, newest first
  PgRows waitingMovements(const std::string &token);
  // "SellDt","WuPin","WuPinNum","GeZi","ShuLiang","JinE","ZheKou" with SellDt
  // in [from, to), newest first: `limit` of them after the first `offset`
  PgRows sales(const std::string &token, const std::string &from, const std::string &to, long long offset,
               int limit);
  // "Lines","ShuLiang","JinE" of the same lines; no row without a session
  PgRows salesTotals(const std::string &token, const std::string &from, const std::string &to);
  // "CreateDt","JinE","TiCheng","BeiZhu"
  PgRows settlements(const std::string &token);
  // "GeZi","BeginDt","EndDt","ZuJin","State"
  PgRows leases(const std::string &token);
  // "GeZi"
  PgRows cubbies(const std::string &token);
  // "ID","Text"
  PgRows categories(const std::string &token);

  void addGoods(const std::string &token, const std::string &csrf, const NewGoods &goods);
  void addMovement(const std::string &token, const std::string &csrf, long long wuPinId, int shuLiang,
                   const std::string &operate);

private:
  PgPool &pool_;
};
