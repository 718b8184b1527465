/*
 * Passes PostgreSQL's Unix-socket connections through a proxy that a test can cut and restore. The
 * constructor sets two paths, one for the proxy's own socket in a temporary folder and one for the
 * server's socket. It then opens a non-blocking wake pipe, starts listening and starts the pump
 * thread that runs run(). The pump polls the pipe, the listener and every client/upstream pair.
 * For each new client it connects an upstream socket to the server, and it copies bytes both ways.
 * down() and up() change the listener and the pairs under the lock, then write to the pipe so the
 * pump rebuilds its poll set. The destructor stops the pump before it closes anything.
 */
#include "tests/sync/SocketProxy.h"

#include <QByteArray>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The address is zero-filled, so copying exactly size() bytes leaves a terminating zero; that is
// why a path of exactly sun_path's size is rejected too.
sockaddr_un AddressOf(const QByteArray &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (size_t(path.size()) >= sizeof address.sun_path)
    throw std::runtime_error("socket path too long");
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  return address;
}

// Builds PostgreSQL's socket file name: folder "/tmp/x" and port 5432 give "/tmp/x/.s.PGSQL.5432".
// The same builder serves the proxy's folder and the server's host, which must be a socket folder.
QByteArray SocketFile(const QString &folder, int port) {
  return (folder + QStringLiteral("/.s.PGSQL.") + QString::number(port)).toLocal8Bit();
}

} // namespace

// Shared by the pump thread and the callers of down() and up(): the lock guards listener and
// pairs, while ending is atomic because the pump reads it without the lock.
struct SocketProxy::Impl {
  RemoteSettings server;
  QTemporaryDir folder;
  QByteArray listenPath;
  QByteArray serverPath;
  std::mutex lock;
  int listener = -1;
  std::vector<std::pair<int, int>> pairs; // client, server
  // The pump polls [0] and wake() writes to [1]. pipe2 makes both ends non-blocking, so a full
  // pipe never stalls wake() and draining never stalls the pump.
  int wakeFds[2] = {-1, -1};
  std::atomic<bool> ending{false};
  std::thread pump;

  // Any leftover socket file is removed first, because bind fails on a path that exists.
  void listen() {
    ::unlink(listenPath.constData());
    listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(listenPath);
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0)
      throw std::runtime_error("the proxy cannot listen");
  }

  // Removing the file as well as closing the listener makes new connections fail instead of
  // queueing. The caller holds the lock, or the pump has already been joined.
  void cutAll() {
    if (listener >= 0)
      ::close(listener);
    listener = -1;
    ::unlink(listenPath.constData());
    for (auto [client, upstream] : pairs)
      ::close(client), ::close(upstream);
    pairs.clear();
  }

  void wake() {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(wakeFds[1], &byte, 1);
  }

  // Called by the pump under the lock. When the server cannot be reached, the client is closed at
  // once, so the program sees its connection end.
  void accept() {
    const int client = ::accept(listener, nullptr, nullptr);
    if (client < 0)
      return;
    const int upstream = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(serverPath);
    if (::connect(upstream, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
      ::close(client), ::close(upstream);
      return;
    }
    pairs.emplace_back(client, upstream);
  }

  // Copies what is there from one side to the other; false when either end
  // closed.
  static bool pass(int from, int to) {
    // One read of up to 64 KiB per call. A read of 0 or less, or a failed write, reports the pair
    // as closed; the loop handles partial writes.
    char buffer[65536];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n <= 0)
      return false;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer + done, size_t(n - done));
      if (w <= 0)
        return false;
      done += w;
    }
    return true;
  }

  // The poll set is a snapshot taken under the lock. The 200 ms timeout lets the loop notice
  // ending even if no wake byte arrives.
  void run() {
    while (!ending) {
      std::vector<pollfd> fds;
      {
        std::lock_guard guard(lock);
        fds.push_back({wakeFds[0], POLLIN, 0});
        fds.push_back({listener, POLLIN, 0});
        for (auto [client, upstream] : pairs) {
          fds.push_back({client, POLLIN, 0});
          fds.push_back({upstream, POLLIN, 0});
        }
      }
      if (::poll(fds.data(), fds.size(), 200) <= 0)
        continue;
      // A wake means down() or up() may have closed descriptors in this snapshot, so it is thrown
      // away and rebuilt.
      if (fds[0].revents) {
        char drain[64];
        [[maybe_unused]] auto n = ::read(wakeFds[0], drain, sizeof drain);
        continue; // the sets changed
      }
      std::lock_guard guard(lock);
      // The listener can have changed since the snapshot, so it is accepted only if it is still
      // the same descriptor.
      if (fds[1].fd >= 0 && fds[1].fd == listener && (fds[1].revents & POLLIN))
        accept();
      // Entries come two at a time (client, upstream). Each pair is looked up again by its client
      // descriptor, because the pair may have gone since the snapshot.
      for (size_t i = 2; i + 1 < fds.size(); i += 2) {
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](auto &p) { return p.first == fds[i].fd; });
        if (it == pairs.end())
          continue;
        bool open = true;
        if (fds[i].revents)
          open = pass(it->first, it->second);
        if (open && fds[i + 1].revents)
          open = pass(it->second, it->first);
        if (!open) {
          ::close(it->first), ::close(it->second);
          pairs.erase(it);
        }
      }
    }
  }
};

// The paths, the pipe and the listener are all set up before the pump starts, so run() never sees
// a half-built Impl. The pump keeps a raw pointer, which the destructor's join keeps valid.
SocketProxy::SocketProxy(const RemoteSettings &server) : impl_(std::make_unique<Impl>()) {
  impl_->server = server;
  impl_->listenPath = SocketFile(impl_->folder.path(), server.port);
  impl_->serverPath = SocketFile(server.host, server.port);
  if (::pipe2(impl_->wakeFds, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  impl_->listen();
  impl_->pump = std::thread([impl = impl_.get()] { impl->run(); });
}

// Joining before cutAll means the pump no longer polls descriptors that are being closed; the pipe
// is closed last because wake() needed it.
SocketProxy::~SocketProxy() {
  impl_->ending = true;
  impl_->wake();
  impl_->pump.join();
  impl_->cutAll();
  ::close(impl_->wakeFds[0]), ::close(impl_->wakeFds[1]);
}

// Only the host changes. The port stays the same, so a client builds the same socket name inside
// the proxy's folder.
RemoteSettings SocketProxy::settings() const {
  RemoteSettings settings = impl_->server;
  settings.host = impl_->folder.path();
  return settings;
}

// The wake makes the pump drop the descriptors that cutAll just closed.
void SocketProxy::down() {
  std::lock_guard guard(impl_->lock);
  impl_->cutAll();
  impl_->wake();
}

// Listens again only after a down(); a second up() just wakes the pump.
void SocketProxy::up() {
  std::lock_guard guard(impl_->lock);
  if (impl_->listener < 0)
    impl_->listen();
  impl_->wake();
}
