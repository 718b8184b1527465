/*
 * Proposes and advances goods numbers under the two numbering schemes. GetNewWuPinNum reads the
 * scheme's counter (shopCounter or ownerCounter). firstFree then formats counter+1, counter+2, ...
 * until WuPinNumExists finds no item with that text. After a save, AdvanceWuPinNumCounter writes a
 * counter back, parsing the saved number with digitsValue. Every query runs on the caller's Db,
 * and nothing here opens a transaction.
 */
#include "goods/GoodsNumbering.h"

#include "common/PinYin.h"
#include "data/Db.h"

#include <optional>

namespace {

// Zero-padded to at least digits digits, the sign in front of the zeros.
QString padded(qint64 value, int digits) {
  // rightJustified never truncates, so padding only widens: padded(-7, 3) gives "-007", and
  // padded(12345, 3) gives "12345".
  const QString magnitude =
      QString::number(value < 0 ? -value : value).rightJustified(digits, QLatin1Char('0'));
  return value < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

qint64 shopCounter(Db &db) {
  Query read(db, QStringLiteral("SELECT MaxNum FROM WuPinNum"));
  if (read.next())
    return read.value(0).toLongLong();
  // A missing row is created at 0 so that the UPDATE in AdvanceWuPinNumCounter has a row to
  // change; the first proposal is then "000001".
  Query(db, QStringLiteral("INSERT INTO WuPinNum (MaxNum) VALUES (0)")).exec();
  return 0;
}

std::optional<qint64> ownerCounter(Db &db, qint64 keHuID) {
  Query read(db, QStringLiteral("SELECT Num FROM KeHu WHERE ID = :KeHuID"));
  read.bind(QStringLiteral(":KeHuID"), keHuID);
  // With no KeHu row there is no counter, and GetNewWuPinNum returns an empty number.
  if (!read.next())
    return std::nullopt;
  return read.value(0).toLongLong();
}

// The first candidate after the counter that no goods item carries. The
// candidates grow strictly, and only finitely many items exist, so the
// search ends.
// The value of a non-empty run of digits that fits a counter.
std::optional<qint64> digitsValue(const QString &text) {
  if (text.isEmpty())
    return std::nullopt;
  // The digit check rejects signs that toLongLong would accept; a run too long for qint64 leaves
  // ok false.
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

template <typename Format> QString firstFree(Db &db, qint64 counter, Format format) {
  // For example, with counter 7 and "000008" already taken, step 2 yields "000009".
  for (qint64 step = 1;; ++step) {
    const QString candidate = format(counter + step);
    if (!WuPinNumExists(db, candidate))
      return candidate;
  }
}

} // namespace

bool WuPinNumExists(Db &db, const QString &wuPinNum) {
  // Treating an empty text as taken keeps firstFree from ever returning an empty number.
  if (wuPinNum.isEmpty())
    return true;
  Query find(db, QStringLiteral("SELECT ID FROM WuPin WHERE WuPinNum = :WuPinNum"));
  find.bind(QStringLiteral(":WuPinNum"), wuPinNum);
  return find.next();
}

QString GetNewWuPinNum(Db &db, int bianMaMode, const QString &keHuName, qint64 keHuID) {
  if (bianMaMode == kBianMaShopWide)
    return firstFree(db, shopCounter(db), ShopWuPinNum);
  const std::optional<qint64> counter = ownerCounter(db, keHuID);
  if (!counter)
    return {};
  const QString prefix = OwnerWuPinNumPrefix(keHuName);
  // For example, prefix "WW-" and owner counter 7 give "WW-008".
  return firstFree(db, *counter, [&](qint64 value) { return prefix + padded(value, 3); });
}

QString ShopWuPinNum(qint64 value) { return padded(value, 6); }

QString OwnerWuPinNumPrefix(const QString &keHuName) {
  const QString initials = GetPYStr(keHuName);
  return initials.size() < 3 ? initials + QLatin1Char('-') : initials;
}

QString OwnerWuPinNum(const QString &keHuName, qint64 value) {
  return OwnerWuPinNumPrefix(keHuName) + padded(value, 3);
}

void AdvanceWuPinNumCounter(Db &db, int bianMaMode, const QString &keHuName, qint64 keHuID,
                            const QString &number) {
  if (bianMaMode == kBianMaShopWide) {
    // "000123" sets MaxNum to 123; "A12" is not all digits, so MaxNum goes up by one instead.
    if (const auto value = digitsValue(number)) {
      Query set(db, QStringLiteral("UPDATE WuPinNum SET MaxNum = :MaxNum"));
      set.bind(QStringLiteral(":MaxNum"), *value).exec();
    } else {
      Query(db, QStringLiteral("UPDATE WuPinNum SET MaxNum = MaxNum + 1")).exec();
    }
    return;
  }
  QString rest = number;
  // Every occurrence of the initials (any case) and every "-" is removed: "WW-008" with initials
  // "WW" leaves "008", so Num becomes 8.
  rest.remove(GetPYStr(keHuName), Qt::CaseInsensitive).remove(QLatin1Char('-'));
  const auto value = digitsValue(rest);
  // When anything other than digits is left, or nothing at all, the owner's counter stays as it
  // is.
  if (!value)
    return;
  Query set(db, QStringLiteral("UPDATE KeHu SET Num = :Num WHERE ID = :KeHuID"));
  set.bind(QStringLiteral(":Num"), *value).bind(QStringLiteral(":KeHuID"), keHuID).exec();
}
