#pragma once
// A small SMTP server on 127.0.0.1 for the tests of sending mail: it runs
// on a thread of its own (the program's sends block their caller), speaks
// EHLO, AUTH LOGIN and PLAIN, MAIL, RCPT, DATA and QUIT, and keeps every
// mail it is given. It can also offer STARTTLS (and refuse it when asked,
// so the client goes on in the clear), refuse every login, or accept
// connections and then never say a word.
//
//   LoopbackSmtpServer server;
//   SmtpHost = server.hostText();
//   ... send ...
//   ASSERT_TRUE(server.waitForMails(1, 5000));
//   server.mails()[0].data

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <memory>

class QThread;

struct ReceivedMail {
  QByteArray from;        // the MAIL FROM address
  QList<QByteArray> rcpt; // the RCPT TO addresses
  QByteArray data;        // the message, dots unstuffed, without the final "."
  QByteArray user;        // as the client logged in
  QByteArray password;
  bool askedStartTls = false;
};

class LoopbackSmtpServer {
public:
  enum class Mode { Normal, OfferStartTls, RefuseLogin, Silent };
  explicit LoopbackSmtpServer(Mode mode = Mode::Normal);
  ~LoopbackSmtpServer();

  quint16 port() const { return port_; }
  QString hostText() const; // "127.0.0.1:port"

  QList<ReceivedMail> mails() const;
  int connections() const;
  bool waitForMails(int count, int timeoutMs) const;

private:
  friend class SmtpSession;
  void connected();
  void received(const ReceivedMail &mail);

  Mode mode_;
  quint16 port_ = 0;
  QThread *thread_ = nullptr;
  mutable QMutex mutex_;
  mutable QWaitCondition changed_;
  QList<ReceivedMail> mails_;
  int connections_ = 0;
};
