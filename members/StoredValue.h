#pragma once
// Money and points on a member's card. Stored value is the customers' money
// held by the shop: a top-up changes the balance, writes its record and books
// the amount as income in one transaction, or does none of it. A redemption
// takes points off and writes its record, likewise. Both change exactly one
// active member: a card that was stopped meanwhile, or that two members
// share, stores nothing and says why.
//
// The dialogs' road:
//   FindHuiYuanByCard(db, card)                      // the lookup (Cards.h)
//   ChongZhi(db, card, amount, bonus)                // "充值"
//   DuiHuanJiFen(db, card, shown, used, note)        // "兑换"

#include <QString>

class Db;

// Messages of the top-up and redemption dialogs.
inline const QString kQingShuaKa = QStringLiteral("请刷卡！");
inline const QString kChongZhiAmountEmpty = QStringLiteral("请输入本次要充值的金额数！");
inline const QString kChongZhiFailed = QStringLiteral("充值失败，已执行回滚");
inline const QString kNotANumberPlain = QStringLiteral("请输入数字");
inline const QString kNotANumberFull = QStringLiteral("请输入数字！");
inline const QString kJiFenWrong = QStringLiteral("会员积分数据不正确，请刷卡！");
inline const QString kJiFenAmountEmpty = QStringLiteral("请输入本次要使用的积分数！");
inline const QString kJiFenNotEnough = QStringLiteral("没有那么多积分可以消费，请重新输入！");
// A typed amount above what a card can hold.
inline const QString kChongZhiAmountWrong = QStringLiteral("请输入正确的数值！");
// The card's stored value is no amount (an imported "inf", a broken cell).
inline const QString kChongZhiBalanceWrong = QStringLiteral("会员卡金额不正确，不能充值！");
// The top-up would carry the balance past the largest amount a card holds.
inline const QString kChongZhiBalanceTooMuch = QStringLiteral("充值后会员卡金额超出范围，不能充值！");
// Two active members carry the card: nothing can be credited to one of them.
inline const QString kCardShared = QStringLiteral("该卡号有多个会员在使用，请先给会员更换新卡！");

// The booking of a top-up.
inline const QString kChongZhiName = QStringLiteral("充值");

struct ChongZhiDone {
  QString name;       // the member's name
  QString amount;     // what was paid, at money precision
  QString bonus;      // the shop's bonus, at money precision
  double balance = 0; // the stored value after the top-up
};

// Tops the card up by amount + bonus: the amount must be a number above 0 at
// money precision (kChongZhiAmountEmpty, kNotANumberPlain), a blank bonus
// counts as 0, both inside kMoneyRange (kChongZhiAmountWrong). Writes the record
// (amount, bonus, operator, "LocalHost") and books "充值" with the amount as
// cash income, remark "卡号：" + card. A card without exactly one active
// member refuses (kNoActiveMember, kCardShared), so does a stored value that
// is no amount in kMoneyRange (kChongZhiBalanceWrong) or would leave it
// (kChongZhiBalanceTooMuch); a booking that fails rolls everything back and refuses
// with kChongZhiFailed; a database error rolls back and reaches the caller.
ChongZhiDone ChongZhi(Db &db, const QString &card, const QString &amount, const QString &bonus);

struct DuiHuanDone {
  double before = 0; // the card's points before
  double used = 0;
  double left = 0;
};

// Takes points off the card. Refuses in the dialog's order: no points shown
// (kJiFenWrong), nothing to use (kJiFenAmountEmpty), no number
// (kNotANumberFull), more than shown (kJiFenNotEnough); then a card without
// exactly one active member, whose stored points are no finite amount
// (kJiFenWrong) or no longer cover it.
// Writes the record with the stored points before and after.
DuiHuanDone DuiHuanJiFen(Db &db, const QString &card, const QString &shownPoints, const QString &used,
                         const QString &beiZhu);
