/*
 * Gives a request's parameters and headers by name and fills in the answer. Parameter names must
 * match exactly, header names match in any letter case, and the first match in list order wins.
 * setHeader keeps one entry per name because it removes every case variant before appending.
 */
#include "WebRequest.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameName(std::string_view a, std::string_view b) {
  // Letters are compared through tolower on unsigned char, so a byte above 127 never reaches it as
  // a negative value.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string ValueOf(const NameValues &values, std::string_view name, bool anyCase) {
  for (const auto &[n, v] : values)
    if (anyCase ? SameName(n, name) : n == name)
      return v;
  return {};
}

} // namespace

std::string WebRequest::param(std::string_view name) const { return ValueOf(params, name, false); }

std::string WebRequest::header(std::string_view name) const { return ValueOf(headers, name, true); }

void WebAnswer::html(int code, std::string text) {
  status = code;
  contentType = "text/html; charset=utf-8";
  body = std::move(text);
}

void WebAnswer::redirect(const std::string &location, int code) {
  status = code;
  setHeader("Location", location);
}

void WebAnswer::setHeader(const std::string &name, const std::string &value) {
  removeHeader(name);
  headers.emplace_back(name, value);
}

void WebAnswer::removeHeader(std::string_view name) {
  std::erase_if(headers, [&](const auto &header) { return SameName(header.first, name); });
}

std::string WebAnswer::header(std::string_view name) const { return ValueOf(headers, name, true); }
