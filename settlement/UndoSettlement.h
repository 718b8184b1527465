#pragma once
// Undoing an owner's newest settlement ("撤销结算" in the settlement records).
//
// One transaction: books the settled total back as the income "反结算销售金额"
// and the commission (total × stored rate / 100) as the expense
// "反结算提成金额", records the settlement's ID in the deletion journal,
// deletes it and opens again the sales no remaining settlement covers
// (OwnerSettlement.h). A booking or the journal failing rolls everything
// back (Kind::Failed). The rent debt the settlement withheld stays settled.

#include <QString>

class Db;

inline const QString kCannotUndo = QStringLiteral("不能反结算！");
inline const QString kOnlyNewestUndo = QStringLiteral("只能对最后一次结算进行反结算！");
inline const QString kUndoFailed = QStringLiteral("撤销结算出错，数据没有改变！");
inline const QString kUndoDone = QStringLiteral("反结算完成！");
inline const QString kFanJieSuanXiaoShou = QStringLiteral("反结算销售金额");
inline const QString kFanJieSuanTiCheng = QStringLiteral("反结算提成金额");

struct UndoneSettlement {
  QString jinE;        // booked back as income
  QString tiChengJinE; // booked back as expense
  int salesReopened = 0;
};

// Throws SettlementRefusal: kCannotUndo for a row without an owner name (or
// none at all), kOnlyNewestUndo for any but the owner's newest settlement,
// kUndoFailed when a write failed.
UndoneSettlement UndoSettlement(Db &db, qint64 settlementId);
