#pragma once
// Undoing an owner's newest settlement ("撤销结算" in the settlement records):
// the exact inverse of the settlement, so that the books, the owner's rent
// debt and the shift's cash are as if it had never been made.
//
// One transaction: books the settled total back as the income "反结算销售金额",
// the commission (total × stored rate / 100) as the expense "反结算提成金额"
// and the rent debt it withheld (as recorded with it, WithheldRent.h) as
// the expense "反结算租金欠款", each with its shift item, and puts that debt
// back onto the owner; records the settlement's ID in the deletion journal,
// deletes it and opens again the sales no remaining settlement covers
// (OwnerSettlement.h). A booking or the journal failing rolls everything
// back (Kind::Failed).

#include <QString>

class Db;

inline const QString kCannotUndo = QStringLiteral("不能反结算！");
inline const QString kOnlyNewestUndo = QStringLiteral("只能对最后一次结算进行反结算！");
inline const QString kUndoFailed = QStringLiteral("撤销结算出错，数据没有改变！");
inline const QString kUndoDone = QStringLiteral("反结算完成！");
inline const QString kFanJieSuanXiaoShou = QStringLiteral("反结算销售金额");
inline const QString kFanJieSuanTiCheng = QStringLiteral("反结算提成金额");
inline const QString kFanJieSuanQianKuan = QStringLiteral("反结算租金欠款");
// The stored total, rate or withheld debt is no amount (inf, a rate over 100).
inline const QString kUndoAmountWrong = QStringLiteral("该结算记录的金额不正确，不能反结算！");

// The amounts at money precision.
struct UndoneSettlement {
  double jinE = 0;        // booked back as income
  double tiChengJinE = 0; // booked back as expense
  double qianKuan = 0;    // the withheld rent debt, booked back as expense and owed again
  int salesReopened = 0;
};

// Throws Refusal: kCannotUndo for a row without an owner name (or
// none at all), kOnlyNewestUndo for any but the owner's newest settlement,
// kUndoAmountWrong for a stored total outside kMoneyRange, a rate outside
// kPercentRange or a withheld debt outside kMoneyRange, kUndoFailed when a
// write failed.
UndoneSettlement UndoSettlement(Db &db, qint64 settlementId);
