/*
 * Runs a loopback SMTP server whose listening socket and sessions all live on one worker thread,
 * while the test thread reads what they recorded. The constructor starts the thread, moves a
 * TlsReadyServer there and blocks until it listens, so port_ is set once the constructor returns.
 * Each accepted socket gets an SmtpSession that parses lines, answers after the configured delays
 * and reports verbs, connections and finished mails through heard, connected and received. Those
 * three and the readers share mails_, commands_ and connections_ under mutex_, and changed_ wakes
 * waitForMails.
 */
#include "tests/support/LoopbackSmtpServer.h"

#include "tests/support/ByteSplit.h"
#include "tests/support/TestCertificate.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// Hands out TLS-capable sockets that talk in the clear until STARTTLS.
class TlsReadyServer : public QTcpServer {
protected:
  // Each socket gets the loopback certificate and EC key before it is queued, so a later
  // startServerEncryption needs nothing more; a descriptor that cannot be adopted is dropped and
  // no session is made for it.
  void incomingConnection(qintptr descriptor) override {
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    const TestCertificate &tls = LoopbackCertificate();
    socket->setLocalCertificate(QSslCertificate(tls.certificatePem));
    socket->setPrivateKey(QSslKey(tls.privateKeyPem, QSsl::Ec));
    addPendingConnection(socket);
  }
};

} // namespace

// One client's conversation, on the server's thread.
class SmtpSession : public QObject {
public:
  // Parented to the socket, so the session is deleted with it. Silent mode connects no reader and
  // sends no greeting, so the client holds a connection that never speaks.
  SmtpSession(LoopbackSmtpServer &server, QSslSocket *socket)
      : QObject(socket), server_(server), mode_(server.mode_), socket_(socket) {
    if (mode_ == LoopbackSmtpServer::Mode::Silent)
      return;
    connect(socket_, &QTcpSocket::readyRead, this, &SmtpSession::readLines);
    later(server_.delays_.greetingMs, {"220 loopback ESMTP"});
  }

private:
  enum class Awaiting { Command, LoginUser, LoginPassword, PlainResponse, Data };

  void say(const QByteArray &line) { socket_->write(line + "\r\n"); }

  // Writes the lines and then runs then, at once when the delay is zero or less, otherwise from a
  // single-shot timer tied to this session, so nothing fires after the session is gone. Lines and
  // then are captured by value, so the caller's list may go out of scope.
  void later(int delayMs, const QList<QByteArray> &lines, std::function<void()> then = {}) {
    auto write = [this, lines, then] {
      for (const QByteArray &line : lines)
        say(line);
      if (then)
        then();
    };
    if (delayMs <= 0)
      write();
    else
      QTimer::singleShot(delayMs, this, write);
  }

  // The answer to a command, as late as the delays say.
  void answer(const QByteArray &verb, const QList<QByteArray> &lines, std::function<void()> then = {}) {
    // value() gives 0 for a verb with no entry, so commands not listed in answerMs are answered at
    // once.
    later(server_.delays_.answerMs.value(verb), lines, std::move(then));
  }

  void readLines() {
    // Only whole lines are taken; a partial line waits in the socket for more bytes.
    // stoppedReading_ ends the loop mid-batch once DATA stalls, so lines already buffered after it
    // stay unread.
    while (!stoppedReading_ && socket_->canReadLine()) {
      QByteArray line = socket_->readLine();
      line.chop(line.endsWith("\r\n") ? 2 : 1);
      handle(line);
    }
  }

