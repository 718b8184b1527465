/*
 * Builds the till's read-only statements and operator list. The two line statements show only the
 * logged-in operator's rows, ordered by ID, while OperatorNames reads every Users row.
 */
#include "till/PosLists.h"

#include "data/Db.h"
#include "data/Session.h"

Statement SellLinesStatement() {
  return {QStringLiteral("Select * from SellTemp Where UID = :UID Order By ID"),
          {{QStringLiteral(":UID"), CurOperatorId()}}};
}

Statement HeldLinesStatement(qint64 sellNum) {
  return {QStringLiteral("Select * from Sell_GuaQi Where SellNum = :SellNum and UID = :UID Order By ID"),
          {{QStringLiteral(":SellNum"), sellNum}, {QStringLiteral(":UID"), CurOperatorId()}}};
}

// Returns an empty list when Users has no rows.
QStringList OperatorNames(Db &db) {
  QStringList names;
  Query q(db, QStringLiteral("Select UID from Users Order By ID"));
  while (q.next())
    names.append(q.value(0).toString());
  return names;
}
