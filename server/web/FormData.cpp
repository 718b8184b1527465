/*
 * Decodes and encodes URL-encoded text and checks that byte strings are well-formed UTF-8.
 * ReadUrlEncoded splits on '&' and on the first '=' of each pair, decodes both sides with Decoded,
 * and tests the bytes with IsText. UrlEncode works the other way, writing each byte outside
 * letters, digits and -._~ as %XX in upper case.
 */
#include "FormData.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// '+' as a space and %XX as its byte; a '%' without two hexadecimal digits
// stays as it is.
std::string Decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // The two digits form one byte: "%E4" gives 14 × 16 + 4 = 228.
      out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

} // namespace

bool IsText(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  // Tests that the byte at `at` lies between low and high (by default 0x80 to 0xBF); a position
  // past the end fails, which rejects a cut-off sequence.
  auto continuation = [&](size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
    if (at >= n)
      return false;
    const auto c = static_cast<unsigned char>(bytes[at]);
    return c >= low && c <= high;
  };
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // NUL is valid UTF-8 but is rejected all the same.
    if (c == 0)
      return false;
    if (c < 0x80) {
      i += 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (!continuation(i + 1))
        return false;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      // After E0 the second byte must be A0 to BF, which excludes overlong forms; after ED it must
      // be 80 to 9F, which excludes surrogates.
      const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
      if (!continuation(i + 1, low, high) || !continuation(i + 2))
        return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      // After F0 the second byte must be 90 to BF, excluding overlong forms; after F4 it must be
      // 80 to 8F, capping the code point at U+10FFFF; lead bytes above F4 fall to the else branch.
      const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
      if (!continuation(i + 1, low, high) || !continuation(i + 2) || !continuation(i + 3))
        return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

bool ReadUrlEncoded(std::string_view text, NameValues &out) {
  bool wellFormed = true;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('&', at);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view pair = text.substr(at, end - at);
    at = end + 1;
    // Empty pairs, such as those from "a=1&&b=2" or a trailing '&', are skipped.
    if (pair.empty())
      continue;
    // Only the first '=' splits the pair: "a=b=c" gives the value "b=c", and a pair with no '='
    // gets an empty value.
    const size_t equals = pair.find('=');
    std::string name = Decoded(pair.substr(0, equals));
    std::string value = equals == std::string_view::npos ? std::string() : Decoded(pair.substr(equals + 1));
    // A pair that is not well-formed text is still added; only the result reports it, and reading
    // goes on.
    wellFormed = wellFormed && IsText(name) && IsText(value);
    out.emplace_back(std::move(name), std::move(value));
  }
  return wellFormed;
}

std::string UrlEncode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      // The high nibble comes first, then the low one: a space becomes "%20", and the byte 0xE4
      // becomes "%E4".
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out;
}
