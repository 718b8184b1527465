/*
 * Writes the operation log, bookkeeping entries with their shift items, and deleted IDs in chunks.
 * Every amount passes storedAmount before any row is written. AddZhangWu and AddDeleteRecord open
 * their own Transaction, so their rows commit together or not at all. The other services write in
 * whatever transaction the caller holds.
 */
#include "data/Journals.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/OperationError.h"
#include "data/Session.h"
#include "data/ShiftLookup.h"

#include <QStringList>

#include <cmath>

namespace {

constexpr int kDeleteChunkLimit = 500;   // a list longer than this is cut
constexpr int kDeleteChunkCutFrom = 400; // at the first comma from here on

// The amount as stored: at money precision. One that is no finite number
// would be stored as 0 and is refused instead.
double storedAmount(double amount) {
  if (!std::isfinite(amount))
    // A fault of the caller, not of the database: the command that failed
    // says what did not happen, and the program goes on.
    throw OperationError(QString(), "amount is not a number");
  return RoundMoney(amount);
}

// Flag is always 0 and UName is the CurrentSession user; the two dates are separate so that
// AddZhangWuAt can give both the same past time.
void insertZhangWu(Db &db, const QString &name, double amount, const QDateTime &createDt,
                   const QDateTime &faShengDt, const QString &beiZhu, const QString &kind) {
  Query insert(db, "Insert Into ZhangWu(Name, JinE, CreateDt, UName, BeiZhu, LeiBie, FaShengDt, Flag)"
                   "values(:Name, :JinE, :CreateDt, :UName, :BeiZhu, :LeiBie, :FaShengDt, 0)");
  insert.bind(":Name", name)
      .bind(":JinE", amount)
      .bind(":CreateDt", createDt)
      .bind(":UName", CurrentSession().userName)
      .bind(":BeiZhu", beiZhu)
      .bind(":LeiBie", kind)
      .bind(":FaShengDt", faShengDt)
      .exec();
}

QString IdList(const QList<qint64> &ids) {
  QStringList texts;
  for (qint64 id : ids)
    texts << QString::number(id);
  return texts.join(QLatin1Char(','));
}

} // namespace

void AddRiZhi(Db &db, const QString &text) {
  Query insert(db, "Insert Into RiZhi (MiaoShu, CreateDt, Flag)values(:MiaoShu, :CreateDt, 0)");
  insert.bind(":MiaoShu", text).bind(":CreateDt", Now()).exec();
}

int AddJiaoBanDetail(Db &db, const QString &name, double amount, int flag) {
  const QString jiaoBanNum = OpenJiaoBanNum(db);
  if (jiaoBanNum.isEmpty())
    return 0;
  const double value = storedAmount(amount);

  // One row per shift, name and flag: the update adds to it, and only when it matched nothing does
  // the insert create it. For example, 10 then 5 for the same item leave one row of 15.
  Query update(db, "Update JiaoBanDetail Set CValue = CValue + :CValue "
                   "Where (JiaoBanNum = :JiaoBanNum and Name = :Name and TypeFlag = :TypeFlag)");
  int written = update.bind(":CValue", value)
                    .bind(":JiaoBanNum", jiaoBanNum)
                    .bind(":Name", name)
                    .bind(":TypeFlag", flag)
                    .exec();
  if (written == 0) {
    Query insert(db, "Insert Into JiaoBanDetail(JiaoBanNum, Name, CValue, Flag, TypeFlag)"
                     "Values(:JiaoBanNum, :Name, :CValue, 0, :TypeFlag)");
    written = insert.bind(":JiaoBanNum", jiaoBanNum)
                  .bind(":Name", name)
                  .bind(":CValue", value)
                  .bind(":TypeFlag", flag)
                  .exec();
  }
  return written;
}

void AddZhangWu(Db &db, const QString &name, double amount, const QDateTime &faShengDt, const QString &beiZhu,
                const QString &kind, int flag) {
  // storedAmount throws before the transaction opens, so a non-finite amount leaves nothing begun.
  // Without an open shift the entry is still committed, just with no shift item.
  const double value = storedAmount(amount);
  Transaction entry(db);
  insertZhangWu(db, name, value, Now(), faShengDt, beiZhu, kind);
  // The sign comes from the kind alone: 12.5 or -12.5 booked as 支出 both add -12.5 to the shift
  // item, and any other kind adds 12.5.
  AddJiaoBanDetail(db, name, kind == kZhiChu ? -std::fabs(value) : std::fabs(value), flag);
  entry.commit();
}

void AddZhangWuAt(Db &db, const QString &name, double amount, const QDateTime &time, const QString &beiZhu,
                  const QString &kind) {
  // Only the ZhangWu row is written, in the caller's transaction if any.
  insertZhangWu(db, name, storedAmount(amount), time, time, beiZhu, kind);
}

void AddDeleteRecord(Db &db, const QString &table, const QString &ids) {
  auto withoutTrailingComma = [](QString text) {
    if (text.endsWith(','))
      text.chop(1);
    return text;
  };
  Transaction journal(db);
  Query insert(db, "Insert Into DeleteRecord(TabName, IDs)values(:TabName, :IDs)");
  bool written = false;
  QString rest = ids;
  // Example with 200 IDs of five digits, each followed by a comma (1200 characters): the first
  // comma at or after index 399 is at 401, so a chunk of 401 characters is written without its
  // comma. The 798 left are cut the same way, and the last 396 go in whole.
  while (rest.size() > kDeleteChunkLimit) {
    // With no comma from index 399 on, the whole rest becomes one chunk, however long.
    const int comma = rest.indexOf(',', kDeleteChunkCutFrom - 1);
    const int cut = comma < 0 ? rest.size() : comma + 1;
    insert.bind(":TabName", table).bind(":IDs", withoutTrailingComma(rest.left(cut))).exec();
    written = true;
    rest = rest.mid(cut);
  }
  // An empty list or a lone comma writes no row and reaches the OperationError below, so nothing
  // is committed.
  if (!rest.isEmpty() && rest != ",") {
    insert.bind(":TabName", table).bind(":IDs", withoutTrailingComma(rest)).exec();
    written = true;
  }
  if (!written)
    throw OperationError(QStringLiteral("删除记录写入失败：") + table);
  journal.commit();
}

void RecordDeletedIds(Db &db, const QString &table, const QList<qint64> &ids) {
  if (!ids.isEmpty())
    AddDeleteRecord(db, table, IdList(ids));
}

void DeleteJournaled(Db &db, const QString &table, const QList<qint64> &ids) {
  static const QStringList tables = {QStringLiteral("Sell"), QStringLiteral("ZhangWu"),
                                     QStringLiteral("TuiHuo")};
  // The name is put into the statement's text, so only these three tables are let through; any
  // other is refused before anything is deleted.
  if (!tables.contains(table))
    throw DbError(DbError::Kind::Usage, 0, QStringLiteral("no journaled deletion from ") + table);
  Query remove(db, "Delete From " + table + " where ID = :ID");
  for (qint64 id : ids)
    remove.bind(":ID", id).exec();
  RecordDeletedIds(db, table, ids);
}
