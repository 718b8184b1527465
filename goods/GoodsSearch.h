#pragma once
// The goods search an operator types into: the till's search list, the goods
// picker and the stock-take windows find goods by a part of their number,
// name, pinyin initials, cubby, owner or category. Nothing here writes.

#include "data/Statement.h"

#include <QString>

class Db;

// Whether a typed text is worth a goods search: at least two bytes, two
// letters or digits or one Chinese character. One digit or letter matches
// most of the goods.
bool IsGoodsSearchKeyword(const QString &keyword);

// Goods whose number, name, pinyin initials, cubby, owner or category
// contains the keyword (typed "%" and "_" match themselves); only goods in
// stock unless showOutOfStock. Goods in stock come by their stock, fewest
// first, the others by ID; of the same stock, by ID.
//
// The pieces of the goods' texts (data/GoodsGrams.h) find them: the
// statement starts from the goods that have the keyword's rarest piece and
// checks the others before it reads a goods row, or, when the pieces say
// that matches are many, reads the goods in their order and stops with the
// list's rows. A keyword without pieces (one letter or digit) reads the goods
// in their order until it has the rows asked for.
// extraColumns are selected after the goods' own ("ChengBenJia * ShuLiang
// as KuCunChengBen").
Statement GoodsSearchStatement(Db &db, const QString &keyword, bool showOutOfStock,
                               const QString &extraColumns = {});

// The condition of that search on WuPin, bound to ":Key"
// (ContainsPattern(keyword)): the check of every goods row the search reads.
QString GoodsKeywordCondition();
