#pragma once
// Which of an owner's sales are paid to him, in one place, so that the
// settlement, its undo and the returns agree on it.
//
// A sale line (Sell row) is unsettled while JieSuan is 0 and settled at 1.
// A settlement pays every unsettled sale of the owner up to and including
// its cut-off, older ones included, and marks exactly those settled: what is
// paid and what is marked are one set. Undoing the owner's newest settlement
// opens again the sales that no remaining settlement covers: a remaining
// settlement covers a sale at or before its cut-off that was stored before
// it was made (a sale ID up to its LastSellID).
//
// Every routine runs inside the caller's transaction where there is one;
// database errors reach the caller.

#include <QDateTime>
#include <QVector>

class Db;

// One unsettled sale line as the settlement window found it.
struct UnsettledSale {
  qint64 id = 0; // Sell.ID
  QDateTime sellDt;
  double shuLiang = 0;
  double jinE = 0;
  bool operator==(const UnsettledSale &) const = default;
};

// The owner's unsettled sales up to and including the cut-off, by ID.
QVector<UnsettledSale> UnsettledSales(Db &db, qint64 keHuId, const QDateTime &cutOff);

// Their amounts summed, at money precision.
double SalesTotal(const QVector<UnsettledSale> &sales);
// The earliest sale time among them; invalid when there are none.
QDateTime EarliestSellDt(const QVector<UnsettledSale> &sales);
// The highest sale ID among them (LastSellID); 0 when there are none.
qint64 LastSellId(const QVector<UnsettledSale> &sales);

// Marks the owner's unsettled sales up to and including the cut-off as
// settled; returns the rows marked.
int MarkSalesSettled(Db &db, qint64 keHuId, const QDateTime &cutOff);

// After the owner's newest settlement was deleted: marks unsettled again
// every settled sale of his that no remaining settlement covers (all of
// them when none remains). Returns the rows opened.
int ReopenUncoveredSales(Db &db, qint64 keHuId);

// True when the sale line has been settled with its owner (a return asks
// before it touches one); false for a line that does not exist.
bool IsSaleSettled(Db &db, qint64 sellId);