  void handle(const QByteArray &line) {
    // Continuation states are checked before any parsing, so a data line or a base64 credential is
    // never taken for a verb or recorded in commands_.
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
    // The verb is upper-cased, so "ehlo" and "EHLO" match alike and are recorded the same way.
    const QByteArray verb = BytesBefore(line, ' ').toUpper();
    const QByteArray argument = BytesAfter(line, ' ');
    server_.heard(verb);
    if (verb == "EHLO" || verb == "HELO") {
      QList<QByteArray> lines{"250-loopback"};
      // STARTTLS is advertised only before encryption and never in NoStartTls mode; RefuseStartTls
      // still advertises it and refuses it later.
      if (mode_ != LoopbackSmtpServer::Mode::NoStartTls && !socket_->isEncrypted())
        lines << "250-STARTTLS";
      lines << "250 AUTH LOGIN PLAIN";
      answer(verb, lines);
    } else if (verb == "STARTTLS") {
      startTls();
    } else if (verb == "AUTH" && argument.toUpper().startsWith("LOGIN")) {
      // An initial response after LOGIN is taken as the user, skipping the first challenge and
      // going straight to the password prompt.
      const QByteArray initial = BytesAfter(argument, ' ');
      if (initial.isEmpty()) {
        awaiting_ = Awaiting::LoginUser;
        answer(verb, {"334 VXNlcm5hbWU6"});
      } else {
        mail_.user = QByteArray::fromBase64(initial);
        awaiting_ = Awaiting::LoginPassword;
        answer(verb, {"334 UGFzc3dvcmQ6"});
      }
    } else if (verb == "AUTH" && argument.toUpper().startsWith("PLAIN")) {
      const QByteArray initial = BytesAfter(argument, ' ');
      if (initial.isEmpty()) {
        awaiting_ = Awaiting::PlainResponse;
        answer(verb, {"334 "});
      } else {
        // With an inline response the login completes at once, without a 334 and without the AUTH
        // delay.
        plain(initial);
      }
    } else if (verb == "MAIL") {
      mail_.from = address(argument);
      answer(verb, {"250 OK"});
    } else if (verb == "RCPT") {
      mail_.rcpt << address(argument);
      answer(verb, {"250 OK"});
    } else if (verb == "DATA") {
      awaiting_ = Awaiting::Data;
      answer(verb, {"354 End data with <CR><LF>.<CR><LF>"});
      // The 354 may still be waiting on its timer when reading stops; writing is untouched, so it
      // goes out anyway.
      if (mode_ == LoopbackSmtpServer::Mode::StallsInData)
        stopReading();
    } else if (verb == "RSET" || verb == "NOOP") {
      answer(verb, {"250 OK"});
    } else if (verb == "QUIT") {
      // The connection is closed only after the 221 has been written, so the client sees the reply
      // first.
      answer(verb, {"221 Bye"}, [this] { socket_->disconnectFromHost(); });
    } else {
      // Unknown verbs are still recorded by heard above, and their 502 ignores any delay.
      say("502 Command not implemented");
    }
  }

  void startTls() {
    // A STARTTLS over an already encrypted connection gets the same 502 as one in NoStartTls mode;
    // neither uses the STARTTLS delay.
    if (mode_ == LoopbackSmtpServer::Mode::NoStartTls || socket_->isEncrypted())
      return say("502 Command not implemented");
    if (mode_ == LoopbackSmtpServer::Mode::RefuseStartTls)
      return answer("STARTTLS", {"454 4.7.0 TLS not available"});
    // What was said in the clear counts no more.
    mail_ = ReceivedMail{};
    // Encryption starts only after the 220 is written, so that reply goes out in the clear before
    // the handshake.
    answer("STARTTLS", {"220 2.0.0 Ready to start TLS"}, [this] { socket_->startServerEncryption(); });
  }

  // What the client sends from now on stays in the kernel's buffers, until
  // they are full and its writes wait.
  void stopReading() {
    stoppedReading_ = true;
    // A small cap keeps Qt from draining the kernel's buffers into its own, so the client's writes
    // block sooner.
    socket_->setReadBufferSize(4096);
    disconnect(socket_, &QTcpSocket::readyRead, this, &SmtpSession::readLines);
  }

