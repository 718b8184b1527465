/*
 * Serves stored files and redirects over TLS: each connection's head is gathered, its path decoded
 * and logged, then looked up first among redirects, then files, else 404.
 */
#include "tests/support/LoopbackHttpsServer.h"

#include "tests/support/ByteSplit.h"
#include "tests/support/TestCertificate.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <memory>

LoopbackHttpsServer::LoopbackHttpsServer() {
  const TestCertificate &tls = LoopbackCertificate();
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(QSslCertificate(tls.certificatePem));
  configuration.setPrivateKey(QSslKey(tls.privateKeyPem, QSsl::Ec));
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  server_.setSslConfiguration(configuration);
  // In QSslServer a socket joins the pending queue only once its handshake is done, so each one
  // taken here is ready to read.
  connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket *socket = server_.nextPendingConnection())
      serve(static_cast<QSslSocket *>(socket));
  });
  // Listening comes last so no connection arrives before the configuration and signal are in
  // place; port 0 picks a free port.
  server_.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpsServer::url(const QString &path) const {
  return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()) + path;
}

void LoopbackHttpsServer::setFile(const QString &path, const QByteArray &body) {
  // Setting a path again replaces its body.
  files_[path.toUtf8()] = body;
}

void LoopbackHttpsServer::setRedirect(const QString &path, const QString &location) {
  redirects_[path.toUtf8()] = location.toUtf8();
}

void LoopbackHttpsServer::serve(QSslSocket *socket) {
  auto request = std::make_shared<QByteArray>();
  connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
    *request += socket->readAll();
    if (!request->contains("\r\n\r\n"))
      return;
    const QByteArray firstLine = request->left(request->indexOf("\r\n"));
    // "GET /a%20b.txt?v=2 HTTP/1.1" gives the path "/a b.txt": the query is cut before decoding,
    // so an encoded ? stays in the path.
    const QByteArray path =
        QByteArray::fromPercentEncoding(BytesBefore(BytesBefore(BytesAfter(firstLine, ' '), ' '), '?'));
    requests_ << path;
    request->clear();
    // A redirect wins over a file on the same path.
    if (const auto redirect = redirects_.constFind(path); redirect != redirects_.cend()) {
      socket->write("HTTP/1.1 302 Found\r\nLocation: " + *redirect +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    const auto file = files_.constFind(path);
    const QByteArray status = file == files_.cend() ? "404 Not Found" : "200 OK";
    // Unknown paths get "not found" as the body, with its length, still as an octet stream.
    const QByteArray body = file == files_.cend() ? QByteArray("not found") : *file;
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  });
}
