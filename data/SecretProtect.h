#pragma once
// Passwords among the stored settings are kept in a protected form: AES-256-GCM
// under a key of this installation (kept in the desktop's keyring or the
// program INI, never in the database: SecretKeyStore.h), so the database, its
// backups and anything exported from it never hold them in the clear. A value
// stored in the clear by an older version is still accepted when read.

#include <QByteArray>
#include <QString>

// A new random key for ProtectSecret.
QByteArray NewSecretKey();
// Whether key has the size of a key (anything else opens nothing).
bool IsSecretKey(const QByteArray &key);

// "" stays ""; anything else becomes "enc1:" + base64(nonce | ciphertext | tag).
QString ProtectSecret(const QByteArray &key, const QString &plain);

// A value without the "enc1:" mark is returned as stored. A protected value
// that does not open with this key (a database moved to another installation)
// gives the empty text, so the operator types the password again.
QString UnprotectSecret(const QByteArray &key, const QString &stored);

bool IsProtectedSecret(const QString &stored);
