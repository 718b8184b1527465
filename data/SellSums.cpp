#include "data/SellSums.h"

#include "data/Db.h"
#include "data/FillMemory.h"
#include "data/OpeningWork.h"
#include "data/UpgradeTables.h"

#include <QMap>
#include <QVariant>

struct sqlite3;

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

// A key column of a sums table: its declaration and its value on a sale
// line, where %1 stands for the line (NEW, OLD or Sell).
struct KeyColumn {
  const char *name;
  const char *declaration;
  const char *lineColumn; // the line's column it is made of
  const char *ofLine;
  // Compared without letter case, a row keeping the spelling of a line of
  // it; false for a key compared as it is.
  bool spelled;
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
      "ShuLiangCount, JinECount, Lines)"},
     {}},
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
      "JinECount, Lines)"},
     {}},
    {kSellSellerSums,
     {kMonth, kSeller},
     {"CREATE INDEX IX_SellSellerSums_Month ON SellSellerSums(Month, Seller, ShuLiang, JinE, ShuLiangCount, "
      "JinECount, Lines)"},
     {}},
};

const char *const kSums = "ShuLiang REAL DEFAULT 0, JinE REAL DEFAULT 0, ShuLiangCount INTEGER DEFAULT 0, "
                          "JinECount INTEGER DEFAULT 0, Lines INTEGER DEFAULT 0";

// The changes of the lines not yet added to the sums: a row per line added
// (Sign 1) or removed (-1), a line changed being both, with the columns the
// keys are made of as the line held them (no affinity of their own, the
// spelled ones compared without letter case as the sums compare them), and
// Tables: a bit per table of sums (tableBit) whose keys or figures the
// change may move. A line changed in the columns of some tables' keys alone
// (an owner renamed: no item's sums move) is left out of the others': its
// two rows cancel there anyway, and a bulk change of years of lines is added
// to the tables it moves only.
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

