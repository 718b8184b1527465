#include "members/TestMail.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

int SendTestMail(const SmtpSettings &smtp, const QString &piaoTitle) {
  const MailMessage mail{smtp.sender,
                         smtp.sender,
                         piaoTitle + QStringLiteral(" 邮件测试"),
                         QStringLiteral("祝您身体健康,万事如意!"),
                         {}};
  int result = kMailFailed;
  std::unique_ptr<QThread> sending(QThread::create([&] { result = SendMail(mail, smtp); }));
  QEventLoop waiting;
  // Queued to this thread, so it is seen even when the send ends first.
  QObject::connect(sending.get(), &QThread::finished, &waiting, &QEventLoop::quit, Qt::QueuedConnection);
  sending->start();
  // Paints go on; clicks wait, so the test cannot be started twice.
  waiting.exec(QEventLoop::ExcludeUserInputEvents);
  sending->wait();
  return result;
}

QString TestMailResultText(int result) {
  if (result == kMailSent)
    return QStringLiteral("邮件发送成功，请到邮箱确认是否收到！");
  const QString refusal = MailRefusalText(result);
  return refusal.isEmpty() ? QStringLiteral("邮件发送失败，请到邮箱确认信息填写是否正确！") : refusal;
}
