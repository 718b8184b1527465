/*
 * Builds the gateway's request URLs and turns its answer pages into text. gatewayRequest checks
 * the configured address, appends the page name and writes the query by hand from GBK
 * percent-encoded values. SmsPageText decodes the bytes, SmsShownText reduces the page to plain
 * lines through bodyOf, regex stripping and readReferences, and SmsAnswerText matches on that
 * text. SmsBatches and SmsByteCountText prepare what is sent.
 */
#include "members/SmsGateway.h"

#include "common/Gbk.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>

namespace {

QByteArray encodedValue(const QString &value) { return ToGbk(value).toPercentEncoding(); }

QUrl gatewayRequest(const QString &gateway, const char *page,
                    const QList<std::pair<const char *, QString>> &keys) {
  // StrictMode rejects a malformed address instead of repairing it. Any other scheme, or no host,
  // gives an empty URL.
  QUrl base(gateway.trimmed(), QUrl::StrictMode);
  if (!base.isValid() ||
      (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) ||
      base.host().isEmpty())
    return {};
  QString path = base.path();
  if (!path.endsWith('/'))
    path += '/';
  base.setPath(path + QLatin1String(page));
  // Built by hand so the GBK escapes stay exactly as encoded. Keys go raw, in list order, and any
  // query in the configured address is replaced.
  QByteArray query;
  for (const auto &[key, value] : keys) {
    if (!query.isEmpty())
      query += '&';
    query += QByteArray(key) + '=' + encodedValue(value);
  }
  // After percent-encoding the query is ASCII only, so Latin-1 loses nothing, and StrictMode takes
  // the escapes as they stand.
  base.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
  return base;
}

// The text between two marks; empty when either is missing.
QString between(const QString &text, const QString &from, const QString &to) {
  // The end mark is searched only after the start mark: between("A=5&B", "A=", "&") gives start 0,
  // begin 2, end 3, so "5".
  const qsizetype start = text.indexOf(from);
  if (start < 0)
    return {};
  const qsizetype begin = start + from.size();
  const qsizetype end = text.indexOf(to, begin);
  return end < 0 ? QString() : text.mid(begin, end - begin);
}

// What a browser would keep as the page's body: the text inside the body
// element, or the whole answer when it has none (a plain-text answer).
QString bodyOf(const QString &page) {
  const qsizetype tag = page.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
  if (tag < 0)
    return page;
  // The body starts after the '>' of the body tag, so attributes are skipped. A tag with no '>'
  // gives the empty text, and a missing "</body>" runs to the page's end.
  const qsizetype begin = page.indexOf('>', tag);
  if (begin < 0)
    return {};
  const qsizetype end = page.indexOf(QLatin1String("</body>"), begin, Qt::CaseInsensitive);
  return page.mid(begin + 1, end < 0 ? -1 : end - begin - 1);
}

QString characterReference(const QString &name) {
  static const QHash<QString, QString> named{
      {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
      {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
      {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QStringLiteral(" ")}};
  // Names are matched in any case. An unknown name gives the empty text, which leaves the
  // reference as written.
  if (!name.startsWith('#'))
    return named.value(name.toLower());
  bool ok = false;
  const char32_t code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                            ? name.mid(2).toUInt(&ok, 16)
                            : name.mid(1).toUInt(&ok, 10);
  // Zero, values past the last code point and surrogates are refused the same way as unknown
  // names.
  if (!ok || code == 0 || code > QChar::LastValidCodePoint || QChar::isSurrogate(code))
    return {};
  return QString::fromUcs4(&code, 1);
}

QString readReferences(const QString &text) {
  // The limits on length (7 decimal digits, 6 hex digits, names of 2 to 6 letters) keep anything
  // longer from matching at all.
  static const QRegularExpression reference(
      QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]{2,6});"));
  QString read;
  qsizetype from = 0;
  // Text between matches is copied and each known reference replaced; from marks where copying
  // resumes. For "a&amp;b&zz;c" the unknown "&zz;" lies inside the next copied slice, giving
  // "a&b&zz;c". Each reference is read once, so "&amp;lt;" becomes "&lt;", not "<".
  for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString character = characterReference(match.captured(1));
    if (character.isEmpty())
      continue; // an unknown one stays as written
    read += QStringView(text).mid(from, match.capturedStart() - from);
    read += character;
    from = match.capturedEnd();
  }
  read += QStringView(text).mid(from);
  return read;
}

} // namespace

