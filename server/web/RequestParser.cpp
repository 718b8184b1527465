#include "RequestParser.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>

namespace http = boost::beast::http;

namespace {

// Whether the field whose name is `name` goes on over a folded line. Beast
// hands the name as a view of the request as it came, where ':' and the
// field's first line follow it, and has looked at the character after that
// line's CRLF (to see whether it is folded) before it calls on_field_impl.
bool Folded(boost::beast::string_view name) {
  const char *at = name.data() + name.size();
  while (*at != '\r')
    ++at;
  return at[2] == ' ' || at[2] == '\t';
}

} // namespace

RequestParser::RequestParser(size_t maxFields, size_t bodyBytes) : maxFields_(maxFields) {
  body_limit(std::uint64_t(bodyBytes));
}

void RequestParser::on_request_impl(http::verb, string_view method, string_view target, int version,
                                    error_code &) {
  method_.assign(method.data(), method.size());
  target_.assign(target.data(), target.size());
  version_ = version;
}

// Never called: this parser reads requests.
void RequestParser::on_response_impl(int, string_view, int, error_code &ec) { ec = http::error::bad_version; }

void RequestParser::on_field_impl(http::field name, string_view nameString, string_view value,
                                  error_code &ec) {
  if (headers_.size() >= maxFields_) {
    ec = http::error::header_limit;
    return;
  }
  if (Folded(nameString)) {
    ec = http::error::bad_value;
    return;
  }
  if (name == http::field::transfer_encoding) {
    ++transferEncodings_;
    chunkedAlone_ = boost::beast::iequals(value, "chunked");
  } else if (name == http::field::content_length) {
    contentLength_ = true;
  }
  std::string lower(nameString.data(), nameString.size());
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  headers_.emplace_back(std::move(lower), std::string(value.data(), value.size()));
}

void RequestParser::on_header_impl(error_code &ec) {
  if (transferEncodings_ > 0 && (transferEncodings_ > 1 || !chunkedAlone_ || contentLength_ || version_ < 11))
    ec = http::error::bad_transfer_encoding;
}

size_t RequestParser::on_body_impl(string_view body, error_code &) {
  body_.append(body.data(), body.size());
  return body.size();
}

size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code &) {
  body_.append(body.data(), body.size());
  return body.size();
}
