/*
 * Starts tsy-webquery on port 0 against the test server's database, with four threads, the web
 * login's password in its environment and any extra arguments the test adds, then reads its
 * standard output until the first line names the port it took. A port above zero is what started()
 * reports; otherwise error() holds what the program wrote. The destructor stops the process, first
 * gently, then by force.
 */
#include "tests/web/WebQueryProcess.h"

#include "tests/sync/PgAdmin.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {
// The web pages' login's password on the test server (tests/server/pg_cluster.sh).
const char kWebPassword[] = "tsy_web_test";
} // namespace

WebQueryProcess::WebQueryProcess(const QStringList &extraArguments) {
  const RemoteSettings server = TestServerSettings();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TSY_WEB_DB_PASSWORD"), QString::fromLatin1(kWebPassword));
  process_.setProcessEnvironment(environment);
  process_.start(QStringLiteral(TSY_WEBQUERY_PROGRAM),
                 QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db-host"),
                             server.host, QStringLiteral("--db-port"), QString::number(server.port),
                             QStringLiteral("--db-name"), server.dbName, QStringLiteral("--threads"),
                             QStringLiteral("4")} +
                     extraArguments);
  // The program says where it listens on its first line.
  QByteArray out;
  QElapsedTimer clock;
  clock.start();
  // Stops at the first newline, after 20 s, or once the process has exited; each wait lasts at
  // most 200 ms, so an exit is noticed soon.
  while (!out.contains('\n') && clock.elapsed() < 20000 && process_.state() != QProcess::NotRunning) {
    process_.waitForReadyRead(200);
    out += process_.readAllStandardOutput();
  }
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"))
          .match(QString::fromUtf8(out));
  // Without a match port_ stays 0, so started() is false.
  if (match.hasMatch())
    port_ = match.captured(1).toInt();
  else
    error_ = QStringLiteral("tsy-webquery did not start: %1 %2")
                 .arg(QString::fromUtf8(out), QString::fromUtf8(process_.readAllStandardError()));
}

WebQueryProcess::~WebQueryProcess() {
  if (process_.state() == QProcess::NotRunning)
    return;
  process_.terminate();
  // Kills it only if it has not exited 10 s after terminate().
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QString WebQueryProcess::url(const QString &path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

QByteArray WebQueryProcess::errorOutput() {
  // Reading drains the process's buffer, so errors_ keeps earlier reads; what the constructor read
  // on failure is in error_, not here.
  errors_ += process_.readAllStandardError();
  return errors_;
}