QString SmsGatewayAddress(QSettings &ini) { return ini.value(kSmsGatewayKey).toString().trimmed(); }

QUrl SmsSendUrl(const QString &gateway, const QString &user, const QString &password, const QString &numbers,
                const QString &content) {
  // Only the account values are trimmed; numbers and content go as given.
  return gatewayRequest(gateway, "sendSmsadv.asp",
                        {{"username", user.trimmed()},
                         {"password", password.trimmed()},
                         {"destaddr", numbers},
                         {"content", content}});
}

QUrl SmsBalanceUrl(const QString &gateway, const QString &user, const QString &password) {
  return gatewayRequest(gateway, "QueryAccInfos.asp",
                        {{"username", user.trimmed()}, {"password", password.trimmed()}});
}

QString SmsPageText(const QByteArray &page, const QByteArray &contentType) {
  static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_\\-]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  // From "text/html; charset=utf-8" this takes "utf-8"; a quoted value is accepted too.
  const QString named = charset.match(QString::fromLatin1(contentType)).captured(1);
  if (!named.isEmpty()) {
    QStringDecoder decoder(named.toLatin1().constData());
    // A charset name the decoder does not know falls back to GBK, as does a missing one.
    if (decoder.isValid())
      return decoder.decode(page);
  }
  return FromGbk(page);
}

QString SmsShownText(const QByteArray &page, const QByteArray &contentType) {
  static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?</\\1\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression lineBreak(QStringLiteral("<(br|/p|/div|/tr|/li|/h[1-6])\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QString text = bodyOf(SmsPageText(page.left(kSmsAnswerLimit), contentType));
  // Scripts and styles go before the tags, or their contents would stay behind as text.
  text.remove(hidden);
  // Breaks become newlines before all tags are removed, since removal would lose them.
  text.replace(lineBreak, QStringLiteral("\n"));
  text.remove(tag);
  QStringList lines;
  // References are read after tag removal, so "&lt;b&gt;" shows as the text "<b>" rather than
  // being stripped.
  for (const QString &line : readReferences(text).split('\n')) {
    const QString simplified = line.simplified();
    if (!simplified.isEmpty())
      lines << simplified;
  }
  return lines.join('\n');
}

QString SmsAnswerText(const QByteArray &page, const QByteArray &contentType) {
  // The gateway separates its fields with "&", which a page may write as
  // "&amp;": the shown text has it read.
  const QString text = SmsShownText(page, contentType).toUpper();
  // Upper-casing lets "errid=0" match too. For "ERRID=0&帐号余额=123&企业简称=X" the balance taken is
  // "123".
  if (text.contains(QLatin1String("ERRID=0")))
    return QStringLiteral("当前帐户剩余") +
           between(text, QStringLiteral("帐号余额="), QStringLiteral("&企业简称")) +
           QStringLiteral("条可用短信");
  if (text.contains(QLatin1String("ERRID=1")))
    return QStringLiteral("查询失败，用户名或密码错误！");
  if (text.contains(QStringLiteral("成功")))
    return QString(text).replace('\n', ' ').left(kSmsPanelChars);
  return {};
}

QStringList SmsBatches(const QStringList &numbers, const QString &monitorNumbers) {
  QStringList batches;
  QString batch;
  QSet<QString> inBatch;
  for (const QString &number : numbers) {
    const QString trimmed = number.trimmed();
    // inBatch holds only the current batch, so a number may appear again in a later batch.
    if (trimmed.isEmpty() || !trimmed.startsWith('1') || inBatch.contains(trimmed))
      continue;
    batch += trimmed + ';';
    inBatch.insert(trimmed);
    if (inBatch.size() >= kSmsBatchSize) {
      batches << batch;
      batch.clear();
      inBatch.clear();
    }
  }
  // Monitor numbers join whatever batch is open, unchecked. After exactly 101 numbers that open
  // batch is empty, so they form a batch of their own.
  if (!monitorNumbers.trimmed().isEmpty())
    batch += monitorNumbers + ';';
  if (!batch.trimmed().isEmpty())
    batches << batch;
  return batches;
}

QString SmsByteCountText(const QString &message) {
  return QStringLiteral("字数统计： ") + QString::number(GbkWidth(message)) + QStringLiteral(" 字节");
}
