// The sums of the sale lines on a real database: every kind of write of a
// line leaves the sums a rebuild from the lines gives, whatever the lines
// hold; they are made where missing or out of date and only read where
// whole; an upgraded file gets them.
#include "data/SellSums.h"

#include "data/Clock.h"
#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/InstanceLock.h"
#include "data/MyDataModule.h"
#include "data/OpeningWork.h"
#include "data/Upgrade.h"
#include "tests/data/SellSumsRows.h"
#include "tests/support/OldSchema.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QVariant>

#include <gtest/gtest.h>

#include <random>

namespace {

const QString kInsert =
    QStringLiteral("INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPin, WuPinNum, Seller, ShuLiang, JinE, "
                   "Flag) VALUES (:SellDt, :KeHu, :GeZi, :JieSuan, :WuPin, :WuPinNum, :Seller, :ShuLiang, "
                   ":JinE, 0)");

// Picks one of the values; an invalid QVariant is NULL.
class Choices {
public:
  explicit Choices(unsigned seed) : random_(seed) {}
  QVariant of(const QVariantList &values) { return values[int(random_() % values.size())]; }
  int below(int n) { return int(random_() % n); }

private:
  std::mt19937 random_;
};

// Lines as a shop has them and as no operation writes them: other letter
// case, no owner, no figure, a negative one, a text in a number column, sale
// times without a time or of no form at all.
void insertLine(Db &db, Choices &c) {
  Query insert(db, kInsert);
  insert
      .bind(":SellDt",
            c.of({"2023-12-31 23:59:59", "2024-01-01 00:00:00", "2024-01-31 23:59:59", "2024-02-15 12:00:00",
                  "2024-03-01 08:00:00", "2024-03-20", "2024-03", "", QVariant(), "abc"}))
      .bind(":KeHu", c.of({"张三", "李四", "abc", "ABC", QVariant()}))
      .bind(":GeZi", c.of({"A01", "a01", "B02", QVariant()}))
      .bind(":JieSuan", c.of({0, 0, 1, 1, 2, QVariant()}))
      .bind(":WuPin", c.of({"牙刷", "毛巾", "Cup", "cup", QVariant()}))
      .bind(":WuPinNum", c.of({"TSY001", "tsy001", "TSY002", QVariant()}))
      .bind(":Seller", c.of({"小王", "小王 ", "xiao", "XIAO", QVariant()}))
      .bind(":ShuLiang", c.of({1, 2.5, -1, QVariant(), "x"}))
      .bind(":JinE", c.of({10.1, 0.2, 0.3, -3.3, 1e6, QVariant()}))
      .exec();
}

// One write of the kinds the program makes: lines added one by one or many
// at once, a line's figures or keys changed, many lines renamed or settled
// in one statement, lines deleted, and changes of columns the sums ignore.
void writeSomething(Db &db, Choices &c) {
  const QString anyLine = QStringLiteral("(SELECT ID FROM Sell ORDER BY random() LIMIT 1)");
  switch (c.below(13)) {
  case 0:
  case 1:
  case 2:
    insertLine(db, c);
    break;
  case 3:
    db.exec("INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPin, WuPinNum, Seller, ShuLiang, JinE) "
            "SELECT SellDt, KeHu, GeZi, JieSuan, WuPin, WuPinNum, Seller, ShuLiang, JinE FROM Sell "
            "ORDER BY random() LIMIT 3");
    break;
  case 4: // a return
    db.exec("UPDATE Sell SET ShuLiang = ShuLiang - 1, JinE = JinE / 2 WHERE ID = " + anyLine);
    break;
  case 5: // settling and its undo
    Query(db, "UPDATE Sell SET JieSuan = :JieSuan WHERE KeHu = :KeHu")
        .bind(":JieSuan", c.of({0, 1}))
        .bind(":KeHu", c.of({"张三", "abc"}))
        .exec();
    break;
  case 6: // renaming an owner, a cubby, a goods item
    Query(db, "UPDATE Sell SET KeHu = :New WHERE KeHu = :Old")
        .bind(":New", c.of({"王五", "Abc", QVariant()}))
        .bind(":Old", c.of({"李四", "abc"}))
        .exec();
    break;
  case 7:
    Query(db, "UPDATE Sell SET GeZi = :New WHERE GeZi = :Old")
        .bind(":New", c.of({"C03", "b02"}))
        .bind(":Old", c.of({"A01", "B02"}))
        .exec();
    break;
  case 8:
    Query(db, "UPDATE Sell SET WuPin = :WuPin, WuPinNum = :New WHERE WuPinNum = :Old")
        .bind(":WuPin", c.of({"牙刷", "新毛巾"}))
        .bind(":New", c.of({"TSY009", "TSY001"}))
        .bind(":Old", c.of({"TSY002", "tsy001"}))
        .exec();
    break;
  case 9:
    Query(db, "UPDATE Sell SET SellDt = :SellDt WHERE ID = " + anyLine)
        .bind(":SellDt", c.of({"2024-04-02 10:00:00", "2025-01-01 00:00:00", QVariant()}))
        .exec();
    break;
  case 10:
    db.exec("UPDATE Sell SET Flag = 1, HuiYuanKaHao = 'K1' WHERE ID = " + anyLine);
    break;
  case 11:
    if (c.below(4) == 0)
      db.exec("DELETE FROM Sell WHERE SellDt < '2024-02'");
    else
      db.exec("DELETE FROM Sell WHERE ID = " + anyLine);
    break;
  case 12: // a shop assistant's lines given to another one
    Query(db, "UPDATE Sell SET Seller = :New WHERE Seller = :Old")
        .bind(":New", c.of({"小李", "XIAO", QVariant()}))
        .bind(":Old", c.of({"小王", "xiao"}))
        .exec();
    break;
  }
}

TEST(SellSums, EveryWriteOfALineLeavesWhatARebuildFromTheLinesGives) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(20240601);
  for (int step = 1; step <= 400; ++step) {
    writeSomething(*db, choices);
    if (step % 25 == 0) {
      const QStringList rows = SellSumsRows(*db);
      ASSERT_EQ(rows, RebuiltSellSumsRows(*db)) << "after step " << step;
    }
  }
  EXPECT_GT(SellSumsRows(*db).size(), 10);

