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
  connect(network_, &QNetworkAccessManager::finished, this, &SmsGatewayClient::onFinished);
}

SmsGatewayClient::~SmsGatewayClient() {
  // Requests still under way end with the window; no answer is awaited.
  for (QNetworkReply *reply : findChildren<QNetworkReply *>())
    reply->abort();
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
  request.setTransferTimeout(timeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  latest_ = network_->get(request);
  if (!pending_.isEmpty())
    pause_->start(pauseMs);
}

void SmsGatewayClient::onFinished(QNetworkReply *reply) {
  reply->deleteLater();
  if (reply != latest_)
    return;
  const bool reached = reply->error() == QNetworkReply::NoError ||
                       reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  const QByteArray page = reply->isOpen() ? reply->readAll() : QByteArray();
  const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  emit answered(SmsAnswerText(page, type), SmsPageText(page, type), reached);
  if (pending_.isEmpty() && !pause_->isActive())
    setBusy(false);
}

void SmsGatewayClient::setBusy(bool busy) {
  if (busy_ == busy)
    return;
  busy_ = busy;
  emit busyChanged(busy);
}
