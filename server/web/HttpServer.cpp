#include "HttpServer.h"

#include "FormData.h"
#include "RequestParser.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

namespace {

// What a connection reads at most at once while it waits for a request.
constexpr size_t kFirstRead = 4096;
// After an answer that ends the connection, what the client still sends is
// read and dropped for this long (and at most this much), so that the
// answer is not lost to a reset.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 64 * 1024;

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

bool IsParseError(const error_code &ec) {
  return ec.category() == http::make_error_code(http::error::bad_method).category();
}

// AddressShareKey of an address.
std::string AddressKey(const net::ip::address &address) {
  if (address.is_v6() && !address.to_v6().is_v4_mapped()) {
    const auto bytes = address.to_v6().to_bytes();
    return std::string(reinterpret_cast<const char *>(bytes.data()), 8);
  }
  const auto bytes = address.is_v6()
                         ? net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_bytes()
                         : address.to_v4().to_bytes();
  return std::string(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

} // namespace

struct HttpServerCore {
  HttpServerCore(const HttpLimits &limits, WebHandler handler, RefusalPage refusal)
      : limits(limits), handler(std::move(handler)), refusal(std::move(refusal)) {}

  void accept();
  // Counts a connection from the address in, when it is within its share.
  bool admit(const std::string &address);
  void release(const std::string &address);
  WebAnswer answer(const WebRequest &request) noexcept;
  WebAnswer refused(int status) noexcept;

  const HttpLimits limits;
  const WebHandler handler;
  const RefusalPage refusal;
  // Declared before the I/O context: connections its handlers still hold
  // when it goes count themselves out here.
  std::atomic<int> open{0};
  std::mutex addressesMutex;
  std::unordered_map<std::string, int> openByAddress;
  net::io_context io;
  tcp::acceptor acceptor{io};
  net::steady_timer acceptPause{io};
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
  // `address` is counted in (HttpServerCore::admit) and out with the
  // connection.
  Connection(tcp::socket socket, const tcp::endpoint &peer, std::string address, HttpServerCore &server)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)),
        peer_(peer.address().to_string()),
        // The headers whole, and a read's worth besides: the body is kept
        // by the parser as it comes.
        buffer_(server.limits.headerBytes + kFirstRead), timer_(stream_.get_executor()) {
    ++server_.open;
    error_code ec;
    // An answer may go in more than one write: none waits for the client's
    // delayed acknowledgement of the one before.
    stream_.socket().set_option(tcp::no_delay(true), ec);
  }
  ~Connection() {
    --server_.open;
    server_.release(address_);
  }

  void start() { waitForRequest(); }

private:
  // A connection that sends nothing for firstByte is closed.
  void waitForRequest() {
    if (buffer_.size() > 0)
      return readRequest();
    // A connection kept open between requests holds no more than its next
    // first read.
    buffer_.shrink_to_fit();
    stream_.expires_after(server_.limits.firstByte);
    stream_.async_read_some(buffer_.prepare(kFirstRead),
                            [self = shared_from_this()](const error_code &ec, size_t bytes) {
                              if (ec)
                                return self->close();
                              self->buffer_.commit(bytes);
                              self->readRequest();
                            });
  }

  // The whole request, within its time and its limits.
  void readRequest() {
    parser_.emplace(server_.limits.headerFields, server_.limits.bodyBytes);
    parser_->header_limit(std::uint32_t(server_.limits.headerBytes));
    stream_.expires_after(server_.limits.wholeRequest);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](const error_code &ec, size_t) { self->onHeader(ec); });
  }

  // The headers are kept by the parser now: the room they took in the
  // buffer is given back before the body, which may come slowly.
  void onHeader(const error_code &ec) {
    if (ec || parser_->is_done())
      return onRequest(ec);
    buffer_.shrink_to_fit();
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](const error_code &ec, size_t) { self->onRequest(ec); });
  }

  void onRequest(const error_code &ec) {
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return refuse(431);
    if (ec == http::error::body_limit)
      return refuse(413);
    if (ec && IsParseError(ec) && ec != http::error::end_of_stream && ec != http::error::partial_message)
      return refuse(400);
    if (ec)
      return close();

    const WebRequest request = readRequestOf(*parser_);
    keepAlive_ = parser_->keep_alive() && ++served_ < server_.limits.requestsPerConnection;
    parser_.reset();
    // Made on this thread: a page waits for the database (within its time
    // limits), and nothing else waits for it.
    send(server_.answer(request));
  }

  WebRequest readRequestOf(RequestParser &message) const {
    WebRequest request;
    request.method = message.method();
    const std::string_view target(message.target());
    const size_t query = target.find('?');
    request.path = std::string(target.substr(0, query));
    request.headers = std::move(message.headers());
    if (request.method == "GET" && query != std::string_view::npos)
      request.wellFormed = ReadUrlEncoded(target.substr(query + 1), request.params);
    else if (request.method == "POST" &&
             Lower(request.header("content-type")).rfind("application/x-www-form-urlencoded", 0) == 0)
      request.wellFormed = ReadUrlEncoded(message.body(), request.params);
    request.peerAddress = peer_;
    return request;
  }

  void refuse(int status) {
    keepAlive_ = false;
    parser_.reset();
    send(server_.refused(status));
  }

  void send(WebAnswer answer) {
    if (answer.delay.count() > 0) {
      timer_.expires_after(answer.delay);
      answer.delay = {};
      timer_.async_wait([self = shared_from_this(), answer = std::move(answer)](const error_code &) mutable {
        self->send(std::move(answer));
      });
      return;
    }
    response_.emplace(http::status::ok, 11);
    response_->result(unsigned(answer.status));
    for (const auto &[name, value] : answer.headers)
      response_->insert(name, value);
    if (!answer.contentType.empty())
      response_->set(http::field::content_type, answer.contentType);
    response_->body() = std::move(answer.body);
    response_->keep_alive(keepAlive_);
    response_->prepare_payload();
    stream_.expires_after(server_.limits.write);
    http::async_write(stream_, *response_, [self = shared_from_this()](const error_code &ec, size_t) {
      self->response_.reset();
      if (ec)
        return self->close();
      if (!self->keepAlive_)
        return self->finish();
      self->waitForRequest();
    });
  }

  // Ends the connection after its last answer: no more is sent, and what
  // the client still sends is read and dropped for a moment.
  void finish() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.consume(buffer_.size());
    stream_.expires_after(kLinger);
    linger();
  }

  void linger() {
    stream_.async_read_some(buffer_.prepare(kFirstRead),
                            [self = shared_from_this()](const error_code &ec, size_t bytes) {
                              self->lingered_ += bytes;
                              if (ec || self->lingered_ >= kLingerBytes)
                                return self->close();
                              self->buffer_.consume(bytes);
                              self->linger();
                            });
  }

  void close() {
    error_code ignored;
    stream_.socket().close(ignored);
  }

  HttpServerCore &server_;
  beast::tcp_stream stream_;
  const std::string address_; // its key in the share by address
  const std::string peer_;
  beast::flat_buffer buffer_;
  net::steady_timer timer_;
  std::optional<RequestParser> parser_;
  std::optional<http::response<http::string_body>> response_;
  bool keepAlive_ = false;
  int served_ = 0;
  size_t lingered_ = 0;
};

} // namespace

