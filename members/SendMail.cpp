#include "members/SendMail.h"

#include "data/MyDataModule.h"
#include "data/ShopSettings.h"
#include "net/CurlTransfer.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cstring>
#include <memory>

namespace {

// "smtp://host:port" for a host text of a name or IPv4 address with an
// optional port; empty for anything else, so no text can change the URL.
QByteArray serverUrl(const QString &hostText) {
  static const QRegularExpression hostPort(
      QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9.\\-]*[A-Za-z0-9])?)(:([0-9]{1,5}))?$"));
  const QRegularExpressionMatch match = hostPort.match(hostText.trimmed());
  if (!match.hasMatch())
    return {};
  const int port = match.captured(4).isEmpty() ? 25 : match.captured(4).toInt();
  if (port < 1 || port > 65535)
    return {};
  const char *scheme = port == 465 ? "smtps" : "smtp";
  return QStringLiteral("%1://%2:%3").arg(QLatin1String(scheme), match.captured(1)).arg(port).toLatin1();
}

// libcurl has one limit for all answers of the server, yet the answer after
// the data may take minutes where every other takes seconds. So curl's limit
// is the long one, and the watch holds every other step to its own: the
// transfer calls it at least every tick in every step (looking up the name,
// connecting, waiting for an answer, uploading), and curl calls onExchange
// with each line that goes out or comes in. Of those lines the watch keeps
// nothing but the step they start: the login goes by there too.
enum class Step {
  Connecting,       // until connected (on 465: until TLS is up)
  Talking,          // the greeting, the commands and their answers
  SendingData,      // after the "354" to DATA
  AwaitingLastWord, // all of the data is out: the server checks the mail
  Closing,          // the mail's answer has come; QUIT
};

struct SendWatch {
  CURL *curl = nullptr;
  QElapsedTimer clock;
  qint64 connectLimitMs = 0;
  qint64 answerLimitMs = 0;
  qint64 mailLimitMs = 0;    // all before the answer after the data
  bool tlsFromStart = false; // on 465 the handshake counts to connecting

  Step step = Step::Connecting;
  qint64 lastWordMs = 0;   // the last line either way, or connecting done
  curl_off_t uploaded = 0; // of the data, as at lastUploadMs
  qint64 lastUploadMs = 0;
  const char *ranOut = nullptr; // which limit ended the send

  bool giveUp(const char *limit) {
    ranOut = limit;
    return false;
  }

  // False once a limit has run out.
  bool holds(const NetProgress &progress);
};

int onExchange(CURL *, curl_infotype type, char *line, size_t size, void *clientp) {
  auto *watch = static_cast<SendWatch *>(clientp);
  if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
    return 0;
  watch->lastWordMs = watch->clock.elapsed();
  if (type == CURLINFO_HEADER_OUT) {
    if (watch->step == Step::Connecting)
      watch->step = Step::Talking;
    return 0;
  }
  switch (watch->step) {
  case Step::Connecting:
  case Step::Talking:
    // After "354" the data goes out, and the next answer is the mail's.
    if (size >= 3 && std::memcmp(line, "354", 3) == 0) {
      watch->step = Step::SendingData;
      watch->uploaded = 0;
      watch->lastUploadMs = watch->lastWordMs;
    } else {
      watch->step = Step::Talking;
    }
    break;
  case Step::SendingData:
  case Step::AwaitingLastWord:
  case Step::Closing:
    watch->step = Step::Closing;
    break;
  }
  return 0;
}

bool SendWatch::holds(const NetProgress &progress) {
  const qint64 now = clock.elapsed();
  if (step == Step::Connecting) {
    curl_off_t connectedAfterUs = 0;
    curl_easy_getinfo(curl, tlsFromStart ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T,
                      &connectedAfterUs);
    if (connectedAfterUs == 0)
      return now > connectLimitMs ? giveUp("connecting took too long") : true;
    // The greeting's time counts from connecting, not from this call.
    step = Step::Talking;
    lastWordMs = connectedAfterUs / 1000;
  }
  if (step == Step::SendingData) {
    // A size curl does not know leaves the end of the data unknown: then
    // the whole upload has the long limit.
    if (progress.toSend <= 0 || progress.sent >= progress.toSend) {
      step = Step::AwaitingLastWord;
    } else if (progress.sent != uploaded) {
      uploaded = progress.sent;
      lastUploadMs = now;
    } else if (now - lastUploadMs > answerLimitMs) {
      return giveUp("the upload stalled");
    }
  }
  if ((step == Step::Talking || step == Step::Closing) && now - lastWordMs > answerLimitMs)
    return giveUp("the server did not answer in time");
  if (step < Step::AwaitingLastWord && now > mailLimitMs)
    return giveUp("the mail took too long");
  return true;
}

struct CurlFree {
  void operator()(curl_slist *list) const { curl_slist_free_all(list); }
  void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};
template <class T> using CurlPtr = std::unique_ptr<T, CurlFree>;

curl_slist *append(curl_slist *list, const QByteArray &line) {
  curl_slist *next = curl_slist_append(list, line.constData());
  if (!next)
    throw std::bad_alloc();
  return next;
}

