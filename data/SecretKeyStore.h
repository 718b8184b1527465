#pragma once
// Where the installation's key of stored passwords (SecretProtect.h) is kept:
// in the desktop's keyring where one answers, else in the program INI
// (section "Config", key "SecretKey"), a file of its owner only.
//
// Start-up, on the thread that owns the INI:
//   QByteArray key = LoadSecretKey(ini, keyring, SecretKeyEntryName(AppPath));
// - the keyring holds the key: it is used; a copy left in the INI by a move
//   that was cut off goes.
// - the INI holds it (an older version, or a start without a keyring): it
//   is written to the keyring, read back, and only then removed from the INI.
// - neither: a new key, in the keyring, or in the INI when the keyring
//   takes nothing.
// - the keyring does not answer in time: the INI's key, or a new one there.
//   Once the key has moved to the keyring (the INI notes
//   "SecretKeyInKeyring"), a start without an answer makes no new key: the
//   stored passwords would be protected under two keys. The key is then
//   missing for this run (empty): stored passwords read as empty and none
//   can be protected (SecretKeyMissing).
// The key never reaches a log.

#include "data/OperationError.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

class Keyring;
class QSettings;

// The keyring entry of the installation in programFolder: each program
// folder has a key of its own.
QString SecretKeyEntryName(const QString &programFolder);

// The key kept in the INI, made and written there when it has none: the
// place of the key when no keyring is used.
QByteArray SecretKey(QSettings &ini);

// keyring may be null (no keyring: the INI). limitMs bounds the whole wait
// for the keyring.
QByteArray LoadSecretKey(QSettings &ini, Keyring *keyring, const QString &entryName, int limitMs);

// A password cannot be protected: the keyring holding the key did not
// answer at start-up. (Should the shop's desktop have lost its keyring for
// good, removing "SecretKeyInKeyring" from the INI lets the next start make
// a new key there; stored passwords are then typed again.)
class SecretKeyMissing : public OperationError {
public:
  SecretKeyMissing();
};
