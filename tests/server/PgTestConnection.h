#pragma once
// A libpq connection to the test server started by the fixture "pg_server"
// (TSY_TEST_PGHOST, TSY_TEST_PGPORT, TSY_TEST_PGDATABASE): as the superuser
// postgres for the checks behind the program's back, as tsy_app, the
// program's own login, or as tsy_web, the web pages' login. Every value goes
// as a text parameter of unknown type, as the program sends it.
#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using PgParams = std::vector<std::optional<std::string>>;

// The outcome of one statement: its rows as text, or the SQLSTATE it failed with.
struct PgOutcome {
  std::string sqlState; // empty when it succeeded
  std::string message;
  std::vector<std::vector<std::optional<std::string>>> rows;

  bool ok() const { return sqlState.empty(); }
  // The first column of the first row, which must exist.
  std::string value() const;
};

class PgTestConnection {
public:
  static PgTestConnection admin();
  static PgTestConnection app(const std::string &password = "tsy_app_test");
  // As tsy_app over TCP on loopback (TSY_TEST_PGLOOPBACK), where the server
  // sees the client's address, as it sees a shop's program.
  static PgTestConnection appFromLoopback();
  static PgTestConnection web(const std::string &password = "tsy_web_test");

  bool isOpen() const;
  std::string openError() const;
  PgOutcome exec(const std::string &sql, const PgParams &params = {});
  // The statement must succeed; its first value.
  std::string value(const std::string &sql, const PgParams &params = {});
  // Sends the statement without waiting for its answer (the connection is
  // then only fit to be closed, as a client that went away).
  bool send(const std::string &sql, const PgParams &params = {});

private:
  PgTestConnection(const char *user, const char *password, const char *hostVariable = "TSY_TEST_PGHOST");
  std::unique_ptr<PGconn, void (*)(PGconn *)> conn_;
};

// The call of a function in named notation, every argument a text parameter:
// SELECT tsy."name"("@a" => $1, "@b" => $2, ...).
std::string namedCall(const std::string &function, const std::vector<std::string> &parameterNames);
