#include "HttpServer.h"

#include "FormData.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>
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

} // namespace

struct HttpServerCore {
  HttpServerCore(const HttpLimits &limits, WebHandler handler, RefusalPage refusal)
      : limits(limits), handler(std::move(handler)), refusal(std::move(refusal)) {}

  void accept();
  WebAnswer answer(const WebRequest &request) noexcept;
  WebAnswer refused(int status) noexcept;

  const HttpLimits limits;
  const WebHandler handler;
  const RefusalPage refusal;
  // Declared before the I/O context: connections its handlers still hold
  // when it goes count themselves out here.
  std::atomic<int> open{0};
  net::io_context io;
  tcp::acceptor acceptor{io};
  net::steady_timer acceptPause{io};
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
  Connection(tcp::socket socket, HttpServerCore &server)
      : server_(server), stream_(std::move(socket)),
        buffer_(server.limits.headerBytes + server.limits.bodyBytes + kFirstRead),
        timer_(stream_.get_executor()) {
    ++server_.open;
    error_code ec;
    // An answer may go in more than one write: none waits for the client's
    // delayed acknowledgement of the one before.
    stream_.socket().set_option(tcp::no_delay(true), ec);
    const tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
    if (!ec)
      peer_ = peer.address().to_string();
  }
  ~Connection() { --server_.open; }

  void start() { waitForRequest(); }

private:
  // A connection that sends nothing for firstByte is closed.
  void waitForRequest() {
    if (buffer_.size() > 0)
      return readRequest();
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
    parser_.emplace();
    parser_->header_limit(std::uint32_t(server_.limits.headerBytes));
    parser_->body_limit(std::uint64_t(server_.limits.bodyBytes));
    stream_.expires_after(server_.limits.wholeRequest);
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

    const WebRequest request = readRequestOf(parser_->get());
    keepAlive_ = parser_->get().keep_alive() && ++served_ < server_.limits.requestsPerConnection;
    parser_.reset();
    // Made on this thread: a page waits for the database (within its time
    // limits), and nothing else waits for it.
    send(server_.answer(request));
  }

  WebRequest readRequestOf(const http::request<http::string_body> &message) const {
    WebRequest request;
    request.method = std::string(message.method_string());
    const std::string_view target(message.target().data(), message.target().size());
    const size_t query = target.find('?');
    request.path = std::string(target.substr(0, query));
    for (const auto &field : message)
      request.headers.emplace_back(
          Lower(std::string_view(field.name_string().data(), field.name_string().size())),
          std::string(field.value()));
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
  beast::flat_buffer buffer_;
  net::steady_timer timer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::string_body>> response_;
  std::string peer_;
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
      if (open.load() < limits.maxConnections)
        std::make_shared<Connection>(std::move(socket), *this)->start();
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
