#pragma once
// A plain HTTP/1.1 client on loopback for the tests and the benchmark of
// tsy-webquery, on Boost.Beast: each request on a connection of its own, as
// a proxy sends them. A form is sent as a page of the site would send it,
// with the site's Origin, unless the headers name another.
//
//   HttpTestClient client(port);
//   const HttpReply page = client.get("/goods", {{"Cookie", cookie}});
//   const HttpReply in = client.post("/login", {{"bianhao", shop}, {"key", key}});
//   in.status, in.header("Set-Cookie"), in.body
//   HttpTestClient from(port, 5s, "127.0.0.7"); // connects from that loopback address

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
  int status = 0;    // 0: no answer (see error)
  std::string error; // what went wrong without an answer
  HttpFields headers;
  std::string body;

  explicit operator bool() const { return status > 0; }
  // The first value of the header (any case); empty when there is none.
  std::string header(std::string_view name) const;
};

class HttpTestClient {
public:
  // `from`: the local address the connections come from (any of 127.0.0.0/8
  // on Linux); empty: the system's choice.
  explicit HttpTestClient(int port, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                          std::string from = {});

  HttpReply get(const std::string &target, const HttpFields &headers = {}) const;
  // The form URL-encoded as the body.
  HttpReply post(const std::string &target, const HttpFields &form, const HttpFields &headers = {}) const;
  // A POST with this body as it is.
  HttpReply postBody(const std::string &target, const std::string &body,
                     const HttpFields &headers = {}) const;

  // "http://127.0.0.1:<port>": the Origin of the site's own pages.
  std::string origin() const;

  // A request with these headers and no others (but Host, Connection and
  // the body's length).
  HttpReply request(const std::string &method, const std::string &target, const std::string &body,
                    const HttpFields &headers) const;

private:
  int port_;
  std::chrono::milliseconds timeout_;
  std::string from_;
};
