#pragma once
// tsy-webquery's command line. The database password never comes on it: it
// is read from the environment (TSY_WEB_DB_PASSWORD) or from a file
// (--db-password-file), and it is never printed.

#include "OwnerSite.h"
#include "PgPool.h"

#include <string>
#include <vector>

struct WebOptions {
  std::string listen = "127.0.0.1";
  int port = 8080; // 0: any free port, printed at start
  int threads = 8;
  int maxConnections = 1000;
  // Connections open at once from one address (an IPv6 /64): 50, or, behind
  // the proxy, every one (each comes from the proxy, which must share them
  // out itself).
  int maxConnectionsPerAddress = 50;
  int requestTimeoutS = 10; // a request whole within this of its first byte; silent half of it: closed
  int dbConnections = 4;
  PgSettings db;
  SiteOptions site;
  bool help = false;
};

// The usage text.
extern const char kUsage[];

// The options from the arguments (without the program name) and the
// environment; throws std::invalid_argument with the message to print.
WebOptions ReadOptions(const std::vector<std::string> &arguments);
