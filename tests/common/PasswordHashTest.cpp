// Operator password hashes: the salted PBKDF2 form, and the CRC32Hex form of
// older rows and member cards.
#include "common/PasswordHash.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace {

// A hash in the stored format made with a chosen iteration count, as an
// older build with a lower count would have stored it.
QString hashWithIterations(const QString &plain, int iterations) {
  // The salt is fixed so the stored text is repeatable, and the damage cases below can alter its
  // fields by replacing known substrings.
  const QByteArray salt("0123456789abcdef");
  const QByteArray password = plain.toUtf8();
  // 32 bytes is one SHA-256 digest, the key length the stored form carries.
  QByteArray out(32, '\0');
  PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                    reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                    EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char *>(out.data()));
  // The '$'-separated fields are scheme, iteration count, base64 salt and base64 key; verification
  // reads the count back from here.
  return QStringLiteral("$pbkdf2-sha256$%1$%2$%3")
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(out.toBase64()));
}

} // namespace

TEST(PasswordHash, NewHashesAreSaltedAndVerifyOnlyTheExactPassword) {
  const QString password = QStringLiteral("收银 8888");
  const QString first = HashPassword(password);
  const QString second = HashPassword(password);

  // A new hash carries the current kPasswordIterations, which is why it is not flagged for a
  // rehash below.
  EXPECT_TRUE(first.startsWith(QStringLiteral("$pbkdf2-sha256$%1$").arg(kPasswordIterations)))
      << first.toStdString();
  EXPECT_NE(first, second) << "two hashes of one password must not be equal (salt)";
  EXPECT_FALSE(IsLegacyPasswordHash(first));
  EXPECT_FALSE(PasswordNeedsRehash(first));

  EXPECT_TRUE(VerifyPassword(password, first));
  EXPECT_TRUE(VerifyPassword(password, second));
  EXPECT_FALSE(VerifyPassword(QStringLiteral("收银 8889"), first));
  EXPECT_FALSE(VerifyPassword(password + ' ', first)) << "passwords are not trimmed";
  EXPECT_FALSE(VerifyPassword(QString(), first));
}

// The count of 1000 comes from the stored text, not from kPasswordIterations, and a hash stored
// with it is reported as needing a rehash.
TEST(PasswordHash, TheStoredIterationCountIsUsed) {
  const QString older = hashWithIterations(QStringLiteral("pw"), 1000);
  EXPECT_TRUE(VerifyPassword(QStringLiteral("pw"), older));
  EXPECT_FALSE(VerifyPassword(QStringLiteral("pW"), older));
  EXPECT_TRUE(PasswordNeedsRehash(older));
}

TEST(PasswordHash, LegacyFormStillVerifies) {
  // The column default and the seeded administrator: the empty password.
  EXPECT_EQ(LegacyPasswordHash(QString()), "FE5E74C0");
  const struct {
    const char *plain;
    QString stored;
    bool matches;
  } cases[] = {
      {"", "FE5E74C0", true},
      {"", "fe5e74c0", true},
      {" ", "FE5E74C0", false},
      {"密码", LegacyPasswordHash(QStringLiteral("密码")), true},
      {"密码", LegacyPasswordHash(QStringLiteral("密码")).toLower(), true},
      {"密马", LegacyPasswordHash(QStringLiteral("密码")), false},
  };
  // Upper- and lower-case hex are both recognised as the legacy form, and every legacy value needs
  // a rehash whether or not it matches.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.plain + std::string(" / ") + c.stored.toStdString());
    EXPECT_TRUE(IsLegacyPasswordHash(c.stored));
    EXPECT_TRUE(PasswordNeedsRehash(c.stored));
    EXPECT_EQ(VerifyPassword(QString::fromUtf8(c.plain), c.stored), c.matches);
  }
}

TEST(PasswordHash, DamagedOrUnknownValuesMatchNothing) {
  const QString good = hashWithIterations(QString(), 1000);
  QString tampered = good;
  // Swapping one character of the base64 key keeps the format intact, so only the key check can
  // reject it.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  QString otherScheme = good;
  otherScheme.replace("pbkdf2-sha256", "pbkdf2-sha1");
  QString hugeCount = good;
  hugeCount.replace("$1000$", "$2000000000$");
  QString zeroCount = good;
  zeroCount.replace("$1000$", "$0$");
  QString badSalt = good;
  badSalt.replace("$MDEy", "$!DEy");

  // The short, padded, non-hex and overlong values test the eight-digit legacy form; the extra
  // trailing field and the missing leading '$' test the salted form.
  const QString cases[] = {
      QString(),   "FE5E74C", "FE5E74C0 ", "FE5E74CG", "FE5E74C0FE", tampered,
      otherScheme, hugeCount, zeroCount,   badSalt,    good + "$",   "pbkdf2-sha256$1000$MDEy$MDEy",
  };
  for (const QString &stored : cases) {
    SCOPED_TRACE(stored.toStdString());
    // The empty password is the one `good` was made from, so each false result comes from the
    // damage alone.
    EXPECT_FALSE(VerifyPassword(QString(), stored));
    EXPECT_FALSE(IsLegacyPasswordHash(stored));
  }
  EXPECT_TRUE(VerifyPassword(QString(), good)) << "the unaltered value is the control";
}
