#pragma once
// A new goods item of an owner coming into the shop with its first stock-in,
// as the imports add them (an owner's workbook, the goods owners entered on
// the web): the goods row with Flag 0, its member prices all the retail
// price, the pinyin initials of its name, no member discount and a promotion
// discount of 10 that ends now; and its "上货" movement of the whole quantity.
// Numbering the item, moving the counter past its number and queueing its
// labels are the caller's.

#include "goods/StockChange.h"

#include <QString>

#include <memory>

class Db;
class Query;

// The owner the goods belong to: name, KeHu.ID and owner key, as his goods
// rows and movements copy them.
struct ImportOwner {
  QString name;
  qint64 id = 0;
  QString pwd;
};

// What the import knows of the item; figures at money precision.
struct NewGoods {
  QString name, number, cubby, remark, category;
  qint64 categoryId = -1;
  double price = 0, quantity = 0, cost = 0;
};

// Writes new goods items inside the caller's transaction, its statements
// prepared once for a run that adds many.
class NewGoodsWriter {
public:
  explicit NewGoodsWriter(Db &db);
  ~NewGoodsWriter();

  // The goods row and its first stock-in, made by uid now; returns the new
  // goods ID. Database errors reach the caller, who rolls back.
  qint64 add(const NewGoods &goods, const ImportOwner &owner, const QString &uid);

private:
  Db &db_;
  std::unique_ptr<Query> insert_;
  StockMovementWriter movements_;
};
