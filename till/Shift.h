#pragma once
// The shift model: the open shift of this host, its items, the float carried
// from shift to shift, and the handover.

#include "data/ShiftLookup.h"
#include "data/Statement.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The fields of the shift dialogs a refusal can point at.
enum class ShiftField { Name, Amount };

class Db;

struct ShiftItem {
  int id = 0;
  QString name;
  double value = 0;
};

// A shift number not yet used: the time as "yyyyMMddHHmmss", moved on by a
// second while a shift already has it.
QString NewJiaoBanNum(Db &db);

// The refusals of a figure that is no number, or no amount a drawer holds,
// and of a manual item's amount.
inline const QString kShiftNotANumber = QStringLiteral("请输入数字！");
inline const QString kShiftItemAmountWrong = QStringLiteral("请填写正确的金额，不必填写负数！");

// Opening a shift (the float dialog). Returns the message that refuses the
// input, or an empty text when it is acceptable: the counted float is an
// amount in kSignedMoneyRange; the carried one, which the program fills in,
// only has to be a number.
QString CheckFloatInput(const QString &yiLiu, const QString &shiJi, const QString &beiZhu);
// Stores a new open shift for the logged-in operator; returns its number.
// Throws a Refusal with CheckFloatInput's message for input it refuses.
QString OpenShift(Db &db, const QString &yiLiu, const QString &shiJi, const QString &beiZhu);
// The remark preset at the first use of the program.
QString FirstUseRemark();

// The statement behind a shift's item list (ID, Name, CValue) with its
// bindings, so a list widget can run and rerun it: cash items for typeFlag 0,
// non-cash items for 1.
Statement ShiftItemsQuery(const QString &jiaoBanNum, int typeFlag);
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
// Throws a Refusal with the program's message for a name that does not fit
// the item column (ShiftField::Name), and for an amount that is not above 0
// inside kMoneyRange (kShiftItemAmountWrong, ShiftField::Amount).
int AddManualShiftItem(Db &db, const QString &name, double amount, bool jin);
inline constexpr int kShiftItemNameWidth = 50;
// The manual item dialog's input as typed. Returns the message that refuses
// it, or an empty text when it is acceptable: a name, and an amount above 0
// inside kMoneyRange (kShiftItemAmountWrong).
QString CheckManualItemInput(const QString &name, const QString &amount);

// The cash taken at the handover against the cash total shown. Returns the
// message that refuses it, or an empty text: the taken amount is one inside
// kMoneyRange. More than the drawer holds
// cannot be taken; taking nothing always can, so a shift whose cash went
// below zero can still be handed over.
QString CheckTakenAmount(const QString &cashTotal, const QString &taken);

// Why a handover without an open shift is refused.
QString NoOpenShiftMessage();

// Closes the open shift: float left, cash taken, remark. One transaction.
// Throws a Refusal (NoOpenShiftMessage(), kind Changed) when that shift is not
// open (never opened, or handed over meanwhile by another instance).
void HandOverShift(Db &db, const QString &jiaoBanNum, const QString &floatLeft, const QString &taken,
                   const QString &liuYan);
