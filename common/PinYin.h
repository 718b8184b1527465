#pragma once
// Pinyin initials of Chinese text: the search code (PinYin) of goods names,
// so "中国牙刷" can be found by typing "ZGYS".

#include <QByteArray>
#include <QString>

// The initial of one GB2312 Chinese character given by its two bytes: an
// upper-case letter, a blank for a character without an initial, or 0 for
// anything that is not a GB2312 Chinese character (symbols, full-width forms,
// GBK extensions, trail bytes outside A1..FE).
char GetPYChar(unsigned char lead, unsigned char trail);

// The text with each Chinese character replaced by its initial. ASCII
// characters stay as they are; every other character (symbols, full-width
// forms, characters outside GB2312) vanishes.
QString GetPYStr(const QString &text);

// The same over GB18030 bytes. A two-byte or four-byte character is always
// consumed whole, and a lead byte cut off at the end vanishes, so no half
// character reaches a search code.
QString GetPYStrOfGbk(const QByteArray &gbk);
