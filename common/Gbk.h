#pragma once
// GBK (GB18030) bytes of texts. Receipt columns, label lines, byte-length
// limits of fields, the pole display and the pinyin initials all count in
// these bytes: an ASCII character takes one, a Chinese character or "￥" two,
// a character outside GBK four.

#include <QByteArray>
#include <QString>

// The GB18030 bytes of the text.
QByteArray ToGbk(const QString &text);
// The text of GB18030 bytes; a malformed or cut sequence becomes U+FFFD.
QString FromGbk(const QByteArray &bytes);

// The length of ToGbk(text).
int GbkWidth(const QString &text);

// The longest start of the text that fits in width bytes; a character that
// would not fit whole is left out rather than cut in half.
QString GbkLeft(const QString &text, int width);

// The text followed (PadRight) or preceded (PadLeft) by blanks up to width
// bytes. A wider text is returned as it is: cut it with GbkLeft first where
// a column must not overflow.
QString GbkPadRight(const QString &text, int width);
QString GbkPadLeft(const QString &text, int width);

// Length in bytes of the GB18030 character starting at bytes[pos]: 1, 2 or 4
// (a cut sequence at the end counts as what is left of it).
int GbkCharLength(const QByteArray &bytes, qsizetype pos);
