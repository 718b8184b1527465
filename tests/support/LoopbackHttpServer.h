#pragma once
// A small HTTP server on 127.0.0.1, on the test's own thread (the program's
// requests there are asynchronous): it keeps the target of every GET and
// answers each with the same page. It can also answer nothing, answer with
// a page too large to keep (made as it is sent, so the server holds little
// of it), trickle an answer that never ends, or answer with bytes that are
// no HTTP answer at all.
//
//   LoopbackHttpServer gateway;
//   gateway.setAnswer(ToGbk("<html><body>errid=0&帐号余额=123&企业简称=小店</body></html>"));
//   ... request gateway.baseUrl() + "QueryAccInfos.asp?..." ...
//   ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.targets().size() == 1; }));

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

class LoopbackHttpServer : public QObject {
public:
  LoopbackHttpServer();

  QString baseUrl() const; // "http://127.0.0.1:port/sms/"

  // Answers with this page from now on (no longer raw bytes).
  void setAnswer(const QByteArray &body, const QByteArray &contentType = "text/html");
  // Answers nothing to the requests from now on (a gateway that hangs).
  void setSilent(bool silent) { silent_ = silent; }
  // Answers with a page of that many bytes from now on.
  void setHugeAnswer(qint64 bytes) { hugeBytes_ = bytes; }
  // Answers with a page that never ends, one byte every intervalMs.
  void setTrickle(int intervalMs) { trickleMs_ = intervalMs; }
  // Answers with these bytes as they stand, no HTTP answer around them, and
  // closes the connection (a gateway gone wrong).
  void setRawAnswer(const QByteArray &bytes) {
    raw_ = bytes;
    rawSet_ = true;
  }

  // The request targets, path and query as sent ("/sms/sendSmsadv.asp?...").
  const QList<QByteArray> &targets() const { return targets_; }

  // The values of one key in a target's query, percent-decoded and read as
  // GBK.
  static QString gbkQueryValue(const QByteArray &target, const QByteArray &key);

private:
  void serve(QTcpSocket *socket);
  void sendHuge(QTcpSocket *socket);
  void sendTrickle(QTcpSocket *socket);

  QTcpServer server_;
  QByteArray body_;
  QByteArray contentType_ = "text/html";
  bool silent_ = false;
  qint64 hugeBytes_ = 0;
  int trickleMs_ = 0;
  QByteArray raw_;
  bool rawSet_ = false;
  QList<QByteArray> targets_;
};