  // Takes the text between the first '<' and the next '>': "FROM:<a@b> SIZE=10" gives "a@b"; an
  // argument without brackets gives an empty address.
  static QByteArray address(const QByteArray &argument) {
    const qsizetype open = argument.indexOf('<');
    const qsizetype close = argument.indexOf('>', open);
    return open < 0 || close < 0 ? QByteArray() : argument.mid(open + 1, close - open - 1);
  }

  void plain(const QByteArray &response) {
    // A PLAIN response decodes to fields split by NUL bytes, the user and password being the
    // second and third; a response with any other field count keeps the earlier credentials but
    // still reaches loggedIn.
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

  // The lone "." ends the mail: it is recorded as a command, stamped with the TLS state at that
  // moment and handed to the server, and the next mail starts empty except for the login, so later
  // mails on one connection still carry it.
  void dataLine(const QByteArray &line) {
    if (line == ".") {
      awaiting_ = Awaiting::Command;
      server_.heard(".");
      mail_.encrypted = socket_->isEncrypted();
      server_.received(mail_);
      ReceivedMail next;
      next.user = mail_.user;
      next.password = mail_.password;
      mail_ = next;
      return answer(".", {"250 OK: queued"});
    }
    // Dots are unstuffed, "..x" becoming ".x", and each line gets its CRLF back, so data always
    // ends with CRLF when non-empty.
    mail_.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
  }

  LoopbackSmtpServer &server_;
  LoopbackSmtpServer::Mode mode_;
  QSslSocket *socket_;
  Awaiting awaiting_ = Awaiting::Command;
  bool stoppedReading_ = false;
  ReceivedMail mail_;
};

LoopbackSmtpServer::LoopbackSmtpServer(Mode mode, SmtpDelays delays)
    : mode_(mode), delays_(std::move(delays)), thread_(new QThread) {
  LoopbackCertificate(); // made here, not on the server's thread
  thread_->start();
  auto *server = new TlsReadyServer;
  server->moveToThread(thread_);
  // The server's thread runs the sockets; listening starts there too.
  QMetaObject::invokeMethod(
      server,
      [this, server] {
        // The server is deleted on its own thread once the thread's loop ends, which the
        // destructor causes with quit.
        QObject::connect(thread_, &QThread::finished, server, &QObject::deleteLater);
        QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
          // Drains every pending socket per signal, since one newConnection may stand for several
          // connections.
          while (QTcpSocket *socket = server->nextPendingConnection()) {
            connected();
            new SmtpSession(*this, static_cast<QSslSocket *>(socket));
          }
        });
        // Port 0 lets the system choose a free port; the blocking invocation makes the constructor
        // wait until port_ is written.
        server->listen(QHostAddress::LocalHost, 0);
        port_ = server->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

LoopbackSmtpServer::~LoopbackSmtpServer() {
  // quit ends the thread's loop, which runs the server's deleteLater; wait ensures no session
  // still touches this object when it goes.
  thread_->quit();
  thread_->wait();
  delete thread_;
}

QString LoopbackSmtpServer::hostText() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QString LoopbackSmtpServer::caFile() const { return LoopbackCertificate().caFile; }

QList<ReceivedMail> LoopbackSmtpServer::mails() const {
  QMutexLocker lock(&mutex_);
  return mails_;
}

int LoopbackSmtpServer::connections() const {
  QMutexLocker lock(&mutex_);
  return connections_;
}

QList<QByteArray> LoopbackSmtpServer::commands() const {
  QMutexLocker lock(&mutex_);
  return commands_;
}

bool LoopbackSmtpServer::waitForMails(int count, int timeoutMs) const {
  // The deadline is fixed before waiting, so wakeups from connected() do not stretch the total
  // wait; after a timeout the count is checked once more before giving up.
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

// Records without waking waiters; only new connections and mails do that.
void LoopbackSmtpServer::heard(const QByteArray &verb) {
  QMutexLocker lock(&mutex_);
  commands_ << verb;
}

void LoopbackSmtpServer::received(const ReceivedMail &mail) {
  QMutexLocker lock(&mutex_);
  mails_ << mail;
  changed_.wakeAll();
}