  // A row whose lines are all gone goes too.
  db->exec("DELETE FROM Sell");
  EXPECT_EQ(SellSumsRows(*db), QStringList());
}

// A write of lines touches no sums: it records its changes, one row a line
// added or removed; the sums take them when brought up to date, and a
// statistic's EnsureSellSums brings them.
TEST(SellSums, LinesRecordTheirChangesAndTheSumsTakeThemWhenBroughtUpToDate) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(11);
  for (int i = 0; i < 30; ++i)
    insertLine(*db, choices);
  const QStringList before = SellSumsRows(*db);
  const auto rowsOf = [&](const QString &table) {
    Query query(*db, "SELECT count(*) FROM " + table);
    return query.next() ? query.value(0).toInt() : -1;
  };
  ASSERT_EQ(rowsOf(kSellSumsChanges), 0);
  const int monthRows = rowsOf(kSellMonthSums);

  insertLine(*db, choices);
  db->exec("UPDATE Sell SET KeHu = 'Renamed' WHERE ID = (SELECT min(ID) FROM Sell)");
  db->exec("UPDATE Sell SET BeiZhu = 'no key' WHERE ID = (SELECT max(ID) FROM Sell)");
  db->exec("DELETE FROM Sell WHERE ID = (SELECT max(ID) FROM Sell)");
  EXPECT_EQ(rowsOf(kSellSumsChanges), 1 + 2 + 0 + 1);
  EXPECT_EQ(rowsOf(kSellMonthSums), monthRows) << "the sums untouched";

  {
    // Inside the caller's transaction, undone with it.
    Transaction undone(*db);
    BringSellSumsUpToDate(*db);
    EXPECT_EQ(rowsOf(kSellSumsChanges), 0);
    undone.rollback();
  }
  EXPECT_EQ(rowsOf(kSellSumsChanges), 4);
  EnsureSellSums(*db);
  EXPECT_EQ(rowsOf(kSellSumsChanges), 0);
  EXPECT_NE(SellSumsRows(*db), before);
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
}

