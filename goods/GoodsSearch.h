#pragma once
// The goods search an operator types into: the till's search list, the goods
// picker and the stock-take windows find goods by a part of their number,
// name, pinyin initials, cubby, owner or category. Nothing here writes.

#include "data/Statement.h"

#include <QString>

// Whether a typed text is worth a goods search: at least two bytes, two
// letters or digits or one Chinese character. One digit or letter matches
// most of the goods.
bool IsGoodsSearchKeyword(const QString &keyword);

// Goods whose number, name, pinyin initials, cubby, owner or category
// contains the keyword (typed "%" and "_" match themselves); only goods in
// stock unless showOutOfStock. A text found anywhere in a column has no
// index to find it by: the statement reads the goods until it has the rows
// asked for, so the search list runs it only when typing pauses and stops
// at a few hundred rows.
Statement GoodsSearchStatement(const QString &keyword, bool showOutOfStock);
// The condition of that search on WuPin, bound to ":Key"
// (ContainsPattern(keyword)). A search for a part of a text reads every
// goods row: no index can find text in the middle of a column.
QString GoodsKeywordCondition();
