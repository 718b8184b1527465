/*
 * Builds the sales list's statements as SQL text with named bindings for the caller to run, and
 * runs the report's two statements itself. Each list statement starts from periodLines, the time
 * condition on V_Sell, appends its own "and" clauses and ends with the order by sale number, so
 * the condition comes first and the ordering last. The report statements use Sell's own columns
 * through restrictTo. ClearSellRecords and FillSellReport are the entry points that touch the
 * database.
 */
#include "settlement/SellList.h"

#include "common/TimeRange.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/LikePattern.h"
#include "data/SellSums.h"
#include "data/Session.h"
#include "reports/Report.h"

namespace {

// The V_Sell columns a keyword is searched in; each gets its own LIKE clause, and all of them
// share the one :Key binding.
const QString kSellKeywordColumns[] = {"销售编号", "格子号",   "物品名称", "物品编号",
                                       "客户姓名", "会员卡号", "售货员",   "备注"};

// The time condition comes with its own bindings, which callers keep and extend; there is no order
// by yet, so callers add their clauses and then the ordering.
Statement periodLines(const TimeRange &range) {
  const Statement time = SmallPeriod(range, QStringLiteral("销售时间"));
  return {"select * from V_Sell where " + time.sql, time.bindings};
}

// The report's restriction to a cubby or an owner, on Sell's own columns.
void restrictTo(Statement &statement, const SellReportScope &scope) {
  // Only one restriction applies: with byGeZi an empty cubby means all cubbies and keHuId is
  // ignored even if set; without it a missing owner means all owners.
  if (scope.byGeZi && !scope.geZi.isEmpty()) {
    statement.sql += " and GeZi = :GeZiNum";
    statement.bindings.append({QStringLiteral(":GeZiNum"), scope.geZi});
  } else if (!scope.byGeZi && scope.keHuId) {
    statement.sql += " and KeHuID = :KeHuID";
    statement.bindings.append({QStringLiteral(":KeHuID"), *scope.keHuId});
  }
}

// Binds each named value of the statement onto the query before the data set reads it.
ReportDataSet dataSetOf(Db &db, const Statement &statement) {
  Query query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name, value);
  return ReportDataSet::fromQuery(query);
}

} // namespace

QList<OwnerChoice> KeyedOwnerChoices(Db &db) {
  Query query(db, "select ID, Name from KeHu where Pwd IS NOT NULL order by Name asc");
  QList<OwnerChoice> owners;
  while (query.next())
    owners.append({query.value(0).toLongLong(), query.value(1).toString()});
  return owners;
}

Statement SellListByGeZi(const TimeRange &range, const QString &geZi) {
  Statement statement = periodLines(range);
  if (!geZi.isEmpty()) {
    statement.sql += " and 格子号 = :GeZiNum";
    statement.bindings.append({QStringLiteral(":GeZiNum"), geZi});
  }
  statement.sql += " order by 销售编号 desc";
  return statement;
}

Statement SellListByKeHu(const TimeRange &range, std::optional<qint64> keHuId) {
  Statement statement = periodLines(range);
  if (keHuId) {
    statement.sql += " and KeHuID = :KeHuID";
    statement.bindings.append({QStringLiteral(":KeHuID"), *keHuId});
  }
  statement.sql += " order by 销售编号 desc";
  return statement;
}

Statement SellListByKeyword(const TimeRange &range, const QString &keyword) {
  Statement statement = periodLines(range);
  // A keyword that is blank after trimming adds no clause, so the list is the whole period; the
  // pattern from ContainsPattern is matched with '!' as the escape character.
  const QString key = keyword.trimmed();
  if (!key.isEmpty()) {
    QStringList parts;
    for (const QString &column : kSellKeywordColumns)
      parts << column + " LIKE :Key ESCAPE '!'";
    statement.sql += " and (" + parts.join(" or ") + ")";
    statement.bindings.append({QStringLiteral(":Key"), ContainsPattern(key)});
  }
  statement.sql += " order by 销售编号 desc";
  return statement;
}

