/*
 * Makes and checks operator password hashes in the two stored forms. parse splits a
 * "$scheme$iterations$salt$hash" value and refuses any other scheme, an iteration count outside
 * kMinIterations to kMaxIterations, bad base64, an empty salt or a short hash. derive runs
 * PBKDF2-HMAC-SHA256 over the UTF-8 password, and sameBytes compares in constant time.
 * HashPassword draws a random salt and writes the new form. VerifyPassword tests the 8-hex-digit
 * form before parsing, and PasswordNeedsRehash reads through the same parse, so a value that parse
 * refuses neither verifies nor asks for a rehash.
 */
#include "common/PasswordHash.h"

#include "common/CRC32.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>
#include <stdexcept>

namespace {

constexpr const char *kScheme = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count outside these bounds is a damaged or forged row; refusing
// it keeps a crafted value from stalling the login for minutes.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

struct ParsedHash {
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

// Throws instead of returning the zero-filled buffer when OpenSSL reports failure, so a failed
// derivation is never compared against a stored hash.
QByteArray derive(const QString &plain, const QByteArray &salt, int iterations, int length) {
  const QByteArray password = plain.toUtf8();
  QByteArray out(length, '\0');
  const int ok = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                                   reinterpret_cast<const unsigned char *>(salt.constData()),
                                   static_cast<int>(salt.size()), iterations, EVP_sha256(), length,
                                   reinterpret_cast<unsigned char *>(out.data()));
  if (ok != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

std::optional<QByteArray> decodeBase64(const QString &text) {
  // AbortOnBase64DecodingErrors makes a stray character fail the whole field instead of being
  // skipped, so a damaged salt or hash reads as unparsable.
  auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!result)
    return std::nullopt;
  return *result;
}

std::optional<ParsedHash> parse(const QString &stored) {
  // "$scheme$iterations$salt$hash" splits into an empty first part and four.
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != QLatin1String(kScheme))
    return std::nullopt;
  bool ok = false;
  ParsedHash parsed;
  parsed.iterations = parts[2].toInt(&ok);
  if (!ok || parsed.iterations < kMinIterations || parsed.iterations > kMaxIterations)
    return std::nullopt;
  const auto salt = decodeBase64(parts[3]);
  const auto hash = decodeBase64(parts[4]);
  // A hash under 16 bytes is refused because VerifyPassword derives only as many bytes as are
  // stored, and a row cut to a byte or two would otherwise be matched by many passwords.
  if (!salt || !hash || salt->isEmpty() || hash->size() < 16)
    return std::nullopt;
  parsed.salt = *salt;
  parsed.hash = *hash;
  return parsed;
}

bool sameBytes(const QByteArray &a, const QByteArray &b) {
  // The sizes are checked first because CRYPTO_memcmp reads a.size() bytes of both buffers.
  return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

} // namespace

QString HashPassword(const QString &plain) {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
    throw std::runtime_error("no random bytes for a password salt");
  const QByteArray hash = derive(plain, salt, kPasswordIterations, kHashBytes);
  return QStringLiteral("$%1$%2$%3$%4")
      .arg(QLatin1String(kScheme))
      .arg(kPasswordIterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool VerifyPassword(const QString &plain, const QString &stored) {
  if (IsLegacyPasswordHash(stored))
    return sameBytes(LegacyPasswordHash(plain).toLatin1(), stored.toUpper().toLatin1());
  const auto parsed = parse(stored);
  if (!parsed)
    return false;
  return sameBytes(derive(plain, parsed->salt, parsed->iterations, static_cast<int>(parsed->hash.size())),
                   parsed->hash);
}

bool IsLegacyPasswordHash(const QString &stored) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{8}$"));
  return hex.match(stored).hasMatch();
}

bool PasswordNeedsRehash(const QString &stored) {
  if (IsLegacyPasswordHash(stored))
    return true;
  const auto parsed = parse(stored);
  return parsed && parsed->iterations < kPasswordIterations;
}

QString LegacyPasswordHash(const QString &plain) { return CRC32Hex(plain, kPasswordHashStart); }
