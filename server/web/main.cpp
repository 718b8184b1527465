// tsy-webquery: the owners' web pages of the online-query server. Run it
// behind a reverse proxy that speaks TLS (README, "The owners' web pages").
#include "HttpServer.h"
#include "Options.h"
#include "OwnerFunctions.h"
#include "OwnerSite.h"
#include "PgPool.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace {

// Room for every connection the server keeps open, and its own files and
// connections to the database besides.
void AllowDescriptors(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
    return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char **argv) {
  WebOptions options;
  try {
    options = ReadOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument &e) {
    std::fprintf(stderr, "tsy-webquery: %s\n\n%s", e.what(), kUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s", kUsage);
    return 0;
  }

  // SIGINT and SIGTERM are taken by a thread of their own, which stops the
  // server; every other thread is started with them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  AllowDescriptors(rlim_t(options.maxConnections) + 64 + rlim_t(options.dbConnections));

  PgPool pool(options.db, options.dbConnections);
  try {
    pool.check();
  } catch (const PgError &e) {
    std::fprintf(stderr, "tsy-webquery: cannot reach the online-query server: %s\n", e.what());
    return 1;
  }
  OwnerFunctions functions(pool);
  OwnerSite site(functions, options.site);

  HttpLimits limits;
  limits.headerBytes = kMaxHeaderBytes;
  limits.headerFields = kMaxHeaderFields;
  limits.bodyBytes = kMaxBodyBytes;
  limits.maxConnections = options.maxConnections;
  limits.connectionsPerAddress = options.maxConnectionsPerAddress;
  limits.wholeRequest = std::chrono::seconds(options.requestTimeoutS);
  limits.firstByte = std::chrono::milliseconds(options.requestTimeoutS * 500);
  HttpServer server(
      limits, [&site](const WebRequest &request) { return site.answer(request); },
      [&site](int status) { return site.refusal(status); });

  const int port = server.listen(options.listen, options.port);
  if (port <= 0) {
    std::fprintf(stderr, "tsy-webquery: cannot listen on %s:%d\n", options.listen.c_str(), options.port);
    return 1;
  }
  std::printf("tsy-webquery: listening on http://%s:%d\n", options.listen.c_str(), port);
  std::fflush(stdout);

  std::thread stopper([&server, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  stopper.detach();
  server.run(options.threads);
  return 0;
}
