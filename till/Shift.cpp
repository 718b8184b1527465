/*
 * Opens and hands over cash-drawer shifts in JiaoBan, reads and adds items of a shift in
 * JiaoBanDetail, and checks the texts typed in the shift windows. The Check functions return a
 * message, empty when the input is acceptable, for the window to show. OpenShift and HandOverShift
 * parse the numbers again and throw Refusal. A shift is opened as a row with State 0 under a new
 * time-stamp number. HandOverShift closes only such an open row of this host, setting State 1.
 */
#include "till/Shift.h"

#include "common/Refusal.h"
#include "common/Util.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"

#include <cmath>

namespace {

// Figures the program carries and adds up (a float carried over, a cash
// total) only have to be numbers: a shift that once took a wild amount can
// still be opened and handed over.
constexpr AmountRange kAnyFigure{-HUGE_VAL, HUGE_VAL};

std::optional<double> number(const QString &text, AmountRange range) { return CheckedAmount(text, range); }

// Like number, but a text that is no number in range is refused with kShiftNotANumber.
double requireNumber(const QString &text, AmountRange range) {
  const auto value = number(text, range);
  if (!value)
    throw Refusal(kShiftNotANumber);
  return *value;
}

} // namespace

// Starts from a time stamp of now and moves forward until no JiaoBan row has the number. OpenShift
// calls it inside its transaction, so the check and the insert share one transaction.
QString NewJiaoBanNum(Db &db) {
  Query taken(db, "Select ID from JiaoBan Where JiaoBanNum = :JiaoBanNum");
  QDateTime at = Now();
  for (;;) {
    const QString candidate = GetTimeStampStr(at);
    taken.bind(":JiaoBanNum", candidate);
    if (!taken.next())
      return candidate;
    // The same query is rebound for the next candidate, so it is reset before it runs again.
    taken.reset();
    // Taken within this second: the next free second is as good a number and
    // needs no waiting for the clock.
    const QDateTime now = Now();
    at = now > at ? now : at.addSecs(1);
  }
}

QString FirstUseRemark() { return ShiftHostId() + QStringLiteral(" 第一次使用，初始备用金"); }

QString CheckFloatInput(const QString &yiLiu, const QString &shiJi, const QString &beiZhu) {
  if (yiLiu.trimmed().isEmpty())
    return QStringLiteral("请正确填写遗留备用金！");
  if (shiJi.trimmed().isEmpty())
    return QStringLiteral("请正确填写备用金！");
  // The texts are compared as typed: "100" and "100.00" count as different and need a remark.
  if (yiLiu.trimmed() != shiJi.trimmed() && beiZhu.trimmed().isEmpty())
    return QStringLiteral("备用金不一致请填写原因！");
  // The float carried over may be any number, but the float actually counted must be a signed
  // money amount.
  if (!number(yiLiu, kAnyFigure) || !number(shiJi, kSignedMoneyRange))
    return kShiftNotANumber;
  return {};
}

QString OpenShift(Db &db, const QString &yiLiu, const QString &shiJi, const QString &beiZhu) {
  // The window's checks are repeated here, so an unchecked call is refused before anything is
  // written.
  const QString refusal = CheckFloatInput(yiLiu, shiJi, beiZhu);
  if (!refusal.isEmpty())
    throw Refusal(refusal);
  Transaction transaction(db);
  const QString jiaoBanNum = NewJiaoBanNum(db);
  Query insert(db, "Insert Into JiaoBan(JiaoBanNum, UserName, UserID, HostID, YuanShiBeiYongJin, "
                   "ShiJiBeiYongJin, BeiZhu, LoginDt, JiaoBanDt, State, Flag)"
                   "Values(:JiaoBanNum, :UserName, :UserID, :HostID, :YuanShiBeiYongJin, "
                   ":ShiJiBeiYongJin, :BeiZhu, :LoginDt, :JiaoBanDt, 0, 0)");
  // Both times start at the opening; the hand-over later overwrites JiaoBanDt.
  const QDateTime now = Now();
  insert.bind(":JiaoBanNum", jiaoBanNum)
      .bind(":UserName", CurrentSession().userName)
      .bind(":UserID", CurOperatorId())
      .bind(":HostID", ShiftHostId())
      .bind(":YuanShiBeiYongJin", requireNumber(yiLiu, kAnyFigure))
      .bind(":ShiJiBeiYongJin", requireNumber(shiJi, kSignedMoneyRange))
      .bind(":BeiZhu", beiZhu)
      .bind(":LoginDt", now)
      .bind(":JiaoBanDt", now)
      .exec();
  transaction.commit();
  return jiaoBanNum;
}

// Returns the SQL and its bindings rather than running them; ShiftItems binds each pair and runs
// the query.
Statement ShiftItemsQuery(const QString &jiaoBanNum, int typeFlag) {
  return {QStringLiteral("Select ID, Name, CValue from JiaoBanDetail "
                         "Where JiaoBanNum = :JiaoBanNum and TypeFlag = :TypeFlag Order By ID"),
          {{QStringLiteral(":JiaoBanNum"), jiaoBanNum}, {QStringLiteral(":TypeFlag"), typeFlag}}};
}

