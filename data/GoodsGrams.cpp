#include "data/GoodsGrams.h"

#include "data/Db.h"
#include "data/FillMemory.h"
#include "data/OpeningWork.h"
#include "data/UpgradeTables.h"

#include <QMap>

#include <iterator>

namespace {

// The six columns the goods search looks in.
const char *const kSearchedColumns[] = {"WuPinNum", "WuPin", "PinYin", "GeZi", "KeHu", "LeiBie"};

// The texts of the goods, one row (ID, T) per column: of one row (row
// "NEW." or "OLD.", from "") or of every goods item (row "", from
// " FROM WuPin").
QString textsOf(const QString &row, const QString &from) {
  QStringList arms;
  for (const char *column : kSearchedColumns)
    arms << QStringLiteral("SELECT %1ID AS ID, %1%2 AS T%3").arg(row, QLatin1String(column), from);
  return arms.join(QStringLiteral(" UNION ALL "));
}

// The pieces of those texts as (Gram, WuPinID), each once: every pair of
// characters in lower case (lower() and LIKE fold ASCII letters alone),
// every character beyond ASCII, and the long-text piece of a text that
// goes on beyond the positions.
// A bulk addition takes every piece as it comes (`all`) and drops the
// repeated ones as it inserts them: a sort spills to disk, a set of every
// piece of many goods items would not.
QString gramsOf(const QString &texts, bool all = false) {
  const QString join = all ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
  return QStringLiteral("SELECT lower(substr(T, N, 2)) AS Gram, ID AS WuPinID FROM (%1) JOIN WuPinGramPos ON "
                        "N < length(T) "
                        "%3 SELECT substr(T, N, 1), ID FROM (%1) JOIN WuPinGramPos ON N <= length(T) "
                        "WHERE unicode(substr(T, N, 1)) > 127 "
                        "%3 SELECT char(1), ID FROM (%1) WHERE length(T) > %2")
      .arg(texts)
      .arg(kGramTextLimit)
      .arg(join);
}

// The pieces of every goods item, as gramsOf has them with `all`, read in
// one pass over the goods: each item's six texts, each text's positions and
// the three kinds of piece at each position (a pair, a character beyond
// ASCII, the long-text piece at the first) are joined to the item, so that
// one sort orders them all. gramsOf over the goods reads them eighteen times
// and sorts each arm apart.
QString everyItemsGrams() {
  QStringList texts, columns;
  for (int c = 0; c < int(std::size(kSearchedColumns)); ++c) {
    texts << QStringLiteral("WHEN %1 THEN %2").arg(c).arg(QLatin1String(kSearchedColumns[c]));
    columns << QStringLiteral("SELECT %1 AS C").arg(c);
  }
  return QStringLiteral("SELECT CASE K WHEN 0 THEN lower(substr(T, N, 2)) WHEN 1 THEN substr(T, N, 1) "
                        "ELSE char(1) END AS Gram, ID AS WuPinID "
                        "FROM (SELECT ID, CASE C %1 END AS T FROM WuPin CROSS JOIN (%2)) "
                        "CROSS JOIN (SELECT 0 AS K UNION ALL SELECT 1 UNION ALL SELECT 2) "
                        "CROSS JOIN WuPinGramPos ON N <= length(T) "
                        "WHERE CASE K WHEN 0 THEN N < length(T) WHEN 1 THEN unicode(substr(T, N, 1)) > 127 "
                        "ELSE N = 1 AND length(T) > %3 END")
      .arg(texts.join(' '), columns.join(QStringLiteral(" UNION ALL ")))
      .arg(kGramTextLimit);
}

QString rowGrams(const char *row) { return gramsOf(textsOf(QLatin1String(row), QString())); }

QString addRow(const char *row) {
  const QString grams = rowGrams(row);
  return "INSERT OR IGNORE INTO WuPinGramCount (Gram, Goods) SELECT Gram, 0 FROM (" + grams + "); " +
         "UPDATE WuPinGramCount SET Goods = Goods + 1 WHERE Gram IN (SELECT Gram FROM (" + grams + ")); " +
         "INSERT OR IGNORE INTO WuPinGram (Gram, WuPinID) SELECT Gram, WuPinID FROM (" + grams + "); ";
}

QString removeRow(const char *row) {
  const QString grams = rowGrams(row);
  return QStringLiteral("DELETE FROM WuPinGram WHERE WuPinID = %1ID AND Gram IN (SELECT Gram FROM (%2)); "
                        "UPDATE WuPinGramCount SET Goods = Goods - 1 WHERE Gram IN (SELECT Gram FROM (%2)); "
                        "DELETE FROM WuPinGramCount WHERE Goods <= 0 AND Gram IN (SELECT Gram FROM (%2)); ")
      .arg(QLatin1String(row), grams);
}

const QString kGramTable =
    QStringLiteral("CREATE TABLE WuPinGram (Gram TEXT NOT NULL, WuPinID INTEGER NOT NULL, "
                   "PRIMARY KEY (Gram, WuPinID)) WITHOUT ROWID");
const QString kCountTable = QStringLiteral(
    "CREATE TABLE WuPinGramCount (Gram TEXT NOT NULL PRIMARY KEY, Goods INTEGER NOT NULL) WITHOUT ROWID");
const QString kPosTable = QStringLiteral("CREATE TABLE WuPinGramPos (N INTEGER PRIMARY KEY)");
const QString kPausedTable = QStringLiteral("CREATE TABLE WuPinGramPaused (FromID INTEGER PRIMARY KEY)");

// The WHEN of a trigger on the goods item whose ID is id: not one a bulk
// addition adds. Goods keep their IDs, so an item added in the pause is
// one of its own until the end. The insert trigger needs none: a bulk
// addition drops it for its pause (GoodsGramsBulkAdd).
QString notPaused(const QString &id) {
  return "NOT EXISTS (SELECT 1 FROM WuPinGramPaused WHERE FromID <= " + id + ")";
}

// name -> CREATE statement of the triggers. An update cuts the item again
// only when one of the six columns changed.
QMap<QString, QString> triggers() {
  QStringList watched, changed;
  for (const char *column : kSearchedColumns) {
    watched << QLatin1String(column);
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(QLatin1String(column));
  }
  return {
      {"WuPinGram_Insert",
       "CREATE TRIGGER WuPinGram_Insert AFTER INSERT ON WuPin BEGIN " + addRow("NEW.") + "END"},
      {"WuPinGram_Delete", "CREATE TRIGGER WuPinGram_Delete AFTER DELETE ON WuPin WHEN " +
                               notPaused("OLD.ID") + " BEGIN " + removeRow("OLD.") + "END"},
      {"WuPinGram_Update", "CREATE TRIGGER WuPinGram_Update AFTER UPDATE OF " + watched.join(", ") +
                               " ON WuPin WHEN (" + changed.join(" OR ") + ") AND " +
                               notPaused("min(OLD.ID, NEW.ID)") + " BEGIN " + removeRow("OLD.") +
                               addRow("NEW.") + "END"},
  };
}

// name -> CREATE statement of every object, as sqlite_master keeps them.
QMap<QString, QString> definitions() {
  QMap<QString, QString> objects = triggers();
  objects.insert(kWuPinGram, kGramTable);
  objects.insert(kWuPinGramCount, kCountTable);
  objects.insert(kWuPinGramPos, kPosTable);
  objects.insert(kWuPinGramPaused, kPausedTable);
  return objects;
}

bool upToDate(Db &db) {
  if (!SchemaObjectsAsDefined(db, definitions()))
    return false;
  // A pause committed by a program that stopped halfway left goods uncut.
  Query positions(db, "SELECT (SELECT count(*) FROM WuPinGramPos), EXISTS (SELECT 1 FROM WuPinGramPaused)");
  return positions.next() && positions.value(0).toInt() == kGramTextLimit && positions.value(1).toInt() == 0;
}

// Every goods item cut, in the order of the index, which is the quickest
// way to fill it.
void fill(Db &db) {
  Query(db, "WITH RECURSIVE p(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM p WHERE N < :Limit) "
            "INSERT INTO WuPinGramPos (N) SELECT N FROM p")
      .bind(":Limit", kGramTextLimit)
      .exec();
  db.exec("INSERT OR IGNORE INTO WuPinGram (Gram, WuPinID) " + everyItemsGrams() + " ORDER BY 1, 2");
  db.exec("INSERT INTO WuPinGramCount (Gram, Goods) SELECT Gram, count(*) FROM WuPinGram GROUP BY Gram");
}

} // namespace