// Adding the changes seeks each row of the sums through the index on its
// keys: a shop's sums have hundreds of thousands of rows.
TEST(SellSums, ChangesAreAddedThroughTheIndexesOfTheSums) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(3);
  for (int step = 0; step < 60; ++step)
    writeSomething(*db, choices);
  StatementRecorder recorder(*db);
  BringSellSumsUpToDate(*db);
  ASSERT_GT(recorder.statements().size(), 10);
  QStringList sums = SellSumsTableNames();
  sums.removeOne(kSellSumsChanges);
  EXPECT_EQ(FullScans(*db, recorder.statements(), sums), QStringList());
}

TEST(SellSums, AreMadeWhereMissingOrOutOfDateAndOnlyReadWhereWhole) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(7);
  for (int i = 0; i < 40; ++i)
    insertLine(*db, choices);
  const QStringList whole = SellSumsRows(*db);
  ASSERT_FALSE(whole.isEmpty());

  // Whole: nothing is written, so another program's write does not hold the
  // opening up.
  Db other;
  other.open(home.dbFile(), TestHome::defaultKey(), false);
  other.exec("BEGIN IMMEDIATE");
  const int changes = sqlite3_total_changes(db->handle());
  EnsureSellSums(*db);
  EXPECT_EQ(sqlite3_total_changes(db->handle()), changes);
  other.exec("ROLLBACK");

  const struct {
    const char *what;
    const char *change; // made while the lines change
  } cases[] = {
      {"made before the sums", "DROP TABLE SellItemSums"},
      {"a trigger lost", "DROP TRIGGER SellSumsChanges_Update"},
      {"an index of an older build", "DROP INDEX IX_SellMonthSums_Month; CREATE INDEX IX_SellMonthSums_Month "
                                     "ON SellMonthSums(Month, KeHu, GeZi, JieSuan)"},
      {"a trigger of an older build", "DROP TRIGGER SellSumsChanges_Delete; CREATE TRIGGER "
                                      "SellSumsChanges_Delete AFTER DELETE ON Sell BEGIN SELECT 1; END"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 20; ++i)
      insertLine(*db, choices);
    db->exec(QString::fromLatin1(c.change));
    db->exec("UPDATE Sell SET WuPin = 'x', SellDt = '2024-05-05 05:05:05', JinE = 1 WHERE ID % 3 = 0");
    db->exec("DELETE FROM Sell WHERE ID IN (SELECT ID FROM Sell ORDER BY ID DESC LIMIT 10)");
    EnsureSellSums(*db);
    EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
    insertLine(*db, choices);
    EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db)) << "the triggers watch again";
  }

  // An index an older version kept with the sums goes; a table a newer
  // version adds is filled alone, and the tables already whole are kept as
  // they are (a marked row stays marked), so a shop with years of sales
  // fills only the new table when it opens.
  db->exec("CREATE INDEX IX_SellMonthSums_JieSuan ON SellMonthSums(JieSuan, KeHu)");
  db->exec("DROP TABLE SellYearSums");
  db->exec(
      "UPDATE SellSellerSums SET Lines = Lines + 1000 WHERE rowid = (SELECT min(rowid) FROM SellSellerSums)");
  EnsureSellSums(*db);
  const auto count = [&](const char *sql) {
    Query query(*db, QString::fromLatin1(sql));
    return query.next() ? query.value(0).toInt() : -1;
  };
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'IX_SellMonthSums_JieSuan'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM SellSellerSums WHERE Lines >= 1000"), 1)
      << "a whole table is not made again";
  db->exec("UPDATE SellSellerSums SET Lines = Lines - 1000 WHERE Lines >= 1000");
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));

  // A bulk load without them.
  DropSellSums(*db);
  for (int i = 0; i < 20; ++i)
    insertLine(*db, choices);
  EnsureSellSums(*db);
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
}

