/*
 * Runs a list of gateway requests, one thread each, paced by a single-shot timer. start loads the
 * queue and sends the first; each timeout sends the next and rearms the timer while URLs remain.
 * Each thread's finished signal comes back on the client's thread to onFinished, and a shared
 * cancel flag passed to every request lets the destructor end them.
 */
#include "members/SmsGatewayClient.h"

#include "members/SmsGateway.h"

#include <QThread>
#include <QTimer>

SmsGatewayClient::SmsGatewayClient(QObject *parent)
    : QObject(parent), pause_(new QTimer(this)), cancel_(std::make_shared<std::atomic<bool>>(false)) {
  pause_->setSingleShot(true);
  connect(pause_, &QTimer::timeout, this, &SmsGatewayClient::requestNext);
}

SmsGatewayClient::~SmsGatewayClient() {
  cancel_->store(true);
  for (QThread *thread : std::as_const(running_)) {
    // Disconnecting first keeps the finished handlers from running against a client being
    // destroyed.
    thread->disconnect(this);
    thread->wait();
    delete thread;
  }
}

bool SmsGatewayClient::start(const QList<QUrl> &requests) {
  if (busy_ || requests.isEmpty())
    return false;
  pending_ = requests;
  unconfirmed_ = 0;
  setBusy(true);
  requestNext();
  return true;
}

void SmsGatewayClient::requestNext() {
  if (pending_.isEmpty())
    return;
  const QUrl url = pending_.takeFirst();
  const quint64 number = ++latest_;
  auto answer = std::make_shared<SmsGatewayAnswer>();
  // The thread holds its own copies of the cancel flag and the answer, which the finished handler
  // then reads.
  QThread *thread = QThread::create([url, timeout = timeoutMs, cancel = cancel_, answer] {
    *answer = AskSmsGateway(url, timeout, cancel.get());
  });
  connect(thread, &QThread::finished, this, [this, thread, number, answer] {
    running_.removeOne(thread);
    thread->deleteLater();
    onFinished(number, *answer);
  });
  running_ << thread;
  thread->start();
  if (!pending_.isEmpty())
    pause_->start(pauseMs);
}

void SmsGatewayClient::onFinished(quint64 number, const SmsGatewayAnswer &answer) {
  if (answer.outcome != SmsOutcome::Answered)
    ++unconfirmed_;
  if (number == latest_) {
    if (answer.outcome == SmsOutcome::Answered)
      emit answered(SmsAnswerText(answer.page, answer.contentType),
                    SmsShownText(answer.page, answer.contentType), answer.outcome);
    else
      emit answered(QString(), QString(), answer.outcome);
  }
  // The timer check keeps busy on between two batches, when nothing is running yet more is due.
  if (pending_.isEmpty() && !pause_->isActive() && running_.isEmpty())
    setBusy(false);
}

void SmsGatewayClient::setBusy(bool busy) {
  if (busy_ == busy)
    return;
  busy_ = busy;
  emit busyChanged(busy);
}
