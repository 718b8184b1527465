#pragma once
// The statements of the goods list that the cubby view and the owner view
// carry: the goods in one cubby, every goods item of one owner (by his key),
// and the quick find over the owner's goods. Each row comes with the cost
// value (KuCunChengBen) and the retail value (LingShouJinE) of its stock.
// Nothing here writes.
//
// The list's road:
//   list.setQuery(db, CubbyGoodsListStatement(geZi))       // a rented cubby chosen
//   list.setQuery(db, OwnerKeyGoodsListStatement(pwd))     // an owner chosen
//   typed text: IsGoodsSearchKeyword(text.trimmed())
//     ? QuickFindGoodsStatement(pwd, text.trimmed()) (first kMaxSearchRows rows)
//     : the cubby's or the owner's list again

#include "data/Statement.h"

#include <QString>

// Every goods item whose cubby is geZi (WuPin.GeZi, found through its index).
Statement CubbyGoodsListStatement(const QString &geZi);

// Every goods item of the owner with the key (WuPin.Pwd), in every cubby.
Statement OwnerKeyGoodsListStatement(const QString &pwd);

// The owner's goods (by key, in every cubby) whose number, name, pinyin
// initials, cubby, owner or category contains the keyword; "%" and "_" in
// it match themselves. The owner's key finds his goods through its index;
// only those are searched for the text.
Statement QuickFindGoodsStatement(const QString &pwd, const QString &keyword);
