/*
 * Wraps each of the owners' server functions in a method. Every method builds its SQL text once,
 * into a function-local static on its first call, then hands pool_.query the request's values as
 * text parameters. The values are bound in the same order as the parameter names listed for that
 * statement. Most readers return the rows as they come, while signIn and session pick columns out
 * by name into small structs.
 */
#include "OwnerFunctions.h"

namespace {

// "SELECT * FROM tsy.f("@A" => $1, ...)": the rows of a function called by
// its parameter names (written here, never taken from a request).
std::string RowsOf(const char *function, std::initializer_list<const char *> parameters) {
  // RowsOf("owner_goods", {"@Token"}) gives: SELECT * FROM tsy.owner_goods("@Token" => $1). Each
  // further name adds ", "name" => $2" and so on, in the order the names are listed.
  std::string sql = std::string("SELECT * FROM tsy.") + function + "(";
  int n = 0;
  for (const char *parameter : parameters) {
    // n is still 0 only before the first name, so the separator goes between names and never
    // before the first.
    if (n)
      sql += ", ";
    sql += std::string("\"") + parameter + "\" => $" + std::to_string(++n);
  }
  return sql + ")";
}

} // namespace

SignIn OwnerFunctions::signIn(const std::string &bianHao, const std::string &key,
                              const std::string &address) {
  // A procedure that commits the try before it answers, so it is sent on
  // its own (the pool never opens a transaction block).
  static const std::string sql =
      "CALL tsy.owner_sign_in(\"@BianHao\" => $1, \"@Key\" => $2, \"@Address\" => $3)";
  // With no row back, the result stays Wrong and the token stays empty, so a missing answer reads
  // as a refused sign-in. Only the first row is read.
  const PgRows rows = pool_.query(sql, {bianHao, key, address});
  SignIn in;
  if (!rows.empty()) {
    in.result = std::stoi(rows.text(0, "Result"));
    in.token = rows.text(0, "Token");
  }
  return in;
}

// A token that is unknown or expired yields no row and so no session. Only row 0 is turned into
// the OwnerSession, with KeHuID read as a number.
std::optional<OwnerSession> OwnerFunctions::session(const std::string &token) {
  static const std::string sql = RowsOf("owner_session", {"@Token"});
  const PgRows rows = pool_.query(sql, {token});
  if (rows.empty())
    return std::nullopt;
  return OwnerSession{rows.text(0, "Shop"),    rows.text(0, "ShopName"),
                      rows.text(0, "GongGao"), std::stoll(rows.text(0, "KeHuID")),
                      rows.text(0, "KeHu"),    rows.text(0, "Csrf")};
}

// Any rows this returns are not looked at.
void OwnerFunctions::signOut(const std::string &token) {
  static const std::string sql = RowsOf("owner_sign_out", {"@Token"});
  pool_.query(sql, {token});
}

PgRows OwnerFunctions::goods(const std::string &token) {
  static const std::string sql = RowsOf("owner_goods", {"@Token"});
  return pool_.query(sql, {token});
}

PgRows OwnerFunctions::waitingMovements(const std::string &token) {
  static const std::string sql = RowsOf("owner_waiting_movements", {"@Token"});
  return pool_.query(sql, {token});
}

// The paging numbers go as decimal text. For example, offset 40 and limit 20 are bound as "40" and
// "20".
PgRows OwnerFunctions::sales(const std::string &token, const std::string &from, const std::string &to,
                             long long offset, int limit) {
  static const std::string sql = RowsOf("owner_sales", {"@Token", "@From", "@To", "@Offset", "@Limit"});
  return pool_.query(sql, {token, from, to, std::to_string(offset), std::to_string(limit)});
}

PgRows OwnerFunctions::salesTotals(const std::string &token, const std::string &from, const std::string &to) {
  static const std::string sql = RowsOf("owner_sales_totals", {"@Token", "@From", "@To"});
  return pool_.query(sql, {token, from, to});
}

PgRows OwnerFunctions::settlements(const std::string &token) {
  static const std::string sql = RowsOf("owner_settlements", {"@Token"});
  return pool_.query(sql, {token});
}

PgRows OwnerFunctions::leases(const std::string &token) {
  static const std::string sql = RowsOf("owner_leases", {"@Token"});
  return pool_.query(sql, {token});
}

PgRows OwnerFunctions::cubbies(const std::string &token) {
  static const std::string sql = RowsOf("owner_cubbies", {"@Token"});
  return pool_.query(sql, {token});
}

PgRows OwnerFunctions::categories(const std::string &token) {
  static const std::string sql = RowsOf("owner_categories", {"@Token"});
  return pool_.query(sql, {token});
}

// The category and quantity are converted to text. danJia is passed exactly as typed, and any rows
// that come back are dropped.
void OwnerFunctions::addGoods(const std::string &token, const std::string &csrf, const NewGoods &goods) {
  static const std::string sql = RowsOf("owner_add_goods", {"@Token", "@Csrf", "@WuPin", "@LeiBieID", "@GeZi",
                                                            "@DanJia", "@ShuLiang", "@BeiZhu"});
  pool_.query(sql, {token, csrf, goods.wuPin, std::to_string(goods.leiBieId), goods.geZi, goods.danJia,
                    std::to_string(goods.shuLiang), goods.beiZhu});
}

// operate is bound as the text it was given.
void OwnerFunctions::addMovement(const std::string &token, const std::string &csrf, long long wuPinId,
                                 int shuLiang, const std::string &operate) {
  static const std::string sql =
      RowsOf("owner_add_movement", {"@Token", "@Csrf", "@WuPinID", "@ShuLiang", "@Operate"});
  pool_.query(sql, {token, csrf, std::to_string(wuPinId), std::to_string(shuLiang), operate});
}
