#include "tests/web/HttpTestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Unreserved characters stay as they are and every other byte becomes %XX in uppercase hex, with a
// space as %20 rather than '+'. For example, {"x","1/2"} gives "x=1%2F2", since '/' is 0x2F:
// 0x2F>>4 is 2 and 0x2F&15 is 15, written F.
std::string FormEncoded(const HttpFields &form) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const auto &[name, value] : form) {
    if (!out.empty())
      out += '&';
    for (const std::string *part : {&name, &value}) {
      for (const char c : *part) {
        // The cast keeps std::isalnum away from negative values; bytes of 0x80 and above are
        // always percent-encoded.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
          out += c;
        } else {
          out += '%';
          out += hex[byte >> 4];
          out += hex[byte & 15];
        }
      }
      // The '=' follows only the name, so an empty value still gives "name=".
      if (part == &name)
        out += '=';
    }
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  // Header names compare case-insensitively, one ASCII character at a time; different lengths
  // never match.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

} // namespace

std::string HttpReply::header(std::string_view name) const {
  for (const auto &[n, v] : headers)
    if (SameName(n, name))
      return v;
  return {};
}

HttpTestClient::HttpTestClient(int port, std::chrono::milliseconds timeout, std::string from)
    : port_(port), timeout_(timeout), from_(std::move(from)) {}

std::string HttpTestClient::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

HttpReply HttpTestClient::get(const std::string &target, const HttpFields &headers) const {
  return request("GET", target, {}, headers);
}

HttpReply HttpTestClient::post(const std::string &target, const HttpFields &form,
                               const HttpFields &headers) const {
  HttpFields all = headers;
  // Content-Type is added after the caller's headers and appended rather than replaced, so a
  // caller's own Content-Type is sent alongside it.
  all.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  return postBody(target, FormEncoded(form), all);
}

HttpReply HttpTestClient::postBody(const std::string &target, const std::string &body,
                                   const HttpFields &headers) const {
  HttpFields all = headers;
  // The check ignores case, so a test can send a foreign Origin by naming it in any case.
  if (std::none_of(all.begin(), all.end(), [](const auto &h) { return SameName(h.first, "Origin"); }))
    all.emplace_back("Origin", origin());
  return request("POST", target, body, all);
}

// Every step asynchronous, so that the time limit holds for each of them.
HttpReply HttpTestClient::request(const std::string &method, const std::string &target,
                                  const std::string &body, const HttpFields &headers) const {
  HttpReply reply;
  net::io_context io;
  beast::tcp_stream stream(io);
  // In Beast, 11 is HTTP/1.1.
  http::request<http::string_body> message(http::string_to_verb(method), target, 11);
  message.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
  message.set(http::field::connection, "close");
  for (const auto &[name, value] : headers)
    message.insert(name, value);
  if (method == "POST") {
    message.body() = body;
    // This sets Content-Length from the body; a GET gets none.
    message.prepare_payload();
  }
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // The response body limit is raised to 64 MiB so that large pages still parse.
  parser.body_limit(64 * 1024 * 1024);
  // error is overwritten at each step, so after a full reply it holds the last step's success
  // text. Only status > 0 marks an answer.
  auto failed = [&](const beast::error_code &ec) {
    reply.error = ec.message();
    return bool(ec);
  };

  if (!from_.empty()) {
    beast::error_code ec;
    stream.socket().open(tcp::v4(), ec);
    if (!ec)
      stream.socket().bind(tcp::endpoint(net::ip::make_address(from_), 0), ec);
    if (failed(ec))
      return reply;
  }
  // The timer is not reset between steps, so one deadline covers connect, write and read together.
  // When it passes, the pending step fails and its error ends the chain.
  stream.expires_after(timeout_);
  stream.async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)),
                       [&](const beast::error_code &ec) {
                         if (failed(ec))
                           return;
                         beast::error_code ignored;
                         // Disabling Nagle only affects speed, so a failure to set it is ignored.
                         stream.socket().set_option(tcp::no_delay(true), ignored);
                         http::async_write(stream, message, [&](const beast::error_code &ec, size_t) {
                           if (failed(ec))
                             return;
                           http::async_read(stream, buffer, parser, [&](const beast::error_code &ec, size_t) {
                             if (failed(ec))
                               return;
                             const auto &response = parser.get();
                             reply.status = int(response.result_int());
                             // Header fields keep the order in which the server sent them.
                             for (const auto &field : response)
                               reply.headers.emplace_back(std::string(field.name_string()),
                                                          std::string(field.value()));
                             reply.body = response.body();
                           });
                         });
                       });
  // run returns when the chain stops, after the read or at the first failed step, because each
  // handler starts the next step only on success. The [&] captures stay valid because everything
  // lives in this frame until then.
  io.run();
  return reply;
}
