/*
 * Accepts loopback connections, reads each request head, records its target and answers in the
 * mode the test chose; the large and endless answers are fed from socket signals and a timer.
 */
#include "tests/support/LoopbackHttpServer.h"

#include "common/Gbk.h"
#include "tests/support/ByteSplit.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

LoopbackHttpServer::LoopbackHttpServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    // One signal may stand for several waiting sockets, so all are taken.
    while (QTcpSocket *socket = server_.nextPendingConnection())
      serve(socket);
  });
}

QString LoopbackHttpServer::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1/sms/").arg(server_.serverPort());
}

void LoopbackHttpServer::setAnswer(const QByteArray &body, const QByteArray &contentType) {
  body_ = body;
  contentType_ = contentType;
  rawSet_ = false;
}

void LoopbackHttpServer::serve(QTcpSocket *socket) {
  auto request = std::make_shared<QByteArray>();
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
    *request += socket->readAll();
    // A head split over several reads is joined first; nothing past the blank line is waited for.
    if (!request->contains("\r\n\r\n"))
      return;
    const QByteArray firstLine = request->left(request->indexOf("\r\n"));
    // For "GET /sms/a.asp?x=1 HTTP/1.1" the text between the first two spaces, "/sms/a.asp?x=1",
    // is kept.
    targets_ << BytesBefore(BytesAfter(firstLine, ' '), ' ');
    request->clear();
    // The target is recorded even when silent; the modes are then checked in this order, so
    // silence outranks a huge answer, which outranks trickling, raw bytes and the page.
    if (silent_)
      return;
    if (hugeBytes_ > 0)
      return sendHuge(socket);
    if (trickleMs_ > 0)
      return sendTrickle(socket);
    if (rawSet_) {
      socket->write(raw_);
      socket->disconnectFromHost();
      return;
    }
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ + "\r\nContent-Length: " +
                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
    socket->disconnectFromHost();
  });
}

void LoopbackHttpServer::sendHuge(QTcpSocket *socket) {
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                QByteArray::number(hugeBytes_) + "\r\nConnection: close\r\n\r\n");
  auto left = std::make_shared<qint64>(hugeBytes_);
  // The next piece goes once the last ones have left.
  auto more = [socket, left] {
    static const QByteArray piece(64 * 1024, 'x');
    // At most about two pieces wait in the socket's buffer; e.g. 200000 bytes leave as 65536 and
    // 65536 at once, then 65536 and 3392 as the writes drain.
    while (*left > 0 && socket->bytesToWrite() < 2 * piece.size()) {
      const qint64 size = std::min<qint64>(*left, piece.size());
      socket->write(piece.constData(), size);
      *left -= size;
    }
    // Closing waits until every byte is queued; disconnectFromHost then lets the queue drain
    // first.
    if (*left == 0)
      socket->disconnectFromHost();
  };
  connect(socket, &QTcpSocket::bytesWritten, socket, more);
  more();
}

void LoopbackHttpServer::sendTrickle(QTcpSocket *socket) {
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000000\r\n"
                "Connection: close\r\n\r\n");
  // The timer is a child of the socket, so it stops and dies with it.
  auto *drip = new QTimer(socket);
  connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
  drip->start(trickleMs_);
}

// Returns only the first pair whose name matches, or an empty string when none does.
QString LoopbackHttpServer::gbkQueryValue(const QByteArray &target, const QByteArray &key) {
  const QByteArray query = BytesAfter(target, '?');
  for (const QByteArray &pair : query.split('&'))
    if (BytesBefore(pair, '=') == key)
      return FromGbk(QByteArray::fromPercentEncoding(BytesAfter(pair, '=')));
  return {};
}
