// The statements that the goods and stock windows run per scan, per save and
// per list query find their rows through an index: none reads the goods,
// the sales or the stock movements whole, nor every operator's staged rows
// or labels. What the operations run is recorded as they run it, so a
// statement changed later is checked as it then stands.
//
// Left out on purpose: the lists of every goods item with a cubby and the
// key word searches (a part of a text can be anywhere in a column, so they
// read every row by nature).
#include "goods/BatchStock.h"
#include "goods/GoodsPicker.h"
#include "goods/LabelList.h"
#include "goods/SingleStock.h"
#include "goods/StockMovements.h"
#include "tests/goods/StockFixture.h"

#include <QRegularExpression>

#include <sqlcipher/sqlite3.h>

namespace {

// Every distinct statement text run on the connection while it lives.
class StatementTrace {
public:
  explicit StatementTrace(Db &db) : db_(db) {
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &traced, this);
  }
  ~StatementTrace() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }
  QStringList statements;

private:
  static int traced(unsigned, void *self, void *statement, void *) {
    if (const char *text = sqlite3_sql(static_cast<sqlite3_stmt *>(statement))) {
      auto *trace = static_cast<StatementTrace *>(self);
      const QString sql = QString::fromUtf8(text);
      if (!trace->statements.contains(sql))
        trace->statements << sql;
    }
    return 0;
  }
  Db &db_;
};

class StockQueryPlan : public StockFixture {
protected:
  // The plan lines that read one of the large tables whole.
  QStringList fullScans(const Statement &statement) {
    static const QRegularExpression scan(
        QStringLiteral("^SCAN (TABLE )?(Sell|WuPin|ShangHuoCheHuo|ShangHuoCheHuoTemp|TiaoMaTab)\\b"));
    Query plan(*db, "EXPLAIN QUERY PLAN " + statement.sql);
    QStringList found;
    while (plan.next()) {
      const QString detail = plan.value(plan.columnCount() - 1).toString();
      if (scan.match(detail).hasMatch())
        found << detail;
    }
    return found;
  }
};

TEST_F(StockQueryPlan, ScansSavesAndListsFindTheirRowsThroughAnIndex) {
  const qint64 scarf = addGoods({.num = "A", .name = "围巾"});
  addGoods({.num = "B", .name = "手套"});
  addMovement({.wuPinNum = "A", .shuLiang = 1, .operateDt = "2024-05-10 10:00:00"});

  StatementTrace trace(*db);
  // The batch window: staging, editing, its list and labels, the commit.
  StageOwnerGoods(*db, 3, "上货");
  ASSERT_TRUE(StageScan(*db, "A", "上货"));
  EXPECT_FALSE(StageScan(*db, "NONE", "上货")); // the insert of a new row, finding nothing
  UpdateStagedRow(*db, 1, 2, 10, 6);
  HasStagedQuantities(*db);
  TidyStaging(*db);
  BatchListLines(*db, "上货");
  QueueStagedLabels(*db);
  CommitStaging(*db, "上货");
  // The label window and the movement records' labels.
  FindLabelGoods(*db, "A");
  WuPinNumOfId(*db, scarf);
  const LabelFields fields{"围巾", "10", "2", "A", "A01"};
  AddLabelList(*db, fields);
  SaveLabelGroup(*db, "A", fields);
  DeleteLabelGroup(*db, "A");
  QueueMovementLabels(*db, {{"围巾", 10, "A", "A01", 1, "上货"}});

  QList<Statement> statements;
  for (const QString &sql : trace.statements)
    if (QRegularExpression("^\\s*(select|insert|update|delete)\\b", QRegularExpression::CaseInsensitiveOption)
            .match(sql)
            .hasMatch())
      statements.append({sql, {}});
  ASSERT_GE(statements.size(), 15) << "the operations ran";

  // The lists.
  const QDateTime start(QDate(2024, 5, 1), QTime(0, 0)), end(QDate(2024, 5, 20), QTime(23, 0));
  for (TimeRangeMode mode : {TimeRangeMode::Before, TimeRangeMode::After, TimeRangeMode::Between})
    for (const MovementQuery &query :
         {MovementQuery{{mode, start, end}, std::nullopt, {}}, MovementQuery{{mode, start, end}, 3, {}},
          MovementQuery{{mode, start, end}, std::nullopt, "A01"}}) {
      statements << MovementRecordsStatement(query) << MovementStatisticsStatement(query);
    }
  statements << StagedRowsStatement() << LabelListStatement() << CubbyGoodsStatement("A01");

  // Staging an owner's goods looks up each goods item among the staged rows.
  bool stagedLookup = false;
  for (const Statement &statement : statements)
    if (statement.sql.contains("not exists", Qt::CaseInsensitive)) {
      Query plan(*db, "EXPLAIN QUERY PLAN " + statement.sql);
      while (plan.next())
        stagedLookup |= plan.value(plan.columnCount() - 1).toString().contains("(UID=? AND WuPinID=?)");
    }
  EXPECT_TRUE(stagedLookup);

  for (const Statement &statement : statements)
    EXPECT_TRUE(fullScans(statement).isEmpty()) << statement.sql.simplified().toStdString() << "\n  "
                                                << fullScans(statement).join("; ").toStdString();
}

} // namespace
