#include "data/SellSums.h"

#include "data/Db.h"
#include "data/FillMemory.h"
#include "data/OpeningWork.h"
#include "data/UpgradeTables.h"

#include <QMap>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace {

// A key column of a sums table: its declaration and its value on a sale
// line, where %1 stands for the line (NEW, OLD or Sell).
struct KeyColumn {
  const char *name;
  const char *declaration;
  const char *lineColumn; // the line's column it is made of
  const char *ofLine;
  // Compared without letter case, a row keeping one spelling: the bit a
  // change's Respelled has when the line's spelling of it changed; 0 for a
  // key compared as it is.
  int spelling;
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

const KeyColumn kMonth{"Month", "TEXT", "SellDt", "substr(%1.SellDt, 1, 7)", 0};
const KeyColumn kYear{"Year", "TEXT", "SellDt", "substr(%1.SellDt, 1, 4)", 0};
const KeyColumn kKeHu{"KeHu", "TEXT COLLATE NOCASE", "KeHu", "%1.KeHu", 1};
const KeyColumn kGeZi{"GeZi", "TEXT COLLATE NOCASE", "GeZi", "%1.GeZi", 2};
const KeyColumn kJieSuan{"JieSuan", "INTEGER", "JieSuan", "%1.JieSuan", 0};
const KeyColumn kWuPin{"WuPin", "TEXT", "WuPin", "%1.WuPin", 0};
const KeyColumn kWuPinNum{"WuPinNum", "TEXT COLLATE NOCASE", "WuPinNum", "%1.WuPinNum", 4};
const KeyColumn kKeHuID{"KeHuID", "INTEGER", "KeHuID", "%1.KeHuID", 0};
const KeyColumn kSeller{"Seller", "TEXT", "Seller", "%1.Seller", 0};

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

// The changes of the lines not yet added to the sums: a row per line added
// (Sign 1) or removed (-1), a line changed being both, with the columns the
// keys are made of as the line held them (no affinity of their own, the
// spelled ones compared without letter case as the sums compare them) and
// Respelled: the spelling bits of the keys whose spelling a change of the
// line changed.
const char *const kChangedColumns[] = {"SellDt",   "KeHu",   "GeZi",   "JieSuan",  "WuPin",
                                       "WuPinNum", "KeHuID", "Seller", "ShuLiang", "JinE"};
const KeyColumn *const kSpelledColumns[] = {&kKeHu, &kGeZi, &kWuPinNum};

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

QString keyParameter(int index) { return QStringLiteral(":Key%1").arg(index); }

// The table's row of the keys bound as :Key0, :Key1...; IS, so that NULL
// finds NULL.
QString rowOfKeys(const SumsTable &table) {
  QStringList terms;
  for (std::size_t i = 0; i < table.keys.size(); ++i)
    terms << QLatin1String(table.keys[i].name) + " IS " + keyParameter(int(i));
  return terms.join(" AND ");
}

int spellingsOf(const SumsTable &table) {
  int bits = 0;
  for (const KeyColumn &key : table.keys)
    bits |= key.spelling;
  return bits;
}

QString createTable(const SumsTable &table) {
  QStringList columns;
  for (const KeyColumn &key : table.keys)
    columns << QLatin1String(key.name) + ' ' + QLatin1String(key.declaration);
  return "CREATE TABLE " + table.name + " (" + columns.join(", ") + ", " + QLatin1String(kSums) + ")";
}

QString indexName(const char *statement) { return QString::fromLatin1(statement).section(' ', 2, 2); }

// name -> CREATE statement of one table of sums and its indexes, as
// sqlite_master keeps them.
QMap<QString, QString> definitionsOf(const SumsTable &table) {
  QMap<QString, QString> objects;
  objects.insert(table.name, createTable(table));
  for (const char *index : table.indexes)
    objects.insert(indexName(index), QString::fromLatin1(index));
  return objects;
}

// ------------------------------------------------------------ the changes

QString changedColumnNames() {
  QStringList names;
  for (const char *column : kChangedColumns)
    names << QLatin1String(column);
  return names.join(", ");
}

QString changeOf(const char *line, const char *sign, const QString &respelled) {
  QStringList values;
  for (const char *column : kChangedColumns)
    values << QLatin1String(line) + '.' + QLatin1String(column);
  return "INSERT INTO " + kSellSumsChanges + " (" + changedColumnNames() + ", Sign, Respelled) VALUES (" +
         values.join(", ") + ", " + QLatin1String(sign) + ", " + respelled + "); ";
}

QString createChanges() {
  QStringList columns;
  for (const char *column : kChangedColumns) {
    const QString name = QLatin1String(column);
    const bool spelled = std::any_of(std::begin(kSpelledColumns), std::end(kSpelledColumns),
                                     [&](const KeyColumn *key) { return name == QLatin1String(key->name); });
    columns << (spelled ? name + " COLLATE NOCASE" : name);
  }
  return "CREATE TABLE " + kSellSumsChanges + " (" + columns.join(", ") +
         ", Sign INTEGER, Respelled INTEGER)";
}

// name -> CREATE statement of the changes' table and the triggers that fill
// it. A change of a line is kept only when a column a key is made of, or a
// figure, changed, in letter case too.
QMap<QString, QString> changesDefinitions() {
  QStringList changed, respelled;
  for (const char *column : kChangedColumns)
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(QLatin1String(column));
  for (const KeyColumn *key : kSpelledColumns)
    respelled << QStringLiteral("(OLD.%1 IS NOT NEW.%1 COLLATE BINARY) * %2")
                     .arg(QLatin1String(key->lineColumn))
                     .arg(key->spelling);
  const QString prefix = kSellSumsChanges + "_";
  return {
      {kSellSumsChanges, createChanges()},
      {prefix + "Insert", "CREATE TRIGGER " + prefix + "Insert AFTER INSERT ON Sell BEGIN " +
                              changeOf("NEW", "1", QStringLiteral("0")) + "END"},
      {prefix + "Delete", "CREATE TRIGGER " + prefix + "Delete AFTER DELETE ON Sell BEGIN " +
                              changeOf("OLD", "-1", QStringLiteral("0")) + "END"},
      {prefix + "Update", "CREATE TRIGGER " + prefix + "Update AFTER UPDATE OF " + changedColumnNames() +
                              " ON Sell WHEN " + changed.join(" OR ") + " BEGIN " +
                              changeOf("OLD", "-1", QStringLiteral("0")) +
                              changeOf("NEW", "1", respelled.join(" + ")) + "END"},
  };
}

// Adds the changes to one table: a row per key of the changes, made where
// missing (with the spelling of one of its lines) and deleted when its lines
// are gone; then a row whose line was renamed in another letter case takes
// the line's spelling, the last renamed last.
void addChanges(Db &db, const SumsTable &table) {
  const QString keys = keyValues(table, "c");
  const int keyCount = int(table.keys.size());
  Query groups(db,
               "SELECT " + keys +
                   ", total(c.Sign * IFNULL(c.ShuLiang, 0)), total(c.Sign * IFNULL(c.JinE, 0)), "
                   "sum(c.Sign * (c.ShuLiang IS NOT NULL)), sum(c.Sign * (c.JinE IS NOT NULL)), sum(c.Sign) "
                   "FROM " +
                   kSellSumsChanges + " AS c GROUP BY " + keys);
  Query add(db, "UPDATE " + table.name +
                    " SET ShuLiang = ShuLiang + :ShuLiang, JinE = JinE + :JinE, "
                    "ShuLiangCount = ShuLiangCount + :ShuLiangCount, JinECount = JinECount + :JinECount, "
                    "Lines = Lines + :Lines WHERE " +
                    rowOfKeys(table));
  QStringList parameters;
  for (int i = 0; i < keyCount; ++i)
    parameters << keyParameter(i);
  Query make(db, "INSERT INTO " + table.name + " (" + keyNames(table) +
                     ", ShuLiang, JinE, ShuLiangCount, JinECount, Lines) VALUES (" + parameters.join(", ") +
                     ", :ShuLiang, :JinE, :ShuLiangCount, :JinECount, :Lines)");
  Query emptied(db, "DELETE FROM " + table.name + " WHERE " + rowOfKeys(table) + " AND Lines <= 0");
  while (groups.next()) {
    const double shuLiang = groups.value(keyCount).toDouble(), jinE = groups.value(keyCount + 1).toDouble();
    const qint64 shuLiangCount = groups.value(keyCount + 2).toLongLong(),
                 jinECount = groups.value(keyCount + 3).toLongLong(),
                 lines = groups.value(keyCount + 4).toLongLong();
    if (lines == 0 && shuLiangCount == 0 && jinECount == 0 && shuLiang == 0 && jinE == 0)
      continue; // a line changed in columns this table is not summed by
    for (Query *query : {&add, &make, &emptied})
      for (int i = 0; i < keyCount; ++i)
        query->bind(keyParameter(i), groups.value(i));
    for (Query *query : {&add, &make})
      query->bind(":ShuLiang", shuLiang)
          .bind(":JinE", jinE)
          .bind(":ShuLiangCount", shuLiangCount)
          .bind(":JinECount", jinECount)
          .bind(":Lines", lines);
    if (add.exec() == 0 && lines > 0)
      make.exec();
    else if (lines < 0)
      emptied.exec();
  }

  const int spellings = spellingsOf(table);
  if (spellings == 0)
    return;
  Query renamed(db, "SELECT " + keys + " FROM " + kSellSumsChanges +
                        " AS c WHERE c.Sign > 0 AND (c.Respelled & :Spellings) <> 0 ORDER BY c.rowid");
  renamed.bind(":Spellings", spellings);
  QStringList set, differs;
  for (int i = 0; i < keyCount; ++i) {
    if (!table.keys[i].spelling)
      continue;
    const QString name = QLatin1String(table.keys[i].name);
    set << name + " = " + keyParameter(i);
    differs << name + " IS NOT " + keyParameter(i) + " COLLATE BINARY";
  }
  Query respell(db, "UPDATE " + table.name + " SET " + set.join(", ") + " WHERE " + rowOfKeys(table) +
                        " AND (" + differs.join(" OR ") + ")");
  while (renamed.next()) {
    for (int i = 0; i < keyCount; ++i)
      respell.bind(keyParameter(i), renamed.value(i));
    respell.exec();
  }
}

bool changesWaiting(Db &db) {
  Query waiting(db, "SELECT 1 FROM " + kSellSumsChanges + " LIMIT 1");
  return waiting.next();
}

// ------------------------------------------------------------ the version before

// What the version before this one kept its sums with: triggers on Sell
// that wrote every change of a line into each table at once. A table that
// has them, as that version defined them, is up to date with the lines.
QString rowOfLine(const SumsTable &table, const char *line) {
  QStringList terms;
  for (const KeyColumn &key : table.keys)
    terms << QLatin1String(key.name) + " IS " + ofLine(key, line);
  return terms.join(" AND ");
}

QString formerChangeSums(const SumsTable &table, const char *line, char sign) {
  const QString l = QLatin1String(line);
  return QStringLiteral("UPDATE %1 SET ShuLiang = ShuLiang %3 IFNULL(%2.ShuLiang, 0), "
                        "JinE = JinE %3 IFNULL(%2.JinE, 0), "
                        "ShuLiangCount = ShuLiangCount %3 (%2.ShuLiang IS NOT NULL), "
                        "JinECount = JinECount %3 (%2.JinE IS NOT NULL), Lines = Lines %3 1 WHERE %4; ")
      .arg(table.name, l, QString(QLatin1Char(sign)), rowOfLine(table, line));
}

QString formerAddLine(const SumsTable &table) {
  return "INSERT INTO " + table.name + " (" + keyNames(table) + ") SELECT " + keyValues(table, "NEW") +
         " WHERE NOT EXISTS (SELECT 1 FROM " + table.name + " WHERE " + rowOfLine(table, "NEW") + "); " +
         formerChangeSums(table, "NEW", '+');
}

QString formerRemoveLine(const SumsTable &table) {
  return formerChangeSums(table, "OLD", '-') + "DELETE FROM " + table.name + " WHERE " +
         rowOfLine(table, "OLD") + " AND Lines <= 0; ";
}

QString formerSpellAsLine(const SumsTable &table) {
  QStringList set, renamed, differs;
  for (const KeyColumn &key : table.keys) {
    if (!key.spelling)
      continue;
    const QString name = QLatin1String(key.name), column = QLatin1String(key.lineColumn);
    set << name + " = NEW." + column;
    renamed << QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(column);
    differs << name + " IS NOT NEW." + column + " COLLATE BINARY";
  }
  if (set.isEmpty())
    return {};
  return "UPDATE " + table.name + " SET " + set.join(", ") + " WHERE (" + renamed.join(" OR ") + ") AND " +
         rowOfLine(table, "NEW") + " AND (" + differs.join(" OR ") + "); ";
}

QMap<QString, QString> formerTriggersOf(const SumsTable &table) {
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
       "CREATE TRIGGER " + prefix + "Insert AFTER INSERT ON Sell BEGIN " + formerAddLine(table) + "END"},
      {prefix + "Delete",
       "CREATE TRIGGER " + prefix + "Delete AFTER DELETE ON Sell BEGIN " + formerRemoveLine(table) + "END"},
      {prefix + "Update", "CREATE TRIGGER " + prefix + "Update AFTER UPDATE OF " + watched.join(", ") +
                              " ON Sell WHEN " + changed.join(" OR ") + " BEGIN " + formerRemoveLine(table) +
                              formerAddLine(table) + formerSpellAsLine(table) + "END"},
  };
}

