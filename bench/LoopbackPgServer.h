#pragma once
// The PostgreSQL server of the benchmarks that talk to the online-query
// server: TSY_BENCH_PGHOST (a socket folder or host), TSY_BENCH_PGPORT and
// TSY_BENCH_APP_PASSWORD (of tsy_app; TSY_BENCH_WEB_PASSWORD of tsy_web)
// name one made by server/setup, whose superuser postgres logs in without a
// password from here; without them a throw-away one is started with tests/server/pg_cluster.sh and removed
// when the object goes. (Needs TSY_SOURCE_DIR, the source tree.)
#include "sync/RemoteServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace bench {

class LoopbackPgServer {
public:
  bool start() {
    settings_.dbName = QStringLiteral("tsyquery");
    settings_.user = QStringLiteral("tsy_app");
    settings_.callTimeoutMs = 60000;
    if (qEnvironmentVariableIsSet("TSY_BENCH_PGHOST")) {
      settings_.host = qEnvironmentVariable("TSY_BENCH_PGHOST");
      settings_.port = qEnvironmentVariableIntValue("TSY_BENCH_PGPORT");
      settings_.password = qEnvironmentVariable("TSY_BENCH_APP_PASSWORD", QStringLiteral("tsy_app_test"));
      webPassword_ = qEnvironmentVariable("TSY_BENCH_WEB_PASSWORD", QStringLiteral("tsy_web_test"));
      if (settings_.port == 0)
        settings_.port = 5432;
      return true;
    }
    socketDir_ = QStringLiteral("/tmp/tsy-bench-pg-%1").arg(QCoreApplication::applicationPid());
    settings_.host = socketDir_;
    settings_.port = 55499;
    settings_.password = QStringLiteral("tsy_app_test");
    std::printf("starting a PostgreSQL server on %s...\n", qPrintable(socketDir_));
    std::fflush(stdout);
    started_ = script(QStringLiteral("start"));
    return started_;
  }
  ~LoopbackPgServer() {
    if (started_)
      script(QStringLiteral("stop"));
  }
  // As the shops' programs log in (tsy_app).
  const RemoteSettings &settings() const { return settings_; }
  // The password of the web pages' login, tsy_web.
  const QString &webPassword() const { return webPassword_; }

private:
  bool script(const QString &action) {
    QStringList args{QStringLiteral(TSY_SOURCE_DIR "/tests/server/pg_cluster.sh"), action,
                     clusterDir_.path() + "/c", socketDir_};
    if (action == QLatin1String("start"))
      args << QString::number(settings_.port);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("bash"), args);
    return process.waitForFinished(300000) && process.exitCode() == 0;
  }

  RemoteSettings settings_;
  QString webPassword_ = QStringLiteral("tsy_web_test");
  QTemporaryDir clusterDir_;
  QString socketDir_;
  bool started_ = false;
};

} // namespace bench
