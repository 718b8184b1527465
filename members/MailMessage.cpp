/*
 * Builds the header texts of an outgoing mail. It parses address lists, turns any text that is not
 * plain printable ASCII into UTF-8 base64 encoded words, and names each attachment and its type.
 * MailHeaderLines writes the Date, From, To, Subject and Message-ID lines. EncodedHeaderText
 * encodes both the subject and the attachment names, and it cuts the UTF-8 with utf8Pieces so that
 * no character is split.
 */
#include "members/MailMessage.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace {

// Plain means every character is printable ASCII, 0x20 to 0x7e, so a tab, a line break or any
// non-ASCII character forces encoding.
bool isPlainHeaderText(const QString &text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e)
      return false;
  // "=?" would read as the start of an encoded word.
  return !text.contains(QLatin1String("=?"));
}

// Splits UTF-8 bytes into pieces of at most maxBytes, never inside a
// character.
QList<QByteArray> utf8Pieces(const QByteArray &bytes, int maxBytes) {
  QList<QByteArray> pieces;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = std::min<qsizetype>(start + maxBytes, bytes.size());
    // Continuation bytes are 10xxxxxx: step back to a character's start.
    while (end < bytes.size() && end > start && (static_cast<uchar>(bytes[end]) & 0xC0) == 0x80)
      --end;
    pieces << bytes.mid(start, end - start);
    start = end;
  }
  return pieces;
}

// "Sun, 12 May 2024 10:00:00 +0800", in English whatever the locale.
QByteArray rfc2822Date(const QDateTime &at) {
  static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The offset is in minutes: UTC+8 gives 480, written +0800, and UTC-5:30 gives -330, written
  // -0530.
  const int offset = at.offsetFromUtc() / 60;
  const QDate d = at.date();
  const QTime t = at.time();
  // Qt numbers the days from Monday as 1 to Sunday as 7 and the months from 1, hence the minus one
  // on each index.
  return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
      .arg(QLatin1String(days[d.dayOfWeek() - 1]))
      .arg(d.day())
      .arg(QLatin1String(months[d.month() - 1]))
      .arg(d.year())
      .arg(t.toString(QStringLiteral("HH:mm:ss")))
      .arg(offset < 0 ? '-' : '+')
      .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
      .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))
      .toLatin1();
}

} // namespace

bool IsPlainMailAddress(const QString &address) {
  static const QRegularExpression plain(
      QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.\\-]+@[A-Za-z0-9]([A-Za-z0-9.\\-]*[A-Za-z0-9])?$"));
  return plain.match(address).hasMatch();
}

QStringList ParseMailAddresses(const QString &text) {
  QStringList addresses;
  static const QRegularExpression separators(QStringLiteral("[,;]"));
  for (QString item : text.split(separators, Qt::SkipEmptyParts)) {
    item = item.trimmed();
    const qsizetype open = item.lastIndexOf('<');
    if (open >= 0 && item.endsWith('>'))
      item = item.mid(open + 1, item.size() - open - 2).trimmed();
    if (IsPlainMailAddress(item))
      addresses << item;
  }
  return addresses;
}

QByteArray EncodedHeaderText(const QString &text) {
  if (isPlainHeaderText(text))
    return text.toLatin1();
  // 45 bytes give 60 base64 characters: with "=?UTF-8?B?" and "?=" a word
  // stays within the 75 characters RFC 2047 allows.
  QList<QByteArray> words;
  // Twenty three-byte characters (60 bytes) become two words of 45 and 15 bytes, joined by a
  // blank.
  for (const QByteArray &piece : utf8Pieces(text.toUtf8(), 45))
    words << "=?UTF-8?B?" + piece.toBase64() + "?=";
  return words.join(' ');
}

QByteArray AttachmentDisposition(const QString &fileName) {
  const QString name = QFileInfo(fileName).fileName();
  // The quoted filename holds encoded words for RFC 2047 readers, and filename* holds the
  // percent-encoded UTF-8 bytes for RFC 2231 readers. Only the base name is written, never the
  // folder.
  return "Content-Disposition: attachment; filename=\"" + EncodedHeaderText(name) + "\"; filename*=UTF-8''" +
         name.toUtf8().toPercentEncoding();
}

QByteArray AttachmentType(const QString &fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("xlsx"))
    return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  if (suffix == QLatin1String("xls"))
    return "application/vnd.ms-excel";
  return "application/octet-stream";
}

QList<QByteArray> MailHeaderLines(const MailMessage &mail, const QStringList &recipients,
                                  const QDateTime &at) {
  const QString from = mail.from.trimmed();
  // The domain is everything after the first '@', or localhost when there is none; the random UUID
  // keeps each ID distinct.
  const QString domain = from.section('@', 1);
  const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
  return {
      "Date: " + rfc2822Date(at),
      "From: <" + from.toLatin1() + ">",
      "To: " + recipients.join(QStringLiteral(", ")).toLatin1(),
      "Subject: " + EncodedHeaderText(mail.subject),
      "Message-ID: <" + id + "@" + (domain.isEmpty() ? QByteArray("localhost") : domain.toLatin1()) + ">",
  };
}
