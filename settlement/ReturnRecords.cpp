/*
 * Builds the SQL statements behind the sales and return record grids, and deletes return records
 * with a log entry. Both lists take their time condition from RecordPeriod, so before and after
 * are strict. The sales list may add a keyword filter, bound once as :Key and matched against nine
 * columns. Deleting one record reads the row first so the log can say what was removed; the delete
 * and the log write share one transaction.
 */
#include "settlement/ReturnRecords.h"

#include "common/TimeRange.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/LikePattern.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"

namespace {

const QString kSellKeywordColumns[] = {"SellNum",  "Seller",       "GeZi",   "KeHu", "ZhiFuShouDuan",
                                       "WuPinNum", "HuiYuanKaHao", "BeiZhu", "WuPin"};

QString keywordCondition() {
  QStringList parts;
  for (const QString &column : kSellKeywordColumns)
    parts << column + " LIKE :Key ESCAPE '!'";
  return " and (" + parts.join(" or ") + ")";
}

QString deletionLogLine(Query &row) {
  auto money = [&row](const char *column) {
    return FormatMoney(row.value(QString::fromLatin1(column)).toDouble());
  };
  return QStringLiteral("删除退货记录，操作人：") + CurrentSession().userName +
         QStringLiteral("；商品名称：") + row.value("WuPin").toString() + QStringLiteral("；商品编号：") +
         row.value("WuPinNum").toString() + QStringLiteral("；原始数量：") + money("YuanShuLiang") +
         QStringLiteral("；原始金额：") + money("JinE") + QStringLiteral("；退货数量：") +
         money("TuiHuoShuLiang") + QStringLiteral("；退还金额：") + money("TuiHuanJinE");
}

} // namespace

Statement SellRecordStatement(const TimeRange &range, const QString &keyword) {
  const Statement time = RecordPeriod(range, QStringLiteral("SellDt"));
  Statement statement{"Select * From Sell where " + time.sql, time.bindings};
  const QString key = keyword.trimmed();
  // A blank or whitespace-only keyword adds no condition, so the list holds every line of the
  // period.
  if (!key.isEmpty()) {
    statement.sql += keywordCondition();
    statement.bindings.append({QStringLiteral(":Key"), ContainsPattern(key)});
  }
  statement.sql += " order by ID desc";
  return statement;
}

Statement TuiHuoListStatement(const TimeRange &range) {
  const Statement time = RecordPeriod(range, QStringLiteral("TuiHuoDt"));
  return {"Select * From TuiHuo where " + time.sql + " order by TuiHuoDt desc", time.bindings};
}

void DeleteTuiHuoRecord(Db &db, qint64 id) {
  Transaction transaction(db);
  Query row(
      db,
      "Select WuPin, WuPinNum, YuanShuLiang, JinE, TuiHuoShuLiang, TuiHuanJinE from TuiHuo where ID = :ID");
  // A record that is already gone returns before anything is written, and the transaction is left
  // uncommitted.
  if (!row.bind(":ID", id).next())
    return;
  const QString log = deletionLogLine(row);
  Query(db, "delete from TuiHuo where ID = :ID").bind(":ID", id).exec();
  AddRiZhi(db, log);
  transaction.commit();
}

void ClearTuiHuoRecords(Db &db, const QList<qint64> &ids) {
  Transaction transaction(db);
  DeleteJournaled(db, QStringLiteral("TuiHuo"), ids);
  AddRiZhi(db, QStringLiteral("清空退货记录，操作人：") + CurrentSession().userName);
  transaction.commit();
}
