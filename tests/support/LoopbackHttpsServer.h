#pragma once
// A small HTTPS server on 127.0.0.1 that serves files by path, with the
// loopback certificate (TestCertificate.h), on the test's own thread (the
// program's transfers run in threads of their own), and sends a client on
// from a path to another address. Any other path gets 404. It keeps the
// path of every request.
//
//   LoopbackHttpsServer server;
//   server.setFile("/tsy/update.txt", info);
//   client: address server.url("/tsy/update.txt"), CA file LoopbackCertificate().caFile

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslServer>
#include <QString>

class QSslSocket;

class LoopbackHttpsServer : public QObject {
public:
  LoopbackHttpsServer();

  // "https://127.0.0.1:port" + path
  QString url(const QString &path) const;
  void setFile(const QString &path, const QByteArray &body);
  // Answers the path with "302 Found" to the address.
  void setRedirect(const QString &path, const QString &location);

  // The paths requested, percent-decoded, in order ("/tsy/update.txt").
  const QList<QByteArray> &requests() const { return requests_; }

private:
  void serve(QSslSocket *socket);

  QSslServer server_;
  QHash<QByteArray, QByteArray> files_;
  QHash<QByteArray, QByteArray> redirects_;
  QList<QByteArray> requests_;
};
