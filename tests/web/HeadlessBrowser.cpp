/*
 * Runs a Python driver script as a child process, given the chromium path, a temporary profile
 * directory and the screen size, and exchanges one JSON line per command over its stdin and
 * stdout. The constructor reads the driver's first line as a greeting and is ready only if that
 * line has "ready" set true. Each later call writes one compact JSON command and waits for one
 * answer line. A missing or failed answer is added as a test failure instead of thrown, and the
 * call then returns an empty value. The destructor asks the driver to quit and kills it if it
 * lingers.
 */
#include "tests/web/HeadlessBrowser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The longest the driver takes for a command (its own limit is 30 s).
constexpr int kAnswerMs = 45000;

} // namespace

HeadlessBrowser::HeadlessBrowser() {
  // findExecutable searches PATH and returns empty when nothing is found; ready_ then stays false
  // and no process is started.
  const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (chromium.isEmpty()) {
    error_ = QStringLiteral("Debian's chromium is not installed (scripts/test installs it)");
    return;
  }
  // Separate channels keep stderr out of the answer lines, so canReadLine sees only answers;
  // stderr is read only into failure messages.
  driver_.setProcessChannelMode(QProcess::SeparateChannels);
  driver_.start(QStringLiteral("python3"), {QStringLiteral(TSY_CDP_DRIVER), chromium, profile_.path(),
                                            QString::number(kWidth), QString::number(kHeight)});
  // An empty object writes nothing and only waits for the greeting line.
  const QJsonValue hello = command({});
  ready_ = hello.isObject() && hello[QStringLiteral("ready")].toBool();
  if (!ready_)
    error_ =
        QStringLiteral("the browser did not start: ") + QString::fromUtf8(driver_.readAllStandardError());
}

HeadlessBrowser::~HeadlessBrowser() {
  // Nothing to stop when chromium was missing or the driver has already exited.
  if (driver_.state() == QProcess::NotRunning)
    return;
  // After quit, closing stdin lets the driver see end of input. It gets 15 s to exit, then it is
  // killed and awaited 5 s more.
  driver_.write("{\"cmd\":\"quit\"}\n");
  driver_.closeWriteChannel();
  if (!driver_.waitForFinished(15000)) {
    driver_.kill();
    driver_.waitForFinished(5000);
  }
}

// Sends the command (none: reads the greeting) and returns the answer; a
// failed one fails the test.
QJsonValue HeadlessBrowser::command(const QJsonObject &command) {
  if (!command.isEmpty())
    driver_.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
  QElapsedTimer clock;
  clock.start();
  // Waiting 100 ms at a time lets a driver that has exited end the loop at once, instead of after
  // the full 45 s.
  while (!driver_.canReadLine() && clock.elapsed() < kAnswerMs && driver_.state() != QProcess::NotRunning)
    driver_.waitForReadyRead(100);
  if (!driver_.canReadLine()) {
    ADD_FAILURE() << "no answer from the browser to " << QJsonDocument(command).toJson().toStdString()
                  << driver_.readAllStandardError().toStdString();
    return {};
  }
  // An unparsable line becomes an empty object, whose "ok" is false, so it is reported as a
  // failure.
  const QJsonObject answer = QJsonDocument::fromJson(driver_.readLine()).object();
  if (!answer[QStringLiteral("ok")].toBool())
    ADD_FAILURE() << "the browser failed "
                  << QJsonDocument(command).toJson(QJsonDocument::Compact).toStdString() << ": "
                  << answer[QStringLiteral("error")].toString().toStdString();
  return answer;
}

void HeadlessBrowser::goTo(const QString &url) {
  command({{QStringLiteral("cmd"), QStringLiteral("goto")}, {QStringLiteral("url"), url}});
}

QJsonValue HeadlessBrowser::eval(const QString &expression) {
  // After a failure with no answer, command returns an empty value, so this yields an undefined
  // value.
  return command({{QStringLiteral("cmd"), QStringLiteral("eval")}, {QStringLiteral("expr"), expression}})
      .toObject()[QStringLiteral("value")];
}

void HeadlessBrowser::fill(const QList<QPair<QString, QString>> &fields) {
  QString script;
  // Each selector and value passes through js(), so quotes in them cannot break the script. The
  // trailing "true" gives eval a plain result.
  for (const auto &[selector, value] : fields)
    script += QStringLiteral("document.querySelector(%1).value = %2;").arg(js(selector), js(value));
  eval(script + QStringLiteral("true"));
}

void HeadlessBrowser::click(const QString &selector) {
  // Sent as "submit" rather than "eval", so the driver can wait for the page the click loads.
  command({{QStringLiteral("cmd"), QStringLiteral("submit")},
           {QStringLiteral("expr"), QStringLiteral("document.querySelector(%1).click()").arg(js(selector))}});
}

QString HeadlessBrowser::path() { return eval(QStringLiteral("location.pathname")).toString(); }

QString HeadlessBrowser::text(const QString &selector) {
  // A missing element falls back to an object with empty text, giving "" instead of a script
  // error.
  return eval(QStringLiteral("(document.querySelector(%1) || {textContent: ''}).textContent")
                  .arg(js(selector)))
      .toString();
}

QString HeadlessBrowser::bodyText() { return eval(QStringLiteral("document.body.innerText")).toString(); }

int HeadlessBrowser::scrollWidth() {
  return eval(QStringLiteral("document.documentElement.scrollWidth")).toInt();
}

void HeadlessBrowser::screenshot(const QString &name) {
  const QString folder = QStringLiteral(TSY_WEB_ARTEFACTS);
  QDir().mkpath(folder);
  command({{QStringLiteral("cmd"), QStringLiteral("shot")},
           {QStringLiteral("path"), folder + "/" + name + ".png"}});
}

// Serialising a one-element array and dropping its brackets leaves a quoted JSON string, which
// JavaScript also reads as a literal. For example, a"b becomes ["a\"b"] and then "a\"b".
QString HeadlessBrowser::js(const QString &text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}
