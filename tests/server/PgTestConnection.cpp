/*
 * Wraps one libpq connection for the server tests, opened with a login chosen by the factory
 * methods and a host, port and database read from the environment. exec() sends each statement
 * with its parameters as text of no stated type and copies the result into a PgOutcome, either as
 * rows of optional text or as the SQLSTATE and message it failed with. value() reduces that
 * outcome to its first cell. send() dispatches a statement and never reads its answer. namedCall()
 * builds the named-notation SELECT that exec() and value() then run.
 */
#include "PgTestConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Returns an empty string for an unset variable, so the c_str() pointers handed to libpq are never
// null.
std::string env(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}
} // namespace

std::string PgOutcome::value() const {
  if (!ok()) {
    // ADD_FAILURE is non-fatal, so the test goes on and compares an empty string against what it
    // expected.
    ADD_FAILURE() << "statement failed: " << sqlState << " " << message;
    return {};
  }
  if (rows.empty() || rows.front().empty()) {
    ADD_FAILURE() << "statement returned no value";
    return {};
  }
  // An SQL NULL comes back as the text "NULL", so a caller cannot tell it from a stored "NULL".
  return rows.front().front().value_or("NULL");
}

PgTestConnection::PgTestConnection(const char *user, const char *password, const char *hostVariable)
    : conn_(nullptr, PQfinish) {
  // These strings must live until PQconnectdbParams returns, because `values` holds their c_str()
  // pointers.
  const std::string host = env(hostVariable), port = env("TSY_TEST_PGPORT"), db = env("TSY_TEST_PGDATABASE");
  const char *keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
  // Both arrays end in nullptr and pair up by index; expand_dbname 0 keeps the database name from
  // being read as a connection string.
  const char *values[] = {host.c_str(), port.c_str(), db.c_str(), user, password, "10", nullptr};
  conn_.reset(PQconnectdbParams(keys, values, 0));
}

// Connects as postgres with an empty password.
PgTestConnection PgTestConnection::admin() { return PgTestConnection("postgres", ""); }

PgTestConnection PgTestConnection::app(const std::string &password) {
  return PgTestConnection("tsy_app", password.c_str());
}

// The host comes from TSY_TEST_PGLOOPBACK instead of TSY_TEST_PGHOST; the user and password are
// the app() defaults.
PgTestConnection PgTestConnection::appFromLoopback() {
  return PgTestConnection("tsy_app", "tsy_app_test", "TSY_TEST_PGLOOPBACK");
}

PgTestConnection PgTestConnection::web(const std::string &password) {
  return PgTestConnection("tsy_web", password.c_str());
}

bool PgTestConnection::isOpen() const { return PQstatus(conn_.get()) == CONNECTION_OK; }

std::string PgTestConnection::openError() const { return PQerrorMessage(conn_.get()); }

PgOutcome PgTestConnection::exec(const std::string &sql, const PgParams &params) {
  std::vector<const char *> values;
  for (const auto &p : params)
    values.push_back(p ? p->c_str() : nullptr);
  std::unique_ptr<PGresult, void (*)(PGresult *)> res(
      PQexecParams(conn_.get(), sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0),
      PQclear);
  PgOutcome out;
  const auto status = PQresultStatus(res.get());
  // A null result also lands here, because PQresultStatus reports a fatal error for it.
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    const char *state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
    out.sqlState = state ? state : "?????";
    // The message is read from the connection, not from the result.
    out.message = PQerrorMessage(conn_.get());
    return out;
  }
  for (int r = 0; r < PQntuples(res.get()); ++r) {
    std::vector<std::optional<std::string>> row;
    for (int c = 0; c < PQnfields(res.get()); ++c) {
      if (PQgetisnull(res.get(), r, c))
        row.emplace_back(std::nullopt);
      else
        row.emplace_back(PQgetvalue(res.get(), r, c));
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::string PgTestConnection::value(const std::string &sql, const PgParams &params) {
  return exec(sql, params).value();
}

bool PgTestConnection::send(const std::string &sql, const PgParams &params) {
  std::vector<const char *> values;
  for (const auto &p : params)
    values.push_back(p ? p->c_str() : nullptr);
  // This is true only when the query was dispatched and PQflush had nothing left to send.
  return PQsendQueryParams(conn_.get(), sql.c_str(), int(values.size()), nullptr, values.data(), nullptr,
                           nullptr, 0) == 1 &&
         PQflush(conn_.get()) == 0;
}

std::string namedCall(const std::string &function, const std::vector<std::string> &parameterNames) {
  // Names are double-quoted, so their case is kept, e.g. {"@a"} gives SELECT tsy."f"("@a" => $1);
  // an empty list gives tsy."f"().
  std::string sql = "SELECT tsy.\"" + function + "\"(";
  for (size_t i = 0; i < parameterNames.size(); ++i) {
    if (i)
      sql += ", ";
    sql += "\"" + parameterNames[i] + "\" => $" + std::to_string(i + 1);
  }
  return sql + ")";
}
