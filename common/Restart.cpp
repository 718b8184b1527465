#include "common/Restart.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

namespace {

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
  if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {},
                               QCoreApplication::applicationDirPath()))
    qWarning() << "the program could not be started again:" << QCoreApplication::applicationFilePath();
  endEventLoops();
}

void QuitProgramNow() {
  if (quitOverride()) {
    quitOverride()();
    return;
  }
  endEventLoops();
}

void SetRestartActionForTesting(std::function<void()> action) { restartOverride() = std::move(action); }

void SetQuitActionForTesting(std::function<void()> action) { quitOverride() = std::move(action); }
