/*
 * Builds a database in memory that holds the web import's three lists as tables: WebGoods,
 * WebStockIns and WebWithdrawals. The constructor opens the database and creates the tables, so
 * fill and listSql depend on it having run. fill empties all three tables and then writes each
 * list's rows, committing once at the end. Stock-ins and withdrawals share one column set and one
 * insert routine, fillMovements. The two are told apart only by the table name that tableOf
 * returns. listSql gives the statement that a grid runs over one table.
 */
#include "sync/WebListTables.h"

#include "data/DateText.h"

namespace {

// Withdrawals breaks out of the switch and falls through to the final return, so any value outside
// the listed cases also maps to WebWithdrawals. The result is never null.
const char *tableOf(WebList list) {
  switch (list) {
  case WebList::NewGoods:
    return "WebGoods";
  case WebList::StockIns:
    return "WebStockIns";
  case WebList::Withdrawals:
    break;
  }
  return "WebWithdrawals";
}

// The inserts leave Seq out, so SQLite numbers each row as it is inserted. listSql sorts by Seq to
// keep the rows in the order they were given.
constexpr const char *kGoodsColumns =
    "Seq INTEGER PRIMARY KEY, ID INTEGER, WuPin TEXT, KeHu TEXT, KeHuID INTEGER, Pwd TEXT, GeZi TEXT, "
    "LeiBie TEXT, LeiBieID INTEGER, DanJia REAL, ShuLiang REAL, BeiZhu TEXT, CreateDt TEXT, WuPinNum TEXT, "
    "Flag INTEGER";
// Stock-ins and withdrawals carry WuPinID, Operate and OperateDt, where goods carry LeiBie,
// LeiBieID, BeiZhu and CreateDt.
constexpr const char *kMovementColumns =
    "Seq INTEGER PRIMARY KEY, ID INTEGER, WuPinID INTEGER, WuPin TEXT, KeHu TEXT, KeHuID INTEGER, Pwd TEXT, "
    "GeZi TEXT, WuPinNum TEXT, DanJia REAL, ShuLiang REAL, Operate TEXT, OperateDt TEXT, Flag INTEGER";

// A missing figure is bound as a null QVariant, so the column holds NULL rather than 0. The JiaZhi
// that listSql computes for that row is then NULL too.
QVariant figure(const std::optional<double> &value) { return value ? QVariant(*value) : QVariant(); }

// An invalid time, such as a default-constructed QDateTime, is stored as NULL. A valid one is
// stored as the text that ToStorageText gives.
QVariant time(const QDateTime &value) {
  return value.isValid() ? QVariant(ToStorageText(value)) : QVariant();
}

// The statement is built once per call and then executed for each row with fresh bindings. An
// empty list inserts nothing.
void fillMovements(Db &db, WebList list, const QList<WebMovement> &rows) {
  Query insert(
      db, QStringLiteral("INSERT INTO %1 (ID, WuPinID, WuPin, KeHu, KeHuID, Pwd, GeZi, WuPinNum, DanJia, "
                         "ShuLiang, Operate, OperateDt, Flag) VALUES (:ID, :WuPinID, :WuPin, :KeHu, "
                         ":KeHuID, :Pwd, :GeZi, :WuPinNum, :DanJia, :ShuLiang, :Operate, :OperateDt, :Flag)")
              .arg(QLatin1String(tableOf(list))));
  for (const WebMovement &row : rows)
    insert.bind(":ID", row.id)
        .bind(":WuPinID", row.wuPinID)
        .bind(":WuPin", row.wuPin)
        .bind(":KeHu", row.keHu)
        .bind(":KeHuID", row.keHuID)
        .bind(":Pwd", row.pwd)
        .bind(":GeZi", row.geZi)
        .bind(":WuPinNum", row.wuPinNum)
        .bind(":DanJia", figure(row.danJia))
        .bind(":ShuLiang", figure(row.shuLiang))
        .bind(":Operate", row.operate)
        .bind(":OperateDt", time(row.operateDt))
        .bind(":Flag", row.flag)
        .exec();
}

} // namespace

WebListTables::WebListTables() {
  db_.open(QStringLiteral(":memory:"), QByteArray());
  db_.exec(QStringLiteral("CREATE TABLE WebGoods (%1)").arg(QLatin1String(kGoodsColumns)));
  // The two movement tables get the same columns; only the name from tableOf differs.
  for (WebList list : {WebList::StockIns, WebList::Withdrawals})
    db_.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                 .arg(QLatin1String(tableOf(list)), QLatin1String(kMovementColumns)));
}

void WebListTables::fill(const WebLists &lists) {
  // The commit is the last step, after the deletes and all three lists' inserts.
  Transaction transaction(db_);
  // The old rows are deleted first, so fill replaces the lists rather than appending to them. On
  // an emptied table, SQLite starts Seq again at 1.
  for (WebList list : {WebList::NewGoods, WebList::StockIns, WebList::Withdrawals})
    db_.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tableOf(list))));
  Query goods(db_,
              "INSERT INTO WebGoods (ID, WuPin, KeHu, KeHuID, Pwd, GeZi, LeiBie, LeiBieID, DanJia, ShuLiang, "
              "BeiZhu, CreateDt, WuPinNum, Flag) VALUES (:ID, :WuPin, :KeHu, :KeHuID, :Pwd, :GeZi, :LeiBie, "
              ":LeiBieID, :DanJia, :ShuLiang, :BeiZhu, :CreateDt, :WuPinNum, :Flag)");
  for (const WebGoods &row : lists.goods)
    goods.bind(":ID", row.id)
        .bind(":WuPin", row.wuPin)
        .bind(":KeHu", row.keHu)
        .bind(":KeHuID", row.keHuID)
        .bind(":Pwd", row.pwd)
        .bind(":GeZi", row.geZi)
        .bind(":LeiBie", row.leiBie)
        .bind(":LeiBieID", row.leiBieID)
        .bind(":DanJia", figure(row.danJia))
        .bind(":ShuLiang", figure(row.shuLiang))
        .bind(":BeiZhu", row.beiZhu)
        .bind(":CreateDt", time(row.createDt))
        .bind(":WuPinNum", row.wuPinNum)
        .bind(":Flag", row.flag)
        .exec();
  fillMovements(db_, WebList::StockIns, lists.stockIns);
  fillMovements(db_, WebList::Withdrawals, lists.withdrawals);
  transaction.commit();
}

QString WebListTables::listSql(WebList list) {
  // JiaZhi is worked out at read time: DanJia 2.5 and ShuLiang 4 give 10, and a NULL in either
  // gives NULL. The table name comes only from tableOf.
  return QStringLiteral("SELECT *, DanJia * ShuLiang AS JiaZhi FROM %1 ORDER BY Seq")
      .arg(QLatin1String(tableOf(list)));
}