void dropFormerTriggers(Db &db, const SumsTable &table) {
  for (const QString &trigger : formerTriggersOf(table).keys())
    db.exec("DROP TRIGGER IF EXISTS " + trigger);
}

// ------------------------------------------------------------ making them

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

// One look at the schema: the version before named its triggers after the
// tables of sums.
bool anyFormerTrigger(Db &db) {
  Query found(db, "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'Sell' AND name GLOB "
                  "'Sell*Sums_*' AND name NOT GLOB 'SellSumsChanges_*'");
  return found.next();
}

bool tableAsDefined(Db &db, const SumsTable &table) {
  return SchemaObjectsAsDefined(db, definitionsOf(table));
}

bool allAsDefined(Db &db) {
  for (const SumsTable &table : kTables)
    if (!tableAsDefined(db, table))
      return false;
  return SchemaObjectsAsDefined(db, changesDefinitions()) && retiredIndexesGone(db) && !anyFormerTrigger(db);
}

void dropChanges(Db &db) {
  for (const QString &name : changesDefinitions().keys())
    db.exec((name == kSellSumsChanges ? "DROP TABLE IF EXISTS " : "DROP TRIGGER IF EXISTS ") + name);
}

void dropTable(Db &db, const SumsTable &table) {
  dropFormerTriggers(db, table);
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

void addWaitingChanges(Db &db) {
  for (const SumsTable &table : kTables)
    addChanges(db, table);
  db.exec("DELETE FROM " + kSellSumsChanges);
}

} // namespace

