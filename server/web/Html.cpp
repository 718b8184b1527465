/*
 * Escapes text for HTML and turns the server's stored texts into the pages' forms. ShowDate and
 * ShowTime trim a stored date-time only when HasDate finds a "yyyy-MM-dd" start, and return any
 * other text unchanged. ShowNumber rounds and drops trailing zeros, and its text overload reads
 * the number through NumberOf. ShowMoney puts the currency sign before a ShowNumber amount.
 */
#include "Html.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string Escape(std::string_view text) {
  std::string out;
  // One extra character per eight is reserved for the references; a longer result simply grows the
  // string.
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string Multiline(std::string_view text) {
  std::string out;
  size_t start = 0;
  // The loop runs while start is at most the size, so a text ending in a line break gives a last
  // empty line: "a\n" becomes "a<br>".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A trailing CR is dropped, so a CRLF line break gives one <br> and no stray character.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (start)
      out += "<br>";
    out += Escape(line);
    start = end + 1;
  }
  return out;
}

namespace {

bool Digits(std::string_view text) {
  for (const char c : text)
    if (c < '0' || c > '9')
      return false;
  return !text.empty();
}

// "yyyy-MM-dd" at the start of the text.
bool HasDate(std::string_view stored) {
  return stored.size() >= 10 && Digits(stored.substr(0, 4)) && stored[4] == '-' &&
         Digits(stored.substr(5, 2)) && stored[7] == '-' && Digits(stored.substr(8, 2));
}

} // namespace

std::string ShowDate(std::string_view stored) {
  return std::string(HasDate(stored) ? stored.substr(0, 10) : stored);
}

std::string ShowTime(std::string_view stored) {
  // Needs a date, a space at position 10, two hour digits and at least 19 characters; the rest of
  // the time is not checked.
  if (!HasDate(stored) || stored.size() < 19 || stored[10] != ' ' || !Digits(stored.substr(11, 2)))
    return std::string(stored);
  // Fractions of a second are not shown.
  return std::string(stored.substr(0, 19));
}

long double NumberOf(std::string_view stored) {
  const std::string text(stored);
  char *end = nullptr;
  const long double value = std::strtold(text.c_str(), &end);
  // A text with no number, or one that reads as infinity or NaN, gives 0; anything after the
  // number is ignored, so "12abc" gives 12.
  return end == text.c_str() || !std::isfinite(value) ? 0 : value;
}

std::string ShowNumber(long double value, int decimals) {
  // For 0.125 at two decimals, value × scale is a little below 12.5; rounding at a millionth first
  // gives exactly 12.5, which then rounds to 13, so the result is 0.13.
  const long double scale = std::pow(10.0L, decimals);
  // Binary noise is cut before rounding, so 7.25 stays 7.25 and 0.125 at two
  // decimals rounds up as it is written.
  long double rounded = std::round(std::round(value * scale * 1e6L) / 1e6L) / scale;
  // Assigning 0 turns a negative zero into a positive one, so -0.001 at two decimals prints "0.00"
  // rather than "-0.00".
  if (rounded == 0)
    rounded = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*Lf", decimals, rounded);
  std::string out = text;
  // Zeros are trimmed only after a decimal point, so "100" keeps its zeros while "2.50" becomes
  // "2.5" and "3.00" becomes "3".
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0')
      out.pop_back();
    if (out.back() == '.')
      out.pop_back();
  }
  return out == "-0" ? "0" : out;
}

std::string ShowNumber(std::string_view stored, int decimals) {
  // An empty text stays empty, while a non-empty text that cannot be read shows as "0".
  return stored.empty() ? std::string() : ShowNumber(NumberOf(stored), decimals);
}

std::string ShowMoney(std::string_view stored) {
  return stored.empty() ? std::string() : "￥" + ShowNumber(stored);
}

std::string ShowMoney(long double value) { return "￥" + ShowNumber(value); }
