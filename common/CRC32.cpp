#include "common/CRC32.h"

#include "common/Gbk.h"

#include <array>

namespace {

constexpr std::array<quint32, 256> makeTable() {
  std::array<quint32, 256> table{};
  for (quint32 n = 0; n < 256; ++n) {
    quint32 c = n;
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<quint32, 256> kTable = makeTable();

} // namespace

QString CRC32Hex(const QString &text, quint32 start) {
  // Hashed over the GBK bytes: the stored hashes were made from the text's
  // ANSI (GBK) bytes, and a Chinese password must still match its hash.
  const QByteArray bytes = ToGbk(text);
  quint32 crc = start;
  for (const char byte : bytes)
    crc = kTable[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
  return QStringLiteral("%1").arg(~crc, 8, 16, QLatin1Char('0')).toUpper();
}
