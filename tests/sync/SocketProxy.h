#pragma once
// A stand-in for the network between the program and the test server: it
// listens on a PostgreSQL socket of its own (<folder>/.s.PGSQL.<port>) and
// passes every connection through to the server's socket. down() pulls the
// plug (every connection cut, new ones refused) and up() puts it back, so a
// test takes the server away from one program without touching the server
// the other tests use.

#include "sync/RemoteServer.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class SocketProxy {
public:
  // Passes through to the server of these settings (a socket folder).
  explicit SocketProxy(const RemoteSettings &server);
  ~SocketProxy();
  SocketProxy(const SocketProxy &) = delete;
  SocketProxy &operator=(const SocketProxy &) = delete;

  // The same settings, through the proxy.
  RemoteSettings settings() const;

  void down(); // any thread
  void up();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