// A file of the version before, whose triggers wrote every line into the
// sums at once: its sums are kept as they are (not made again from years of
// lines), the triggers give way to the changes, and writes go on reaching
// the sums.
TEST(SellSums, AFileOfTheVersionBeforeKeepsItsSums) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(5);
  for (int i = 0; i < 30; ++i)
    insertLine(*db, choices);
  BringSellSumsUpToDate(*db);
  db->exec("DROP TABLE " + kSellSumsChanges + "; DROP TRIGGER " + kSellSumsChanges +
           "_Insert; DROP TRIGGER " + kSellSumsChanges + "_Delete; DROP TRIGGER " + kSellSumsChanges +
           "_Update");
  for (const QString &trigger : SellSumsTriggersBefore())
    db->exec(trigger);
  for (int i = 0; i < 10; ++i)
    writeSomething(*db, choices);
  const auto rows = [&](const char *sql) {
    Query query(*db, QString::fromLatin1(sql));
    return query.next() ? query.value(0).toInt() : -1;
  };
  // A mark a refill would lose.
  db->exec(
      "UPDATE SellTotalSums SET Lines = Lines + 1000 WHERE rowid = (SELECT min(rowid) FROM SellTotalSums)");

  EnsureSellSums(*db);
  EXPECT_EQ(rows("SELECT count(*) FROM SellTotalSums WHERE Lines >= 1000"), 1) << "kept, not made again";
  EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'Sell%Sums\_%' "
                 "ESCAPE '\\' AND name NOT LIKE 'SellSumsChanges%'"),
            0);
  db->exec("UPDATE SellTotalSums SET Lines = Lines - 1000 WHERE Lines >= 1000");
  for (int i = 0; i < 10; ++i)
    writeSomething(*db, choices);
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
}

// A file of this version opened by the version before, which made its sums
// again from the lines and put its triggers beside the change triggers it
// does not know: from then on every line reaches the sums through both. Back
// in this version, by the opening, a statistic or the idle upkeep, no line
// is counted twice; the version before's triggers give way, and so does any
// other trigger that writes the sums.
TEST(SellSums, SumsThatAnotherTriggerKeepsTooAreNotCountedTwice) {
  const struct {
    const char *what;
    const char *alsoWriting; // besides the version before's triggers
    void (*bringUp)(Db &);
  } cases[] = {
      {"opened", nullptr, EnsureSellSums},
      {"read by a statistic", nullptr, BringSellSumsUpToDate},
      {"a build of other triggers, opened",
       "CREATE TRIGGER SellTotalSums_Extra AFTER INSERT ON Sell BEGIN UPDATE SellTotalSums SET Lines = Lines "
       "+ 1 WHERE KeHu IS NEW.KeHu; END",
       EnsureSellSums},
      {"a build of other triggers, read by a statistic",
       "CREATE TRIGGER SellTotalSums_Extra AFTER INSERT ON Sell BEGIN UPDATE SellTotalSums SET Lines = Lines "
       "+ 1 WHERE KeHu IS NEW.KeHu; END",
       BringSellSumsUpToDate},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TestHome home;
    auto db = home.createDatabase();
    Choices choices(17);
    for (int i = 0; i < 30; ++i)
      insertLine(*db, choices);
    // What the version before does when it opens the file: its sums made
    // from the lines (the changes waiting stay where they are), its triggers
    // beside this version's.
    db->exec("CREATE TABLE Waiting AS SELECT * FROM " + kSellSumsChanges);
    RebuildSellSums(*db);
    db->exec("INSERT INTO " + kSellSumsChanges + " SELECT * FROM Waiting; DROP TABLE Waiting");
    for (const QString &trigger : SellSumsTriggersBefore())
      db->exec(trigger);
    if (c.alsoWriting)
      db->exec(QString::fromLatin1(c.alsoWriting));
    for (int i = 0; i < 40; ++i)
      writeSomething(*db, choices);

    // The idle upkeep leaves such sums alone: making them again is a
    // reader's wait.
    EXPECT_EQ(AddSellSumsChangesSlice(*db, 1000), SellSumsSlice::UpToDate);
    c.bringUp(*db);
    Query others(*db, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'trigger' AND name NOT LIKE "
                      "'SellSumsChanges!_%' ESCAPE '!' AND sql LIKE '%Sums%'");
    EXPECT_TRUE(others.next() && others.value(0).isNull()) << others.value(0).toString().toStdString();
    EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
    for (int i = 0; i < 10; ++i)
      writeSomething(*db, choices);
    EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db)) << "the changes alone keep them";
  }
}

