#pragma once
// The parser of one HTTP/1.1 request for HttpServer: Beast reads the syntax,
// this keeps what the site is handed and decides what is refused.
//
// What a request may hold is bounded by what is kept, not only by its bytes:
//   at most maxFields header fields (a browser sends about twenty); one more
//   is http::error::header_limit, as too many bytes are (431);
//   each field is kept once, as the name in lower case and its value, and
//   the body is kept as it arrives, never reserved ahead of its bytes, so a
//   client that announces a length and sends it slowly holds only what it
//   sent;
//   a header line folded onto the next (obs-fold, a line that begins with
//   a space or a tab) is http::error::bad_value (400, the connection
//   closed), as RFC 9112, 5.2 allows: Beast would join the lines, and a
//   proxy in front that does not would read the field (Transfer-Encoding
//   above all) otherwise;
//   the body's framing must be unambiguous (RFC 9112, 6.1 and 6.3): a
//   Transfer-Encoding is taken only as a single field "chunked" on an
//   HTTP/1.1 request without a Content-Length; any other (a coding after
//   or in place of chunked, two of them, one beside a Content-Length, one
//   on HTTP/1.0) is http::error::bad_transfer_encoding: the request is
//   refused (400) and the connection closed, so that no body is ever read
//   as a request of its own.
//
//   RequestParser parser(64, 16 * 1024);
//   parser.header_limit(16 * 1024);
//   http::async_read(stream, buffer, parser, ...);
//   parser.method(), parser.target(), parser.headers(), parser.body()

#include "WebRequest.h"

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <string>

class RequestParser final : public boost::beast::http::basic_parser<true> {
public:
  RequestParser(size_t maxFields, size_t bodyBytes);

  const std::string &method() const { return method_; }
  const std::string &target() const { return target_; }
  NameValues &headers() { return headers_; }
  std::string &body() { return body_; }

private:
  using error_code = boost::system::error_code;
  using string_view = boost::beast::string_view;

  void on_request_impl(boost::beast::http::verb, string_view method, string_view target, int version,
                       error_code &ec) override;
  void on_response_impl(int, string_view, int, error_code &ec) override;
  void on_field_impl(boost::beast::http::field name, string_view nameString, string_view value,
                     error_code &ec) override;
  void on_header_impl(error_code &ec) override;
  void on_body_init_impl(const boost::optional<std::uint64_t> &, error_code &) override {}
  size_t on_body_impl(string_view body, error_code &ec) override;
  void on_chunk_header_impl(std::uint64_t, string_view, error_code &) override {}
  size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code &ec) override;
  void on_finish_impl(error_code &) override {}

  const size_t maxFields_;
  std::string method_, target_;
  NameValues headers_;
  std::string body_;
  int version_ = 11;
  int transferEncodings_ = 0;
  bool chunkedAlone_ = false;
  bool contentLength_ = false;
};
