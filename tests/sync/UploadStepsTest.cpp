// The upload steps against the test server and a real database file: what
// goes, in which batches, under which parameter names, and how the local
// flags follow what the server confirmed, also when the connection breaks
// or a row changes in the middle.
#include "tests/support/QueryPlans.h"
#include "tests/sync/UploadFixture.h"

#include <QJsonValue>

#include <thread>

namespace {

// Builds the server's parameter naming: @Tab, @ID_1, then for an update @ID_2, then each field
// followed by its 1-based position. For example, the first Sell field is "@SellNum_2" in an insert
// and "@SellNum_3" in an update.
QStringList ExpectedNames(const UploadTable &table, bool update) {
  QStringList names{QStringLiteral("@Tab"), QStringLiteral("@ID_1")};
  if (update)
    names << QStringLiteral("@ID_2");
  int position = update ? 3 : 2;
  for (const QString &field : table.fields)
    names << QLatin1Char('@') + field + QLatin1Char('_') + QString::number(position++);
  return names;
}

// Time fields are known by name alone: a "Dt" suffix, or HBirthday.
bool IsTimeField(const QString &field) {
  return field.endsWith(QLatin1String("Dt")) || field == QLatin1String("HBirthday");
}

// A value for each sent field after its local column's type.
QVariant SampleValue(const QString &field, const QString &type, int row) {
  // For row 1 these are "2024-05-11 10:01:00", 8, 13.25, or a text holding a single quote, a
  // double quote and a comma, so quoting is exercised.
  if (IsTimeField(field))
    return QStringLiteral("2024-05-1%1 10:0%1:00").arg(row);
  if (type == QLatin1String("INTEGER"))
    return 7 + row;
  if (type == QLatin1String("REAL"))
    return 12.25 + row;
  return QStringLiteral("格主'\",%1").arg(row);
}

// Whether the server's value is the local one (numbers as numbers, times in
// either spelling).
bool Same(const QJsonValue &server, const QVariant &local) {
  // A local NULL needs a JSON null. Numbers compare as doubles, so 8 matches 8.0. Other values
  // compare as text after every 'T' becomes a space, so "2024-05-11T10:01:00" matches the local
  // spelling.
  if (local.isNull())
    return server.isNull();
  if (server.isDouble())
    return server.toDouble() == local.toDouble();
  return server.toString().replace(QLatin1Char('T'), QLatin1Char(' ')) == local.toString();
}

class UploadSteps : public UploadFixture {
protected:
  // Local and server rows agree for every sent field, every local row is
  // marked uploaded, and the server holds no other row of the table.
  void expectEqualOnServer(const UploadTable &table, const QString &extra = {}) {
    // Fields listed in constantOne or constantZero are expected as 1 or 0 whatever the local value
    // is. extra is appended to the local SELECT as a WHERE clause.
    SCOPED_TRACE(table.name.toStdString());
    const QMap<qint64, QJsonObject> remoteRows = serverRows(table.name);
    Query query(*db, QStringLiteral("SELECT ID, Flag, %1 FROM %2 %3")
                         .arg(table.fields.join(QLatin1Char(',')), table.name, extra));
    int rows = 0;
    while (query.next()) {
      ++rows;
      const qint64 id = query.value(0).toLongLong();
      EXPECT_EQ(query.value(1).toInt(), 1) << "ID " << id;
      // ASSERT ends the whole check at the first local row the server lacks, since the field
      // comparisons would be meaningless without it.
      ASSERT_TRUE(remoteRows.contains(id)) << "ID " << id;
      const QJsonObject remoteRow = remoteRows[id];
      for (int i = 0; i < table.fields.size(); ++i) {
        const QString field = table.fields[i];
        QVariant expected = query.value(i + 2);
        if (table.constantOne.contains(field))
          expected = 1;
        if (table.constantZero.contains(field))
          expected = 0;
        EXPECT_TRUE(Same(remoteRow.value(field.toLower()), expected))
            << "ID " << id << " " << field.toStdString() << ": server "
            << QJsonDocument(QJsonObject{{"v", remoteRow.value(field.toLower())}}).toJson().toStdString()
            << " local " << expected.toString().toStdString();
      }
    }
    // Equal counts, together with every local ID being found, mean the server holds no row the
    // local table lacks.
    EXPECT_EQ(remoteRows.size(), rows);
  }

