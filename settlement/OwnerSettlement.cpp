/*
 * Finds, totals, marks and reopens an owner's sale lines by their JieSuan flag. UnsettledSales and
 * MarkSalesSettled use the same condition on owner, JieSuan = 0 and cut-off. ReopenUncoveredSales
 * works out what the remaining settlements still cover from their maxima alone.
 */
#include "settlement/OwnerSettlement.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/SyncFlag.h"

#include <algorithm>
#include <limits>

QVector<UnsettledSale> UnsettledSales(Db &db, qint64 keHuId, const QDateTime &cutOff) {
  Query query(db, "Select ID, SellDt, ShuLiang, JinE from Sell "
                  "where KeHuID = :KeHuID and JieSuan = 0 and SellDt <= :JieZhiDt order by ID");
  query.bind(":KeHuID", keHuId).bind(":JieZhiDt", cutOff);
  QVector<UnsettledSale> sales;
  while (query.next())
    sales.push_back({query.value(0).toLongLong(), FromStorageValue(query.value(1)), query.value(2).toDouble(),
                     query.value(3).toDouble()});
  return sales;
}

double SalesTotal(const QVector<UnsettledSale> &sales) {
  double sum = 0;
  for (const UnsettledSale &sale : sales)
    sum += sale.jinE;
  // The sum is rounded once, after every line is added, not line by line.
  return RoundMoney(sum);
}

QDateTime EarliestSellDt(const QVector<UnsettledSale> &sales) {
  QDateTime earliest;
  for (const UnsettledSale &sale : sales)
    if (!earliest.isValid() || (sale.sellDt.isValid() && sale.sellDt < earliest))
      earliest = sale.sellDt;
  return earliest;
}

qint64 LastSellId(const QVector<UnsettledSale> &sales) {
  qint64 last = 0;
  for (const UnsettledSale &sale : sales)
    last = std::max(last, sale.id);
  return last;
}

int MarkSalesSettled(Db &db, qint64 keHuId, const QDateTime &cutOff) {
  Query mark(db, "Update Sell Set " + kResyncFlag +
                     ", JieSuan = 1 where JieSuan = 0 and SellDt <= :JieZhiDt and KeHuID = :KeHuID");
  return mark.bind(":JieZhiDt", cutOff).bind(":KeHuID", keHuId).exec();
}

int ReopenUncoveredSales(Db &db, qint64 keHuId) {
  // The remaining settlements together cover what lies at or before the
  // latest of their cut-offs and was stored by the latest of them.
  Query cover(db, "Select Max(JieZhiDt), Max(LastSellID) from JieSuanXSK where KeHuID = :KeHuID");
  // Max() skips NULLs, so a column is NULL only when no settlement remains, or none of the
  // remaining ones has a value in it.
  cover.bind(":KeHuID", keHuId).next();
  const QVariant coveredDt = cover.value(0);
  if (coveredDt.isNull()) {
    Query all(db, "Update Sell Set " + kResyncFlag + ", JieSuan = 0 where KeHuID = :KeHuID and JieSuan <> 0");
    return all.bind(":KeHuID", keHuId).exec();
  }
  // Settlements stored without their last sale cover by the cut-off alone.
  const qint64 coveredId =
      cover.value(1).isNull() ? std::numeric_limits<qint64>::max() : cover.value(1).toLongLong();
  Query open(db, "Update Sell Set " + kResyncFlag +
                     ", JieSuan = 0 where KeHuID = :KeHuID and JieSuan <> 0 "
                     "and not (SellDt <= :JieZhiDt and ID <= :LastSellID)");
  return open.bind(":KeHuID", keHuId).bind(":JieZhiDt", coveredDt).bind(":LastSellID", coveredId).exec();
}

bool IsSaleSettled(Db &db, qint64 sellId) {
  Query sale(db, "Select JieSuan from Sell where ID = :ID");
  // A missing row makes next() false, so the result is false.
  return sale.bind(":ID", sellId).next() && sale.value(0).toInt() != 0;
}
