#pragma once
// The till's goods picker: the rented cubbies by shelf, and the goods lists
// it offers, each with its stock value at cost (KuCunChengBen).

#include "data/Statement.h"

#include <QList>
#include <QString>

class Db;

struct RentedCubby {
  qint64 id = 0;
  QString num;
};

struct PickerShelf {
  qint64 id = 0;
  QString text;
  QList<RentedCubby> cubbies; // rented (State 1), by number
};

// Every shelf in the order stored, each with its rented cubbies.
QList<PickerShelf> RentedCubbiesByShelf(Db &db);

// The goods of one cubby.
Statement CubbyGoodsStatement(const QString &cubby);
// Every goods item that has a cubby, rented or not.
Statement GoodsWithCubbyStatement();
// Goods whose number, name, pinyin initials, cubby, owner or category
// contains the keyword, whatever their stock, by ID; found as the till's
// search finds them (GoodsSearchStatement).
Statement PickerSearchStatement(Db &db, const QString &keyword);
