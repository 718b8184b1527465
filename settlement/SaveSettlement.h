#pragma once
// Settling an owner's sales money: the road of the settlement window.
//
//   SettlementDraft draft = QuerySettlement(db, owner, cutOff);  // what the window shows
//   ... the operator types the rate and a remark ...
//   CheckSettlement(draft, now)        -> refuses a cut-off not in the past,
//                                         an empty period (the window closes)
//   ask "是否在结算之前打印？", print the report on Yes (outside any transaction)
//   SavedSettlement saved = SaveSettlement(db, draft);
//   "结算完成！", the window closes
//
// SaveSettlement is one transaction: it reads the owner's unsettled sales up
// to the cut-off and his debt again and refuses (Kind::Changed) when either
// differs from the draft (another window settled, a return changed a line,
// an undo reopened sales, the debt moved); the window then queries again.
// Otherwise it writes the settlement row, marks exactly the drafted sales
// settled, books the withheld debt ("租金欠款", the debt set to 0) and
// records it with the settlement (WithheldRent.h) for its undo, books the
// payout "销售结算" and the commission "结算提成" with their shift items,
// and writes the log line. A booking that fails rolls everything back
// (Kind::Failed).

#include "cubbies/OwnerRoutines.h"
#include "settlement/OwnerSettlement.h"
#include "settlement/SettlementAmounts.h"
#include "settlement/SettlementLists.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class Db;

// Messages of the settlement.
inline const QString kCutOffNotPast = QStringLiteral("结算截止时间不能大于当前时间！");
inline const QString kNothingToSettle = QStringLiteral("没有需要结算的帐务！");
inline const QString kSettlementChanged =
    QStringLiteral("该格主的销售记录或租金欠款在查询后已经发生变化，已重新查询，请核对后再结算！");
inline const QString kSettlementFailed = QStringLiteral("结算出错，本次结算没有保存！");
inline const QString kSettlementDone = QStringLiteral("结算完成！");
// A sale line or the debt is no amount in kMoneyRange (inf, a text).
inline const QString kSettlementAmountWrong = QStringLiteral("该格主的销售金额或租金欠款不正确，不能结算！");

// Booking names and their remark.
inline const QString kXiaoShouJieSuan = QStringLiteral("销售结算");
inline const QString kJieSuanTiCheng = QStringLiteral("结算提成");
// "格主姓名:" + name (ASCII colon), the remark of the settlement's bookings.
QString SettlementRemark(const QString &keHuName);
// The booking of the withheld debt: "租金欠款", remark "格主姓名：" + name +
// "，方式：销售款代扣". The name is the one at the time (a renamed owner keeps
// his old bookings).
inline const QString kZuJinQianKuan = QStringLiteral("租金欠款");
QString WithheldDebtRemark(const QString &keHuName);

// What the window's period query found, and what the save pays.
struct SettlementDraft {
  GeZhu owner;
  QDateTime cutOff;
  std::optional<SettlementRow> last;  // the newest settlement before this one
  QVector<UnsettledSale> sales;       // the lines paid
  double debt = 0;                    // the owner's rent debt withheld
  QString rate = QStringLiteral("0"); // as typed in the rate field
  QString beiZhu;                     // "结算备注："

  double total() const { return SalesTotal(sales); }
  QDateTime beginDt() const { return EarliestSellDt(sales); }
  // The amounts at the typed rate; nullopt while the rate is not a number.
  std::optional<SettlementAmounts> amounts() const;
};

// The cut-off the window opens with: yesterday at 23:59:00.
QDateTime DefaultCutOff(const QDateTime &now);

// The newest settlement, the unsettled sales up to the cut-off and the debt.
SettlementDraft QuerySettlement(Db &db, const GeZhu &owner, const QDateTime &cutOff);

// The refusals before anything is asked or printed: a cut-off not before
// now (Kind::Refused), no sale to settle (Kind::NothingToSettle), a rate
// that is not a number or outside 0..100 (Kind::Refused, kRateNotNumber,
// kRateOutOfRange), a sale line, total or debt that is no amount in
// kMoneyRange (Kind::Refused, kSettlementAmountWrong).
void CheckSettlement(const SettlementDraft &draft, const QDateTime &now);

struct SavedSettlement {
  qint64 id = 0; // JieSuanXSK.ID
  SettlementAmounts amounts;
  int salesMarked = 0;
};

SavedSettlement SaveSettlement(Db &db, const SettlementDraft &draft);
