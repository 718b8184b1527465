#include "data/ProgramLog.h"

#include "data/PrivateFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <exception>

namespace {

struct LogState {
  QMutex mutex;
  QString path;
  ProgramLogLimits limits;
  QtMessageHandler previous = nullptr;
  bool installed = false;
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

void append(LogState &log, const QByteArray &line) {
  const qint64 size = QFileInfo(log.path).size();
  if (size > 0 && size + line.size() > log.limits.maxBytes)
    moveAside(log);
  try {
    // The log tells of the shop's goods, owners and members: its owner's
    // only, as the database is.
    CreatePrivateFileIfMissing(log.path);
  } catch (const std::exception &) {
    return;
  }
  QFile file(log.path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append))
    file.write(line);
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  LogState &log = state();
  const QString scrubbed = ScrubSecrets(message);
  if (!writing) {
    writing = true;
    const QString text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                         QStringLiteral(" [") + threadName() + QStringLiteral("] ") +
                         QLatin1String(levelName(type)) + QStringLiteral(": ") + scrubbed + QLatin1Char('\n');
    {
      QMutexLocker lock(&log.mutex);
      if (log.installed)
        append(log, text.toUtf8());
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
  log.path = QDir(folder).filePath(kProgramLogName);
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
  log.path.clear();
}

QString ProgramLogPath() {
  LogState &log = state();
  QMutexLocker lock(&log.mutex);
  return log.path;
}

QString ScrubSecrets(const QString &text) {
  // A name that says secret, then "=" or ":" and the value (quoted or up to
  // the next blank, comma or semicolon); and the SMTP login's own lines.
  static const QRegularExpression named(
      QStringLiteral(
          R"re((\b(?:[\w-]*pass(?:word|wd)?|pwd|[\w-]*key|secret|token|auth(?:orization)?)\s*[=:]\s*))re"
          R"re(('[^']*'|"[^"]*"|[^\s,;]+))re"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression login(QStringLiteral(R"re((\bAUTH\s+(?:LOGIN|PLAIN)\s+)\S+)re"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression pragma(
      QStringLiteral(R"re((\bPRAGMA\s+(?:re)?key\s*(?:=\s*)?)('[^']*'|"[^"]*"|\S+))re"),
      QRegularExpression::CaseInsensitiveOption);
  QString scrubbed = text;
  scrubbed.replace(pragma, QStringLiteral("\\1***"));
  scrubbed.replace(named, QStringLiteral("\\1***"));
  scrubbed.replace(login, QStringLiteral("\\1***"));
  return scrubbed;
}
