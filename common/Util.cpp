#include "common/Util.h"

#include "data/Clock.h"
#include "data/DbFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString keepOnly(const QString &text, const QString &allowed) {
  QString result;
  for (const QChar c : text) {
    const bool asciiDigit = c >= u'0' && c <= u'9'; // not full-width digits
    if (asciiDigit || allowed.contains(c))
      result += c;
  }
  return result;
}

// Sums and products of amounts carry binary noise (1.15 * 10 is
// 11.499999999999998); fifteen significant digits are exact for any amount
// the program handles and drop that noise.
double cutBinaryNoise(double x) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
  double clean = x;
  std::from_chars(buffer, written.ptr, clean);
  return clean;
}

bool clearContents(const QString &path) {
  QDir dir(path);
  bool cleared = true;
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo &entry : entries) {
    // A link is removed itself: what it points to is outside this folder.
    if (entry.isDir() && !entry.isSymLink()) {
      const bool emptied = clearContents(entry.absoluteFilePath());
      cleared = emptied && dir.rmdir(entry.fileName()) && cleared;
    } else {
      cleared = dir.remove(entry.fileName()) && cleared;
    }
  }
  return cleared;
}

} // namespace

QString GetNumStr(const QString &text) { return keepOnly(text, QStringLiteral(".")); }

QString GetNumberStr(const QString &text) {
  if (text.isEmpty())
    return QStringLiteral("0");
  return keepOnly(text, QStringLiteral("-."));
}

qint64 RoundEx(double x) {
  if (std::isnan(x))
    return 0;
  const double clean = cutBinaryNoise(x);
  double whole = std::trunc(clean);
  if (clean - whole >= 0.5)
    whole += 1;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (whole >= kLimit)
    return std::numeric_limits<qint64>::max();
  if (whole < -kLimit)
    return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(whole);
}

QString GetGUIDStr() {
  const QUuid id = QUuid::createUuid();
  if (id.isNull())
    return {};
  return id.toString(QUuid::WithBraces).toUpper();
}

QString GetTimeStampStr() { return GetTimeStampStr(Now()); }

QString GetTimeStampStr(const QDateTime &at) { return at.toString(QStringLiteral("yyyyMMddHHmmss")); }

void Delay(int ms) {
  if (!QCoreApplication::instance()) {
    QThread::msleep(static_cast<unsigned long>(std::max(ms, 0)));
    return;
  }
  if (ms <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  // A loop started while the application is quitting returns at once; the
  // caller was still promised the wait.
  if (const qint64 left = ms - elapsed.elapsed(); left > 0)
    QThread::msleep(static_cast<unsigned long>(left));
}

bool HasInvalidChar(const QString &text) { return text.contains(u'\'') || text.contains(u'%'); }

bool ClearDir(const QString &folder) {
  if (folder.trimmed().isEmpty())
    return false;
  const QFileInfo info(folder);
  if (!info.isDir() || QDir(info.canonicalFilePath()).isRoot())
    return false;
  return clearContents(info.absoluteFilePath());
}

QString SafeFileBaseName(const QString &text) {
  QString name;
  for (const QChar c : text) {
    const bool refused =
        c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
    name += refused ? QChar('_') : c;
  }
  name = name.trimmed();
  while (name.startsWith('.'))
    name.remove(0, 1);
  name = name.left(80);
  if (!name.isEmpty() && name.back().isHighSurrogate())
    name.chop(1);
  name = name.trimmed();
  return name.isEmpty() ? QStringLiteral("未命名") : name;
}

bool IsFileInUse(const QString &fileName) {
  if (fileName.isEmpty() || !QFileInfo::exists(fileName))
    return false;
  // Linux has no sharing modes; a program using the file shows itself by a
  // lock in the kernel's table. The table is read rather than probed with a
  // descriptor of our own: closing any descriptor of a file drops every
  // record lock this process holds on it, the database engine's included.
  return OpenConnectionsOn(fileName).any();
}

QUrl QQChatUrl(const QString &number) {
  static const QRegularExpression qqNumber(QStringLiteral("^[0-9]{1,15}$"));
  const QString trimmed = number.trimmed();
  if (!qqNumber.match(trimmed).hasMatch())
    return {};
  return QUrl(QStringLiteral("tencent://Message/?Menu=no&Uin=") + trimmed);
}