// The rows of the sums whose spelling of an owner, a cubby or a goods number
// no sale line has.
int rowsSpelledAsNoLine(Db &db) {
  const char *const checks[] = {
      "SELECT count(*) FROM SellMonthSums AS s WHERE NOT EXISTS (SELECT 1 FROM Sell WHERE Sell.KeHu IS "
      "s.KeHu "
      "COLLATE BINARY AND Sell.GeZi IS s.GeZi COLLATE BINARY)",
      "SELECT count(*) FROM SellYearSums AS s WHERE NOT EXISTS (SELECT 1 FROM Sell WHERE Sell.KeHu IS s.KeHu "
      "COLLATE BINARY AND Sell.GeZi IS s.GeZi COLLATE BINARY)",
      "SELECT count(*) FROM SellTotalSums AS s WHERE NOT EXISTS (SELECT 1 FROM Sell WHERE Sell.KeHu IS "
      "s.KeHu "
      "COLLATE BINARY AND Sell.GeZi IS s.GeZi COLLATE BINARY)",
      "SELECT count(*) FROM SellItemSums AS s WHERE NOT EXISTS (SELECT 1 FROM Sell WHERE Sell.WuPinNum IS "
      "s.WuPinNum COLLATE BINARY)"};
  int rows = 0;
  for (const char *check : checks) {
    Query query(db, QString::fromLatin1(check));
    rows += query.next() ? query.value(0).toInt() : 0;
  }
  return rows;
}

// Settling a cubby's lines, renaming the cubby in another letter case and
// undoing the settlement, all before the sums take the changes: the row the
// lines come back to nets no change, and takes their spelling all the same.
// Likewise for an owner and a goods number, whether the changes are added
// at once or a few at a time by the idle upkeep.
TEST(SellSums, EveryRowALineReachesTakesItsSpelling) {
  const struct {
    const char *column, *from, *to;
  } renames[] = {{"GeZi", "D28", "d28"}, {"KeHu", "Anna", "ANNA"}, {"WuPinNum", "TSY9", "tsy9"}};
  for (const bool slices : {false, true}) {
    for (const auto &r : renames) {
      SCOPED_TRACE(std::string(r.column) + (slices ? " in slices" : " at once"));
      TestHome home;
      auto db = home.createDatabase();
      db->exec(
          "INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPin, WuPinNum, Seller, ShuLiang, JinE) VALUES "
          "('2024-05-01 10:00:00', 'Anna', 'D28', 0, 'Cup', 'TSY9', 'S', 1, 2.5), "
          "('2024-06-01 10:00:00', 'Anna', 'D28', 0, 'Cup', 'TSY9', 'S', 2, 5), "
          "('2024-06-02 10:00:00', 'Bob', 'A01', 0, 'Pen', 'TSY1', 'S', 1, 1)");
      BringSellSumsUpToDate(*db);
      const QString column = QString::fromLatin1(r.column);
      Query(*db, "UPDATE Sell SET JieSuan = 1 WHERE " + column + " = :From")
          .bind(":From", QString::fromLatin1(r.from))
          .exec();
      Query(*db, "UPDATE Sell SET " + column + " = :To WHERE " + column + " = :From")
          .bind(":To", QString::fromLatin1(r.to))
          .bind(":From", QString::fromLatin1(r.from))
          .exec();
      Query(*db, "UPDATE Sell SET JieSuan = 0 WHERE " + column + " = :To")
          .bind(":To", QString::fromLatin1(r.to))
          .exec();
      if (slices)
        while (AddSellSumsChangesSlice(*db, 1) == SellSumsSlice::MoreWaiting) {
        }
      else
        BringSellSumsUpToDate(*db);
      EXPECT_EQ(rowsSpelledAsNoLine(*db), 0);
      EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
    }
  }
}