bool hasSpelledKeys(const SumsTable &table) {
  return std::any_of(table.keys.begin(), table.keys.end(), [](const KeyColumn &key) { return key.spelled; });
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

int tableBit(const SumsTable &table) { return 1 << int(&table - kTables); }
constexpr int kEveryTable = (1 << std::size(kTables)) - 1;

QString changeOf(const char *line, const char *sign, const QString &tables) {
  QStringList values;
  for (const char *column : kChangedColumns)
    values << QLatin1String(line) + '.' + QLatin1String(column);
  return "INSERT INTO " + kSellSumsChanges + " (" + changedColumnNames() + ", Sign, Tables) VALUES (" +
         values.join(", ") + ", " + QLatin1String(sign) + ", " + tables + "); ";
}

QString changedOnUpdate(const QString &column) {
  return QStringLiteral("(OLD.%1 IS NOT NEW.%1 COLLATE BINARY)").arg(column);
}

// The bits of the tables whose keys or figures a line's update moves.
QString tablesMovedOnUpdate() {
  const QString figures =
      changedOnUpdate(QStringLiteral("ShuLiang")) + " OR " + changedOnUpdate(QStringLiteral("JinE"));
  QStringList bits;
  for (const SumsTable &table : kTables) {
    QStringList moved{figures};
    for (const KeyColumn &key : table.keys)
      moved << changedOnUpdate(QLatin1String(key.lineColumn));
    moved.removeDuplicates();
    bits << "(" + moved.join(" OR ") + ") * " + QString::number(tableBit(table));
  }
  return bits.join(" + ");
}

QString createChanges(const QString &name = kSellSumsChanges) {
  QStringList columns;
  for (const char *column : kChangedColumns) {
    const QString name = QLatin1String(column);
    const bool spelled = std::any_of(std::begin(kSpelledColumns), std::end(kSpelledColumns),
                                     [&](const KeyColumn *key) { return name == QLatin1String(key->name); });
    columns << (spelled ? name + " COLLATE NOCASE" : name);
  }
  return "CREATE TABLE " + name + " (" + columns.join(", ") + ", Sign INTEGER, Tables INTEGER)";
}

const QString kChangeTriggers[] = {kSellSumsChanges + "_Insert", kSellSumsChanges + "_Delete",
                                   kSellSumsChanges + "_Update"};

// name -> CREATE statement of the changes' table and the triggers that fill
// it. A change of a line is kept only when a column a key is made of, or a
// figure, changed, in letter case too.
QMap<QString, QString> changesDefinitions() {
  QStringList changed;
  for (const char *column : kChangedColumns)
    changed << changedOnUpdate(QLatin1String(column));
  const QString every = QString::number(kEveryTable), moved = tablesMovedOnUpdate();
  return {
      {kSellSumsChanges, createChanges()},
      {kChangeTriggers[0], "CREATE TRIGGER " + kChangeTriggers[0] + " AFTER INSERT ON Sell BEGIN " +
                               changeOf("NEW", "1", every) + "END"},
      {kChangeTriggers[1], "CREATE TRIGGER " + kChangeTriggers[1] + " AFTER DELETE ON Sell BEGIN " +
                               changeOf("OLD", "-1", every) + "END"},
      {kChangeTriggers[2], "CREATE TRIGGER " + kChangeTriggers[2] + " AFTER UPDATE OF " +
                               changedColumnNames() + " ON Sell WHEN " + changed.join(" OR ") + " BEGIN " +
                               changeOf("OLD", "-1", moved) + changeOf("NEW", "1", moved) + "END"},
  };
}

void createChangeTriggers(Db &db) {
  const QMap<QString, QString> definitions = changesDefinitions();
  for (const QString &trigger : kChangeTriggers)
    db.exec(definitions.value(trigger));
}

void dropChangeTriggers(Db &db) {
  for (const QString &trigger : kChangeTriggers)
    db.exec("DROP TRIGGER IF EXISTS " + trigger);
}

// Adds to a table of sums the figures that `groups` yields per key of the
// table: its keys, then ShuLiang, JinE, ShuLiangCount, JinECount and Lines to
// add (taken away where negative), then whether a line reached the key in
// this batch, the keys then being spelled as the last such line. A row is
// made where missing and deleted when its lines are gone; a row a line
// reached takes the line's spelling.
void addGroups(Db &db, const SumsTable &table, Query &groups) {
  const int keyCount = int(table.keys.size());
  const bool spelled = hasSpelledKeys(table);
  QStringList parameters, spelling, respelled;
  for (int i = 0; i < keyCount; ++i) {
    parameters << keyParameter(i);
    if (!table.keys[i].spelled)
      continue;
    const QString name = QLatin1String(table.keys[i].name);
    spelling << ", " + name + " = " + keyParameter(i);
    respelled << name + " IS NOT " + keyParameter(i) + " COLLATE BINARY";
  }
  const QString addSums =
      "UPDATE " + table.name +
      " SET ShuLiang = ShuLiang + :ShuLiang, JinE = JinE + :JinE, "
      "ShuLiangCount = ShuLiangCount + :ShuLiangCount, JinECount = JinECount + :JinECount, "
      "Lines = Lines + :Lines";
  Query add(db, addSums + " WHERE " + rowOfKeys(table));
  Query addSpelled(db, addSums + spelling.join(QString()) + " WHERE " + rowOfKeys(table));
  Query make(db, "INSERT INTO " + table.name + " (" + keyNames(table) +
                     ", ShuLiang, JinE, ShuLiangCount, JinECount, Lines) VALUES (" + parameters.join(", ") +
                     ", :ShuLiang, :JinE, :ShuLiangCount, :JinECount, :Lines)");
  Query emptied(db, "DELETE FROM " + table.name + " WHERE " + rowOfKeys(table) + " AND Lines <= 0");
  std::unique_ptr<Query> respell;
  if (spelled)
    respell = std::make_unique<Query>(db, "UPDATE " + table.name + " SET " + spelling.join(QString()).mid(2) +
                                              " WHERE " + rowOfKeys(table) + " AND (" +
                                              respelled.join(" OR ") + ")");
  while (groups.next()) {
    const double shuLiang = groups.value(keyCount).toDouble(), jinE = groups.value(keyCount + 1).toDouble();
    const qint64 shuLiangCount = groups.value(keyCount + 2).toLongLong(),
                 jinECount = groups.value(keyCount + 3).toLongLong(),
                 lines = groups.value(keyCount + 4).toLongLong();
    const bool reached = spelled && !groups.value(keyCount + 5).isNull();
    const bool figuresChanged =
        lines != 0 || shuLiangCount != 0 || jinECount != 0 || shuLiang != 0 || jinE != 0;
    Query &adding = reached ? addSpelled : add;
    for (Query *query : {&adding, &make, &emptied, respell.get()})
      if (query)
        for (int i = 0; i < keyCount; ++i)
          query->bind(keyParameter(i), groups.value(i));
    if (!figuresChanged) {
      // Lines moved away and back, or changed in columns this table is not
      // summed by: only the spelling may have changed.
      if (reached)
        respell->exec();
      continue;
    }
    for (Query *query : {&adding, &make})
      query->bind(":ShuLiang", shuLiang)
          .bind(":JinE", jinE)
          .bind(":ShuLiangCount", shuLiangCount)
          .bind(":JinECount", jinECount)
          .bind(":Lines", lines);
    if (adding.exec() == 0 && lines > 0)
      make.exec();
    else if (lines < 0)
      emptied.exec();
  }
}

// Adds the changes up to the one of rowid `last` in `changes` (the table of
// the changes waiting, or one of their shape) to one table. The keys of a
// group come from its last added line (the bare columns of max()).
void addChanges(Db &db, const SumsTable &table, qint64 last, const QString &changes = kSellSumsChanges) {
  const QString keys = keyValues(table, "c");
  Query groups(db,
               "SELECT " + keys +
                   ", total(c.Sign * IFNULL(c.ShuLiang, 0)), total(c.Sign * IFNULL(c.JinE, 0)), "
                   "sum(c.Sign * (c.ShuLiang IS NOT NULL)), sum(c.Sign * (c.JinE IS NOT NULL)), sum(c.Sign), "
                   "max(CASE WHEN c.Sign > 0 THEN c.rowid END) FROM " +
                   changes + " AS c WHERE c.rowid <= :Last AND (c.Tables & :Table) <> 0 GROUP BY " + keys);
  groups.bind(":Last", last).bind(":Table", tableBit(table));
  addGroups(db, table, groups);
}

// Nothing waits where the sums were dropped for a bulk load of lines.
bool changesWaiting(Db &db) {
  try {
    Query waiting(db, "SELECT 1 FROM " + kSellSumsChanges + " LIMIT 1");
    return waiting.next();
  } catch (const DbError &) {
    if (TableExists(db, kSellSumsChanges))
      throw;
    return false;
  }
}

constexpr qint64 kAllChanges = std::numeric_limits<qint64>::max();

// The rowid of the last of the first `count` changes waiting, or of the last
// one when fewer wait.
qint64 lastOfFirst(Db &db, int count) {
  Query nth(db, "SELECT rowid FROM " + kSellSumsChanges + " ORDER BY rowid LIMIT 1 OFFSET :Skip");
  return nth.bind(":Skip", std::max(count, 1) - 1).next() ? nth.value(0).toLongLong() : kAllChanges;
}

// ------------------------------------------------------------ reading past a write

// While another connection holds the write lock, each table of sums is read
// through a view of its name in the connection's temporary schema, which an
// unqualified name finds first: the table's rows and the changes waiting,
// read in one statement so that a reader sees both as of one moment. Every
// reader sums the rows per key, so a key's row and its changes add up.
QString foldedView(const SumsTable &table) {
  return "CREATE TEMP VIEW " + table.name + " AS SELECT " + keyNames(table) +
         ", ShuLiang, JinE, ShuLiangCount, JinECount, Lines FROM main." + table.name + " UNION ALL SELECT " +
         keyValues(table, "c") +
         ", c.Sign * IFNULL(c.ShuLiang, 0), c.Sign * IFNULL(c.JinE, 0), c.Sign * (c.ShuLiang IS NOT NULL), "
         "c.Sign * (c.JinE IS NOT NULL), c.Sign FROM main." +
         kSellSumsChanges + " AS c WHERE (c.Tables & " + QString::number(tableBit(table)) + ") <> 0";
}

// The connections that read through the views. Looking into a connection's
// temporary schema opens it, and a fill inside the same transaction could
// then no longer move its sorts to disk (data/FillMemory.h): only a
// connection that made the views looks for them. A connection closed while
// marked leaves its mark to another one opened at its address, which then
// only looks once.
std::mutex foldedMutex;
std::set<const sqlite3 *> foldedConnections;

bool markedFolded(Db &db) {
  const std::lock_guard<std::mutex> lock(foldedMutex);
  return foldedConnections.count(db.handle()) > 0;
}

void markFolded(Db &db, bool folded) {
  const std::lock_guard<std::mutex> lock(foldedMutex);
  if (folded)
    foldedConnections.insert(db.handle());
  else
    foldedConnections.erase(db.handle());
}

bool foldedViewsPresent(Db &db) {
  Query present(db, "SELECT 1 FROM sqlite_temp_master WHERE type = 'view' AND name = :Name");
  return present.bind(":Name", kTables[0].name).next();
}

void readFolded(Db &db) {
  if (!foldedViewsPresent(db))
    for (const SumsTable &table : kTables)
      db.exec(foldedView(table));
  markFolded(db, true);
}

// Before the sums are written, and once the changes are added. The mark
// goes only once the views are seen gone: a transaction that dropped them
// and was rolled back brings them back.
void readTables(Db &db) {
  if (!markedFolded(db))
    return;
  if (!foldedViewsPresent(db)) {
    markFolded(db, false);
    return;
  }
  for (const SumsTable &table : kTables)
    db.exec("DROP VIEW IF EXISTS temp." + table.name);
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

// ------------------------------------------------------------ other triggers

// The triggers on Sell besides the change triggers: name -> statement.
QMap<QString, QString> otherTriggersOnSell(Db &db) {
  Query found(db, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'Sell' COLLATE "
                  "NOCASE");
  QMap<QString, QString> triggers;
  while (found.next()) {
    const QString name = found.value(0).toString();
    if (std::find(std::begin(kChangeTriggers), std::end(kChangeTriggers), name) == std::end(kChangeTriggers))
      triggers.insert(name, found.value(1).toString());
  }
  return triggers;
}

// Those of them whose statements write the table.
QMap<QString, QString> triggersWriting(const QMap<QString, QString> &triggers, const SumsTable &table) {
  QMap<QString, QString> writing;
  for (auto it = triggers.begin(); it != triggers.end(); ++it)
    if (it.value().contains(table.name, Qt::CaseInsensitive))
      writing.insert(it.key(), it.value().simplified());
  return writing;
}

// How a table of sums is kept besides the changes.
enum class KeptBy {
  ChangesAlone,
  TriggersBefore, // exactly those of the version before, which keep it up to date
  OtherTriggers,  // anything else: its rows cannot be trusted
};

KeptBy keptBy(const QMap<QString, QString> &otherTriggers, const SumsTable &table) {
  const QMap<QString, QString> writing = triggersWriting(otherTriggers, table);
  if (writing.isEmpty())
    return KeptBy::ChangesAlone;
  const QMap<QString, QString> former = formerTriggersOf(table);
  QMap<QString, QString> before;
  for (auto it = former.begin(); it != former.end(); ++it)
    before.insert(it.key(), it.value().simplified());
  return writing == before ? KeptBy::TriggersBefore : KeptBy::OtherTriggers;
}

bool sumsWrittenByOtherTriggers(Db &db) {
  const QMap<QString, QString> others = otherTriggersOnSell(db);
  return std::any_of(std::begin(kTables), std::end(kTables),
                     [&](const SumsTable &table) { return !triggersWriting(others, table).isEmpty(); });
}

void dropTriggersWritingSums(Db &db, const QMap<QString, QString> &otherTriggers) {
  for (const SumsTable &table : kTables)
    for (const QString &trigger : triggersWriting(otherTriggers, table).keys())
      db.exec("DROP TRIGGER IF EXISTS \"" + QString(trigger).replace('"', "\"\"") + '"');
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

bool tableAsDefined(Db &db, const SumsTable &table) {
  return SchemaObjectsAsDefined(db, definitionsOf(table));
}

bool allAsDefined(Db &db) {
  for (const SumsTable &table : kTables)
    if (!tableAsDefined(db, table))
      return false;
  return SchemaObjectsAsDefined(db, changesDefinitions()) && retiredIndexesGone(db) &&
         !sumsWrittenByOtherTriggers(db);
}

void dropChanges(Db &db) {
  dropChangeTriggers(db);
  db.exec("DROP TABLE IF EXISTS " + kSellSumsChanges);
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

void addWaitingChanges(Db &db, qint64 last) {
  for (const SumsTable &table : kTables)
    addChanges(db, table, last);
  Query(db, "DELETE FROM " + kSellSumsChanges + " WHERE rowid <= :Last").bind(":Last", last).exec();
}

// Makes each table that is missing, differs from its definition or is
// written by a trigger other than the changes' (except exactly the version
// before's), in one transaction.
void makeWhatDiffers(Db &db) {
  readTables(db); // before the fill's memory is set
  const OpeningWork told(ApproximateRows(db, QStringLiteral("Sell")));
  const FillMemory memory(db);
  Transaction transaction(db);
  for (const char *index : kRetiredIndexes)
    db.exec("DROP INDEX IF EXISTS " + QString::fromLatin1(index));
  // A table as defined is kept when it is up to date with the lines: the
  // version before kept it through its own triggers (every change waiting
  // was counted by them too, or by the fill that went with them), or its
  // waiting changes are added to it. Every other one is made again from the
  // lines (which hold what was waiting), a table filled from a finer one
  // after it.
  const bool changesKept = SchemaObjectsAsDefined(db, changesDefinitions());
  const QMap<QString, QString> others = otherTriggersOnSell(db);
  std::vector<const SumsTable *> waiting, made;
  for (const SumsTable &table : kTables) {
    if (!tableAsDefined(db, table)) {
      made.push_back(&table);
      continue;
    }
    switch (keptBy(others, table)) {
    case KeptBy::ChangesAlone:
      (changesKept ? waiting : made).push_back(&table);
      break;
    case KeptBy::TriggersBefore:
      break;
    case KeptBy::OtherTriggers:
      made.push_back(&table);
      break;
    }
  }
  if (changesKept)
    for (const SumsTable *table : waiting)
      addChanges(db, *table, kAllChanges);
  dropChanges(db);
  dropTriggersWritingSums(db, others);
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

// Adds the changes up to `last` where only the changes keep the sums; where
// another trigger writes them, makes the tables as they should be instead.
// Inside a transaction.
void addOrMake(Db &db, qint64 last) {
  readTables(db);
  if (sumsWrittenByOtherTriggers(db))
    makeWhatDiffers(db);
  else
    addWaitingChanges(db, last);
}

// A reader waits this long for the write lock before it reads past the
// write: another program's sale ends within it.
constexpr int kReaderLockWaitMs = 200;

// The lines of DeleteSellLines: their IDs, and the changes of their removal.
const QString kLineIdsGone = QStringLiteral("SellLineIdsGone");
const QString kLinesGone = QStringLiteral("SellLinesGone");

} // namespace

void EnsureSellSums(Db &db) {
  if (allAsDefined(db))
    BringSellSumsUpToDate(db);
  else
    makeWhatDiffers(db);
}

void BringSellSumsUpToDate(Db &db) {
  if (!changesWaiting(db)) {
    readTables(db);
    return;
  }
  try {
    const LockWait briefly(db, kReaderLockWaitMs);
    Transaction transaction(db);
    addOrMake(db, kAllChanges);
    transaction.commit();
  } catch (const DbError &e) {
    // Inside the caller's transaction the lock is held already: whatever
    // failed there is its failure.
    if (e.kind() != DbError::Kind::Busy || db.inTransaction() || sumsWrittenByOtherTriggers(db))
      throw;
    readFolded(db);
  }
}

SellSumsSlice AddSellSumsChangesSlice(Db &db, int changes) {
  if (!changesWaiting(db)) {
    readTables(db);
    return SellSumsSlice::UpToDate;
  }
  // Making tables again is work for a reader, who waits for it, not for
  // the idle moments of the window.
  if (sumsWrittenByOtherTriggers(db))
    return SellSumsSlice::UpToDate;
  {
    const LockWait none(db, 0);
    try {
      Transaction transaction(db);
      readTables(db);
      addWaitingChanges(db, lastOfFirst(db, changes));
      transaction.commit();
    } catch (const DbError &e) {
      if (e.kind() != DbError::Kind::Busy)
        throw;
      return SellSumsSlice::Busy;
    }
  }
  return changesWaiting(db) ? SellSumsSlice::MoreWaiting : SellSumsSlice::UpToDate;
}

void DeleteSellLines(Db &db, const QList<qint64> &ids) {
  Transaction transaction(db);
  if (!TableExists(db, kSellSumsChanges)) {
    // The sums dropped for a bulk load of lines: the lines go alone.
    Query line(db, "DELETE FROM Sell WHERE ID = :ID");
    for (qint64 id : ids)
      line.bind(":ID", id).exec();
    transaction.commit();
    return;
  }
  addOrMake(db, kAllChanges);
  // The lines are read once, as the changes of their removal, into a table
  // of the changes' shape that each table of sums then takes them from.
  db.exec("DROP TABLE IF EXISTS temp." + kLineIdsGone);
  db.exec("CREATE TEMP TABLE " + kLineIdsGone + " (ID INTEGER PRIMARY KEY)");
  Query gone(db, "INSERT OR IGNORE INTO temp." + kLineIdsGone + " (ID) VALUES (:ID)");
  for (qint64 id : ids)
    gone.bind(":ID", id).exec();
  const QString lines = "FROM Sell WHERE ID IN (SELECT ID FROM temp." + kLineIdsGone + ")";
  db.exec("DROP TABLE IF EXISTS temp." + kLinesGone);
  db.exec(createChanges("temp." + kLinesGone));
  db.exec("INSERT INTO temp." + kLinesGone + " (" + changedColumnNames() + ", Sign, Tables) SELECT " +
          changedColumnNames() + ", -1, " + QString::number(kEveryTable) + " " + lines);
  for (const SumsTable &table : kTables)
    addChanges(db, table, kAllChanges, "temp." + kLinesGone);
  dropChangeTriggers(db);
  db.exec("DELETE " + lines);
  createChangeTriggers(db);
  db.exec("DROP TABLE temp." + kLinesGone);
  db.exec("DROP TABLE temp." + kLineIdsGone);
  transaction.commit();
}

void ClearSellLines(Db &db) {
  Transaction transaction(db);
  readTables(db);
  dropChangeTriggers(db);
  db.exec("DELETE FROM Sell");
  db.exec("DELETE FROM " + kSellSumsChanges);
  for (const SumsTable &table : kTables)
    db.exec("DELETE FROM " + table.name);
  createChangeTriggers(db);
  transaction.commit();
}

void RebuildSellSums(Db &db) {
  readTables(db);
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
  readTables(db);
  dropChanges(db);
  dropTriggersWritingSums(db, otherTriggersOnSell(db));
  for (const SumsTable &table : kTables)
    db.exec("DROP TABLE IF EXISTS " + table.name);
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
