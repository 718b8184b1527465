#include "members/SmsGatewayClient.h"

#include "members/SmsGateway.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

SmsGatewayClient::SmsGatewayClient(QObject *parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), pause_(new QTimer(this)) {
  pause_->setSingleShot(true);
  connect(pause_, &QTimer::timeout, this, &SmsGatewayClient::requestNext);
}

SmsGatewayClient::~SmsGatewayClient() {
  // Requests still under way end with the window; no answer is awaited.
  for (QNetworkReply *reply : findChildren<QNetworkReply *>()) {
    reply->disconnect(this);
    reply->abort();
  }
}

bool SmsGatewayClient::start(const QList<QUrl> &requests) {
  if (busy_ || requests.isEmpty())
    return false;
  pending_ = requests;
  setBusy(true);
  requestNext();
  return true;
}

void SmsGatewayClient::requestNext() {
  if (pending_.isEmpty())
    return;
  QNetworkRequest request(pending_.takeFirst());
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply *reply = network_->get(request);
  // Network reading waits while this much lies unread, so a huge answer
  // never gets into memory.
  reply->setReadBufferSize(kSmsAnswerLimit);
  answers_.insert(reply, {});
  auto *deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  deadline->start(timeoutMs);
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readAnswer(reply); });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
  latest_ = reply;
  if (!pending_.isEmpty())
    pause_->start(pauseMs);
}

void SmsGatewayClient::readAnswer(QNetworkReply *reply) {
  QByteArray &answer = answers_[reply];
  answer += reply->read(kSmsAnswerLimit + 1 - answer.size());
  if (answer.size() > kSmsAnswerLimit)
    reply->abort();
}

void SmsGatewayClient::onFinished(QNetworkReply *reply) {
  reply->deleteLater();
  if (reply->isOpen())
    readAnswer(reply);
  const QByteArray page = answers_.take(reply);
  if (reply != latest_)
    return;
  // Broken off here: the time ran out or the answer was too large.
  const bool brokenOff =
      reply->error() == QNetworkReply::OperationCanceledError || page.size() > kSmsAnswerLimit;
  const bool reached = !brokenOff && (reply->error() == QNetworkReply::NoError ||
                                      reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
  const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  if (reached)
    emit answered(SmsAnswerText(page, type), SmsShownText(page, type), true);
  else
    emit answered(QString(), QString(), false);
  if (pending_.isEmpty() && !pause_->isActive())
    setBusy(false);
}

void SmsGatewayClient::setBusy(bool busy) {
  if (busy_ == busy)
    return;
  busy_ = busy;
  emit busyChanged(busy);
}
