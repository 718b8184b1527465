/*
 * Reads the shop's base tables as drop-down items and checks items against them. Each list table
 * carries two fixed statements, so table names reach SQL only through these constants. itemsOf
 * turns every row into an item with MakeListItem. hasItem parses the ID back out with ListItemId
 * and looks for that row. The joined lists are the item lists joined by commas. The owner's
 * active-lease cubbies and the free-number check query ZuLin and GeZi directly, with bound values.
 */
#include "cubbies/WorkbookLists.h"

#include "data/Db.h"

namespace {

// The tables of the lists and their text columns; the names become SQL text,
// so they come from here only.
struct ListTable {
  const char *items;  // ID and text of every row, in table order
  const char *exists; // a row with :ID
};
constexpr ListTable kLeiBie{"SELECT ID, Text FROM LeiBie ORDER BY ID", "SELECT 1 FROM LeiBie WHERE ID = :ID"};
constexpr ListTable kHuoJia{"SELECT ID, Text FROM HuoJia ORDER BY ID", "SELECT 1 FROM HuoJia WHERE ID = :ID"};
constexpr ListTable kXingHao{"SELECT ID, Text FROM XingHao ORDER BY ID",
                             "SELECT 1 FROM XingHao WHERE ID = :ID"};
// The member categories keep their text in Name rather than Text; itemsOf reads columns by
// position, so both shapes work.
constexpr ListTable kHuiYuanFenLei{"SELECT ID, Name FROM HuiYuanFenLei ORDER BY ID",
                                   "SELECT 1 FROM HuiYuanFenLei WHERE ID = :ID"};

QStringList itemsOf(Db &db, const ListTable &table) {
  Query query(db, QString::fromLatin1(table.items));
  QStringList items;
  // Column 0 is taken as the ID and column 1 as the text, in the order the statement selects them.
  while (query.next())
    items << MakeListItem(query.value(0).toLongLong(), query.value(1).toString());
  return items;
}

bool hasItem(Db &db, const ListTable &table, const QString &item) {
  // An item whose ID cannot be parsed names no row, and no query runs for it.
  const std::optional<qint64> id = ListItemId(item);
  if (!id)
    return false;
  Query query(db, QString::fromLatin1(table.exists));
  query.bind(":ID", *id);
  // True as soon as the statement yields any row.
  return query.next();
}

} // namespace

QStringList GetLeiBieItems(Db &db) { return itemsOf(db, kLeiBie); }
QStringList GetHuoJiaItems(Db &db) { return itemsOf(db, kHuoJia); }
QStringList GetXingHaoItems(Db &db) { return itemsOf(db, kXingHao); }
QStringList GetHuiYuanFenLeiItems(Db &db) { return itemsOf(db, kHuiYuanFenLei); }

QString GetLeiBieList(Db &db) { return GetLeiBieItems(db).join(','); }
QString GetHuoJiaList(Db &db) { return GetHuoJiaItems(db).join(','); }
QString GetXingHaoList(Db &db) { return GetXingHaoItems(db).join(','); }
QString GetHuiYuanFenLeiList(Db &db) { return GetHuiYuanFenLeiItems(db).join(','); }

bool IsLeiBieItem(Db &db, const QString &item) { return hasItem(db, kLeiBie, item); }
bool IsHuoJiaItem(Db &db, const QString &item) { return hasItem(db, kHuoJia, item); }
bool IsXingHaoItem(Db &db, const QString &item) { return hasItem(db, kXingHao, item); }
bool IsHuiYuanFenLeiItem(Db &db, const QString &item) { return hasItem(db, kHuiYuanFenLei, item); }

QStringList GetZuLinGeZiItems(Db &db, const QString &keHuID) {
  bool ok = false;
  // An ID that is no number gives an empty list instead of a database error.
  const qint64 id = keHuID.trimmed().toLongLong(&ok);
  if (!ok)
    return {};
  // State = 0 selects active leases, ordered by lease ID.
  Query query(db, "SELECT GeZi FROM ZuLin WHERE State = 0 AND KeHuID = :KeHuID ORDER BY ID");
  query.bind(":KeHuID", id);
  QStringList numbers;
  while (query.next())
    numbers << query.value(0).toString();
  return numbers;
}

QString GetZuLinGeZiList(Db &db, const QString &keHuID) { return GetZuLinGeZiItems(db, keHuID).join(','); }

bool IsNewGeZiNum(Db &db, const QString &num) {
  Query query(db, "SELECT ID FROM GeZi WHERE Num = :Num LIMIT 1");
  query.bind(":Num", num);
  // True when the lookup finds no row; LIMIT 1 stops at the first match.
  return !query.next();
}
