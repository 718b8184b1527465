#pragma once
// One request to the text-message gateway (libcurl), blocking: the client
// (SmsGatewayClient.h) runs each in a thread of its own.
//
// The request goes out once, whatever comes back. A request to send may
// have been carried out, and charged, before its answer was lost or
// garbled, so it is never repeated on the program's own: the outcome says
// whether anything went out at all.
//
// The answer is read up to kSmsAnswerLimit bytes; a larger one is broken
// off. The whole request, answer included, has timeoutMs. Redirects are
// followed on http and https, never from https to http. A cancel flag set
// by another thread ends the request within about a second. The address
// holds the account's password: it is never logged.

#include <QByteArray>
#include <QUrl>

#include <atomic>

enum class SmsOutcome {
  Answered,     // the gateway answered (any HTTP status)
  NotSent,      // no connection came about: nothing went out
  NotConfirmed, // the request went out, but no whole answer came back
};

struct SmsGatewayAnswer {
  SmsOutcome outcome = SmsOutcome::NotSent;
  QByteArray page; // the answer's body (Answered only)
  QByteArray contentType;
};

SmsGatewayAnswer AskSmsGateway(const QUrl &url, int timeoutMs, const std::atomic<bool> *cancel);