// Another connection holds the write lock (another program's long write):
// the idle upkeep does not wait for it, and a statistic neither waits nor
// fails: it reads the sums with the changes waiting added as it reads, until
// they can be added to the sums.
TEST(SellSums, AnotherConnectionsWriteHoldsUpNoReaderAndNoIdlePass) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(23);
  for (int i = 0; i < 40; ++i)
    insertLine(*db, choices);
  BringSellSumsUpToDate(*db);
  for (int i = 0; i < 30; ++i)
    writeSomething(*db, choices);
  const auto perOwner = [&](const QString &from) {
    Query query(*db, "SELECT KeHu, sum(Lines), round(total(JinE), 6) FROM " + from +
                         " GROUP BY KeHu HAVING sum(Lines) > 0 ORDER BY KeHu");
    QStringList rows;
    while (query.next())
      rows << query.value(0).toString().toLower() + '|' + query.value(1).toString() + '|' +
                  query.value(2).toString();
    return rows;
  };
  const QStringList lines = perOwner(QStringLiteral("(SELECT KeHu, 1 AS Lines, JinE FROM Sell)"));
  const auto waiting = [&] {
    Query query(*db, "SELECT count(*) FROM " + kSellSumsChanges);
    return query.next() ? query.value(0).toInt() : -1;
  };
  const int changes = waiting();
  ASSERT_GT(changes, 0);

  Db other;
  other.open(home.dbFile(), TestHome::defaultKey(), false);
  other.exec("BEGIN IMMEDIATE");
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(AddSellSumsChangesSlice(*db, 1000), SellSumsSlice::Busy);
  EXPECT_LT(clock.elapsed(), 1000) << "it does not wait for the lock";
  EXPECT_NO_THROW(BringSellSumsUpToDate(*db));
  EXPECT_EQ(waiting(), changes) << "nothing could be added";
  EXPECT_EQ(perOwner(kSellTotalSums), lines);
  const QString seller = QStringLiteral("(SELECT Seller AS KeHu, 1 AS Lines, JinE FROM Sell)");
  EXPECT_EQ(perOwner("(SELECT Seller AS KeHu, Lines, JinE FROM SellSellerSums)"), perOwner(seller));
  // A sale on this connection meanwhile waits for the lock as every write
  // does; the readers go on reading every line.
  other.exec("ROLLBACK");
  insertLine(*db, choices);
  other.exec("BEGIN IMMEDIATE");
  BringSellSumsUpToDate(*db);
  EXPECT_EQ(perOwner(kSellTotalSums), perOwner(QStringLiteral("(SELECT KeHu, 1 AS Lines, JinE FROM Sell)")));
  other.exec("ROLLBACK");

  // Once the lock is free the changes are added, and the sums read as they are.
  BringSellSumsUpToDate(*db);
  EXPECT_EQ(waiting(), 0);
  Query views(*db, "SELECT count(*) FROM sqlite_temp_master");
  ASSERT_TRUE(views.next());
  EXPECT_EQ(views.value(0).toInt(), 0);
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
}

