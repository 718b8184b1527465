/*
 * Encrypts stored passwords with AES-256-GCM through OpenSSL and opens them again. ProtectSecret
 * draws a fresh nonce on each call, encrypts the UTF-8 text, and returns the mark followed by
 * base64 of nonce, ciphertext and tag; UnprotectSecret splits that same layout back apart and
 * checks the tag. Text without the mark passes through unchanged, while a key of the wrong size, a
 * blob too short or a failed tag check gives empty text. Each call owns its cipher context through
 * a unique_ptr that frees it on every exit, throws included.
 */
#include "data/SecretProtect.h"

#include <QDebug>
#include <QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const QString kMark = QStringLiteral("enc1:");

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

QByteArray NewSecretKey() {
  QByteArray key(kKeyBytes, 0);
  // If OpenSSL cannot supply randomness, the system generator fills the same 32 bytes as 32 / 4 =
  // 8 words of 32 bits.
  if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeyBytes) != 1)
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(key.data()), kKeyBytes / 4);
  return key;
}

bool IsSecretKey(const QByteArray &key) { return key.size() == kKeyBytes; }

bool IsProtectedSecret(const QString &stored) { return stored.startsWith(kMark); }

QString ProtectSecret(const QByteArray &key, const QString &plain) {
  if (plain.isEmpty())
    return {};
  if (!IsSecretKey(key))
    throw std::invalid_argument("secret key must be 32 bytes");
  const QByteArray text = plain.toUtf8();
  QByteArray nonce(kNonceBytes, 0);
  RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceBytes);
  // GCM encrypts as a stream, so the ciphertext is exactly as long as the UTF-8 text and Final
  // adds no bytes.
  QByteArray cipher(text.size(), 0);
  QByteArray tag(kTagBytes, 0);

  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                      reinterpret_cast<const unsigned char *>(key.constData()),
                                      reinterpret_cast<const unsigned char *>(nonce.constData())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &len,
                              reinterpret_cast<const unsigned char *>(text.constData()), text.size()) == 1 &&
            EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + len, &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
  if (!ok)
    throw std::runtime_error("cannot protect a stored password");
  // Layout example: a 5-byte password gives 12 + 5 + 16 = 33 bytes, which base64 turns into 44
  // characters after the mark.
  return kMark + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString UnprotectSecret(const QByteArray &key, const QString &stored) {
  if (!IsProtectedSecret(stored))
    return stored;
  if (!IsSecretKey(key))
    return {};
  const QByteArray blob = QByteArray::fromBase64(stored.mid(kMark.size()).toLatin1());
  // 28 bytes is the least a valid value can hold: nonce and tag around an empty ciphertext.
  if (blob.size() < kNonceBytes + kTagBytes)
    return {};
  const QByteArray nonce = blob.left(kNonceBytes);
  const QByteArray cipher = blob.mid(kNonceBytes, blob.size() - kNonceBytes - kTagBytes);
  QByteArray tag = blob.right(kTagBytes);
  QByteArray plain(cipher.size(), 0);

  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                      reinterpret_cast<const unsigned char *>(key.constData()),
                                      reinterpret_cast<const unsigned char *>(nonce.constData())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len,
                              reinterpret_cast<const unsigned char *>(cipher.constData()), cipher.size()) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + len, &len) == 1;
  if (!ok) {
    qWarning() << "a stored password does not open with this installation's key";
    return {};
  }
  return QString::fromUtf8(plain);
}
