/*
 * Reads and writes the ZhangWu journal for the operator's windows: the list and name statements,
 * one entry read into the editor's form, checked entries added or updated, and deletions made
 * through the deletion journal. Add and Update call CheckZhangWuEntry before amountOf, because
 * amountOf dereferences the checked amount without testing it.
 */
#include "settlement/Bookkeeping.h"

#include "common/TimeRange.h"
#include "common/Util.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/LikePattern.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/SyncFlag.h"

namespace {

using Field = ZhangWuField;

// The amount of an entry CheckZhangWuEntry has passed, at money precision.
double amountOf(const ZhangWuEntry &entry) { return RoundMoney(*CheckedAmount(entry.jinE, kMoneyRange)); }

// LeiBie is stored as kZhiChu or kShouRu, and ReadZhangWuEntry reads any stored value other than
// kShouRu back as an expense.
QString kindOf(const ZhangWuEntry &entry) { return entry.zhiChu ? kZhiChu : kShouRu; }

} // namespace

Statement ZhangWuListStatement(const TimeRange &range, const QString &keyword) {
  const Statement time = RecordPeriod(range, QStringLiteral("FaShengDt"));
  Statement statement{"Select *, (iif(LeiBie = '支出', -JinE, JinE)) as ShiJiJinE From ZhangWu where " +
                          time.sql,
                      time.bindings};
  const QString key = keyword.trimmed();
  if (!key.isEmpty()) {
    // One :Key binding serves all three LIKEs, and the pattern ContainsPattern builds is read with
    // '!' as its escape character.
    statement.sql +=
        " and (Name LIKE :Key ESCAPE '!' or UName LIKE :Key ESCAPE '!' or BeiZhu LIKE :Key ESCAPE '!')";
    statement.bindings.append({QStringLiteral(":Key"), ContainsPattern(key)});
  }
  statement.sql += " order by ID desc";
  return statement;
}

// Each step of the recursion takes the smallest name above the previous one. For names A and B the
// rows are A, B, NULL, and the outer WHERE drops that NULL, as it does the single NULL of an empty
// journal; min() also passes over NULL names.
Statement ZhangWuNamesStatement() {
  // Every sale books an entry, so the journal is long while its names are
  // few: walk the name index from one name to the next instead of reading
  // every row.
  return {"WITH RECURSIVE Names(Name) AS (SELECT min(Name) FROM ZhangWu UNION ALL "
          "SELECT (SELECT min(Name) FROM ZhangWu WHERE Name > Names.Name) FROM Names "
          "WHERE Names.Name IS NOT NULL) SELECT Name FROM Names WHERE Name IS NOT NULL",
          {}};
}

QStringList LoadZhangWuNames(Db &db) {
  Query query(db, ZhangWuNamesStatement().sql);
  QStringList names;
  while (query.next())
    names << query.value(0).toString();
  return names;
}

std::optional<ZhangWuEntry> ReadZhangWuEntry(Db &db, qint64 id) {
  Query query(db, "Select * from ZhangWu where ID = :ID");
  if (!query.bind(":ID", id).next())
    return std::nullopt;
  ZhangWuEntry entry;
  entry.id = id;
  entry.name = query.value("Name").toString();
  entry.zhiChu = query.value("LeiBie").toString() != kShouRu;
  entry.jinE = FormatMoney(query.value("JinE").toDouble());
  entry.faShengDt = FromStorageValue(query.value("FaShengDt"));
  entry.beiZhu = query.value("BeiZhu").toString();
  return entry;
}

void CheckZhangWuEntry(const ZhangWuEntry &entry) {
  // The checks stop at the first failure, so a refusal names one field: a blank name is reported
  // even when the amount is blank too.
  if (entry.name.trimmed().isEmpty())
    throw Refusal(kZhangWuNameEmpty, Field::Name);
  if (entry.jinE.trimmed().isEmpty())
    throw Refusal(kZhangWuJinEEmpty, Field::JinE);
  if (HasInvalidChar(entry.name) || HasInvalidChar(entry.jinE) || HasInvalidChar(entry.beiZhu))
    throw Refusal(kZhangWuInvalidChar);
  if (!CheckedAmount(entry.jinE, kMoneyRange))
    throw Refusal(kZhangWuNotANumber, Field::JinE);
}

void AddZhangWuEntry(Db &db, const ZhangWuEntry &entry) {
  CheckZhangWuEntry(entry);
  AddZhangWu(db, entry.name, amountOf(entry), entry.faShengDt, entry.beiZhu, kindOf(entry), 0);
}

void UpdateZhangWuEntry(Db &db, const ZhangWuEntry &entry) {
  CheckZhangWuEntry(entry);
  // kResyncFlag is spliced in as one more assignment of the SET list, and UName becomes the
  // current operator rather than whoever booked the entry.
  Query(db, "Update ZhangWu Set Name = :Name, JinE = :JinE, FaShengDt = :FaShengDt, UName = :UName, "
            "BeiZhu = :BeiZhu, LeiBie = :LeiBie, " +
                kResyncFlag + " where ID = :ID")
      .bind(":Name", entry.name)
      .bind(":JinE", amountOf(entry))
      .bind(":FaShengDt", entry.faShengDt)
      .bind(":UName", CurrentSession().userName)
      .bind(":BeiZhu", entry.beiZhu)
      .bind(":LeiBie", kindOf(entry))
      .bind(":ID", entry.id)
      .exec();
}

void DeleteZhangWu(Db &db, qint64 id) {
  // commit is reached only after the deletion, its journal entry and the log line are all written;
  // an exception leaves the transaction uncommitted.
  Transaction transaction(db);
  DeleteJournaled(db, QStringLiteral("ZhangWu"), {id});
  AddRiZhi(db, CurrentSession().userName + QStringLiteral(" 删除账务记录，操作时间：") +
                   ToDisplayDateTime(Now()));
  transaction.commit();
}

void ClearZhangWu(Db &db, const QList<qint64> &ids) {
  Transaction transaction(db);
  // Unlike DeleteZhangWu, clearing a list adds no log line.
  DeleteJournaled(db, QStringLiteral("ZhangWu"), ids);
  transaction.commit();
}
