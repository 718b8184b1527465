#pragma once
// CRC-32 of a text, as 8 upper-case hexadecimal digits: the password hashes
// (Users.Pwd, HuiYuan.PWD, start 27364159) and the random owner keys and shop
// numbers.

#include <QString>

// The running value starts at start without the usual inversion and is
// inverted at the end, so start 0xFFFFFFFF gives the standard CRC-32 and the
// empty text gives the complement of start.
QString CRC32Hex(const QString &text, quint32 start);

inline constexpr quint32 kPasswordHashStart = 27364159;
