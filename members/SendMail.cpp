#include "members/SendMail.h"

#include "data/GlobalVar.h"
#include "data/MyDataModule.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

// libcurl's connect limit would cover the greeting, EHLO, STARTTLS and the
// login as well, so connecting is bounded here: curl calls this at least
// once a second, also while it looks up the name and connects.
struct SendWatch {
  CURL *curl = nullptr;
  const std::atomic<bool> *stop = nullptr;
  QElapsedTimer clock;
  qint64 connectLimitMs = 0;
  bool tlsFromStart = false; // on 465 the handshake counts to connecting
  bool connectTimedOut = false;
};

int onProgress(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto *watch = static_cast<SendWatch *>(clientp);
  if (watch->stop && watch->stop->load())
    return 1;
  curl_off_t connectedAfterUs = 0;
  curl_easy_getinfo(watch->curl, watch->tlsFromStart ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T,
                    &connectedAfterUs);
  if (connectedAfterUs == 0 && watch->clock.elapsed() > watch->connectLimitMs) {
    watch->connectTimedOut = true;
    return 1;
  }
  return 0;
}

struct CurlFree {
  void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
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
  SmtpSettings smtp;
  smtp.host = SmtpHost;
  smtp.user = MailName;
  smtp.password = MailPwd;
  smtp.sender = MyEmail;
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
  initCurlOnce();
  try {
    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl)
      return kMailFailed;
    CURL *c = curl.get();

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
    const QByteArray caFile = QFile::encodeName(smtp.caFile);

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Every mail has a login: without TLS nothing goes out.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
      curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    // curl's connect phase runs until the login is done; only the whole
    // mail bounds it, and SendWatch bounds the connecting itself.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(smtp.totalTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(smtp.responseTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(smtp.responseTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(smtp.totalTimeoutSeconds));

    SendWatch watch;
    watch.curl = c;
    watch.stop = stop;
    watch.connectLimitMs = smtp.connectTimeoutMs;
    watch.tlsFromStart = url.startsWith("smtps:");
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);

    watch.clock.start();
    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK)
      return kMailSent;
    // The code's own text only: the server's answers may echo what was sent.
    qWarning() << "mail not sent:"
               << (watch.connectTimedOut ? "connecting took too long" : curl_easy_strerror(rc));
    return rc == CURLE_USE_SSL_FAILED ? kMailNotEncrypted : kMailFailed;
  } catch (const std::exception &e) {
    qWarning() << "mail not sent:" << e.what();
    return kMailFailed;
  }
}
