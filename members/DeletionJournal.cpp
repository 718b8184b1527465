/*
 * Writes ID lists to the deletion journal and reads ID lists from a query.
 */
#include "members/DeletionJournal.h"

#include "data/Db.h"
#include "data/Journals.h"

#include <QStringList>

QString IdList(const QList<qint64> &ids) {
  QStringList texts;
  for (qint64 id : ids)
    texts << QString::number(id);
  return texts.join(QLatin1Char(','));
}

// An empty list writes nothing. A negative result from AddDeleteRecord becomes a DbError that
// names the table.
void RecordDeletedIds(Db &db, const QString &table, const QList<qint64> &ids) {
  if (ids.isEmpty())
    return;
  if (AddDeleteRecord(db, table, IdList(ids)) < 0)
    throw DbError(DbError::Kind::Sql, 0, QStringLiteral("删除记录写入失败：") + table);
}

QList<qint64> IdsOf(Db &db, const QString &sql, const QString &name, const QVariant &value) {
  QList<qint64> ids;
  Query query(db, sql);
  query.bind(name, value);
  while (query.next())
    ids << query.value(0).toLongLong();
  return ids;
}
