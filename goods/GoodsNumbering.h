#pragma once
// Goods numbers (WuPin.WuPinNum), the codes printed on labels and scanned at
// the till. Under the shop-wide scheme (BianMaMode 1) one counter,
// WuPinNum.MaxNum, numbers every item "000001", "000002" ...; under the
// per-owner scheme (BianMaMode 0) each owner's counter KeHu.Num numbers that
// owner's items behind the pinyin initials of the owner's name: "WW-008",
// "OYMY008".
//
// A proposed number is not a reservation and nothing here advances a
// counter: whoever saves an item with a proposed number checks it with
// WuPinNumExists again inside the saving transaction, and advances the
// counter there.

#include <QString>

class Db;

inline constexpr int kBianMaPerOwner = 0;
inline constexpr int kBianMaShopWide = 1;

// True when a goods item has this number (letter case ignored). An empty
// number counts as taken.
bool WuPinNumExists(Db &db, const QString &wuPinNum);

// The first free number after the counter of the scheme bianMaMode (the
// setting BianMaMode, which the caller reads) selects. Empty when the
// per-owner scheme is on and no owner has keHuID; no number can be drawn for
// such an owner, so callers stop rather than draw again. Under the shop-wide
// scheme a missing counter row is created at 0.
QString GetNewWuPinNum(Db &db, int bianMaMode, const QString &keHuName, qint64 keHuID);

// A shop-wide number: the value with at least six digits, "000007".
QString ShopWuPinNum(qint64 value);

// What goes before an owner's counter: the initials of the name, with "-"
// after initials shorter than three characters ("WW-", "OYMY").
QString OwnerWuPinNumPrefix(const QString &keHuName);

// An owner's number: the prefix, then the value with at least three digits,
// "WW-008".
QString OwnerWuPinNum(const QString &keHuName, qint64 value);

// Moves the scheme's counter past a drawn number once an item has been
// saved with it: under the shop-wide scheme MaxNum becomes the number when
// it is all digits, else it goes up by one; under the per-owner scheme the
// owner's counter becomes what is left of the number without the initials
// of his name and "-", when that is a non-empty run of digits. Counters carry
// no sync flag.
void AdvanceWuPinNumCounter(Db &db, int bianMaMode, const QString &keHuName, qint64 keHuID,
                            const QString &number);
