#include "data/ProgramLog.h"

#include "data/PrivateFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct LogState {
  QMutex mutex;
  QString path;
  QByteArray encodedPath;
  ProgramLogLimits limits;
  QtMessageHandler previous = nullptr;
  bool installed = false;
  // The file stays open from line to line. Once a second the one at path
  // is looked at again: another copy of the program on the same folder
  // moves it aside too, and a person may remove it.
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  qint64 size = 0;
  // The time of the lines to the second, made once a second: converting to
  // local time reads the system's time zone file each time.
  qint64 second = -1;
  QString secondText;
};

LogState &state() {
  static LogState log;
  return log;
}

// A line written while a line is being written (a warning of the file
// itself) would wait for ever on the mutex: it goes to standard error only.
thread_local bool writing = false;

QString threadName() {
  QThread *thread = QThread::currentThread();
  if (thread && !thread->objectName().isEmpty())
    return thread->objectName();
  if (QCoreApplication::instance() && thread == QCoreApplication::instance()->thread())
    return QStringLiteral("main");
  return QStringLiteral("thread-") + QString::number(quintptr(QThread::currentThreadId()), 16);
}

const char *levelName(QtMsgType type) {
  switch (type) {
  case QtDebugMsg:
    return "debug";
  case QtInfoMsg:
    return "info";
  case QtWarningMsg:
    return "warning";
  case QtCriticalMsg:
    return "critical";
  case QtFatalMsg:
    return "fatal";
  }
  return "log";
}

// "TSYManager.log" -> "TSYManager.log.<n>".
QString olderFile(const QString &path, int n) { return path + QLatin1Char('.') + QString::number(n); }

void moveAside(const LogState &log) {
  QFile::remove(olderFile(log.path, log.limits.olderFiles));
  for (int n = log.limits.olderFiles - 1; n >= 1; --n)
    QFile::rename(olderFile(log.path, n), olderFile(log.path, n + 1));
  if (log.limits.olderFiles > 0)
    QFile::rename(log.path, olderFile(log.path, 1));
  else
    QFile::remove(log.path);
}

void closeFile(LogState &log) {
  if (log.fd >= 0)
    ::close(log.fd);
  log.fd = -1;
}

bool openFile(LogState &log) {
  try {
    // The log tells of the shop's goods, owners and members: its owner's
    // only, as the database is.
    log.fd = OpenPrivateFileToAppend(log.path);
  } catch (const std::exception &) {
    return false;
  }
  struct stat st {};
  if (::fstat(log.fd, &st) == 0) {
    log.device = st.st_dev;
    log.inode = st.st_ino;
    log.size = st.st_size;
  }
  return true;
}

// Whether the open file is still the one at path; its size as it is now,
// with what other copies of the program wrote to it.
bool stillTheFile(LogState &log) {
  struct stat st {};
  if (::stat(log.encodedPath.constData(), &st) != 0 || st.st_dev != log.device || st.st_ino != log.inode)
    return false;
  log.size = st.st_size;
  return true;
}

void writeAll(int fd, const QByteArray &bytes) {
  const char *data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, size_t(left));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;
    data += written;
    left -= written;
  }
}

void append(LogState &log, const QByteArray &line, bool lookAgain) {
  if (log.fd >= 0 && lookAgain && !stillTheFile(log))
    closeFile(log);
  if (log.fd < 0 && !openFile(log))
    return;
  if (log.size > 0 && log.size + line.size() > log.limits.maxBytes) {
    closeFile(log);
    moveAside(log);
    if (!openFile(log))
      return;
  }
  writeAll(log.fd, line);
  log.size += line.size();
}

