#pragma once
// Talks to the text-message gateway without ever blocking the window: the
// batches of a message go out one after another, a short pause apart, each
// request in a thread of its own (SmsGatewayRequest.h). Each request goes
// out once and has a time limit from asking to the last byte of the answer,
// so a gateway that trickles its answer ends there too; its answer is read
// up to kSmsAnswerLimit, and a larger one is broken off and counts as no
// answer. While a run is under way (until every one of its requests has
// ended) the client is busy, so one click cannot send (and charge) twice;
// only the answer to the latest request is passed on, and the number of
// requests without an answer is kept.

#include "members/SmsGatewayRequest.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <memory>

class QThread;
class QTimer;

class SmsGatewayClient : public QObject {
  Q_OBJECT
public:
  explicit SmsGatewayClient(QObject *parent = nullptr);
  // Ends the requests under way (within about a second); no answer is
  // passed on.
  ~SmsGatewayClient() override;

  // Requests each URL in turn, pauseMs apart. Refused (false) while busy or
  // for no URL at all.
  bool start(const QList<QUrl> &requests);
  bool isBusy() const { return busy_; }
  // The requests of the latest run that got no whole answer: each may or
  // may not have been carried out. Complete once the run is no longer busy.
  int unconfirmed() const { return unconfirmed_; }

  int pauseMs = 600;     // between two batches
  int timeoutMs = 20000; // each request, the whole answer included

signals:
  // The latest request's answer: the answer panel's text (SmsAnswerText)
  // and the page as plain text (SmsShownText), both empty unless the
  // gateway answered (outcome Answered): it could not be reached (NotSent),
  // or its answer was lost, garbled, too late or larger than
  // kSmsAnswerLimit (NotConfirmed).
  void answered(const QString &panelText, const QString &pageText, SmsOutcome outcome);
  void busyChanged(bool busy);

private:
  void requestNext();
  void onFinished(quint64 number, const SmsGatewayAnswer &answer);
  void setBusy(bool busy);

  QTimer *pause_;
  QList<QUrl> pending_;
  QList<QThread *> running_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  quint64 latest_ = 0; // the number of the latest request
  int unconfirmed_ = 0;
  bool busy_ = false;
};
