/*
 * Builds device byte streams. Each receipt starts with the drawer kick, followed by every line in
 * GBK with the chosen line end, then the feed. A pole display text becomes three separate writes.
 */
#include "devices/DeviceBytes.h"

#include "common/Gbk.h"

namespace {

QByteArray receiptBytes(const QStringList &lines, int feedLines, const QByteArray &lineEnd) {
  QByteArray bytes = DrawerKickBytes();
  for (const QString &line : lines)
    bytes += ToGbk(line) + lineEnd;
  // feedLines 3 adds four line ends (eight bytes with CR LF); 0 or a negative count adds none.
  if (feedLines > 0)
    bytes += lineEnd.repeated(feedLines + 1);
  return bytes;
}

} // namespace

QByteArray DrawerKickBytes() { return QByteArray::fromHex("1b70003cff"); }

QByteArray PortReceiptBytes(const QStringList &lines, int feedLines) {
  return receiptBytes(lines, feedLines, QByteArrayLiteral("\r\n"));
}

QByteArray RawReceiptBytes(const QStringList &lines, int feedLines) {
  return receiptBytes(lines, feedLines, QByteArrayLiteral("\n\r"));
}

QList<QByteArray> PoleDisplayWrites(QChar lamp, const QString &text) {
  return {QByteArrayLiteral("\x0c"), QByteArrayLiteral("\x1bs") + ToGbk(QString(lamp)),
          QByteArrayLiteral("\x1bQA") + ToGbk(text) + '\r'};
}
