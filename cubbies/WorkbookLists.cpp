#include "cubbies/WorkbookLists.h"

#include "data/Db.h"

#include <QStringList>

namespace {

// The statements of the lists; their table names are fixed here.
QString itemList(Db &db, const char *sql) {
  try {
    Query query(db, QString::fromLatin1(sql));
    QStringList items;
    while (query.next())
      items << MakeListItem(query.value(0).toLongLong(), query.value(1).toString());
    return items.join(',');
  } catch (const DbError &) {
    return QString();
  }
}

} // namespace

QString GetLeiBieList(Db &db) { return itemList(db, "SELECT ID, Text FROM LeiBie ORDER BY ID"); }
QString GetHuoJiaList(Db &db) { return itemList(db, "SELECT ID, Text FROM HuoJia ORDER BY ID"); }
QString GetXingHaoList(Db &db) { return itemList(db, "SELECT ID, Text FROM XingHao ORDER BY ID"); }
QString GetHuiYuanFenLeiList(Db &db) {
  return itemList(db, "SELECT ID, Name FROM HuiYuanFenLei ORDER BY ID");
}

QString GetZuLinGeZiList(Db &db, const QString &keHuID) {
  bool ok = false;
  const qint64 id = keHuID.trimmed().toLongLong(&ok);
  if (!ok)
    return QString();
  try {
    Query query(db, "SELECT GeZi FROM ZuLin WHERE State = 0 AND KeHuID = :KeHuID ORDER BY ID");
    query.bind(":KeHuID", id);
    QStringList numbers;
    while (query.next())
      numbers << query.value(0).toString();
    return numbers.join(',');
  } catch (const DbError &) {
    return QString();
  }
}

bool IsNewGeZiNum(Db &db, const QString &num) {
  try {
    Query query(db, "SELECT ID FROM GeZi WHERE Num = :Num LIMIT 1");
    query.bind(":Num", num);
    return !query.next();
  } catch (const DbError &) {
    return false;
  }
}
