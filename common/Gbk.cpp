/*
 * Converts between QString and GB18030 bytes through iconv, and measures, cuts and pads texts by
 * their byte width. ToGbk and FromGbk pass through UTF-8 and a per-thread pair of iconv
 * descriptors, replacing bad input instead of failing. The width helpers build on ToGbk. GbkLeft
 * walks the bytes character by character with GbkCharLength, so it never splits a multi-byte
 * character.
 */
#include "common/Gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {

// The value iconv_open returns on failure.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// iconv descriptors carry conversion state, so each thread keeps its own pair
// (the upload thread and the mail jobs format texts too).
struct Converters {
  iconv_t toGbk = iconv_open("GB18030", "UTF-8");
  iconv_t fromGbk = iconv_open("UTF-8", "GB18030");

  Converters() {
    if (toGbk == kNoConverter || fromGbk == kNoConverter)
      throw std::runtime_error("iconv has no GB18030 converter");
  }
  ~Converters() {
    if (toGbk != kNoConverter)
      iconv_close(toGbk);
    if (fromGbk != kNoConverter)
      iconv_close(fromGbk);
  }
  Converters(const Converters &) = delete;
  Converters &operator=(const Converters &) = delete;
};

Converters &converters() {
  // Opened on the first use in each thread. When GB18030 is missing, the constructor's exception
  // reaches the caller of ToGbk or FromGbk.
  thread_local Converters instance;
  return instance;
}

// Converts all of input; a byte that cannot be converted (or a sequence cut
// at the end) is replaced, so one bad byte never loses the rest of a text.
QByteArray convert(iconv_t cd, const QByteArray &input, const QByteArray &replacement) {
  // Resets the shift state, so a conversion never carries over state from the previous one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  QByteArray out;
  // A first guess at the output size; E2BIG doubles it.
  out.resize(input.size() * 2 + 8);
  char *in = const_cast<char *>(input.constData());
  size_t inLeft = static_cast<size_t>(input.size());
  qsizetype done = 0;
  while (inLeft > 0) {
    char *outPtr = out.data() + done;
    size_t outLeft = static_cast<size_t>(out.size() - done);
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    // done is recomputed from outLeft on each pass, so the output written so far survives a
    // resize.
    done = out.size() - static_cast<qsizetype>(outLeft);
    if (rc != static_cast<size_t>(-1))
      break;
    if (error == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (out.size() - done < replacement.size())
      out.resize(out.size() + replacement.size());
    std::copy(replacement.cbegin(), replacement.cend(), out.begin() + done);
    done += replacement.size();
    if (error != EILSEQ) // EINVAL: an incomplete sequence ends the input
      break;
    // Skips only the one bad byte, then tries to convert the rest again.
    ++in;
    --inLeft;
  }
  out.resize(done);
  return out;
}

} // namespace

QByteArray ToGbk(const QString &text) {
  if (text.isEmpty())
    return {};
  return convert(converters().toGbk, text.toUtf8(), QByteArrayLiteral("?"));
}

QString FromGbk(const QByteArray &bytes) {
  if (bytes.isEmpty())
    return {};
  return QString::fromUtf8(convert(converters().fromGbk, bytes, QByteArrayLiteral("\xEF\xBF\xBD")));
}

int GbkWidth(const QString &text) { return static_cast<int>(ToGbk(text).size()); }

int GbkCharLength(const QByteArray &bytes, qsizetype pos) {
  const qsizetype left = bytes.size() - pos;
  if (left <= 0)
    return 0;
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  // ASCII, 0x80, 0xFF, or a lead byte with nothing after it counts as one byte.
  if (lead < 0x81 || lead == 0xFF || left == 1)
    return 1;
  const auto second = static_cast<unsigned char>(bytes[pos + 1]);
  // GB18030 four-byte sequences have an ASCII digit as their second byte; lead 0x81 with second
  // 0x30 gives 4.
  const int length = (second >= 0x30 && second <= 0x39) ? 4 : 2;
  return static_cast<int>(std::min<qsizetype>(length, left));
}

QString GbkLeft(const QString &text, int width) {
  if (width <= 0)
    return {};
  const QByteArray bytes = ToGbk(text);
  // Returns the original text unconverted when it already fits.
  if (bytes.size() <= width)
    return text;
  qsizetype end = 0;
  while (end < bytes.size()) {
    const int length = GbkCharLength(bytes, end);
    // Example: width 3 for "a中b" (bytes 1, 2, 1). After "中", end is 3, and "b" would make 4, so
    // the result is "a中".
    if (end + length > width)
      break;
    end += length;
  }
  return FromGbk(bytes.left(end));
}

QString GbkPadRight(const QString &text, int width) {
  const int missing = width - GbkWidth(text);
  return missing > 0 ? text + QString(missing, u' ') : text;
}

QString GbkPadLeft(const QString &text, int width) {
  const int missing = width - GbkWidth(text);
  return missing > 0 ? QString(missing, u' ') + text : text;
}