void EnsureGoodsGrams(Db &db) {
  if (upToDate(db))
    return;
  const OpeningWork told(ApproximateRows(db, QStringLiteral("WuPin")));
  const FillMemory memory(db);
  Transaction transaction(db);
  // Another program may have made them while this one waited for the lock.
  if (upToDate(db))
    return;
  DropGoodsGrams(db);
  db.exec(kPosTable);
  db.exec(kGramTable);
  db.exec(kCountTable);
  db.exec(kPausedTable);
  // Filled before the triggers watch.
  fill(db);
  for (const QString &trigger : triggers())
    db.exec(trigger);
  transaction.commit();
}

void RebuildGoodsGrams(Db &db) {
  Transaction transaction(db);
  DropGoodsGrams(db);
  EnsureGoodsGrams(db);
  transaction.commit();
}

void DropGoodsGrams(Db &db) {
  Transaction transaction(db);
  for (const QString &trigger : triggers().keys())
    db.exec("DROP TRIGGER IF EXISTS " + trigger);
  for (const QString &table : GoodsGramsTableNames())
    db.exec("DROP TABLE IF EXISTS " + table);
  transaction.commit();
}

GoodsGramsBulkAdd::GoodsGramsBulkAdd(Db &db) : db_(db) {
  if (!db.inTransaction())
    throw DbError(DbError::Kind::Usage, 0, QStringLiteral("GoodsGramsBulkAdd needs a transaction"));
  if (!TableExists(db, kWuPinGramPaused))
    return;
  // Goods IDs only grow (AUTOINCREMENT): every item added from now on has
  // one beyond the largest there is.
  //
  // A trigger of many statements costs every statement that can fire it,
  // even one its WHEN turns away: the engine makes the trigger's frame anew
  // at every run. So the insert trigger is dropped for the pause, inside the
  // transaction, where no other program sees it gone.
  paused_ =
      Query(db, "INSERT INTO WuPinGramPaused (FromID) SELECT (SELECT coalesce(max(ID), 0) + 1 FROM WuPin) "
                "WHERE NOT EXISTS (SELECT 1 FROM WuPinGramPaused)")
          .exec() == 1;
  if (paused_)
    db.exec(QStringLiteral("DROP TRIGGER WuPinGram_Insert"));
}