WebAnswer HttpServerCore::answer(const WebRequest &request) noexcept {
  try {
    return handler(request);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "tsy-webquery: %s %s: %s\n", request.method.c_str(), request.path.c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "tsy-webquery: %s %s: unknown failure\n", request.method.c_str(),
                 request.path.c_str());
  }
  return refused(500);
}

WebAnswer HttpServerCore::refused(int status) noexcept {
  try {
    return refusal(status);
  } catch (...) {
    WebAnswer answer;
    answer.status = status;
    return answer;
  }
}

void HttpServerCore::accept() {
  acceptor.async_accept(net::make_strand(io), [this](const error_code &ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted)
      return;
    if (!ec) {
      error_code unknown;
      const tcp::endpoint peer = socket.remote_endpoint(unknown);
      if (!unknown && open.load() < limits.maxConnections) {
        std::string address = AddressKey(peer.address());
        if (admit(address))
          std::make_shared<Connection>(std::move(socket), peer, std::move(address), *this)->start();
      }
      accept();
      return;
    }
    // Out of descriptors or memory: try again in a moment rather than at
    // once and forever.
    acceptPause.expires_after(std::chrono::milliseconds(100));
    acceptPause.async_wait([this](const error_code &waited) {
      if (!waited)
        accept();
    });
  });
}

std::string AddressShareKey(const std::string &text) {
  error_code ec;
  const net::ip::address address = net::ip::make_address(text, ec);
  return ec ? std::string() : AddressKey(address);
}

std::string AddressText(const std::string &text) {
  error_code ec;
  const net::ip::address address = net::ip::make_address(text, ec);
  return ec ? std::string() : address.to_string();
}

bool HttpServerCore::admit(const std::string &address) {
  std::lock_guard<std::mutex> lock(addressesMutex);
  int &count = openByAddress[address];
  if (count >= limits.connectionsPerAddress)
    return false;
  ++count;
  return true;
}

void HttpServerCore::release(const std::string &address) {
  std::lock_guard<std::mutex> lock(addressesMutex);
  const auto it = openByAddress.find(address);
  if (it != openByAddress.end() && --it->second <= 0)
    openByAddress.erase(it);
}

HttpServer::HttpServer(const HttpLimits &limits, WebHandler handler, RefusalPage refusal)
    : core_(std::make_unique<HttpServerCore>(limits, std::move(handler), std::move(refusal))) {}

HttpServer::~HttpServer() = default;

int HttpServer::listen(const std::string &address, int port) {
  error_code ec;
  tcp::resolver resolver(core_->io);
  const auto endpoints = resolver.resolve(address, std::to_string(port), tcp::resolver::passive, ec);
  if (ec || endpoints.empty())
    return 0;
  const tcp::endpoint endpoint = endpoints.begin()->endpoint();
  tcp::acceptor &acceptor = core_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec)
    acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec)
    acceptor.bind(endpoint, ec);
  if (!ec)
    acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    acceptor.close(ec);
    return 0;
  }
  return acceptor.local_endpoint(ec).port();
}

void HttpServer::run(int threads) {
  core_->accept();
  std::vector<std::thread> more;
  for (int i = 1; i < threads; ++i)
    more.emplace_back([this] { core_->io.run(); });
  core_->io.run();
  for (std::thread &thread : more)
    thread.join();
}

void HttpServer::stop() { core_->io.stop(); }
