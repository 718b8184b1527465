#include "common/DesktopOpen.h"

#include "data/Prompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

std::function<bool(const QUrl &)> &opener() {
  static std::function<bool(const QUrl &)> replacement;
  return replacement;
}

void tellFailure(const QUrl &url, const QString &failureText) {
  ShowTiShiIcon(failureText + QLatin1Char('\n') + url.toDisplayString(QUrl::PreferLocalFile), TiShi_IconError);
}

// A local file goes to the desktop's opener, xdg-open, whose answer comes
// once it has looked for a program: one that finds none ends with an error,
// and the operator is told then (the toolkit's own call reports only that
// xdg-open started).
bool openLocalFile(const QUrl &url, const QString &failureText) {
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty())
    return QDesktopServices::openUrl(url);
  auto *process = new QProcess(QCoreApplication::instance());
  process->setProgram(xdgOpen);
  process->setArguments({url.toLocalFile()});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, url, failureText](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if (status != QProcess::NormalExit || code != 0)
      tellFailure(url, failureText);
  });
  process->start();
  if (!process->waitForStarted()) {
    process->deleteLater();
    return false;
  }
  return true;
}

} // namespace

bool OpenThroughDesktop(const QUrl &url, const QString &failureText) {
  bool opened = false;
  if (opener())
    opened = opener()(url);
  else if (url.isLocalFile())
    opened = openLocalFile(url, failureText);
  else
    opened = QDesktopServices::openUrl(url);
  if (!opened)
    tellFailure(url, failureText);
  return opened;
}

void SetDesktopOpenerForTesting(std::function<bool(const QUrl &)> replacement) {
  opener() = std::move(replacement);
}
