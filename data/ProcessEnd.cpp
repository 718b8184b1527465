#include "data/ProcessEnd.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace {

constexpr int kPollMs = 20;

} // namespace

bool ProcessHasEnded(qint64 pid) {
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
    return true;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return false;
  const QByteArray line = stat.readAll();
  const qsizetype afterName = line.lastIndexOf(')');
  return afterName >= 0 && line.mid(afterName + 2, 1) == "Z";
}

bool WaitForProcessEnd(qint64 pid, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!ProcessHasEnded(pid)) {
    if (clock.elapsed() >= timeoutMs)
      return false;
    QThread::msleep(kPollMs);
  }
  return true;
}
