/*
 * Reads the update check's information text. GetInfoValue finds the first "#key=" by a
 * case-insensitive search, and UpdateFiles, UpdateMethod and the version test are built on it.
 * UpdateFiles pairs each address with its hash and DownloadName's file name. UpdateFilesRefusal
 * then screens that list before anything is downloaded.
 */
#include "updates/UpdateInfo.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace {

constexpr int kVersionParts = 4;

QStringList versionParts(const QString &version) {
  QStringList parts = version.split(QLatin1Char('.'));
  while (parts.size() < kVersionParts)
    parts << QStringLiteral("0");
  return parts.mid(0, kVersionParts);
}

// Digits only, and few enough of them for a number.
bool isWholeNumber(const QString &part) {
  // Eighteen digits at most keep toLongLong inside qint64, so the numeric comparison cannot
  // overflow.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
  return digits.match(part).hasMatch();
}

bool isSha256(const QString &text) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
  return hex.match(text).hasMatch();
}

bool hasControlCharacter(const QString &text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      return true;
  return false;
}

} // namespace

QString GetInfoValue(const QString &info, const QString &key, bool braced) {
  const QString setting = QLatin1Char('#') + key + QLatin1Char('=');
  const qsizetype at = info.indexOf(setting, 0, Qt::CaseInsensitive);
  if (at < 0)
    return {};
  qsizetype from = at + setting.size();
  // The "{" is optional: without it, the value runs from just behind "=" to the first "}".
  if (braced) {
    if (from < info.size() && info.at(from) == QLatin1Char('{'))
      ++from;
    const qsizetype end = info.indexOf(QLatin1Char('}'), from);
    return end < 0 ? info.mid(from) : info.mid(from, end - from);
  }
  qsizetype end = from;
  // Stops at any character below 0x20, so a tab ends the value just as a line break does.
  while (end < info.size() && info.at(end).unicode() >= 0x20)
    ++end;
  return info.mid(from, end - from);
}

bool IsNewerVersion(const QString &offered, const QString &current) {
  const QStringList theirs = versionParts(offered);
  const QStringList ours = versionParts(current);
  for (int i = 0; i < kVersionParts; ++i)
    if (!isWholeNumber(theirs.at(i)) || !isWholeNumber(ours.at(i)))
      return QString::compare(offered, current) > 0;
  for (int i = 0; i < kVersionParts; ++i) {
    const qint64 a = theirs.at(i).toLongLong();
    const qint64 b = ours.at(i).toLongLong();
    // "9.44" against "9.5" is decided at the second part, 44 > 5, where a text comparison would
    // call 9.5 the newer.
    if (a != b)
      return a > b;
  }
  return false;
}

QList<UpdateFile> UpdateFiles(const QString &info) {
  QList<UpdateFile> files;
  const auto add = [&](const QString &number) {
    const QString url = GetInfoValue(info, QStringLiteral("url") + number).trimmed();
    // An empty address ends the numbered run; the results for "url" and "url0" are ignored, so
    // either may be missing without hiding the others.
    if (url.isEmpty())
      return false;
    files.append({url, GetInfoValue(info, QStringLiteral("sha256") + number).trimmed(), DownloadName(url)});
    return true;
  };
  add(QString());
  add(QStringLiteral("0"));
  // Numbered on from the entries read so far: with "url" alone the next key
  // is "url2", with "url" and "url0" it is "url3".
  for (qsizetype n = files.size() + 1; add(QString::number(n)); ++n) {
  }
  return files;
}

int UpdateMethod(const QString &info) {
  const QString method = GetInfoValue(info, QStringLiteral("method"));
  if (method.startsWith(QLatin1Char('1')))
    return 1;
  if (method.startsWith(QLatin1Char('2')))
    return 2;
  return 0;
}

bool IsHttpsAddress(const QString &address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString DownloadName(const QString &url) {
  const QString path = QUrl(url.trimmed()).path(QUrl::FullyEncoded);
  // Decoding comes after the split at "/", so an encoded "%2F" in the last element ends up in name
  // and is refused below; "b%20c.mdb" becomes "b c.mdb".
  const QString name = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || hasControlCharacter(name))
    return {};
  return name;
}

QString UpdateFilesRefusal(const QList<UpdateFile> &files) {
  QSet<QString> names;
  for (const UpdateFile &file : files) {
    if (!IsHttpsAddress(file.url))
      return QStringLiteral("not an https address: ") + file.url;
    if (file.name.isEmpty())
      return QStringLiteral("no plain file name in: ") + file.url;
    if (!isSha256(file.sha256))
      return QStringLiteral("no SHA-256 for: ") + file.url;
    if (names.contains(file.name))
      return QStringLiteral("listed twice: ") + file.name;
    names.insert(file.name);
  }
  // An empty list also gives an empty refusal, so callers check for files on their own.
  return {};
}
