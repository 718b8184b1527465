/*
 * Table surgery for the schema upgrade, built on the CREATE text SQLite keeps in sqlite_master.
 * TableColumnDefs splits that text into column and constraint definitions; DropColumnByRebuild and
 * AddColumnByRebuild edit the list and hand it to RebuildTable. RebuildTable builds
 * "<table>_Rebuild" from the new list, copies the shared columns, drops the old table, renames the
 * new one, re-runs the saved index statements and puts the autonumber counter back. Every name
 * spliced into SQL text passes checkedName first.
 */
#include "data/UpgradeTables.h"

#include "data/Db.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Table and column names cannot be bound as parameters, so anything but a plain ASCII identifier,
// such as "Sell;DROP", throws a Usage error before any SQL is built from it.
QString checkedName(const QString &name) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identifier.match(name).hasMatch())
    throw DbError(DbError::Kind::Usage, 0, "not a table or column name: " + name);
  return name;
}

QString createText(Db &db, const QString &table) {
  Query query(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :Name COLLATE NOCASE");
  if (!query.bind(":Name", table).next())
    throw DbError(DbError::Kind::Sql, 0, "no such table: " + table);
  return query.value(0).toString();
}

// Splits at commas outside parentheses and quotes.
QStringList splitTopLevel(const QString &body) {
  // Inside a quote only the closing character counts, and '[' closes on ']'; a doubled quote as in
  // 'it''s' closes and reopens, so it still splits right. "A REAL DEFAULT (1,2), 'x,y' TEXT" gives
  // two parts.
  QStringList parts;
  QString current;
  int depth = 0;
  QChar quote;
  for (const QChar c : body) {
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (c == u'\'' || c == u'"' || c == u'`') {
      quote = c;
    } else if (c == u'[') {
      quote = u']';
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (c == u',' && depth == 0) {
      parts << current.trimmed();
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.trimmed().isEmpty())
    parts << current.trimmed();
  return parts;
}

bool isTableConstraint(const QString &definition) {
  // The word boundary keeps a column such as "UniqueCode" from being taken for a constraint.
  static const QRegularExpression keyword(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  return keyword.match(definition).hasMatch();
}

QVariant autonumberCounter(Db &db, const QString &table) {
  // sqlite_sequence exists only once some AUTOINCREMENT table has been created, so a file without
  // it has no counter to keep.
  Query exists(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'");
  if (!exists.next())
    return {};
  Query seq(db, "SELECT seq FROM sqlite_sequence WHERE name = :Name COLLATE NOCASE");
  return seq.bind(":Name", table).next() ? seq.value(0) : QVariant();
}

void restoreAutonumberCounter(Db &db, const QString &table, const QVariant &counter) {
  if (counter.isNull())
    return;
  // Dropping the old table removes its counter row, and the copied rows only raise the renamed
  // table's counter to the highest copied ID. max() brings back a higher old counter, so IDs of
  // deleted rows are not handed out again; when no row was updated, as for an empty table, the
  // counter is inserted.
  Query raise(db, "UPDATE sqlite_sequence SET seq = max(seq, :Seq) WHERE name = :Name COLLATE NOCASE");
  if (raise.bind(":Seq", counter).bind(":Name", table).exec() == 0) {
    Query insert(db, "INSERT INTO sqlite_sequence (name, seq) VALUES (:Name, :Seq)");
    insert.bind(":Name", table).bind(":Seq", counter).exec();
  }
}

QStringList indexStatements(Db &db, const QString &table) {
  // Automatic indexes of UNIQUE or PRIMARY KEY constraints have no sql; they come back with the
  // table definition itself.
  Query query(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = :Name COLLATE NOCASE "
                  "AND sql IS NOT NULL");
  query.bind(":Name", table);
  QStringList statements;
  while (query.next())
    statements << query.value(0).toString();
  return statements;
}

void createTable(Db &db, const QString &table, const QStringList &defs) {
  db.exec("CREATE TABLE " + checkedName(table) + " (" + defs.join(", ") + ")");
}

void copyRows(Db &db, const QString &from, const QString &to, const QStringList &columns) {
  // An empty column list would make an INSERT with "()", which is invalid SQL.
  if (columns.isEmpty())
    return;
  for (const QString &column : columns)
    checkedName(column);
  const QString list = columns.join(", ");
  db.exec("INSERT INTO " + checkedName(to) + " (" + list + ") SELECT " + list + " FROM " + checkedName(from));
}

} // namespace

// Both sides are compared with whitespace collapsed. An expected object missing from the file
// compares as an empty text and gives false; objects in the file that are not in definitions are
// ignored.
bool SchemaObjectsAsDefined(Db &db, const QMap<QString, QString> &definitions) {
  Query query(db, "SELECT name, sql FROM sqlite_master WHERE type IN ('table', 'index', 'trigger')");
  QMap<QString, QString> found;
  while (query.next()) {
    const QString name = query.value(0).toString();
    if (definitions.contains(name))
      found.insert(name, query.value(1).toString().simplified());
  }
  for (auto it = definitions.begin(); it != definitions.end(); ++it)
    if (found.value(it.key()) != it.value().simplified())
      return false;
  return true;
}

bool TableExists(Db &db, const QString &table) {
  Query query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :Name COLLATE NOCASE");
  return query.bind(":Name", table).next();
}

QStringList TableColumnNames(Db &db, const QString &table) {
  Query info(db, "PRAGMA table_info(" + checkedName(table) + ")");
  QStringList names;
  while (info.next())
    names << info.value("name").toString();
  return names;
}

QStringList TableColumnDefs(Db &db, const QString &table) {
  // The definitions lie between the first '(' and the last ')': "CREATE TABLE T (ID INTEGER, N
  // TEXT)" gives "ID INTEGER" and "N TEXT".
  const QString text = createText(db, checkedName(table));
  const qsizetype open = text.indexOf(u'(');
  const qsizetype close = text.lastIndexOf(u')');
  if (open < 0 || close <= open)
    throw DbError(DbError::Kind::Sql, 0, "unexpected definition of " + table);
  return splitTopLevel(text.mid(open + 1, close - open - 1));
}

QString ColumnDefName(const QString &definition) {
  // One layer of quoting is stripped: "\"Name\" TEXT" gives Name.
  QString word = definition.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
  if (word.size() >= 2 && (word.front() == u'"' || word.front() == u'`' || word.front() == u'['))
    word = word.mid(1, word.size() - 2);
  return word;
}

void CopyTableAs(Db &db, const QString &source, const QString &target,
                 const QMap<QString, QString> &overrides) {
  // An override replaces a column's whole definition by name, ignoring case. Only the table and
  // its rows are copied: no indexes, triggers or counter.
  QStringList defs = TableColumnDefs(db, source);
  for (QString &def : defs) {
    if (isTableConstraint(def))
      continue;
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
      if (ColumnDefName(def).compare(it.key(), Qt::CaseInsensitive) == 0)
        def = it.value();
  }
  createTable(db, target, defs);
  copyRows(db, source, target, TableColumnNames(db, source));
}

void RebuildTable(Db &db, const QString &table, const QStringList &columnDefs) {
  const QString rebuilt = checkedName(table) + QStringLiteral("_Rebuild");
  const QStringList oldColumns = TableColumnNames(db, table);
  const QStringList indexes = indexStatements(db, table);
  const QVariant counter = autonumberCounter(db, table);

  createTable(db, rebuilt, columnDefs);
  // Only columns present in both tables are copied, so a dropped column's values are lost and an
  // added column takes its default.
  QStringList shared;
  for (const QString &column : TableColumnNames(db, rebuilt))
    if (oldColumns.contains(column, Qt::CaseInsensitive))
      shared << column;
  copyRows(db, table, rebuilt, shared);

  // Only now, with every row in the new table, does the old one go.
  db.exec("DROP TABLE " + table);
  db.exec("ALTER TABLE " + rebuilt + " RENAME TO " + table);
  for (const QString &index : indexes)
    db.exec(index);
  restoreAutonumberCounter(db, table, counter);
}

void DropColumnByRebuild(Db &db, const QString &table, const QString &column) {
  QStringList defs = TableColumnDefs(db, table);
  const auto removed = std::remove_if(defs.begin(), defs.end(), [&](const QString &def) {
    return !isTableConstraint(def) && ColumnDefName(def).compare(column, Qt::CaseInsensitive) == 0;
  });
  if (removed == defs.end())
    throw DbError(DbError::Kind::Sql, 0, "no such column: " + table + "." + column);
  defs.erase(removed, defs.end());
  RebuildTable(db, table, defs);
}

// SQLite's ALTER TABLE ADD COLUMN refuses a non-constant default such as the strftime "now"
// default, so such columns come in by a rebuild.
void AddColumnByRebuild(Db &db, const QString &table, const QString &columnDef) {
  QStringList defs = TableColumnDefs(db, table);
  const QString name = ColumnDefName(columnDef);
  for (const QString &def : defs)
    if (!isTableConstraint(def) && ColumnDefName(def).compare(name, Qt::CaseInsensitive) == 0)
      throw DbError(DbError::Kind::Sql, 0, "duplicate column name: " + name);
  // A new column goes after the last column, before any table constraint.
  qsizetype at = defs.size();
  // With [ID, A, PRIMARY KEY(ID)], at stops at 2, because SQLite wants every column definition
  // before the table constraints.
  while (at > 0 && isTableConstraint(defs[at - 1]))
    --at;
  defs.insert(at, columnDef);
  RebuildTable(db, table, defs);
}
