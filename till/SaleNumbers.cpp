#include "till/SaleNumbers.h"

#include "data/Db.h"

namespace {

// Every place a sale number lives: stored sales, held sales and the counter.
// Each max() is answered from an index on SellNum when the table has one.
qint64 highestSellNum(Db &db) {
  Query query(db, "Select max(ifnull((Select max(SellNum) from Sell), 0), "
                  "ifnull((Select max(SellNum) from Sell_GuaQi), 0), "
                  "ifnull((Select max(Num) from SellNum), 0))");
  query.next();
  return query.value(0).toLongLong();
}

} // namespace

qint64 GetNextSellNum(Db &db) { return highestSellNum(db) + 1; }

qint64 IncSellNum(Db &db) {
  if (!db.inTransaction())
    throw DbError(DbError::Kind::Usage, 0, "a sale number is taken inside the transaction that uses it");
  const qint64 sellNum = highestSellNum(db) + 1;
  Query advance(db, "Update SellNum Set Num = :Num");
  if (advance.bind(":Num", sellNum).exec() == 0)
    Query(db, "Insert Into SellNum (Num) Values (:Num)").bind(":Num", sellNum).exec();
  return sellNum;
}

bool SellNumUsed(Db &db, qint64 sellNum) {
  Query query(db, "Select 1 from Sell where SellNum = :SellNum limit 1");
  query.bind(":SellNum", sellNum);
  return query.next();
}
