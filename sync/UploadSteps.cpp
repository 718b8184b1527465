#include "sync/UploadSteps.h"

#include "data/Db.h"
#include "members/JobConnection.h"

#include <stdexcept>

namespace {

// At most this many rows of each half of a step go in one pass; the next
// poll cycle finds the rest.
constexpr int kBatchRows = 1000;

const QString kDuplicateKey = QStringLiteral("违反了 PRIMARY KEY 约束");

// The table, column names and condition that reach SQL text are those of
// the fixed list of uploaded tables; anything else is refused before it
// names a thing.
void CheckNames(const UploadTable &table) {
  for (const UploadTable &fixed : UploadTables(UploadOptions{}))
    if (fixed.name == table.name && fixed.fields == table.fields &&
        fixed.extraCondition == table.extraCondition)
      return;
  throw std::invalid_argument("not an uploaded table: " + table.name.toStdString());
}

QString Condition(const UploadTable &table) {
  return table.extraCondition.isEmpty() ? QString() : table.extraCondition + QStringLiteral(" AND ");
}

// The fields whose values come from the row (not a constant), in order.
QStringList SentFields(const UploadTable &table) {
  QStringList fields;
  for (const QString &field : table.fields)
    if (!table.constantOne.contains(field) && !table.constantZero.contains(field))
      fields << field;
  return fields;
}

// One row as it was read for sending.
struct SentRow {
  qint64 id = 0;
  QList<QVariant> values; // the sent fields' values, as stored
};

QList<SentRow> ReadRows(JobConnection &local, const UploadTable &table, const QStringList &fields, int flag) {
  const QString sql = QStringLiteral("SELECT ID, ") + fields.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM ") + table.name + QStringLiteral(" WHERE ") + Condition(table) +
                      QStringLiteral("Flag = :Flag ORDER BY ID LIMIT ") + QString::number(kBatchRows);
  return local.use([&](Db &db) {
    QList<SentRow> rows;
    Query query(db, sql);
    query.bind(QStringLiteral(":Flag"), flag);
    while (query.next()) {
      SentRow row;
      row.id = query.value(0).toLongLong();
      for (int column = 1; column <= fields.size(); ++column)
        row.values << query.value(column);
      rows << row;
    }
    return rows;
  });
}

// A row's new Flag, once the server confirmed what it got.
struct Mark {
  const SentRow *row;
  int newFlag;
};

// Sets each row's Flag, but only while the row still holds what was sent and
// its Flag what it was: a row changed during its upload keeps its flag and
// goes again. Texts compare exactly, whatever the column's collation. One
// short write for the marks of several rows, between two answers of the
// server, never across a wait for one; a lost mark only sends the row again,
// so the write need not wait for the disk.
void MarkRows(JobConnection &local, const UploadTable &table, const QStringList &fields, int sentFlag,
              const QList<Mark> &marks) {
  if (marks.isEmpty())
    return;
  QString sql = QStringLiteral("UPDATE ") + table.name +
                QStringLiteral(" SET Flag = :NewFlag WHERE ID = :ID AND Flag = :SentFlag");
  for (int i = 0; i < fields.size(); ++i)
    sql += QStringLiteral(" AND ") + fields[i] + QStringLiteral(" IS :V") + QString::number(i) +
           QStringLiteral(" COLLATE BINARY");
  local.use([&](Db &db) {
    Transaction transaction(db, Transaction::Commit::Relaxed);
    Query query(db, sql);
    for (const Mark &mark : marks) {
      query.bind(QStringLiteral(":NewFlag"), mark.newFlag).bind(QStringLiteral(":ID"), mark.row->id);
      query.bind(QStringLiteral(":SentFlag"), sentFlag);
      for (int i = 0; i < fields.size(); ++i)
        query.bind(QStringLiteral(":V") + QString::number(i), mark.row->values[i]);
      query.exec();
    }
    transaction.commit();
  });
}

// Marks are written in groups of this many rows.
constexpr int kMarksPerWrite = 50;

RemoteArguments Arguments(const UploadContext &context, const UploadTable &table, const SentRow &row,
                          bool update) {
  RemoteArguments arguments;
  arguments << qMakePair(QStringLiteral("@Tab"), QVariant(RemoteTableName(context.bianHao, table.name)));
  arguments << qMakePair(QStringLiteral("@ID_1"), QVariant(row.id));
  if (update)
    arguments << qMakePair(QStringLiteral("@ID_2"), QVariant(row.id));
  int position = update ? 3 : 2;
  int sent = 0;
  for (const QString &field : table.fields) {
    QVariant value;
    if (table.constantOne.contains(field))
      value = 1;
    else if (table.constantZero.contains(field))
      value = 0;
    else
      value = row.values[sent++];
    arguments << qMakePair(QLatin1Char('@') + field + QLatin1Char('_') + QString::number(position++), value);
  }
  return arguments;
}

void Status(UploadContext &context, const QString &text) {
  if (context.status)
    context.status(text);
}

bool StopRequested(UploadContext &context) { return context.stopRequested && context.stopRequested(); }

QString Progress(const QString &prefix, int rows, int counter) {
  return prefix + QString::number(rows) + QStringLiteral("条，当前第") + QString::number(counter) +
         QStringLiteral("条");
}

enum class Half { New, Changed };

// One half of a step. Returns Failed after showing the error text, Stopped
// on a stop request, Done otherwise; throws RemoteError when the pass ends.
StepResult SendHalf(UploadContext &context, const UploadTable &table, Half half) {
  const bool update = half == Half::Changed;
  const int sentFlag = update ? -1 : 0;
  const QStringList fields = SentFields(table);
  const QList<SentRow> rows = ReadRows(context.local, table, fields, sentFlag);
  if (rows.isEmpty())
    return StepResult::Done;

  Status(context, update ? table.startChanged : table.startNew);
  const QString function = update ? table.updateFunction : table.insertFunction;
  if (context.remote.parameterNames(function).isEmpty())
    return StepResult::Done; // the server has no such function: nothing goes
  const QString &progress = update ? table.progressChanged : table.progressNew;
  QList<RemoteArguments> calls;
  calls.reserve(rows.size());
  for (const SentRow &row : rows)
    calls << Arguments(context, table, row, update);

  QList<Mark> marks;
  const auto writeMarks = [&] {
    MarkRows(context.local, table, fields, sentFlag, marks);
    marks.clear();
  };
  StepResult outcome = StepResult::Done;
  int counter = 0;
  try {
    context.remote.callEach(function, calls, [&](int index, const RemoteServer::Reply &reply) {
      const SentRow *row = &rows[index];
      if (reply.refusal) {
        if (QString::fromStdString(reply.refusal->what()).contains(kDuplicateKey)) {
          marks << Mark{row, 1};
        } else if (!(table.name == QLatin1String("Sell") && half == Half::New)) {
          // A new sale the server refuses stays new; any other refusal ends the step.
          outcome = StepResult::Failed;
          return false;
        }
      } else if (reply.value == 1) {
        marks << Mark{row, 1};
      } else if (update && reply.value == 0) {
        marks << Mark{row, 0}; // the server lacks the row: the next pass sends it as new
      }
      if (marks.size() >= kMarksPerWrite)
        writeMarks();
      if (StopRequested(context)) {
        outcome = StepResult::Stopped;
        return false;
      }
      Status(context, Progress(progress, int(rows.size()), ++counter));
      return true;
    });
  } catch (const RemoteError &) {
    writeMarks(); // what the server confirmed before the pass ended
    throw;
  }
  writeMarks();
  if (outcome == StepResult::Failed)
    Status(context, table.error);
  else if (outcome == StepResult::Done && !table.done.isEmpty())
    Status(context, table.done);
  return outcome;
}

} // namespace

