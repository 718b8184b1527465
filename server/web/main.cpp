// tsy-webquery: the owners' web pages of the online-query server. Run it
// behind a reverse proxy that speaks TLS (README, "The owners' web pages").
#include "Options.h"
#include "OwnerFunctions.h"
#include "OwnerSite.h"
#include "PgPool.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>

namespace {

// Debian's httplib listens with a backlog of 5 connections. A burst of
// owners (or of the proxy's connections) overflows it, and each connection
// that overflows waits a second or more for its client to try again; the
// backlog is widened once the socket is bound.
class WebServer : public httplib::Server {
public:
  void widenBacklog() { ::listen(svr_sock_.load(), SOMAXCONN); }
};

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

  PgPool pool(options.db, options.dbConnections);
  try {
    pool.check();
  } catch (const PgError &e) {
    std::fprintf(stderr, "tsy-webquery: cannot reach the online-query server: %s\n", e.what());
    return 1;
  }
  OwnerFunctions functions(pool);

  WebServer server;
  const int threads = options.threads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  SetUpOwnerSite(server, functions, options.site);

  int port = options.port;
  if (port == 0)
    port = server.bind_to_any_port(options.listen);
  else if (!server.bind_to_port(options.listen, port))
    port = -1;
  if (port <= 0) {
    std::fprintf(stderr, "tsy-webquery: cannot listen on %s:%d\n", options.listen.c_str(), options.port);
    return 1;
  }
  server.widenBacklog();
  std::printf("tsy-webquery: listening on http://%s:%d\n", options.listen.c_str(), port);
  std::fflush(stdout);

  std::thread stopper([&server, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  stopper.detach();
  const bool served = server.listen_after_bind();
  return served ? 0 : 1;
}
