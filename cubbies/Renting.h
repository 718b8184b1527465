#pragma once
// Renting cubbies and renewing leases: one payment for several cubbies of
// one owner, written whole or not at all.
//
// The dialogs' road:
//   rows gathered in the pending list, each row's amount = rent + fee
//   LeasePayment pay{LeaseTotal(amounts), paid};
//   pay.shortfall() > 0 -> ask kQianKuanQuestion first (never inside the
//                          transaction)
//   RentGeZi(db, owner, rows, pay)   or   RenewLeases(db, owner, rows, pay)
//   then the receipt (LeaseReceipts.h) when PrintOnZuGeZi is set.
//
// One transaction writes the leases (or moves their ends), takes the cubbies
// (a cubby is taken only while it is free, so a cubby that another window
// rented meanwhile stops the whole rent), adds the shortfall to the owner's
// rent debt and books the money received as "格子租金". A failed booking
// undoes all of it: rent is never written without its money record.

#include "cubbies/OwnerRoutines.h"
#include "cubbies/Refusal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Db;

inline const QString kGeZiZuJinName = QStringLiteral("格子租金");
inline const QString kQianKuanQuestion =
    QStringLiteral("付款金额小于租赁总金额，这将记录到该格主名下。是否继续？");
inline const QString kInTransaction = QStringLiteral("正在事物处理中，请稍后提交");

// The money of one payment for the pending rows, each figure at money
// precision: received() + shortfall() is the total to the last unit.
struct LeasePayment {
  double total = 0; // the rows' amounts
  double paid = 0;
  double change() const;    // paid − total
  double shortfall() const; // what goes to the owner's debt: total − paid when paid < total
  double received() const;  // what is booked: the total, or the payment when less
};

// The sum of the amounts in the money format ("总金额").
double LeaseTotal(const QList<double> &amounts);

// One cubby of a rent, as the pending list holds it.
struct ZuGeZiRow {
  qint64 geZiId = 0;
  QString num;
  QDateTime beginDt;
  QDateTime endDt;
  int months = 0;
  QString zheKou;  // tenths, as typed
  QString youHui;  // bonus days, as typed
  double jinE = 0; // rent + management fee
};

// Rents the cubbies to the owner (see above). Throws Refused when a cubby
// is no longer free, when a booking fails or when another transaction is
// open on the connection; DbError for database errors. Either way nothing
// is written.
void RentGeZi(Db &db, const GeZhu &owner, const QList<ZuGeZiRow> &rows, const LeasePayment &payment);

// One lease of a renewal, as the pending list holds it.
struct XuZuRow {
  qint64 zuLinId = 0;
  QString num;
  int months = 0;
  QDate newEnd;
  QString zheKou;  // tenths, as typed (enters the rent only)
  QString youHui;  // bonus days, as typed
  double jinE = 0; // rent + management fee
};

// Moves each lease's end to its new end (midnight) and adds the months,
// bonus days and amount to it; the shortfall goes to the owner's debt and
// the money received is booked. Only active leases are renewed: a lease
// that ended meanwhile stops the whole renewal (Refused), as do a failed
// booking and an open transaction.
void RenewLeases(Db &db, const GeZhu &owner, const QList<XuZuRow> &rows, const LeasePayment &payment);
