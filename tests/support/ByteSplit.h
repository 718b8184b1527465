#pragma once
// Splitting protocol lines of the loopback servers at a separator.

#include <QByteArray>

// The bytes before the first separator (all of them without one).
inline QByteArray BytesBefore(const QByteArray &bytes, char separator) {
  const qsizetype at = bytes.indexOf(separator);
  return at < 0 ? bytes : bytes.left(at);
}

// The bytes after the first separator (none without one).
inline QByteArray BytesAfter(const QByteArray &bytes, char separator) {
  const qsizetype at = bytes.indexOf(separator);
  return at < 0 ? QByteArray() : bytes.mid(at + 1);
}
