#pragma once
// Operator passwords (Users.Pwd). New hashes are salted PBKDF2-SHA256:
//   "$pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// Older rows hold the 8-digit CRC32Hex form (the column's default is that
// of the empty password); they still verify, and the login replaces them
// with the new form. Member card passwords keep the CRC32Hex form.

#include <QString>

// Tuned for the till: the lock screen checks the password every time a
// cashier comes back, so a check must stay well under a second on a small
// shop computer. Stored hashes carry their own count, so raising it later
// only rehashes at the next login.
inline constexpr int kPasswordIterations = 150000;

// A new salted hash of the password exactly as typed (not trimmed).
// Throws std::runtime_error when the system has no random numbers to give.
QString HashPassword(const QString &plain);

// True when stored is a hash of plain, in either form. An empty or
// unrecognised stored value matches no password.
bool VerifyPassword(const QString &plain, const QString &stored);

// The 8 hexadecimal digits of the CRC32Hex form (either case).
bool IsLegacyPasswordHash(const QString &stored);

// True when a login with the right password should store a new hash: the
// CRC32Hex form, or the new form made with fewer iterations than now.
bool PasswordNeedsRehash(const QString &stored);

// CRC32Hex(plain, 27364159): member card passwords, and the old form of
// operator passwords.
QString LegacyPasswordHash(const QString &plain);