int WaitingRows(JobConnection &local, const UploadTable &table) {
  CheckNames(table);
  const QString sql = QStringLiteral("SELECT Count(ID) FROM ") + table.name + QStringLiteral(" WHERE ") +
                      Condition(table) + QStringLiteral("Flag < 1");
  return local.use([&](Db &db) {
    Query query(db, sql);
    return query.next() ? query.value(0).toInt() : 0;
  });
}

int WaitingDeletions(JobConnection &local) {
  return local.use([](Db &db) {
    Query query(db, QStringLiteral("SELECT Count(ID) FROM DeleteRecord"));
    return query.next() ? query.value(0).toInt() : 0;
  });
}

StepResult UploadTableStep(UploadContext &context, const UploadTable &table) {
  CheckNames(table);
  try {
    for (const Half half : {Half::New, Half::Changed}) {
      const StepResult result = SendHalf(context, table, half);
      if (result != StepResult::Done)
        return result;
    }
  } catch (const DbError &) {
    // The local database failed to give or mark rows: the step fails; the
    // rows not marked go again.
    Status(context, table.error);
    return StepResult::Failed;
  }
  return StepResult::Done;
}

StepResult UploadDeleteRecords(UploadContext &context) {
  struct JournalRow {
    qint64 id;
    QString table;
    QString ids;
  };
  QList<JournalRow> rows;
  try {
    rows = context.local.use([](Db &db) {
      QList<JournalRow> read;
      Query query(db, QStringLiteral("SELECT ID, TabName, IDs FROM DeleteRecord ORDER BY ID LIMIT ") +
                          QString::number(kBatchRows));
      while (query.next())
        read << JournalRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()};
      return read;
    });
  } catch (const DbError &) {
    Status(context, QStringLiteral("删除过的数据传输过程中发生错误~"));
    return StepResult::Failed;
  }
  if (rows.isEmpty())
    return StepResult::Done;

  Status(context, QStringLiteral("开始传输删除过的数据"));
  const QString function = QStringLiteral("deleteByIDs");
  if (context.remote.parameterNames(function).isEmpty())
    return StepResult::Done;
  int counter = 0;
  for (const JournalRow &row : rows) {
    QString ids = row.ids;
    if (ids.endsWith(QLatin1Char(',')))
      ids.chop(1);
    int result = 0;
    try {
      result = context.remote.call(function,
                                   {{QStringLiteral("@Tab"), RemoteTableName(context.bianHao, row.table)},
                                    {QStringLiteral("@IDs"), ids}});
    } catch (const RemoteError &error) {
      if (error.endsThePass())
        throw;
      // Refused: the journal row stays and is sent again by a later pass.
    }
    if (result == 1) {
      try {
        context.local.use([&](Db &db) {
          Transaction transaction(db, Transaction::Commit::Relaxed);
          Query remove(db, QStringLiteral("DELETE FROM DeleteRecord WHERE ID = :ID"));
          remove.bind(QStringLiteral(":ID"), row.id).exec();
          transaction.commit();
        });
      } catch (const DbError &) {
        // It stays and goes again; deleting IDs the server no longer has is fine.
      }
    }
    if (StopRequested(context))
      return StepResult::Stopped;
    Status(context, Progress(QStringLiteral("正在传输删除过的数据，共"), int(rows.size()), ++counter));
  }
  Status(context, QStringLiteral("删除过的数据传输完成"));
  return StepResult::Done;
}

