#pragma once
// The HTTP/1.1 server under the owners' pages, on Boost.Beast and Asio.
//
// Connections are read and written without a thread of their own: a few
// I/O threads serve every one of them, so a client that sends slowly, or
// not at all, holds nothing but its socket and a small buffer. A request
// reaches the handler, on one of the worker threads, only when it has
// arrived whole; the answer goes back to the I/O threads, after its delay
// (a failed sign-in) on a timer.
//
// The road of a connection:
//   accepted while fewer than maxConnections are open (else closed at once);
//   silent for firstByte: closed;
//   a request's headers and body must arrive within wholeRequest of its
//   first byte, the headers within headerBytes and the body within
//   bodyBytes, counted while they are read: else the refusal (431, 413,
//   400) is sent, or nothing when the time is up, and the connection ends;
//   the answer must be written within write;
//   kept open for the next request (keep-alive) up to requestsPerConnection.
//
//   HttpServer server(limits, handler, refusal, 8);
//   const int port = server.listen("127.0.0.1", 8080);
//   server.run(2); // until stop(), from any thread

#include "WebRequest.h"

#include <chrono>
#include <memory>
#include <string>

struct HttpLimits {
  size_t headerBytes = 16 * 1024;
  size_t bodyBytes = 16 * 1024;
  std::chrono::milliseconds firstByte{5000};
  std::chrono::milliseconds wholeRequest{10000};
  std::chrono::milliseconds write{10000};
  int maxConnections = 1000;
  int requestsPerConnection = 100;
};

struct HttpServerCore;

// The answer to a request the server refuses itself (its status: 400, 413,
// 431, 500).
using RefusalPage = std::function<WebAnswer(int status)>;

class HttpServer {
public:
  HttpServer(const HttpLimits &limits, WebHandler handler, RefusalPage refusal, int workerThreads);
  ~HttpServer();
  HttpServer(const HttpServer &) = delete;
  HttpServer &operator=(const HttpServer &) = delete;

  // Binds and listens (port 0: any free port); the port, or 0 when it
  // cannot.
  int listen(const std::string &address, int port);
  // Serves on this thread and ioThreads - 1 more until stop().
  void run(int ioThreads);
  // Ends run(); safe from any thread and from a signal's handler thread.
  void stop();

private:
  std::unique_ptr<HttpServerCore> core_;
};
