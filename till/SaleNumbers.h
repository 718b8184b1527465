#pragma once
// Sale numbers (SellNum). One allocator gives every stored sale and every
// held sale its number: the highest of Sell.SellNum, Sell_GuaQi.SellNum and
// the counter SellNum.Num, plus one. It runs inside the transaction that
// stores the sale or the hold and advances the counter there, so two sales
// (on two tills of the shared database too) never get one number, and a
// number is never taken without the rows that use it.
//
// The number the till shows while a sale is rung up is a preview
// (GetNextSellNum); the save replaces it with the number it takes, unless the
// sale already owns one (a held sale taken up again keeps its number).

class Db;

#include <QtGlobal>

// The number the next sale would get now: the highest of the three, plus
// one. Takes nothing; another till may take it first.
qint64 GetNextSellNum(Db &db);

// Takes the next number and advances the counter to it. Must run inside the
// caller's transaction (throws DbError::Usage otherwise), whose rollback
// gives the number back.
qint64 IncSellNum(Db &db);

// True when stored sale rows already carry the number.
bool SellNumUsed(Db &db, qint64 sellNum);