QVector<ShiftItem> ShiftItems(Db &db, const QString &jiaoBanNum, int typeFlag) {
  const Statement statement = ShiftItemsQuery(jiaoBanNum, typeFlag);
  Query q(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    q.bind(name, value);
  QVector<ShiftItem> items;
  while (q.next())
    items.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()});
  return items;
}

// Each part is rounded to money format on its own. Items of 10.004 and 5.004 with a float of 100
// give FormatMoney(10.01 + 100), matching the figures the window displays.
QString CashTotal(double yuanShiBeiYongJin, const QVector<ShiftItem> &cashItems) {
  double sum = 0;
  for (const ShiftItem &item : cashItems)
    sum += item.value;
  // Both parts are taken as displayed (in the money format), then added.
  return FormatMoney(FormatMoney(sum).toDouble() + FormatMoney(yuanShiBeiYongJin).toDouble());
}

// Empty when either text is blank or no number. For example, a total of 500 with 200 taken leaves
// FormatMoney(300); the total may be any figure, while the amount taken must lie in kMoneyRange.
std::optional<QString> FloatLeft(const QString &cashTotal, const QString &taken) {
  if (cashTotal.trimmed().isEmpty() || taken.trimmed().isEmpty())
    return std::nullopt;
  const auto total = number(GetNumberStr(cashTotal), kAnyFigure);
  const auto out = number(GetNumberStr(taken), kMoneyRange);
  if (!total || !out)
    return std::nullopt;
  return FormatMoney(*total - *out);
}

// Manual items carry a "[H:mm:ss]" stamp from AddManualShiftItem, so a name such as "找零[9:05:03]"
// has the bracket and colon this test looks for.
bool IsManualItemName(const QString &name) {
  return name.contains('[') && name.contains(']') && name.contains(':');
}

void DeleteShiftItem(Db &db, int itemId) {
  Query(db, "Delete from JiaoBanDetail where ID = :ID").bind(":ID", itemId).exec();
}

int AddManualShiftItem(Db &db, const QString &name, double amount, bool jin) {
  // The stamp is added before the length check, so the limit counts the time stamp too.
  const QString stamped = (name + "[" + Now().toString("H:mm:ss") + "]").trimmed();
  if (stamped.size() > kShiftItemNameWidth)
    throw Refusal(QStringLiteral("项目名称太长，请不要超过40个字！"), ShiftField::Name);
  if (!CheckedAmount(amount, kMoneyRange) || amount <= 0)
    throw Refusal(kShiftItemAmountWrong, ShiftField::Amount);
  // The amount is positive when money goes in and negated when it goes out.
  return AddJiaoBanDetail(db, stamped, jin ? amount : -amount, 0);
}

QString CheckManualItemInput(const QString &name, const QString &amount) {
  if (name.trimmed().isEmpty())
    return QStringLiteral("请填写项目名称！");
  const auto value = number(amount, kMoneyRange);
  if (!value || *value <= 0)
    return kShiftItemAmountWrong;
  return {};
}

// An amount taken above the cash total is refused only when it is positive and the total parses as
// a number.
QString CheckTakenAmount(const QString &cashTotal, const QString &taken) {
  if (taken.trimmed().isEmpty())
    return QStringLiteral("请输入本次提走金额！");
  const auto out = number(GetNumberStr(taken), kMoneyRange);
  if (!out)
    return kShiftNotANumber;
  // Compared as they will be stored, in the money format.
  const double stored = FormatMoney(*out).toDouble();
  const auto total = number(GetNumberStr(cashTotal), kAnyFigure);
  if (stored > 0 && total && stored > *total)
    return QStringLiteral("提走现金金额不能大于当前现金总计！");
  return {};
}

QString NoOpenShiftMessage() { return QStringLiteral("没有需要交班的班次！"); }

// The update matches only an open shift of this host. When no row changes, because the shift was
// already handed over or belongs to another host, a Changed refusal is thrown and the transaction
// is not committed.
void HandOverShift(Db &db, const QString &jiaoBanNum, const QString &floatLeft, const QString &taken,
                   const QString &liuYan) {
  Transaction transaction(db);
  Query update(db, "Update JiaoBan set BeiYongJin = :BeiYongJin, JiaoBanDt = :JiaoBanDt, State = 1, "
                   "LiuYan = :LiuYan, Flag = 0, TiZou = :TiZou "
                   "Where JiaoBanNum = :JiaoBanNum and HostID = :HostID and State = 0");
  const int changed = update.bind(":BeiYongJin", requireNumber(FormatMoneyStr(floatLeft), kAnyFigure))
                          .bind(":JiaoBanDt", Now())
                          .bind(":LiuYan", liuYan)
                          .bind(":TiZou", requireNumber(FormatMoneyStr(GetNumberStr(taken)), kMoneyRange))
                          .bind(":JiaoBanNum", jiaoBanNum)
                          .bind(":HostID", ShiftHostId())
                          .exec();
  if (changed == 0)
    throw Refusal(NoOpenShiftMessage(), {}, TiShi_IconNone, Refusal::Kind::Changed);
  transaction.commit();
}
