#pragma once
// A shop with two shelves of cubbies, an owner and an open shift, for the
// lease tests of operations and of windows. Reads back what the lease
// operations wrote: leases, cubby states, goods, the debt, bookings and
// shift items.

#include "cubbies/OwnerRoutines.h"
#include "data/Db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

struct LeaseShop {
  explicit LeaseShop(Db &db);

  Db &db;
  qint64 shelfA = 0, shelfB = 0;

  qint64 addCubby(const QString &num, qint64 shelf, double zuJin, int state = 0);
  GeZhu addOwner(const QString &name, const QString &pwd);
  // An active lease of the cubby for the owner, as renting writes it.
  qint64 addLease(const GeZhu &owner, const QString &num, const QString &begin, const QString &end,
                  double zuJin, int shiJian = 1, double youHui = 0, int state = 0);
  qint64 addGoods(const GeZhu &owner, const QString &num, const QString &name);
  void openShift();
  // Every later booking fails (the journal refuses the row).
  void breakBookings();

  QVariant value(const QString &sql, const QVariant &bound = {});
  int count(const QString &table, const QString &where = "1=1", const QVariant &bound = {});
  int geZiState(const QString &num);
  double debtOf(const GeZhu &owner);
  // The bookings as "name kind amount remark" lines, in the order written.
  QStringList bookings();
  // The open shift's cash items as "name amount".
  QStringList shiftItems();
};

// Holds the clock at a moment and the globals the operations read.
void SetLeaseTestGlobals(const QDateTime &now);
void ResetLeaseTestGlobals();