void ReUploadAll(UploadContext &context, const QDateTime &beginDt) {
  const QString function = QStringLiteral("deleteAll");
  if (context.remote.parameterNames(function).isEmpty())
    return;

  // First the flags: should anything after fail, the rows go again rather
  // than stay marked as uploaded while the server lost them.
  static const char *const kResetFlags[] = {
      "Update ChongZhiRecord Set Flag = 0 where CreateDt >= :BeginDt",
      "Update GeZi  Set Flag = 0",
      "Update HuiYuan  Set Flag = 0",
      "Update HuiYuanFenLei  Set Flag = 0",
      "Update HuoJia  Set Flag = 0",
      "Update JieSuanXSK  Set Flag = 0",
      "Update KeHu Set Flag = 0",
      "Update LeiBie  Set Flag = 0",
      "Update RiZhi  Set Flag = 0 where CreateDt >= :BeginDt",
      "Update Sell  Set Flag = 0 where SellDt >= :BeginDt",
      "Update ShangHuoCheHuo  Set Flag = 0 where OperateDt >= :BeginDt",
      "Update WuPin  Set Flag = 0",
      "Update XingHao  Set Flag = 0",
      "Update ZhangWu  Set Flag = 0 where FaShengDt >= :BeginDt",
      "Update ZuLin  Set Flag = 0",
  };
  context.local.use([&](Db &db) {
    Transaction transaction(db);
    for (const char *statement : kResetFlags) {
      const QString sql = QString::fromLatin1(statement);
      Query query(db, sql);
      if (sql.contains(QLatin1String(":BeginDt")))
        query.bind(QStringLiteral(":BeginDt"), beginDt);
      query.exec();
    }
    transaction.commit();
  });

  const int result = context.remote.call(function, {{QStringLiteral("@BIANHAO"), context.bianHao}});
  if (result != 1)
    throw RemoteError(RemoteError::Kind::Refused, "deleteAll returned " + std::to_string(result));

  // The journal only now: its deletions are covered by deleteAll.
  context.local.use([](Db &db) {
    Transaction transaction(db);
    Query(db, QStringLiteral("Delete From DeleteRecord")).exec();
    transaction.commit();
  });
}
