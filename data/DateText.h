#pragma once
// Date and time texts of the program. Storage is local time
// "yyyy-MM-dd HH:mm:ss" (sortable, comparable in SQL); the program shows
// "yyyy-M-d H:mm:ss" and "yyyy-M-d". The desktop's locale is never consulted.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

QString ToStorageText(const QDateTime &value);
QString ToStorageText(const QDate &value); // "yyyy-MM-dd 00:00:00"
// Reads the storage form, also a date alone ("yyyy-MM-dd"), and the display
// forms; an invalid QDateTime for anything else.
QDateTime FromStorageText(const QString &text);
QDateTime FromStorageValue(const QVariant &value);
// The date of those forms alone. No QDateTime is made, so reading a date
// never looks up the time zone: the reader of many rows (birthdays, the date
// columns of a list) takes this one.
QDate DateFromStorageText(QStringView text);
QDate DateFromStorageValue(const QVariant &value);

QString ToDisplayDateTime(const QDateTime &value); // "yyyy-M-d H:mm:ss"
// The display form with full-width colons, which can stand in a file name
// ("2024-5-1 10：30：00"): the time stamps of export titles.
QString ToTitleDateTime(const QDateTime &value);
QString ToDisplayDate(const QDate &value); // "yyyy-M-d"