// The body as UTF-8 text, then each attachment that exists.
CurlPtr<curl_mime> buildMime(CURL *curl, const MailMessage &mail) {
  CurlPtr<curl_mime> mime(curl_mime_init(curl));
  curl_mimepart *text = curl_mime_addpart(mime.get());
  const QByteArray body = mail.body.toUtf8();
  curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "base64");

  for (const QString &file : mail.attachments) {
    if (!QFileInfo(file).isFile())
      continue;
    curl_mimepart *part = curl_mime_addpart(mime.get());
    if (curl_mime_filedata(part, QFile::encodeName(file).constData()) != CURLE_OK)
      continue;
    // The name goes in our own header, encoded; curl would write it raw.
    curl_mime_filename(part, nullptr);
    curl_mime_type(part, AttachmentType(file).constData());
    curl_mime_encoder(part, "base64");
    curl_mime_headers(part, append(nullptr, AttachmentDisposition(file)), 1);
  }
  return mime;
}

} // namespace

SmtpSettings CurrentSmtpSettings() {
  // One snapshot: a login never goes to a host of another snapshot.
  const auto settings = CurrentSettings();
  SmtpSettings smtp;
  smtp.host = settings->SmtpHost;
  smtp.user = settings->MailName;
  smtp.password = settings->MailPwd;
  smtp.sender = settings->MyEmail;
  if (MyDataModule)
    smtp.caFile = MyDataModule->ini().value(kSmtpCaFileKey).toString().trimmed();
  return smtp;
}

QString MailRefusalText(int result) {
  if (result == kMailNotEncrypted)
    return QStringLiteral("邮件服务器不支持加密连接（STARTTLS），为保护密码没有发送。");
  return {};
}

QMutex &MailLock() {
  static QMutex lock;
  return lock;
}

int SendMail(const MailMessage &mail, const SmtpSettings &smtp, const std::atomic<bool> *stop) {
  if (smtp.host.trimmed().isEmpty())
    return kMailNoHost;
  if (smtp.user.isEmpty())
    return kMailNoUser;

  const QByteArray url = serverUrl(smtp.host);
  const QStringList recipients = ParseMailAddresses(mail.to);
  const QString sender = mail.from.trimmed();
  if (url.isEmpty() || recipients.isEmpty() || !IsPlainMailAddress(sender)) {
    qWarning() << "mail not sent: the server or an address is not valid";
    return kMailFailed;
  }

  QMutexLocker lock(&MailLock());
  if (stop && stop->load())
    return kMailFailed;
  try {
    CurlTransfer transfer;
    CURL *c = transfer.handle();

    CurlPtr<curl_slist> rcpt;
    for (const QString &address : recipients)
      rcpt.reset(append(rcpt.release(), address.toLatin1()));
    CurlPtr<curl_slist> headers;
    for (const QByteArray &line : MailHeaderLines(mail, recipients, QDateTime::currentDateTime()))
      headers.reset(append(headers.release(), line));
    CurlPtr<curl_mime> mime = buildMime(c, mail);

    const QByteArray user = smtp.user.toUtf8();
    const QByteArray password = smtp.password.toUtf8();
    const QByteArray from = "<" + sender.toLatin1() + ">";

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Every mail has a login: without TLS nothing goes out.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    transfer.trustCaFile(smtp.caFile);
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    SendWatch watch;
    watch.curl = c;
    watch.connectLimitMs = smtp.connectTimeout.count();
    watch.answerLimitMs = smtp.responseTimeout.count();
    watch.mailLimitMs = smtp.totalTimeout.count();
    watch.tlsFromStart = url.startsWith("smtps:");
    transfer.stopOn(stop);
    transfer.watch([&watch](const NetProgress &progress) { return watch.holds(progress); });

    // The watch's limits, with curl's own behind them. curl's connect phase
    // runs until the login is done; the whole mail bounds it there. curl
    // counts the answer's limit in whole seconds.
    const auto lastWord = std::chrono::ceil<std::chrono::seconds>(smtp.finalAnswerTimeout);
    transfer.limitTime({smtp.totalTimeout, smtp.totalTimeout + lastWord, {}});
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(lastWord.count()));
    // curl passes the exchange line by line only to a verbose handle; with
    // a function of ours it writes none of it anywhere.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onExchange);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &watch);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    // The connection ends inside perform, so the wait for the answer to QUIT
    // is the watch's too; a kept one would say QUIT at cleanup, under curl's
    // long limit alone.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);

    watch.clock.start();
    const CURLcode rc = transfer.perform();
    if (rc == CURLE_OK)
      return kMailSent;
    // The code's own text only: the server's answers may echo what was sent.
    qWarning() << "mail not sent:" << (watch.ranOut ? watch.ranOut : transfer.failureText(rc));
    return rc == CURLE_USE_SSL_FAILED ? kMailNotEncrypted : kMailFailed;
  } catch (const std::exception &e) {
    qWarning() << "mail not sent:" << e.what();
    return kMailFailed;
  }
}
