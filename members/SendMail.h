#pragma once
// Sending one e-mail over SMTP (libcurl). Every mail of the program goes
// out here: the mail jobs' and the settings window's test mail. One mail is
// sent at a time in the whole program (the mail lock), so the mails of jobs
// running side by side never mix.
//
// The connection takes STARTTLS whenever the server offers it and logs
// nothing of the exchange. No step can wait for ever: connecting, each
// answer of the server and a transfer that has stalled are all bounded, and
// a stop flag set by another thread ends a send under way within about a
// second.
//
//   SmtpSettings smtp = CurrentSmtpSettings();
//   MailMessage mail{smtp.sender, "owner@example.com", "Subject", "Body", {}};
//   if (SendMail(mail, smtp) == kMailSent) ...

#include "members/MailMessage.h"

#include <QMutex>
#include <QString>

#include <atomic>

struct SmtpSettings {
  QString host;     // "LabeledEdit_SMTP": a name or address, ":port" optional
  QString user;     // "LabeledEdit_MailName"
  QString password; // "LabeledEdit_MailPwd", in the clear (the store keeps it protected)
  QString sender;   // "LabeledEdit_MyEmail", the sender of every mail

  int connectTimeoutMs = 5000;     // the name lookup, connecting and TLS
  int responseTimeoutSeconds = 30; // each answer of the server; a stalled transfer
  int totalTimeoutSeconds = 600;   // the whole mail, attachments included
};

// The settings as LoadGlobalConfig left them (main thread).
SmtpSettings CurrentSmtpSettings();

// SendMail's results.
inline constexpr int kMailSent = 1;
inline constexpr int kMailNoHost = -2;
inline constexpr int kMailNoUser = -3;
inline constexpr int kMailFailed = -100;

// Sends the mail: kMailNoHost without a host, kMailNoUser without a user
// (nothing is touched then), kMailSent when the server took it, kMailFailed
// when connecting, authenticating or sending failed, a time limit ran out,
// stop was set, or the host or an address is no valid one. The port is 25
// unless the host names another; on 465 the connection is TLS from the
// start. Takes the mail lock for the send.
int SendMail(const MailMessage &mail, const SmtpSettings &smtp, const std::atomic<bool> *stop = nullptr);

// The mail lock. SendMail takes it itself; it is not held across anything
// else.
QMutex &MailLock();
