#pragma once
// A request as the owners' site reads it and the answer it gives, apart from
// the HTTP library that carries them (HttpServer.h).
//
//   WebAnswer Answer(const WebRequest &req) {
//     if (!req.wellFormed) return ...400...;
//     const std::string page = req.param("page");
//     WebAnswer answer;
//     answer.html(200, GoodsPage(...));
//     return answer;
//   }

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using NameValues = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
  std::string method; // "GET", "POST", ...
  std::string path;   // the target without its query, as sent (not decoded)
  // The values of a GET's query, or of a POST's form (URL-encoded body),
  // decoded; a POST's query is not read.
  NameValues params;
  // Every parameter is UTF-8 without a NUL: what the database takes as text.
  bool wellFormed = true;
  NameValues headers; // names in lower case
  std::string peerAddress;

  // The first value of the parameter, or of the header (any case); empty
  // when there is none.
  std::string param(std::string_view name) const;
  std::string header(std::string_view name) const;
};

struct WebAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
  NameValues headers;
  // The answer is sent after this long; the wait holds no thread.
  std::chrono::milliseconds delay{0};

  void html(int status, std::string body);
  void redirect(const std::string &location, int status = 303);
  // Replaces every header of that name (any case).
  void setHeader(const std::string &name, const std::string &value);
  void removeHeader(std::string_view name);
  std::string header(std::string_view name) const;
};

using WebHandler = std::function<WebAnswer(const WebRequest &)>;
