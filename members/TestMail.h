#pragma once
// The settings window's test mail ("发给自己一封测试邮件"): one mail from the
// shop's address to itself, subject the shop's name + " 邮件测试", body
// "祝您身体健康,万事如意!". It goes out on a thread of its own while the
// window keeps answering; the call returns SendMail's result once it has.

#include "members/SendMail.h"

int SendTestMail(const SmtpSettings &smtp, const QString &piaoTitle);

// What the window says of the result: "邮件发送成功，请到邮箱确认是否收到！"
// for a mail sent, the reason for a mail refused for one of its own
// (MailRefusalText), "邮件发送失败，请到邮箱确认信息填写是否正确！" for any
// other failure.
QString TestMailResultText(int result);