// The pieces of the goods added are gathered apart first: the counts are
// then grouped from them, and not from WuPinGram, which has no index by the
// goods item.
void GoodsGramsBulkAdd::finish() {
  if (!paused_)
    return;
  db_.exec("CREATE TEMP TABLE IF NOT EXISTS WuPinGramAdded (Gram TEXT NOT NULL, WuPinID INTEGER NOT NULL, "
           "PRIMARY KEY (Gram, WuPinID)) WITHOUT ROWID");
  db_.exec("DELETE FROM temp.WuPinGramAdded");
  db_.exec("INSERT OR IGNORE INTO temp.WuPinGramAdded (Gram, WuPinID) " +
           gramsOf(textsOf(QString(), QStringLiteral(" FROM main.WuPin WHERE ID >= "
                                                     "(SELECT FromID FROM main.WuPinGramPaused)")),
                   true));
  db_.exec("INSERT INTO main.WuPinGram (Gram, WuPinID) SELECT Gram, WuPinID FROM temp.WuPinGramAdded");
  db_.exec("INSERT OR IGNORE INTO main.WuPinGramCount (Gram, Goods) SELECT Gram, 0 FROM "
           "temp.WuPinGramAdded");
  db_.exec("UPDATE main.WuPinGramCount SET Goods = Goods + (SELECT count(*) FROM temp.WuPinGramAdded AS A "
           "WHERE A.Gram = WuPinGramCount.Gram) WHERE Gram IN (SELECT Gram FROM temp.WuPinGramAdded)");
  db_.exec(triggers().value(QStringLiteral("WuPinGram_Insert")));
  db_.exec("DELETE FROM main.WuPinGramPaused");
  db_.exec("DELETE FROM temp.WuPinGramAdded");
  paused_ = false;
}

QStringList TypedTextGrams(const QString &typed) {
  const QList<uint> characters = typed.toUcs4();
  auto lowered = [](uint c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  QStringList grams;
  if (characters.size() == 1) {
    if (characters[0] > 127)
      grams << QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), 1);
    return grams;
  }
  for (qsizetype i = 0; i + 1 < characters.size(); ++i) {
    const char32_t pair[] = {char32_t(lowered(characters[i])), char32_t(lowered(characters[i + 1]))};
    const QString gram = QString::fromUcs4(pair, 2);
    if (!grams.contains(gram))
      grams << gram;
  }
  return grams;
}

QStringList GoodsGramsTableNames() { return {kWuPinGram, kWuPinGramCount, kWuPinGramPos, kWuPinGramPaused}; }
