#pragma once
// The text-message gateway on the web: one HTTP GET sends a message to a
// batch of numbers ("sendSmsadv.asp"), another asks for the account's
// balance ("QueryAccInfos.asp"); the answer is a small page. The values go
// percent-encoded in GBK, as the gateway reads them. The request carries
// the account's password, as the gateway wants it: it is never logged.
//
// The gateway's address comes with the installation: program INI, section
// "Config", key "SmsGateway".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

class QSettings;

inline const QString kSmsGatewayKey = QStringLiteral("Config/SmsGateway");

// The gateway's address from the INI; an empty text when none is set.
QString SmsGatewayAddress(QSettings &ini);

// The requests; an invalid URL when the gateway's address is not an http or
// https one.
QUrl SmsSendUrl(const QString &gateway, const QString &user, const QString &password, const QString &numbers,
                const QString &content);
QUrl SmsBalanceUrl(const QString &gateway, const QString &user, const QString &password);

// The most of an answer that is read: the gateway's pages are small, and a
// larger answer is none of its own.
inline constexpr qsizetype kSmsAnswerLimit = 4096;

// What the answer panel shows of the gateway's answer page (its charset as
// the content type says, GBK without one): "当前帐户剩余" + balance +
// "条可用短信" for a balance, "查询失败，用户名或密码错误！" for a refused
// account, the answer itself in capitals, on one line and at most
// kSmsPanelChars long, when it speaks of success ("成功"), and the empty
// text for anything else.
QString SmsAnswerText(const QByteArray &page, const QByteArray &contentType);
inline constexpr int kSmsPanelChars = 100;
// The page as text in its charset.
QString SmsPageText(const QByteArray &page, const QByteArray &contentType);
// The page as the answer box shows it: the plain text of its body (or of
// the whole answer without one), tags, scripts and styles left out,
// character references read, a line for each line break or paragraph, blank
// space run together. Only the first kSmsAnswerLimit bytes are looked at.
QString SmsShownText(const QByteArray &page, const QByteArray &contentType);

// The numbers of the ticked recipients, in the order of the list, cut into
// batches of 101: a number is trimmed, and left out when it is empty, does
// not start with "1" (no mobile number) or is in the batch already. The
// monitor numbers, when there are any, go as typed at the end of the last
// batch. Each number ends with ";". No batch for no number at all.
QStringList SmsBatches(const QStringList &numbers, const QString &monitorNumbers);
inline constexpr int kSmsBatchSize = 101;

// "字数统计： " + the message's length in GBK bytes + " 字节".
QString SmsByteCountText(const QString &message);
