#include "tests/support/LoopbackHttpServer.h"

#include "common/Gbk.h"
#include "tests/support/ByteSplit.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

LoopbackHttpServer::LoopbackHttpServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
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
}

void LoopbackHttpServer::serve(QTcpSocket *socket) {
  auto request = std::make_shared<QByteArray>();
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
    *request += socket->readAll();
    if (!request->contains("\r\n\r\n"))
      return;
    const QByteArray firstLine = request->left(request->indexOf("\r\n"));
    targets_ << BytesBefore(BytesAfter(firstLine, ' '), ' ');
    request->clear();
    if (silent_)
      return;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ + "\r\nContent-Length: " +
                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
    socket->disconnectFromHost();
  });
}

QString LoopbackHttpServer::gbkQueryValue(const QByteArray &target, const QByteArray &key) {
  const QByteArray query = BytesAfter(target, '?');
  for (const QByteArray &pair : query.split('&'))
    if (BytesBefore(pair, '=') == key)
      return FromGbk(QByteArray::fromPercentEncoding(BytesAfter(pair, '=')));
  return {};
}
