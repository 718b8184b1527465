#pragma once
// The HTTP/1.1 server under the owners' pages, on Boost.Beast and Asio.
//
// Connections are read and written without a thread of their own: the
// server's threads serve every one of them as it becomes ready, so a client
// that sends slowly, or not at all, holds nothing but its socket and a
// small buffer. A request reaches the handler only when it has arrived
// whole; the handler runs on the thread that read it, and may wait for the
// database (within its time limits): the threads bound the pages made at
// once, never the connections served. An answer's delay (a failed sign-in)
// runs on a timer.
//
// The road of a connection:
//   accepted while fewer than maxConnections are open, and fewer than
//   connectionsPerAddress from its peer's address (an IPv6 peer's /64 network
//   counts as one address), else closed at once: no one address can take
//   the room of every other;
//   silent for firstByte: closed;
//   a request's headers and body must arrive within wholeRequest of its
//   first byte, the headers within headerBytes and headerFields fields and
//   the body within bodyBytes, counted while they are read, and its body's
//   framing must be unambiguous (RequestParser.h): else the refusal (431,
//   413, 400) is sent, or nothing when the time is up, and the connection
//   ends;
//   the answer must be written within write;
//   kept open for the next request (keep-alive) up to requestsPerConnection.
//
//   HttpServer server(limits, handler, refusal);
//   const int port = server.listen("127.0.0.1", 8080);
//   server.run(8); // on 8 threads until stop(), from any thread

#include "WebRequest.h"

#include <chrono>
#include <memory>
#include <string>

struct HttpLimits {
  size_t headerBytes = 16 * 1024;
  size_t headerFields = 64;
  size_t bodyBytes = 16 * 1024;
  std::chrono::milliseconds firstByte{5000};
  std::chrono::milliseconds wholeRequest{10000};
  std::chrono::milliseconds write{10000};
  int maxConnections = 1000;
  int connectionsPerAddress = 50;
  int requestsPerConnection = 100;
};

struct HttpServerCore;

// The answer to a request the server refuses itself (its status: 400, 413,
// 431, 500).
using RefusalPage = std::function<WebAnswer(int status)>;

// The key a peer's connections are counted under in its share: an IPv4
// address (also when written as IPv4-mapped IPv6), or an IPv6 address's
// /64 network (one subscriber's, which holds more addresses than a server
// has connections); empty for a text that is no address.
std::string AddressShareKey(const std::string &address);

// An address as it is written (an IPv6 address in lower case, its zeros
// cut short), so that each address has one spelling; empty for a text that
// is no address, an IPv4 address with a leading zero among them.
std::string AddressText(const std::string &text);

class HttpServer {
public:
  // The handler and the refusal are called on the server's threads at once.
  HttpServer(const HttpLimits &limits, WebHandler handler, RefusalPage refusal);
  ~HttpServer();
  HttpServer(const HttpServer &) = delete;
  HttpServer &operator=(const HttpServer &) = delete;

  // Binds and listens (port 0: any free port); the port, or 0 when it
  // cannot.
  int listen(const std::string &address, int port);
  // Serves on this thread and threads - 1 more until stop().
  void run(int threads);
  // Ends run(); safe from any thread and from a signal's handler thread.
  void stop();

private:
  std::unique_ptr<HttpServerCore> core_;
};
