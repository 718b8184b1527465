#pragma once
// Sending one e-mail over SMTP (libcurl). Every mail of the program goes
// out here: the mail jobs' and the settings window's test mail. One mail is
// sent at a time in the whole program (the mail lock), so the mails of jobs
// running side by side never mix.
//
// Every mail goes with a login, and the login never crosses the network in
// the clear: the connection is encrypted (STARTTLS, or TLS from the start on
// port 465) and the server's certificate is checked. A server that offers
// no STARTTLS, or refuses it, is told nothing: no login, no mail. Nothing of
// the exchange is logged.
//
// No step can wait for ever. The name lookup and connecting (and on 465 the
// TLS handshake) have connectTimeout; the greeting and each later answer
// of the server (and the handshake after STARTTLS) have responseTimeout
// each, however long the steps before took; an upload that has stalled that
// long ends; the mail up to its last byte has totalTimeout. The answer
// after the data alone has finalAnswerTimeout (in whole seconds), ten
// minutes as the mail standard gives it: servers check the mail for viruses
// and spam before they answer. An answer that comes within its limit counts
// as what it says: a slow "250" after the data is a mail sent, and the
// answer to QUIT after it changes nothing. A stop flag set by another
// thread ends a send under way, in any step, within about a second.
//
//   SmtpSettings smtp = CurrentSmtpSettings();
//   MailMessage mail{smtp.sender, "owner@example.com", "Subject", "Body", {}};
//   if (SendMail(mail, smtp) == kMailSent) ...

#include "members/MailMessage.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>

struct SmtpSettings {
  QString host;     // "LabeledEdit_SMTP": a name or address, ":port" optional
  QString user;     // "LabeledEdit_MailName"
  QString password; // "LabeledEdit_MailPwd", in the clear (the store keeps it protected)
  QString sender;   // "LabeledEdit_MyEmail", the sender of every mail
  QString caFile;   // PEM certificates the server's must chain to; empty: the system's

  // The time limits; tests make them short.
  std::chrono::milliseconds connectTimeout{5000}; // the name lookup, connecting, and TLS on 465
  std::chrono::milliseconds responseTimeout{
      30000};                                     // the greeting, each answer of the server; a stalled upload
  std::chrono::milliseconds totalTimeout{600000}; // the mail up to its last byte, attachments included
  std::chrono::milliseconds finalAnswerTimeout{600000}; // the server's answer after the data, on top of that
};

// The settings as LoadGlobalConfig left them (main thread). The CA file
// comes with the installation, for a mail server whose certificate the
// system does not know: program INI, section "Config", key "SmtpCaFile".
SmtpSettings CurrentSmtpSettings();
inline const QString kSmtpCaFileKey = QStringLiteral("Config/SmtpCaFile");

// SendMail's results.
inline constexpr int kMailSent = 1;
inline constexpr int kMailNoHost = -2;
inline constexpr int kMailNoUser = -3;
inline constexpr int kMailFailed = -100;
inline constexpr int kMailNotEncrypted = -101;

// Sends the mail: kMailNoHost without a host, kMailNoUser without a user
// (nothing is touched then), kMailSent when the server took it,
// kMailNotEncrypted when the server offers no STARTTLS or refuses it (the
// login and the mail were not sent), kMailFailed when connecting, the
// certificate, authenticating or sending failed, a time limit ran out, stop
// was set, or the host or an address is no valid one. The port is 25 unless
// the host names another; on 465 the connection is TLS from the start.
// Takes the mail lock for the send.
int SendMail(const MailMessage &mail, const SmtpSettings &smtp, const std::atomic<bool> *stop = nullptr);

// What the operator is told of a mail not sent for a reason of its own that
// he can act on (kMailNotEncrypted); empty for every other result.
QString MailRefusalText(int result);

// The mail lock. SendMail takes it itself; it is not held across anything
// else.
QMutex &MailLock();