// "yyyy-MM-dd HH:mm:ss.zzz"; true in newSecond when the second is not the
// last line's.
QString timeOfLine(LogState &log, qint64 msecs, bool &newSecond) {
  const qint64 second = msecs / 1000;
  newSecond = second != log.second;
  if (newSecond) {
    log.second = second;
    log.secondText =
        QDateTime::fromMSecsSinceEpoch(second * 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss."));
  }
  return log.secondText + QString::number(msecs % 1000).rightJustified(3, QLatin1Char('0'));
}

// A message of several lines (an error carrying its statement) is still one
// entry, on one line: its line breaks are written as "\n".
QString oneLine(const QString &text) {
  const auto isBreak = [](QChar c) {
    const char16_t u = c.unicode();
    return u == '\n' || u == '\r' || u == '\v' || u == '\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
  };
  if (std::none_of(text.cbegin(), text.cend(), isBreak))
    return text;
  QString line;
  line.reserve(text.size() + 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isBreak(text[i])) {
      line += text[i];
      continue;
    }
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    line += QLatin1String("\\n");
  }
  return line;
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  LogState &log = state();
  const QString scrubbed = ScrubSecrets(message);
  if (!writing) {
    writing = true;
    const QString entry = QStringLiteral(" [") + threadName() + QStringLiteral("] ") +
                          QLatin1String(levelName(type)) + QStringLiteral(": ") + oneLine(scrubbed) +
                          QLatin1Char('\n');
    {
      // The time is taken under the lock, so the lines of every thread
      // follow each other in time.
      QMutexLocker lock(&log.mutex);
      if (log.installed) {
        bool newSecond = false;
        const QString time = timeOfLine(log, QDateTime::currentMSecsSinceEpoch(), newSecond);
        append(log, (time + entry).toUtf8(), newSecond);
      }
    }
    writing = false;
  }
  if (log.previous)
    log.previous(type, context, scrubbed);
}

} // namespace

void InstallProgramLog(const QString &folder, ProgramLogLimits limits) {
  LogState &log = state();
  QMutexLocker lock(&log.mutex);
  closeFile(log);
  log.path = QDir(folder).filePath(kProgramLogName);
  log.encodedPath = QFile::encodeName(log.path);
  log.limits = limits;
  if (!log.installed) {
    log.previous = qInstallMessageHandler(handler);
    log.installed = true;
  }
}

void RemoveProgramLog() {
  LogState &log = state();
  QMutexLocker lock(&log.mutex);
  if (!log.installed)
    return;
  qInstallMessageHandler(log.previous);
  log.previous = nullptr;
  log.installed = false;
  closeFile(log);
  log.path.clear();
  log.encodedPath.clear();
}

QString ProgramLogPath() {
  LogState &log = state();
  QMutexLocker lock(&log.mutex);
  return log.path;
}

QString ScrubSecrets(const QString &text) {
  // What follows a name that says secret: a quoted value (which may hold
  // blanks and line breaks), else the rest of its line, as an unquoted
  // password may hold blanks too.
  static const QString value = QStringLiteral(R"re(('(?:[^']|'')*'|"(?:[^"]|"")*"|[^\r\n]+))re");
  static const QRegularExpression named(
      QStringLiteral(
          R"re((\b(?:[\w-]*pass(?:word|wd)?|pwd|[\w-]*key|secret|token|auth(?:orization)?)\s*[=:：＝]\s*)re"
          R"re(|(?:密码|密钥)\s*[=:：＝]\s*))re") +
          value,
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression pragma(QStringLiteral(R"re((\bPRAGMA\s+(?:re)?key\s*(?:=\s*)?))re") + value,
                                         QRegularExpression::CaseInsensitiveOption);
  // The SMTP login's own lines, and the user and password of an address
  // (smtp://user:password@host): up to the host's "@", which the password
  // itself may hold.
  static const QRegularExpression login(QStringLiteral(R"re((\bAUTH\s+(?:LOGIN|PLAIN)\s+)\S+)re"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression address(QStringLiteral(R"re((\b[a-z][a-z0-9+.-]*://)[^\s/?#]*@)re"),
                                          QRegularExpression::CaseInsensitiveOption);
  // Most lines hold none of the words the patterns start from: one pass
  // over them finds that.
  static const QRegularExpression anyWord(QStringLiteral("pass|pwd|key|secret|token|auth|密码|密钥|://"),
                                          QRegularExpression::CaseInsensitiveOption);
  if (!text.contains(anyWord))
    return text;
  QString scrubbed = text;
  scrubbed.replace(address, QStringLiteral("\\1***@"));
  scrubbed.replace(pragma, QStringLiteral("\\1***"));
  scrubbed.replace(named, QStringLiteral("\\1***"));
  scrubbed.replace(login, QStringLiteral("\\1***"));
  return scrubbed;
}
