#pragma once
// tsy-webquery (build/bin) started by a test on a free loopback port against
// the test's PostgreSQL server, as the web pages' login; stopped when the
// object goes.
//
//   WebQueryProcess web;
//   ASSERT_TRUE(web.started()) << web.error();
//   browser.goTo(web.url("/login"));

#include <QProcess>
#include <QString>
#include <QStringList>

class WebQueryProcess {
public:
  explicit WebQueryProcess(const QStringList &extraArguments = {});
  ~WebQueryProcess();

  bool started() const { return port_ > 0; }
  QString error() const { return error_; }
  int port() const { return port_; }
  qint64 pid() const { return process_.processId(); }
  QString url(const QString &path) const;
  // What the program wrote to its standard error so far.
  QByteArray errorOutput();

private:
  QProcess process_;
  int port_ = 0;
  QString error_;
  QByteArray errors_;
};
