#include "ui/common/DesktopOpen.h"

#include "common/Util.h"
#include "data/Prompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

std::function<bool(const QUrl &)> &opener() {
  static std::function<bool(const QUrl &)> replacement;
  return replacement;
}

void tellFailure(const QUrl &url, const QString &failureText, int failureIcon) {
  ShowTiShiIcon(failureText + QLatin1Char('\n') + url.toDisplayString(QUrl::PreferLocalFile), failureIcon);
}

// xdg-open hands the browser a local file without its "#anchor", and some
// desktops refuse such an address outright. A file with an anchor is handed
// over as a small page that sends the browser on to it; the page of the
// previous opening is removed, so at most one stays behind.
QString anchorPage(const QUrl &url) {
  static QString previous;
  if (!previous.isEmpty())
    QFile::remove(previous);
  previous.clear();
  QTemporaryFile page(QDir::temp().filePath(QStringLiteral("TSYManager-XXXXXX.html")));
  page.setAutoRemove(false);
  if (!page.open())
    return {};
  const QString target = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
  page.write(QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                            "<meta http-equiv=\"refresh\" content=\"0; url=%1\"><title></title></head>"
                            "<body><p><a href=\"%1\">%2</a></p></body></html>\n")
                 .arg(target, url.toDisplayString(QUrl::PreferLocalFile).toHtmlEscaped())
                 .toUtf8());
  page.close();
  previous = page.fileName();
  return previous;
}

// A local file goes to the desktop's opener, xdg-open, whose answer comes
// once it has looked for a program: one that finds none ends with an error,
// and the operator is told then (the toolkit's own call reports only that
// xdg-open started).
bool openLocalFile(const QUrl &url, const QString &failureText, int failureIcon) {
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty())
    return QDesktopServices::openUrl(url);
  auto *process = new QProcess(QCoreApplication::instance());
  process->setProgram(xdgOpen);
  QString file = url.toLocalFile();
  if (url.hasFragment()) {
    const QString page = anchorPage(url);
    if (!page.isEmpty())
      file = page;
  }
  process->setArguments({file});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, url, failureText, failureIcon](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     if (status != QProcess::NormalExit || code != 0)
                       tellFailure(url, failureText, failureIcon);
                   });
  process->start();
  if (!process->waitForStarted()) {
    process->deleteLater();
    return false;
  }
  return true;
}

} // namespace

QUrl WebPageUrl(const QString &address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
    return {};
  return url;
}

bool OpenWebPage(const QString &address) {
  const QUrl url = WebPageUrl(address);
  if (!url.isValid()) {
    ShowTiShiIcon(QStringLiteral("网址无效，只能打开以 http:// 或 https:// 开头的网址：") + address,
                  TiShi_IconError);
    return false;
  }
  return OpenThroughDesktop(url, QStringLiteral("无法打开网页：本机没有可以打开网页的程序（浏览器）。"));
}

bool OpenThroughDesktop(const QUrl &url, const QString &failureText, int failureIcon) {
  bool opened = false;
  if (opener())
    opened = opener()(url);
  else if (url.isLocalFile())
    opened = openLocalFile(url, failureText, failureIcon);
  else
    opened = QDesktopServices::openUrl(url);
  if (!opened)
    tellFailure(url, failureText, failureIcon);
  return opened;
}

void OpenQQChat(const QString &number) {
  const QUrl url = QQChatUrl(number);
  if (!url.isEmpty())
    OpenThroughDesktop(url, QStringLiteral("无法打开QQ聊天：本机没有可以打开QQ链接的程序。"));
}

void SetDesktopOpenerForTesting(std::function<bool(const QUrl &)> replacement) {
  opener() = std::move(replacement);
}
