#pragma once
// The shift model: the open shift of this host, its items, the float carried
// from shift to shift, and the handover.

#include "data/ShiftLookup.h"

#include <QString>
#include <QVector>

#include <optional>

class Db;

struct ShiftItem {
  int id = 0;
  QString name;
  double value = 0;
};

// A shift number not yet used: the time as "yyyyMMddHHmmss", moved on by a
// second while a shift already has it.
QString NewJiaoBanNum(Db &db);

// Opening a shift (the float dialog). Returns the message that refuses the
// input, or an empty text when it is acceptable.
QString CheckFloatInput(const QString &yiLiu, const QString &shiJi, const QString &beiZhu);
// Stores a new open shift for the logged-in operator; returns its number.
QString OpenShift(Db &db, const QString &yiLiu, const QString &shiJi, const QString &beiZhu);
// The remark preset at the first use of the program.
QString FirstUseRemark();

QVector<ShiftItem> ShiftItems(Db &db, const QString &jiaoBanNum, int typeFlag);

// Cash total = carried float + the cash items, both as the window shows them.
QString CashTotal(double yuanShiBeiYongJin, const QVector<ShiftItem> &cashItems);
// The float left for the next shift, or nullopt while either text is empty
// or not a number.
std::optional<QString> FloatLeft(const QString &cashTotal, const QString &taken);

// A manual item's name holds "[", "]" and ":" (its time stamp); only those
// may be deleted.
bool IsManualItemName(const QString &name);
void DeleteShiftItem(Db &db, int itemId);

// Adds a manual cash item name + "[H:mm:ss]" to the open shift: positive for
// "进", negative for "出". Returns the rows written (0 without an open shift).
// Throws std::invalid_argument with the program's message for a name that
// does not fit the item column.
int AddManualShiftItem(Db &db, const QString &name, double amount, bool jin);
inline constexpr int kShiftItemNameWidth = 50;

// Closes the open shift: float left, cash taken, remark. One transaction.
// Throws std::runtime_error("没有需要交班的班次！") when no shift is open.
void HandOverShift(Db &db, const QString &jiaoBanNum, const QString &floatLeft, const QString &taken,
                   const QString &liuYan);