// Clearing sale records takes their sums away in one step per table: no
// change is left for a line, and the sums are those of the lines left.
TEST(SellSums, ClearingLinesLeavesNoChangePerLine) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(29);
  for (int i = 0; i < 200; ++i)
    writeSomething(*db, choices);
  QList<qint64> ids;
  Query odd(*db, "SELECT ID FROM Sell WHERE ID % 2 = 1");
  while (odd.next())
    ids << odd.value(0).toLongLong();
  ASSERT_GT(ids.size(), 20);
  ids << 999999; // gone already
  const auto count = [&](const QString &table) {
    Query query(*db, "SELECT count(*) FROM " + table);
    return query.next() ? query.value(0).toInt() : -1;
  };
  const int lines = count("Sell");

  DeleteSellLines(*db, ids);
  EXPECT_EQ(count("Sell"), lines - ids.size() + 1);
  EXPECT_EQ(count(kSellSumsChanges), 0);
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
  insertLine(*db, choices);
  EXPECT_EQ(count(kSellSumsChanges), 1) << "the changes are recorded again";

  ClearSellLines(*db);
  const QStringList emptied = SellSumsTableNames() << QStringLiteral("Sell");
  for (const QString &table : emptied)
    EXPECT_EQ(count(table), 0) << table.toStdString();
  insertLine(*db, choices);
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
}

// An older version's file with sale lines, upgraded as the program starts.
TEST(SellSums, AnUpgradedFileGetsTheSumsOfItsLines) {
  for (const char *version : {"8.2", "9.3"}) {
    SCOPED_TRACE(version);
    TestHome home;
    ScriptedPrompts prompts;
    {
      auto old = CreateOldDatabase(home.dbFile(), QString::fromLatin1(version), TestHome::defaultKey());
      Choices choices(3);
      for (int i = 0; i < 30; ++i)
        insertLine(*old, choices);
    }
    SetClockForTesting([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 30)); });
    auto module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_NO_THROW(module->DataModuleCreate());
    RunUpgradeDB(*module, 1, {.pinyin = [](const QString &) { return QString(); }});
    EXPECT_EQ(prompts.texts(), QStringList());

    Db &db = module->db();
    const QStringList rows = SellSumsRows(db);
    EXPECT_EQ(rows.size(), RebuiltSellSumsRows(db).size());
    EXPECT_EQ(rows, RebuiltSellSumsRows(db));
    EXPECT_FALSE(rows.isEmpty());
    db.exec("UPDATE Sell SET JieSuan = 1");
    EXPECT_EQ(SellSumsRows(db), RebuiltSellSumsRows(db));

    module.reset();
    MyDataModule = nullptr;
    SetClockForTesting(nullptr);
    ReleaseInstanceLock();
  }
}

