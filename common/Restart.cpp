/*
 * Ends the program by ending its event loops. A restart first starts the program file detached, in
 * its own folder, with an argument naming this process; the new copy reads that argument back with
 * ReplacedProcessId and waits in WaitForReplacedCopy. The static actions set by the testing
 * setters, when non-empty, replace the whole request.
 */
#include "common/Restart.h"

#include "data/ProcessEnd.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

namespace {

const QString kReplacesArgument = QStringLiteral("--replaces=");

std::function<void()> &restartOverride() {
  static std::function<void()> action;
  return action;
}

std::function<void()> &quitOverride() {
  static std::function<void()> action;
  return action;
}

// Ends every running event loop, modal dialogs included, so the code after
// the main loop (shutdown) runs next.
void endEventLoops() { QCoreApplication::exit(0); }

} // namespace

void RestartProgram() {
  if (restartOverride()) {
    restartOverride()();
    return;
  }
  if (!QProcess::startDetached(QCoreApplication::applicationFilePath(),
                               RestartArguments(QCoreApplication::applicationPid()),
                               QCoreApplication::applicationDirPath()))
    qWarning() << "the program could not be started again:" << QCoreApplication::applicationFilePath();
  // The loops end even when the new copy failed to start, so a failed restart still quits and
  // leaves only the warning.
  endEventLoops();
}

void QuitProgramNow() {
  if (quitOverride()) {
    quitOverride()();
    return;
  }
  endEventLoops();
}

QStringList RestartArguments(qint64 replacedProcessId) {
  return {kReplacesArgument + QString::number(replacedProcessId)};
}

qint64 ReplacedProcessId(const QStringList &arguments) {
  for (const QString &argument : arguments) {
    if (!argument.startsWith(kReplacesArgument))
      continue;
    bool isNumber = false;
    const qint64 pid = argument.mid(kReplacesArgument.size()).toLongLong(&isNumber);
    // Only the first matching argument counts: "--replaces=abc" or "--replaces=-5" gives 0 without
    // looking at later arguments.
    return isNumber && pid > 0 ? pid : 0;
  }
  return 0;
}

bool WaitForReplacedCopy(const QStringList &arguments, int timeoutMs) {
  const qint64 pid = ReplacedProcessId(arguments);
  // Its own id is treated as nothing to wait for.
  if (pid == 0 || pid == QCoreApplication::applicationPid())
    return true;
  if (WaitForProcessEnd(pid, timeoutMs))
    return true;
  qWarning() << "the copy this one replaces has not ended:" << pid;
  return false;
}

void SetRestartActionForTesting(std::function<void()> action) { restartOverride() = std::move(action); }

void SetQuitActionForTesting(std::function<void()> action) { quitOverride() = std::move(action); }
