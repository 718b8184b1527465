#include "data/SellSums.h"

#include "data/Db.h"
#include "data/FillMemory.h"
#include "data/OpeningWork.h"
#include "data/UpgradeTables.h"

#include <QMap>

#include <vector>

namespace {

// A key column of a sums table: its declaration and its value on a sale
// line, where %1 stands for the line (NEW, OLD or Sell).
struct KeyColumn {
  const char *name;
  const char *declaration;
  const char *lineColumn; // the line's column it is made of
  const char *ofLine;
  bool spelled; // compared without letter case: a row keeps one spelling
};

// How a table is filled: from the lines, or from the rows of a finer table
// of sums (the years from the months, all time from the years), which has
// far fewer rows than the lines.
struct Source {
  const QString *table = nullptr; // none: from Sell
  const char *yearOfMonth = nullptr;
};

struct SumsTable {
  const QString &name;
  std::vector<KeyColumn> keys;
  // Its indexes: the first leads with every key, for the triggers' searches.
  std::vector<const char *> indexes;
  Source source;
};

const KeyColumn kMonth{"Month", "TEXT", "SellDt", "substr(%1.SellDt, 1, 7)", false};
const KeyColumn kYear{"Year", "TEXT", "SellDt", "substr(%1.SellDt, 1, 4)", false};
const KeyColumn kKeHu{"KeHu", "TEXT COLLATE NOCASE", "KeHu", "%1.KeHu", true};
const KeyColumn kGeZi{"GeZi", "TEXT COLLATE NOCASE", "GeZi", "%1.GeZi", true};
const KeyColumn kJieSuan{"JieSuan", "INTEGER", "JieSuan", "%1.JieSuan", false};
const KeyColumn kWuPin{"WuPin", "TEXT", "WuPin", "%1.WuPin", false};
const KeyColumn kWuPinNum{"WuPinNum", "TEXT COLLATE NOCASE", "WuPinNum", "%1.WuPinNum", true};
const KeyColumn kKeHuID{"KeHuID", "INTEGER", "KeHuID", "%1.KeHuID", false};
const KeyColumn kSeller{"Seller", "TEXT", "Seller", "%1.Seller", false};

// The indexes hold what the statistics sum, in the order they group it, so
// that they read an index alone: the months and the years of a period (per
// owner and cubby, or per shop assistant), all of each owner's cubbies over
// all time with both flags one after the other, all of an owner's items, and
// every item over all time with its rows of both flags and every owner one
// after the other.
const SumsTable kTables[] = {
    {kSellMonthSums,
     {kMonth, kKeHu, kGeZi, kJieSuan},
     {"CREATE INDEX IX_SellMonthSums_Month ON SellMonthSums(Month, KeHu, GeZi, JieSuan, ShuLiang, JinE, "
      "ShuLiangCount, JinECount, Lines)"}},
    {kSellYearSums,
     {kYear, kKeHu, kGeZi, kJieSuan},
     {"CREATE INDEX IX_SellYearSums_Year ON SellYearSums(Year, KeHu, GeZi, JieSuan, ShuLiang, JinE, "
      "ShuLiangCount, JinECount, Lines)"},
     {&kSellMonthSums, "substr(Month, 1, 4)"}},
    {kSellTotalSums,
     {kKeHu, kGeZi, kJieSuan},
     {"CREATE INDEX IX_SellTotalSums_KeHu ON SellTotalSums(KeHu, GeZi, JieSuan, ShuLiang, JinE, "
      "ShuLiangCount, JinECount, Lines)"},
     {&kSellYearSums, nullptr}},
    {kSellItemSums,
     {kJieSuan, kWuPin, kWuPinNum, kKeHuID},
     {"CREATE INDEX IX_SellItemSums_JieSuan ON SellItemSums(JieSuan, WuPin, WuPinNum, KeHuID, ShuLiang, "
      "JinE, "
      "ShuLiangCount, JinECount, Lines)",
      "CREATE INDEX IX_SellItemSums_KeHuID ON SellItemSums(KeHuID, WuPinNum, JieSuan, ShuLiang, JinE, "
      "ShuLiangCount, JinECount, Lines)",
      "CREATE INDEX IX_SellItemSums_WuPin ON SellItemSums(WuPin, WuPinNum, ShuLiang, JinE, ShuLiangCount, "
      "JinECount, Lines)"}},
    {kSellSellerSums,
     {kMonth, kSeller},
     {"CREATE INDEX IX_SellSellerSums_Month ON SellSellerSums(Month, Seller, ShuLiang, JinE, ShuLiangCount, "
      "JinECount, Lines)"}},
};

const char *const kSums = "ShuLiang REAL DEFAULT 0, JinE REAL DEFAULT 0, ShuLiangCount INTEGER DEFAULT 0, "
                          "JinECount INTEGER DEFAULT 0, Lines INTEGER DEFAULT 0";

QString ofLine(const KeyColumn &key, const char *line) { return QString::fromLatin1(key.ofLine).arg(line); }

QString keyNames(const SumsTable &table) {
  QStringList names;
  for (const KeyColumn &key : table.keys)
    names << QLatin1String(key.name);
  return names.join(", ");
}

QString keyValues(const SumsTable &table, const char *line) {
  QStringList values;
  for (const KeyColumn &key : table.keys)
    values << ofLine(key, line);
  return values.join(", ");
}

// The row of the line's keys; IS, so that NULL finds NULL.
QString rowOf(const SumsTable &table, const char *line) {
  QStringList terms;
  for (const KeyColumn &key : table.keys)
    terms << QLatin1String(key.name) + " IS " + ofLine(key, line);
  return terms.join(" AND ");
}

QString createTable(const SumsTable &table) {
  QStringList columns;
  for (const KeyColumn &key : table.keys)
    columns << QLatin1String(key.name) + ' ' + QLatin1String(key.declaration);
  return "CREATE TABLE " + table.name + " (" + columns.join(", ") + ", " + QLatin1String(kSums) + ")";
}

// The line's figures added to its row (sign "+") or taken from it ("-").
QString changeSums(const SumsTable &table, const char *line, char sign) {
  const QString l = QLatin1String(line);
  return QStringLiteral("UPDATE %1 SET ShuLiang = ShuLiang %3 IFNULL(%2.ShuLiang, 0), "
                        "JinE = JinE %3 IFNULL(%2.JinE, 0), "
                        "ShuLiangCount = ShuLiangCount %3 (%2.ShuLiang IS NOT NULL), "
                        "JinECount = JinECount %3 (%2.JinE IS NOT NULL), Lines = Lines %3 1 WHERE %4; ")
      .arg(table.name, l, QString(QLatin1Char(sign)), rowOf(table, line));
}

QString addLine(const SumsTable &table) {
  return "INSERT INTO " + table.name + " (" + keyNames(table) + ") SELECT " + keyValues(table, "NEW") +
         " WHERE NOT EXISTS (SELECT 1 FROM " + table.name + " WHERE " + rowOf(table, "NEW") + "); " +
         changeSums(table, "NEW", '+');
}

QString removeLine(const SumsTable &table) {
  return changeSums(table, "OLD", '-') + "DELETE FROM " + table.name + " WHERE " + rowOf(table, "OLD") +
         " AND Lines <= 0; ";
}

// A line whose spelling changed takes its row to its spelling: renaming an
// owner, a cubby or a goods number in another letter case renames their sums
// too. The condition on the line alone is weighed before any row is sought,
// so settling, which changes no spelling, seeks nothing more.
QString spellAsLine(const SumsTable &table) {
  QStringList set, renamed, differs;
  for (const KeyColumn &key : table.keys) {
    if (!key.spelled)
      continue;
    const QString name = QLatin1String(key.name), column = QLatin1String(key.lineColumn);
    set << name + " = NEW." + column;
    renamed << QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(column);
    differs << name + " IS NOT NEW." + column + " COLLATE BINARY";
  }
  if (set.isEmpty())
    return {};
  return "UPDATE " + table.name + " SET " + set.join(", ") + " WHERE (" + renamed.join(" OR ") + ") AND " +
         rowOf(table, "NEW") + " AND (" + differs.join(" OR ") + "); ";
}

// name -> CREATE statement of the table's triggers. An update moves the line
// only when a column it is summed by, or a figure, changed, in letter case
// too.
QMap<QString, QString> triggersOf(const SumsTable &table) {
  QStringList watched, changed;
  for (const KeyColumn &key : table.keys) {
    watched << QLatin1String(key.lineColumn);
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(QLatin1String(key.lineColumn));
  }
  for (const char *figure : {"ShuLiang", "JinE"}) {
    watched << QLatin1String(figure);
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(QLatin1String(figure));
  }
  const QString prefix = table.name + "_";
  return {
      {prefix + "Insert",
       "CREATE TRIGGER " + prefix + "Insert AFTER INSERT ON Sell BEGIN " + addLine(table) + "END"},
      {prefix + "Delete",
       "CREATE TRIGGER " + prefix + "Delete AFTER DELETE ON Sell BEGIN " + removeLine(table) + "END"},
      {prefix + "Update", "CREATE TRIGGER " + prefix + "Update AFTER UPDATE OF " + watched.join(", ") +
                              " ON Sell WHEN " + changed.join(" OR ") + " BEGIN " + removeLine(table) +
                              addLine(table) + spellAsLine(table) + "END"},
  };
}

QString indexName(const char *statement) { return QString::fromLatin1(statement).section(' ', 2, 2); }

// name -> CREATE statement of every object of the sums, as sqlite_master
// keeps it.
// name -> CREATE statement of every object of one table of sums, as
// sqlite_master keeps it.
QMap<QString, QString> definitionsOf(const SumsTable &table) {
  QMap<QString, QString> objects;
  objects.insert(table.name, createTable(table));
  for (const char *index : table.indexes)
    objects.insert(indexName(index), QString::fromLatin1(index));
  objects.insert(triggersOf(table));
  return objects;
}

// Objects that earlier versions kept with the sums and this one does not: the
// owners' settled and unsettled sums now come from SellTotalSums.
const char *const kRetiredIndexes[] = {"IX_SellMonthSums_JieSuan"};

bool retiredIndexesGone(Db &db) {
  for (const char *index : kRetiredIndexes) {
    Query found(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :Name");
    if (found.bind(":Name", QString::fromLatin1(index)).next())
      return false;
  }
  return true;
}

bool tableAsDefined(Db &db, const SumsTable &table) {
  return SchemaObjectsAsDefined(db, definitionsOf(table));
}

bool allAsDefined(Db &db) {
  for (const SumsTable &table : kTables)
    if (!tableAsDefined(db, table))
      return false;
  return retiredIndexesGone(db);
}

void dropTable(Db &db, const SumsTable &table) {
  for (const QString &trigger : triggersOf(table).keys())
    db.exec("DROP TRIGGER IF EXISTS " + trigger);
  db.exec("DROP TABLE IF EXISTS " + table.name);
}

// One statement over the lines or the finer sums, grouped as the keys are
// compared; the rows come in the order of the table's first index.
//
// The lines are read in the order of the table: an index of Sell that starts
// with an owner looks like it spares the grouping a part of its sort, and
// then reads the lines of years one page at a time at random (on the
// twenty-year shop 50 s instead of 9 s for the item sums).
void fill(Db &db, const SumsTable &table) {
  const QString into = "INSERT INTO " + table.name + " (" + keyNames(table) +
                       ", ShuLiang, JinE, ShuLiangCount, JinECount, Lines) SELECT ";
  if (!table.source.table) {
    db.exec(into + keyValues(table, "Sell") +
            ", total(ShuLiang), total(JinE), count(ShuLiang), count(JinE), count(*) FROM Sell NOT INDEXED "
            "GROUP BY " +
            keyValues(table, "Sell"));
    return;
  }
  QStringList keys;
  for (const KeyColumn &key : table.keys)
    keys << QLatin1String(key.name);
  if (table.source.yearOfMonth)
    keys.first() = QLatin1String(table.source.yearOfMonth);
  db.exec(into + keys.join(", ") +
          ", total(ShuLiang), total(JinE), sum(ShuLiangCount), sum(JinECount), sum(Lines) FROM " +
          *table.source.table + " GROUP BY " + keys.join(", "));
}

} // namespace

void EnsureSellSums(Db &db) {
  if (allAsDefined(db))
    return;
  const OpeningWork told(ApproximateRows(db, QStringLiteral("Sell")));
  const FillMemory memory(db);
  Transaction transaction(db);
  for (const char *index : kRetiredIndexes)
    db.exec("DROP INDEX IF EXISTS " + QString::fromLatin1(index));
  // Only a table that is missing or differs is made again (another program
  // may have made it while this one waited for the lock): a version that adds
  // a table fills that one alone from years of sales. A table filled from a
  // finer one comes after it.
  for (const SumsTable &table : kTables) {
    if (tableAsDefined(db, table))
      continue;
    dropTable(db, table);
    db.exec(createTable(table));
    // The first index leads with the keys in the order the fill groups them:
    // the rows go into it in order, and making it afterwards would sort them
    // again. The others are made after the rows, and the triggers watch last:
    // the quickest way through years of sales.
    db.exec(QString::fromLatin1(table.indexes.front()));
    fill(db, table);
    for (std::size_t i = 1; i < table.indexes.size(); ++i)
      db.exec(QString::fromLatin1(table.indexes[i]));
    for (const QString &trigger : triggersOf(table))
      db.exec(trigger);
  }
  transaction.commit();
}

void RebuildSellSums(Db &db) {
  const FillMemory memory(db);
  Transaction transaction(db);
  for (const SumsTable &table : kTables) {
    db.exec("DELETE FROM " + table.name);
    fill(db, table);
  }
  transaction.commit();
}

void DropSellSums(Db &db) {
  Transaction transaction(db);
  for (const SumsTable &table : kTables)
    dropTable(db, table);
  transaction.commit();
}

QStringList SellSumsTableNames() {
  QStringList names;
  for (const SumsTable &table : kTables)
    names << table.name;
  return names;
}