// A file of an earlier version whose sums missed renames in another letter
// case (its triggers compared without case) is mended when this version
// opens it: its sums are made again from the lines, in their spelling.
TEST(SellSums, SumsHoldingAnOldSpellingAreMendedWhenTheFileIsOpened) {
  TestHome home;
  auto db = home.createDatabase();
  db->exec("INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPin, WuPinNum, Seller, ShuLiang, JinE, Flag) "
           "VALUES ('2024-05-01 10:00:00', 'ANNA-anna734', 'QA01', 0, 'Cup', 'TSY54409', 'S', 1, 2.5, 0), "
           "('2024-06-01 10:00:00', 'ANNA-anna734', 'QA01', 1, 'Cup', 'TSY54409', 'S', 2, 5, 0)");
  // As a file of a version whose triggers wrote the sums and compared the
  // lines without letter case.
  BringSellSumsUpToDate(*db);
  db->exec("DROP TABLE " + kSellSumsChanges + "; DROP TRIGGER " + kSellSumsChanges +
           "_Insert; DROP TRIGGER " + kSellSumsChanges + "_Delete; DROP TRIGGER " + kSellSumsChanges +
           "_Update");
  for (const QString &table : SellSumsTableNames().mid(1))
    db->exec("CREATE TRIGGER " + table +
             "_Update AFTER UPDATE OF KeHu, GeZi, WuPinNum ON Sell WHEN OLD.KeHu IS NOT NEW.KeHu OR "
             "OLD.GeZi IS NOT NEW.GeZi OR OLD.WuPinNum IS NOT NEW.WuPinNum BEGIN SELECT 1; END");
  db->exec("UPDATE Sell SET KeHu = 'anna-anna734', GeZi = 'qa01', WuPinNum = 'tsy54409'");
  // The kept rows of one spelling, letter case compared.
  const auto spelled = [&](const char *text) {
    int rows = 0;
    for (const char *sql : {"SELECT count(*) FROM SellMonthSums WHERE KeHu = :S COLLATE BINARY OR "
                            "GeZi = :S COLLATE BINARY",
                            "SELECT count(*) FROM SellYearSums WHERE KeHu = :S COLLATE BINARY OR "
                            "GeZi = :S COLLATE BINARY",
                            "SELECT count(*) FROM SellTotalSums WHERE KeHu = :S COLLATE BINARY OR "
                            "GeZi = :S COLLATE BINARY",
                            "SELECT count(*) FROM SellItemSums WHERE WuPinNum = :S COLLATE BINARY"}) {
      Query query(*db, QString::fromLatin1(sql));
      rows += query.bind(":S", QString::fromLatin1(text)).next() ? query.value(0).toInt() : 0;
    }
    return rows;
  };
  ASSERT_GT(spelled("ANNA-anna734") + spelled("QA01") + spelled("TSY54409"), 0) << "the old spelling kept";

  EnsureSellSums(*db);
  EXPECT_EQ(spelled("ANNA-anna734") + spelled("QA01") + spelled("TSY54409"), 0);
  EXPECT_EQ(spelled("anna-anna734"), 6) << "the month, year and all-time rows of both flags";
  EXPECT_EQ(spelled("qa01"), 6);
  EXPECT_EQ(spelled("tsy54409"), 2);
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));
}

} // namespace

// Filling the sums from years of lines is told while it runs (the start-up
// shows it in its progress window), and only then: sums already whole and a
// small shop's few lines open without it.
TEST(SellSums, FillingThemFromYearsOfLinesIsTold) {
  TestHome home;
  auto db = home.createDatabase();
  QStringList told;
  SetOpeningNotice([&](const QString &text) { told << text; });
  const auto fillAnew = [&] {
    DropSellSums(*db);
    told.clear();
    EnsureSellSums(*db);
    return told;
  };

  Choices choices(3);
  for (int i = 0; i < 20; ++i)
    insertLine(*db, choices);
  EXPECT_EQ(fillAnew(), QStringList()) << "a few lines";

  DropSellSums(*db);
  db->exec(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPin, WuPinNum, ShuLiang, JinE, Flag) "
                     "SELECT '2024-05-01 10:00:00', '张三', 'A01', 0, '牙刷', 'TSY001', 1, 2.5, 0 FROM n")
          .arg(kOpeningWorkToldFromRows));
  EXPECT_EQ(fillAnew(), QStringList({kOpeningWorkText, QString()})) << "years of lines";
  EXPECT_EQ(SellSumsRows(*db), RebuiltSellSumsRows(*db));

  told.clear();
  EnsureSellSums(*db);
  EXPECT_EQ(told, QStringList()) << "whole sums";
  SetOpeningNotice({});
}
