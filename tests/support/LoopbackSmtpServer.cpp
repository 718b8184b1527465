#include "tests/support/LoopbackSmtpServer.h"

#include "tests/support/ByteSplit.h"
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// One client's conversation, on the server's thread.
class SmtpSession : public QObject {
public:
  SmtpSession(LoopbackSmtpServer &server, LoopbackSmtpServer::Mode mode, QTcpSocket *socket)
      : QObject(socket), server_(server), mode_(mode), socket_(socket) {
    if (mode_ == LoopbackSmtpServer::Mode::Silent)
      return;
    connect(socket_, &QTcpSocket::readyRead, this, &SmtpSession::readLines);
    say("220 loopback ESMTP");
  }

private:
  enum class Awaiting { Command, LoginUser, LoginPassword, PlainResponse, Data };

  void say(const QByteArray &line) { socket_->write(line + "\r\n"); }

  void readLines() {
    while (socket_->canReadLine()) {
      QByteArray line = socket_->readLine();
      line.chop(line.endsWith("\r\n") ? 2 : 1);
      handle(line);
    }
  }

  void handle(const QByteArray &line) {
    switch (awaiting_) {
    case Awaiting::Data:
      return dataLine(line);
    case Awaiting::LoginUser:
      mail_.user = QByteArray::fromBase64(line);
      awaiting_ = Awaiting::LoginPassword;
      return say("334 UGFzc3dvcmQ6");
    case Awaiting::LoginPassword:
      mail_.password = QByteArray::fromBase64(line);
      return loggedIn();
    case Awaiting::PlainResponse:
      return plain(line);
    case Awaiting::Command:
      break;
    }
    const QByteArray verb = BytesBefore(line, ' ').toUpper();
    const QByteArray argument = BytesAfter(line, ' ');
    if (verb == "EHLO" || verb == "HELO") {
      say("250-loopback");
      if (mode_ == LoopbackSmtpServer::Mode::OfferStartTls)
        say("250-STARTTLS");
      say("250 AUTH LOGIN PLAIN");
    } else if (verb == "STARTTLS") {
      mail_.askedStartTls = true;
      say("454 4.7.0 TLS not available");
    } else if (verb == "AUTH" && argument.toUpper().startsWith("LOGIN")) {
      const QByteArray initial = BytesAfter(argument, ' ');
      if (initial.isEmpty()) {
        awaiting_ = Awaiting::LoginUser;
        say("334 VXNlcm5hbWU6");
      } else {
        mail_.user = QByteArray::fromBase64(initial);
        awaiting_ = Awaiting::LoginPassword;
        say("334 UGFzc3dvcmQ6");
      }
    } else if (verb == "AUTH" && argument.toUpper().startsWith("PLAIN")) {
      const QByteArray initial = BytesAfter(argument, ' ');
      if (initial.isEmpty()) {
        awaiting_ = Awaiting::PlainResponse;
        say("334 ");
      } else {
        plain(initial);
      }
    } else if (verb == "MAIL") {
      mail_.from = address(argument);
      say("250 OK");
    } else if (verb == "RCPT") {
      mail_.rcpt << address(argument);
      say("250 OK");
    } else if (verb == "DATA") {
      awaiting_ = Awaiting::Data;
      say("354 End data with <CR><LF>.<CR><LF>");
    } else if (verb == "RSET" || verb == "NOOP") {
      say("250 OK");
    } else if (verb == "QUIT") {
      say("221 Bye");
      socket_->disconnectFromHost();
    } else {
      say("502 Command not implemented");
    }
  }

  static QByteArray address(const QByteArray &argument) {
    const qsizetype open = argument.indexOf('<');
    const qsizetype close = argument.indexOf('>', open);
    return open < 0 || close < 0 ? QByteArray() : argument.mid(open + 1, close - open - 1);
  }

  void plain(const QByteArray &response) {
    const QList<QByteArray> parts = QByteArray::fromBase64(response).split('\0');
    if (parts.size() == 3) {
      mail_.user = parts[1];
      mail_.password = parts[2];
    }
    loggedIn();
  }

  void loggedIn() {
    awaiting_ = Awaiting::Command;
    if (mode_ == LoopbackSmtpServer::Mode::RefuseLogin)
      say("535 5.7.8 Authentication credentials invalid");
    else
      say("235 2.7.0 Authentication successful");
  }

  void dataLine(const QByteArray &line) {
    if (line == ".") {
      awaiting_ = Awaiting::Command;
      server_.received(mail_);
      const bool askedStartTls = mail_.askedStartTls;
      const QByteArray user = mail_.user, password = mail_.password;
      mail_ = ReceivedMail{};
      mail_.askedStartTls = askedStartTls;
      mail_.user = user;
      mail_.password = password;
      return say("250 OK: queued");
    }
    mail_.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
  }

  LoopbackSmtpServer &server_;
  LoopbackSmtpServer::Mode mode_;
  QTcpSocket *socket_;
  Awaiting awaiting_ = Awaiting::Command;
  ReceivedMail mail_;
};

LoopbackSmtpServer::LoopbackSmtpServer(Mode mode) : mode_(mode), thread_(new QThread) {
  thread_->start();
  auto *server = new QTcpServer;
  server->moveToThread(thread_);
  // The server's thread runs the sockets; listening starts there too.
  QMetaObject::invokeMethod(
      server,
      [this, server] {
        QObject::connect(thread_, &QThread::finished, server, &QObject::deleteLater);
        QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
          while (QTcpSocket *socket = server->nextPendingConnection()) {
            connected();
            new SmtpSession(*this, mode_, socket);
          }
        });
        server->listen(QHostAddress::LocalHost, 0);
        port_ = server->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

LoopbackSmtpServer::~LoopbackSmtpServer() {
  thread_->quit();
  thread_->wait();
  delete thread_;
}

QString LoopbackSmtpServer::hostText() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QList<ReceivedMail> LoopbackSmtpServer::mails() const {
  QMutexLocker lock(&mutex_);
  return mails_;
}

int LoopbackSmtpServer::connections() const {
  QMutexLocker lock(&mutex_);
  return connections_;
}

bool LoopbackSmtpServer::waitForMails(int count, int timeoutMs) const {
  const QDeadlineTimer deadline(timeoutMs);
  QMutexLocker lock(&mutex_);
  while (mails_.size() < count)
    if (!changed_.wait(&mutex_, deadline))
      return mails_.size() >= count;
  return true;
}

void LoopbackSmtpServer::connected() {
  QMutexLocker lock(&mutex_);
  ++connections_;
  changed_.wakeAll();
}

void LoopbackSmtpServer::received(const ReceivedMail &mail) {
  QMutexLocker lock(&mutex_);
  mails_ << mail;
  changed_.wakeAll();
}
