#pragma once
// A small SMTP server on 127.0.0.1 for the tests of sending mail: it runs
// on a thread of its own (the program's sends block their caller), speaks
// EHLO, STARTTLS, AUTH LOGIN and PLAIN, MAIL, RCPT, DATA and QUIT, and keeps
// every mail it is given and every command it heard. It offers STARTTLS
// with the tests' own certificate (LoopbackCertificate), so a client must
// trust caFile(). It can also offer no STARTTLS, refuse it when asked,
// refuse every login, accept connections and then never say a word, and
// take its time over the greeting and over the answers to chosen commands.
// It can also stop reading a mail half-way, so that the client's upload stalls.
//
//   LoopbackSmtpServer server;
//   smtp.host = server.hostText();
//   smtp.caFile = server.caFile();
//   ... send ...
//   ASSERT_TRUE(server.waitForMails(1, 5000));
//   server.mails()[0].data

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

class QThread;

struct ReceivedMail {
  QByteArray from;        // the MAIL FROM address
  QList<QByteArray> rcpt; // the RCPT TO addresses
  QByteArray data;        // the message, dots unstuffed, without the final "."
  QByteArray user;        // as the client logged in
  QByteArray password;
  bool encrypted = false; // the mail came over TLS
};

struct SmtpDelays {
  int greetingMs = 0;
  // The answer to a command waits this long: by verb ("EHLO", "AUTH",
  // "MAIL", ...), "." for the answer to the end of the data.
  QHash<QByteArray, int> answerMs;
};

class LoopbackSmtpServer {
public:
  enum class Mode {
    Normal,         // offers STARTTLS and takes it
    NoStartTls,     // offers no STARTTLS
    RefuseStartTls, // offers STARTTLS and refuses it when asked
    RefuseLogin,    // as Normal, but refuses every login
    Silent,         // accepts connections and never says a word
    StallsInData,   // as Normal, but reads no more of a mail after its "354"
  };
  explicit LoopbackSmtpServer(Mode mode = Mode::Normal, SmtpDelays delays = {});
  ~LoopbackSmtpServer();

  quint16 port() const { return port_; }
  QString hostText() const; // "127.0.0.1:port"
  QString caFile() const;   // the certificate a client must trust

  QList<ReceivedMail> mails() const;
  int connections() const;
  // The commands heard on every connection, in order, as their verbs in
  // capitals; "." for the end of a mail's data.
  QList<QByteArray> commands() const;
  bool waitForMails(int count, int timeoutMs) const;

private:
  friend class SmtpSession;
  void connected();
  void heard(const QByteArray &verb);
  void received(const ReceivedMail &mail);

  Mode mode_;
  SmtpDelays delays_;
  quint16 port_ = 0;
  QThread *thread_ = nullptr;
  mutable QMutex mutex_;
  mutable QWaitCondition changed_;
  QList<ReceivedMail> mails_;
  QList<QByteArray> commands_;
  int connections_ = 0;
};