  // Reads the declared SQLite type. An unknown column gives an empty string, and SampleValue then
  // falls back to text.
  QString typeOf(const QString &table, const QString &column) {
    Query info(*db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (info.next())
      if (info.value(QStringLiteral("name")).toString() == column)
        return info.value(QStringLiteral("type")).toString();
    return {};
  }

  // A filled row and an empty one in every uploaded table, and a stopped
  // member that must stay local.
  void fillEveryTable() {
    // Flag is left out of the sample fields and set to 0 so both rows wait. The empty row sets
    // only Flag, so its other columns take their defaults. Each table gets IDs 1 and 2, and the
    // stopped member in HuiYuan gets ID 3.
    for (const UploadTable &table : UploadTables(UploadOptions{})) {
      QVariantMap filled, empty;
      for (const QString &field : table.fields)
        if (field != QLatin1String("Flag"))
          filled.insert(field, SampleValue(field, typeOf(table.name, field), 1));
      filled.insert(QStringLiteral("Flag"), 0);
      empty.insert(QStringLiteral("Flag"), 0);
      insertRow(table.name, filled);
      insertRow(table.name, empty);
    }
    insertRow(QStringLiteral("HuiYuan"), {{"Name", "停用"}, {"State", 1}, {"Flag", 0}});
  }
};

TEST_F(UploadSteps, EveryTableGoesAndTheServerHoldsWhatTheShopHolds) {
  // Leaves the table holding only the rows this test inserts.
  execLocal(QStringLiteral("DELETE FROM HuiYuanFenLei")); // the seed category
  fillEveryTable();
  for (const UploadTable &table : UploadTables(UploadOptions{}))
    ASSERT_EQ(UploadTableStep(*context, table), StepResult::Done)
        << table.name.toStdString() << texts.join('|').toStdString();
  for (const UploadTable &table : UploadTables(UploadOptions{}))
    expectEqualOnServer(table, table.name == QLatin1String("HuiYuan") ? QStringLiteral("WHERE State = 0")
                                                                      : QString());
  // ID 3 is the member with State 1 inserted last; the uploaded HuiYuan rows were checked with
  // State = 0 for that reason.
  EXPECT_EQ(flagOf(QStringLiteral("HuiYuan"), 3), 0) << "a stopped member stays local";

  // Changed rows go through the update functions.
  for (const UploadTable &table : UploadTables(UploadOptions{})) {
    // Flag -1 marks each row 1 as changed, so the next steps take the update path; the first field
    // gets either a new time or '9'.
    const QString field = table.fields.first();
    execLocal(QStringLiteral("UPDATE %1 SET %2 = %3, Flag = -1 WHERE ID = 1")
                  .arg(table.name, field,
                       IsTimeField(field) ? QStringLiteral("'2025-01-02 03:04:05'") : QStringLiteral("'9'")));
  }
  for (const UploadTable &table : UploadTables(UploadOptions{}))
    ASSERT_EQ(UploadTableStep(*context, table), StepResult::Done) << table.name.toStdString();
  for (const UploadTable &table : UploadTables(UploadOptions{}))
    expectEqualOnServer(table, table.name == QLatin1String("HuiYuan") ? QStringLiteral("WHERE State = 0")
                                                                      : QString());
}

TEST_F(UploadSteps, ParameterNamesAreTheServersOwn) {
  const UploadTable sell = tableNamed(QStringLiteral("Sell"));
  const QStringList insert = remote.parameterNames(sell.insertFunction);
  const QStringList update = remote.parameterNames(sell.updateFunction);
  // Twenty names: @Tab, @ID_1, then 18 fields at positions 2 to 19. Flag is at position 16, and in
  // the update every position moves up by one, so the last becomes _20.
  ASSERT_EQ(insert.size(), 20);
  EXPECT_EQ(insert.mid(0, 3), QStringList({"@Tab", "@ID_1", "@SellNum_2"}));
  EXPECT_EQ(insert[16], QStringLiteral("@Flag_16"));
  EXPECT_EQ(insert.last(), QStringLiteral("@ZhiFuShouDuan_19"));
  EXPECT_EQ(update.mid(0, 4), QStringList({"@Tab", "@ID_1", "@ID_2", "@SellNum_3"}));
  EXPECT_EQ(update.last(), QStringLiteral("@ZhiFuShouDuan_20"));
  for (const UploadTable &table : UploadTables(UploadOptions{})) {
    EXPECT_EQ(remote.parameterNames(table.insertFunction), ExpectedNames(table, false))
        << table.name.toStdString();
    EXPECT_EQ(remote.parameterNames(table.updateFunction), ExpectedNames(table, true))
        << table.name.toStdString();
  }
  // KeHu's update function carries a "_1" suffix, unlike the naming the other checks use.
  EXPECT_EQ(tableNamed(QStringLiteral("KeHu")).updateFunction, QStringLiteral("Update_KeHu_1"));
  EXPECT_TRUE(remote.parameterNames(QStringLiteral("insert_RiZhi_1")).isEmpty());
}

// A table description that differs from the listed one throws invalid_argument: a changed
// extraCondition, an extra field, or an unlisted name.
TEST_F(UploadSteps, OnlyTheListedTablesNameAnything) {
  UploadTable forged = tableNamed(QStringLiteral("HuiYuan"));
  forged.extraCondition = QStringLiteral("1 = 1) OR (1 = 1");
  EXPECT_THROW(WaitingRows(*local, forged), std::invalid_argument);
  forged = tableNamed(QStringLiteral("Sell"));
  forged.fields << QStringLiteral("ChengBenJia");
  EXPECT_THROW(UploadTableStep(*context, forged), std::invalid_argument);
  forged.name = QStringLiteral("Users");
  EXPECT_THROW(WaitingRows(*local, forged), std::invalid_argument);
}

TEST_F(UploadSteps, SalesGoAThousandAPass) {
  insertSales(1500);
  const UploadTable sell = tableNamed(QStringLiteral("Sell"));
  // 1500 waiting rows go at most 1000 per step, so one step leaves 500. The progress text counts
  // the batch (1000), not the whole backlog.
  EXPECT_EQ(WaitingRows(*local, sell), 1500);
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  EXPECT_EQ(WaitingRows(*local, sell), 500);
  EXPECT_EQ(serverCount(QStringLiteral("Sell")), 1000);
  EXPECT_TRUE(texts.contains(QStringLiteral("正在传输销售数据，共1000条，当前第1000条")));
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  EXPECT_EQ(WaitingRows(*local, sell), 0);
  EXPECT_EQ(serverCount(QStringLiteral("Sell")), 1500);
  EXPECT_EQ(localInt(QStringLiteral("SELECT Count(*) FROM Sell WHERE Flag = 1")), 1500);
}

TEST_F(UploadSteps, StatusTextsFollowTheRows) {
  insertSales(120);
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  // 121 texts: one start text plus one progress text per row, with no completion text after new
  // sales. texts[3] is therefore row 3.
  ASSERT_EQ(texts.size(), 121);
  EXPECT_EQ(texts.first(), QStringLiteral("开始传输销售数据"));
  EXPECT_EQ(texts[3], QStringLiteral("正在传输销售数据，共120条，当前第3条"));
  EXPECT_EQ(texts.last(), QStringLiteral("正在传输销售数据，共120条，当前第120条"));

  // The completion text after each half that sent rows; nothing for an empty table.
  texts.clear();
  // Each of the two steps sends one row, the first as new and the second as changed, and each adds
  // start, progress and completion. The empty ZhangWu step adds nothing.
  insertRow(QStringLiteral("ShangHuoCheHuo"), {{"KeHu", "张三"}, {"Operate", "上货"}, {"Flag", 0}});
  ASSERT_EQ(step(QStringLiteral("ShangHuoCheHuo")), StepResult::Done);
  execLocal(QStringLiteral("UPDATE ShangHuoCheHuo SET ShuLiang = 3, Flag = -1"));
  ASSERT_EQ(step(QStringLiteral("ShangHuoCheHuo")), StepResult::Done);
  ASSERT_EQ(step(QStringLiteral("ZhangWu")), StepResult::Done);
  EXPECT_EQ(texts, QStringList({"开始传输上货撤货数据", "正在传输上货撤货数据，共1条，当前第1条",
                                "上货撤货数据更新完毕", "开始传输上货撤货数据",
                                "正在传输上货撤货数据，共1条，当前第1条", "上货撤货数据更新完毕"}));
}

TEST_F(UploadSteps, AChangedRowTheServerLacksGoesAsNewNextPass) {
  // A row marked changed (-1) that the server never had: the update path finds nothing, the flag
  // drops to 0, and the next step inserts it. The update's start text ends in a space.
  const qint64 id = insertRow(QStringLiteral("KeHu"), {{"Name", "李四"}, {"Flag", -1}});
  ASSERT_EQ(step(QStringLiteral("KeHu")), StepResult::Done);
  EXPECT_EQ(flagOf(QStringLiteral("KeHu"), id), 0);
  EXPECT_EQ(serverCount(QStringLiteral("KeHu")), 0);
  EXPECT_TRUE(texts.contains(QStringLiteral("开始传输更新客户数据 ")));
  ASSERT_EQ(step(QStringLiteral("KeHu")), StepResult::Done);
  EXPECT_EQ(flagOf(QStringLiteral("KeHu"), id), 1);
  expectEqualOnServer(tableNamed(QStringLiteral("KeHu")));
}

TEST_F(UploadSteps, ARowChangedDuringItsUploadGoesAgain) {
  insertSales(5);
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  // After the first step IDs 1 to 5 are marked 1. Here 4 and 5 become changed and 6 to 8 are new.
  execLocal(QStringLiteral("UPDATE Sell SET Flag = -1 WHERE ID IN (4, 5)"));
  insertSales(3); // IDs 6 to 8, new
  // While row 6 (new) and row 4 (changed) are on their way, each next row
  // changes locally after it was read.
  onStatus = [this](const QString &text) {
    // While the first new row (6) is sent, row 7 changes. iif keeps its 0, so it stays new rather
    // than becoming changed.
    if (text == QStringLiteral("正在传输销售数据，共3条，当前第1条"))
      execLocal(QStringLiteral("UPDATE Sell SET BeiZhu = '改了', Flag = iif(Flag = 0, 0, -1) WHERE ID = 7"));
    // While the first changed row (4) is sent, row 5 changes again after being read, so its -1
    // must survive the upload.
    if (text == QStringLiteral("正在传输销售数据，共2条，当前第1条"))
      execLocal(QStringLiteral("UPDATE Sell SET JinE = 99, Flag = iif(Flag = 0, 0, -1) WHERE ID = 5"));
  };
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  EXPECT_EQ(flagOf(QStringLiteral("Sell"), 7), 0);
  EXPECT_EQ(flagOf(QStringLiteral("Sell"), 5), -1);
  // Marked rows: 1, 2 and 3 from before, plus 4, 6 and 8, which makes 6; rows 5 and 7 wait for the
  // next step.
  EXPECT_EQ(localInt(QStringLiteral("SELECT Count(*) FROM Sell WHERE Flag = 1")), 6);
  onStatus = nullptr;
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  expectEqualOnServer(tableNamed(QStringLiteral("Sell")));
}

// The connection is killed after the k-th row of a batch; a new pass leaves
// the server's rows equal to the local ones, none twice, all marked.
TEST_F(UploadSteps, AKilledConnectionEndsThePassAndTheNextCatchesUp) {
  constexpr int kRows = 200;
  // Kills at the first, a middle and the last row of a batch of 200; both sides are emptied at the
  // start of each round.
  for (const int k : {1, 100, kRows}) {
    SCOPED_TRACE(k);
    execLocal(QStringLiteral("DELETE FROM Sell"));
    admin->exec(QStringLiteral("DELETE FROM tsy.orv_sell WHERE shop = $1"), {shop});
    insertSales(kRows);
    onStatus = [&](const QString &text) {
      if (text == QStringLiteral("正在传输销售数据，共%1条，当前第%2条").arg(kRows).arg(k))
        admin->exec(QStringLiteral("SELECT pg_terminate_backend($1::int, 10000)"), {remote.backendPid()});
    };
    bool ended = false;
    try {
      step(QStringLiteral("Sell"));
    } catch (const RemoteError &error) {
      ended = true;
      EXPECT_TRUE(error.endsThePass());
      EXPECT_EQ(error.kind, RemoteError::Kind::Connection);
    }
    // Answers already on their way before the kill still count; no call
    // sent after it does.
    const int marked = localInt(QStringLiteral("SELECT Count(*) FROM Sell WHERE Flag = 1"));
    EXPECT_GE(marked, k);
    // Answers to calls sent before the kill may still arrive, so up to kCallsInFlight rows past k
    // can be marked.
    EXPECT_LE(marked, k + RemoteServer::kCallsInFlight);
    EXPECT_EQ(ended, marked < kRows);
    // With k + kCallsInFlight below 200, some row was surely never answered, so the step must have
    // thrown. At k = 200 it may instead finish normally.
    if (k + RemoteServer::kCallsInFlight < kRows) {
      EXPECT_TRUE(ended);
    }
    onStatus = nullptr;
    // The kill closed the connection; the query checks that the catch-up leaves no ID on the
    // server twice.
    openRemote();
    ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
    EXPECT_EQ(
        admin->value(QStringLiteral("SELECT count(*) - count(DISTINCT id) FROM tsy.orv_sell WHERE shop = $1"),
                     {shop}),
        QStringLiteral("0"));
    expectEqualOnServer(tableNamed(QStringLiteral("Sell")));
  }
}

TEST_F(UploadSteps, RefusedRowsStopTheStepExceptNewSales) {
  insertSales(3);
  // The server refuses a time it cannot read.
  execLocal(QStringLiteral("UPDATE Sell SET SellDt = 'gestern' WHERE ID = 2"));
  EXPECT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  EXPECT_EQ(flagOf(QStringLiteral("Sell"), 2), 0);
  EXPECT_EQ(localInt(QStringLiteral("SELECT Count(*) FROM Sell WHERE Flag = 1")), 2);

  texts.clear();
  insertRow(QStringLiteral("ZhangWu"), {{"JinE", 5}, {"FaShengDt", "2024-05-10 10:00:00"}, {"Flag", 0}});
  insertRow(QStringLiteral("ZhangWu"), {{"JinE", 6}, {"FaShengDt", "gestern"}, {"Flag", 0}});
  insertRow(QStringLiteral("ZhangWu"), {{"JinE", 7}, {"FaShengDt", "2024-05-10 10:00:00"}, {"Flag", 0}});
  // In ZhangWu the refused row fails the step: row 1 is marked, and rows 2 and 3 stay waiting.
  EXPECT_EQ(step(QStringLiteral("ZhangWu")), StepResult::Failed);
  EXPECT_EQ(texts.last(), QStringLiteral("账务数据传输过程中发生错误~"));
  EXPECT_EQ(flagOf(QStringLiteral("ZhangWu"), 1), 1);
  EXPECT_EQ(flagOf(QStringLiteral("ZhangWu"), 2), 0);
  EXPECT_EQ(flagOf(QStringLiteral("ZhangWu"), 3), 0) << "nothing after the refused row is marked";
  // Row 3 may have reached the server with the calls in flight; the next
  // pass sends it again, and the server holds it once.
  execLocal(QStringLiteral("UPDATE ZhangWu SET FaShengDt = '2024-05-11 10:00:00' WHERE ID = 2"));
  EXPECT_EQ(step(QStringLiteral("ZhangWu")), StepResult::Done);
  expectEqualOnServer(tableNamed(QStringLiteral("ZhangWu")));
}

TEST_F(UploadSteps, AStopEndsTheStepAfterTheCurrentRow) {
  insertSales(10);
  // stop is set on every text, so only the row-4 progress text raises it. The test expects the
  // last text to be row 4's and 5 rows to be marked.
  onStatus = [this](const QString &text) { stop = text.endsWith(QStringLiteral("当前第4条")); };
  EXPECT_EQ(step(QStringLiteral("Sell")), StepResult::Stopped);
  EXPECT_EQ(texts.last(), QStringLiteral("正在传输销售数据，共10条，当前第4条"));
  EXPECT_EQ(localInt(QStringLiteral("SELECT Count(*) FROM Sell WHERE Flag = 1")), 5);
  // The calls already on their way may have reached the server; they go
  // again and the server holds each row once.
  stop = false;
  onStatus = nullptr;
  EXPECT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  expectEqualOnServer(tableNamed(QStringLiteral("Sell")));
}

TEST_F(UploadSteps, TheJournalGoesWithoutItsTrailingComma) {
  insertSales(7);
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  execLocal(QStringLiteral("DELETE FROM Sell WHERE ID IN (3, 5)"));
  // Three journal rows: a Sell list with a trailing comma, an unknown table, and a single Sell ID
  // without a comma.
  execLocal(
      QStringLiteral("INSERT INTO DeleteRecord (TabName, IDs) VALUES ('Sell', '3,5,'), ('NoSuchTable', '1'), "
                     "('Sell', '7')"));
  EXPECT_EQ(WaitingDeletions(*local), 3);
  texts.clear();
  ASSERT_EQ(UploadDeleteRecords(*context), StepResult::Done);
  // IDs 3, 5 and 7 are gone from the server and 1, 2, 4 and 6 remain; only the unknown table's row
  // waits.
  EXPECT_EQ(serverRows(QStringLiteral("Sell")).keys(), QList<qint64>({1, 2, 4, 6}));
  // The row the server refused stays for a later pass.
  EXPECT_EQ(localInt(QStringLiteral("SELECT Count(*) FROM DeleteRecord WHERE TabName = 'NoSuchTable'")), 1);
  EXPECT_EQ(WaitingDeletions(*local), 1);
  EXPECT_EQ(texts, QStringList({"开始传输删除过的数据", "正在传输删除过的数据，共3条，当前第1条",
                                "正在传输删除过的数据，共3条，当前第2条",
                                "正在传输删除过的数据，共3条，当前第3条", "删除过的数据传输完成"}));
}

TEST_F(UploadSteps, UploadAgainResetsFlagsThenEmptiesServerThenJournal) {
  // Sale 1 falls just before beginDt and sale 2 on it, so only sale 2 is in the re-upload range.
  insertRow(QStringLiteral("Sell"), {{"SellNum", 1}, {"SellDt", "2023-12-31 23:59:59"}, {"Flag", 0}});
  insertRow(QStringLiteral("Sell"), {{"SellNum", 2}, {"SellDt", "2024-01-01 00:00:00"}, {"Flag", 0}});
  insertRow(QStringLiteral("KeHu"), {{"Name", "张三"}, {"Flag", 0}});
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  ASSERT_EQ(step(QStringLiteral("KeHu")), StepResult::Done);
  execLocal(QStringLiteral("INSERT INTO DeleteRecord (TabName, IDs) VALUES ('Sell', '9')"));
  const QDateTime beginDt(QDate(2024, 1, 1), QTime(0, 0));

  // A server that refuses the deletion (this connection proved another
  // shop): the flags are already back, the journal stays.
  const QString other = admin->newShop(QStringLiteral("other-pw"));
  // Logged in as another shop, the server's deletion fails. The flags have already been reset by
  // then, while the journal and the server's two sales remain.
  ASSERT_EQ(remote.login(other, QStringLiteral("other-pw")), 1);
  EXPECT_THROW(ReUploadAll(*context, beginDt), RemoteError);
  EXPECT_EQ(flagOf(QStringLiteral("Sell"), 2), 0);
  EXPECT_EQ(flagOf(QStringLiteral("KeHu"), 1), 0);
  EXPECT_EQ(WaitingDeletions(*local), 1);
  EXPECT_EQ(serverCount(QStringLiteral("Sell")), 2);

  // The flags go back to 1 so the second run's reset can be seen again.
  execLocal(QStringLiteral("UPDATE Sell SET Flag = 1; UPDATE KeHu SET Flag = 1"));
  ASSERT_EQ(remote.login(shop, QString::fromLatin1(kPwd)), 1);
  ReUploadAll(*context, beginDt);
  // After a successful run: the flags from beginDt are reset, the shop's server rows are deleted,
  // and the journal is emptied.
  EXPECT_EQ(flagOf(QStringLiteral("Sell"), 1), 1) << "a sale before the day stays local only";
  EXPECT_EQ(flagOf(QStringLiteral("Sell"), 2), 0);
  EXPECT_EQ(flagOf(QStringLiteral("KeHu"), 1), 0);
  EXPECT_EQ(serverCount(QStringLiteral("Sell")), 0);
  EXPECT_EQ(serverCount(QStringLiteral("KeHu")), 0);
  EXPECT_EQ(WaitingDeletions(*local), 0);
}

TEST_F(UploadSteps, CountsAndBatchReadsUseTheFlagIndexes) {
  fillEveryTable();
  execLocal(QStringLiteral("INSERT INTO DeleteRecord (TabName, IDs) VALUES ('Sell', '99')"));
  std::unique_ptr<StatementRecorder> recorder;
  // The recorder is created inside use() so it watches the job connection that the counts and
  // steps run on, and it is dropped there too.
  local->use([&](Db &connection) { recorder = std::make_unique<StatementRecorder>(connection); });
  for (const UploadTable &table : PolledTables(UploadOptions{}))
    WaitingRows(*local, table);
  WaitingDeletions(*local);
  for (const UploadTable &table : UploadTables(UploadOptions{}))
    UploadTableStep(*context, table);
  UploadDeleteRecords(*context);
  QStringList uploaded;
  for (const UploadTable &table : UploadTables(UploadOptions{}))
    uploaded << table.name;
  local->use([&](Db &connection) {
    // At least 40 statements shows the recorder really saw the work. The plans are then checked
    // for full scans of uploaded tables and for whole reads of a large table.
    EXPECT_GE(recorder->statements().size(), 40);
    EXPECT_EQ(FullScans(connection, recorder->statements(), uploaded), QStringList());
    EXPECT_TRUE(NoneReadsALargeTableWhole(connection, recorder->statements()));
    recorder.reset();
  });
}

} // namespace