void EnsureSellSums(Db &db) {
  if (allAsDefined(db)) {
    BringSellSumsUpToDate(db);
    return;
  }
  const OpeningWork told(ApproximateRows(db, QStringLiteral("Sell")));
  const FillMemory memory(db);
  Transaction transaction(db);
  for (const char *index : kRetiredIndexes)
    db.exec("DROP INDEX IF EXISTS " + QString::fromLatin1(index));
  // A table as defined is kept when it is up to date with the lines: the
  // version before kept it through its own triggers, or its waiting changes
  // are added to it. Every other one is made again from the lines (which
  // hold what was waiting), a table filled from a finer one after it.
  const bool changesKept = SchemaObjectsAsDefined(db, changesDefinitions());
  std::vector<const SumsTable *> waiting, made;
  for (const SumsTable &table : kTables) {
    if (!tableAsDefined(db, table))
      made.push_back(&table);
    else if (!SchemaObjectsAsDefined(db, formerTriggersOf(table)))
      (changesKept ? waiting : made).push_back(&table);
  }
  if (changesKept)
    for (const SumsTable *table : waiting)
      addChanges(db, *table);
  dropChanges(db);
  for (const SumsTable &table : kTables)
    dropFormerTriggers(db, table);
  for (const SumsTable *table : made) {
    db.exec("DROP TABLE IF EXISTS " + table->name);
    db.exec(createTable(*table));
    // The first index leads with the keys in the order the fill groups them:
    // the rows go into it in order, and making it afterwards would sort them
    // again. The others are made after the rows: the quickest way through
    // years of sales.
    db.exec(QString::fromLatin1(table->indexes.front()));
    fill(db, *table);
    for (std::size_t i = 1; i < table->indexes.size(); ++i)
      db.exec(QString::fromLatin1(table->indexes[i]));
  }
  for (const QString &object : changesDefinitions())
    db.exec(object);
  transaction.commit();
}

void BringSellSumsUpToDate(Db &db) {
  if (!changesWaiting(db))
    return;
  Transaction transaction(db);
  addWaitingChanges(db);
  transaction.commit();
}

void RebuildSellSums(Db &db) {
  const FillMemory memory(db);
  Transaction transaction(db);
  db.exec("DELETE FROM " + kSellSumsChanges);
  for (const SumsTable &table : kTables) {
    db.exec("DELETE FROM " + table.name);
    fill(db, table);
  }
  transaction.commit();
}

void DropSellSums(Db &db) {
  Transaction transaction(db);
  dropChanges(db);
  for (const SumsTable &table : kTables)
    dropTable(db, table);
  transaction.commit();
}

QStringList SellSumsTriggersBefore() {
  QStringList triggers;
  for (const SumsTable &table : kTables)
    triggers += formerTriggersOf(table).values();
  return triggers;
}

QStringList SellSumsTableNames() {
  QStringList names{kSellSumsChanges};
  for (const SumsTable &table : kTables)
    names << table.name;
  return names;
}
