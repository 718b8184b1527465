#pragma once
// Talks to the text-message gateway without ever blocking the window: the
// batches of a message go out one after another, a short pause apart. Each
// request has a time limit from asking to the last byte of the answer, so a
// gateway that trickles its answer ends there too, and its answer is read up
// to kSmsAnswerLimit: a larger one is broken off and counts as no answer.
// While a run is under way the client is busy, so one click cannot send (and
// charge) twice; only the answer to the latest request is passed on.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class SmsGatewayClient : public QObject {
  Q_OBJECT
public:
  explicit SmsGatewayClient(QObject *parent = nullptr);
  ~SmsGatewayClient() override;

  // Requests each URL in turn, pauseMs apart. Refused (false) while busy or
  // for no URL at all.
  bool start(const QList<QUrl> &requests);
  bool isBusy() const { return busy_; }

  int pauseMs = 600;     // between two batches
  int timeoutMs = 20000; // each request, the whole answer included

signals:
  // The latest request's answer: the answer panel's text (SmsAnswerText)
  // and the page as plain text (SmsShownText); reached is false when the
  // gateway could not be reached, did not answer in time or answered more
  // than kSmsAnswerLimit.
  void answered(const QString &panelText, const QString &pageText, bool reached);
  void busyChanged(bool busy);

private:
  void requestNext();
  void readAnswer(QNetworkReply *reply);
  void onFinished(QNetworkReply *reply);
  void setBusy(bool busy);

  QNetworkAccessManager *network_;
  QTimer *pause_;
  QList<QUrl> pending_;
  QHash<QNetworkReply *, QByteArray> answers_; // read so far, by request under way
  QPointer<QNetworkReply> latest_;
  bool busy_ = false;
};
