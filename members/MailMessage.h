#pragma once
// One e-mail as the program sends it: sender, recipients, subject, a plain
// text body and workbooks attached, and the header texts a mail reader
// expects of them. Everything that comes from the database or the operator
// reaches the headers encoded (RFC 2047, RFC 2231), so no text can end a
// header line or add one.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct MailMessage {
  QString from; // the shop's address (setting "LabeledEdit_MyEmail")
  QString to;   // one or more addresses, separated by "," or ";"
  QString subject;
  QString body;
  QStringList attachments; // files; one that does not exist is left out
};

// The addresses of an address-list text, in order: items separated by ","
// or ";", "Name <addr>" giving addr. An item that is no plain address
// (blanks, angle brackets, quotes, line breaks, no "@", not ASCII) is left
// out.
QStringList ParseMailAddresses(const QString &text);
bool IsPlainMailAddress(const QString &address);

// The text as RFC 2047 encoded words ("=?UTF-8?B?...?="), each short enough
// for a header line and never cutting a character; a pure ASCII text
// without control characters stays as it is.
QByteArray EncodedHeaderText(const QString &text);

// The attachment's Content-Disposition header line, the file's base name
// given both ways mail readers look for it (RFC 2231 and RFC 2047).
QByteArray AttachmentDisposition(const QString &fileName);

// The MIME type of a workbook or any other file, by its extension.
QByteArray AttachmentType(const QString &fileName);

// The header lines of the mail, without the MIME ones: Date, From, To,
// Subject and Message-ID (made from the sender's domain).
QList<QByteArray> MailHeaderLines(const MailMessage &mail, const QStringList &recipients,
                                  const QDateTime &at);