QList<GridRowCondition> SellViewConditions(const QString &item) {
  using Op = GridRowCondition::Op;
  // The item's position picks the filter: 0 (全部) and an unknown item (-1) give none, 1 and 2 test
  // JieSuan, and from 3 on the item text is the payment method itself, e.g. "现金" at 3 keeps rows
  // whose ZhiFuShouDuan is "现金".
  const int index = int(kSellViewItems.indexOf(item));
  if (index <= 0)
    return {};
  if (index == 1)
    return {{.field = QStringLiteral("JieSuan"), .op = Op::GreaterOrEqual, .value = 1}};
  if (index == 2)
    return {{.field = QStringLiteral("JieSuan"), .op = Op::Equal, .value = 0}};
  return {{.field = QStringLiteral("ZhiFuShouDuan"), .op = Op::Equal, .value = item}};
}

void ClearSellRecords(Db &db, const QList<qint64> &ids) {
  // The IDs text for the log line is built before the transaction, each ID followed by a comma:
  // {5, 7} gives "5,7,".
  QString idText;
  for (qint64 id : ids)
    idText += QString::number(id) + QLatin1Char(',');
  Transaction transaction(db);
  DeleteSellLines(db, ids);
  RecordDeletedIds(db, QStringLiteral("Sell"), ids);
  AddRiZhi(db, QStringLiteral("清空销售记录，操作员:") + CurrentSession().userName +
                   QStringLiteral(" 销售编号：") + idText);
  // The commit comes only after the deletion, the journal entry and the log line, so the three are
  // committed together.
  transaction.commit();
}

QString SellPeriodTitle(const TimeRange &range) { return range.periodText() + QStringLiteral(" 的销售记录"); }

Statement SellReportOwnersStatement(const TimeRange &range, const SellReportScope &scope) {
  const Statement time = SmallPeriod(range, QStringLiteral("SellDt"));
  // min(KeHu) gives each grouped KeHuID a single name even when its lines carry more than one.
  Statement statement{"select KeHuID, min(KeHu) as 客户姓名 from Sell where " + time.sql, time.bindings};
  restrictTo(statement, scope);
  // "+KeHuID": grouped after a search of the period, not by walking the
  // whole owner index in its order.
  statement.sql += " group by +KeHuID order by 客户姓名, KeHuID";
  return statement;
}

Statement SellReportLinesStatement(const TimeRange &range, const SellReportScope &scope) {
  const Statement time = SmallPeriod(range, QStringLiteral("SellDt"));
  Statement statement{"select KeHuID, WuPinNum as 物品编号, YuanDanJia as 单价, ZheKou as 折扣, "
                      "ShuLiang, JinE, SellDt as 销售时间, Seller as 售货员, WuPin as 物品名称, "
                      "KeHu as 客户姓名, GeZi as 格子号 from Sell where " +
                          time.sql,
                      time.bindings};
  restrictTo(statement, scope);
  statement.sql += " order by WuPin";
  return statement;
}

SellReportFill FillSellReport(Db &db, Report &report, const TimeRange &range, const SellReportScope &scope) {
  // The lines are read first: with none the function returns before the owners are read or the
  // template is loaded, so NoLines leaves the report untouched.
  const ReportDataSet lines = dataSetOf(db, SellReportLinesStatement(range, scope));
  if (lines.rowCount() == 0)
    return SellReportFill::NoLines;
  const ReportDataSet owners = dataSetOf(db, SellReportOwnersStatement(range, scope));
  if (!report.load(QStringLiteral("Files/baobiao/sell.fr3")))
    return SellReportFill::NoTemplate;
  const QString title = SellPeriodTitle(range);
  report.setDataSet(QStringLiteral("frxDBDataset_SellKeHu"), owners);
  report.setDataSet(QStringLiteral("frxDBDataset_SellKeHuWuPin"), lines);
  report.setText(QStringLiteral("Memo24"), title);
  report.setText(QStringLiteral("Memo4"), QStringLiteral("销售记录明细"));
  report.setExportFileName(title);
  return SellReportFill::Filled;
}
