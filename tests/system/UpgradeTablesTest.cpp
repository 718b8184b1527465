// The table rebuilds the upgrade uses where SQLite's ALTER TABLE falls short.
#include "data/UpgradeTables.h"
#include "data/Db.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh keyed database with a Cat table whose Name uses NOCASE, whose Rate has a
// literal default and whose Name is indexed, so a rebuild can be checked for keeping each of
// these.
class UpgradeTables : public ::testing::Test {
protected:
  void SetUp() override {
    db.open(home.file("data/t.mdb"), TestHome::defaultKey());
    db.exec("CREATE TABLE Cat (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, "
            "Rate REAL DEFAULT 1, Note TEXT)");
    db.exec("CREATE INDEX Cat_Name ON Cat (Name)");
    db.exec("INSERT INTO Cat (Name, Rate, Note) VALUES ('a', 2, 'x'), ('b', 3, 'y'), ('c', 4, 'z')");
    // Removing the highest row lets a later insert show whether a rebuild carried the
    // AUTOINCREMENT counter over: ID 4 means it did, ID 3 means it did not.
    db.exec("DELETE FROM Cat WHERE ID = 3"); // the counter stays at 3
  }

  // Rows as "ID:Name" in ID order, joined by commas; after SetUp this is "1:a,2:b". No row gives a
  // null string.
  QString rows() {
    Query q(db, "SELECT group_concat(ID || ':' || Name, ',') FROM (SELECT * FROM Cat ORDER BY ID)");
    return q.next() ? q.value(0).toString() : QString();
  }
  // Returns the first column of the first row as an integer, or -1 when the query yields no row.
  int count(const QString &sql) {
    Query q(db, sql);
    return q.next() ? q.value(0).toInt() : -1;
  }

  TestHome home;
  Db db;
};

TEST_F(UpgradeTables, RebuildKeepsRowsIndexesCollationAndTheAutonumberCounter) {
  DropColumnByRebuild(db, "Cat", "Rate");
  // The added column's default is an expression in parentheses, which SQLite's ALTER TABLE ADD
  // COLUMN does not accept, so only a rebuild can add it.
  AddColumnByRebuild(db, "Cat", "Stamp TEXT DEFAULT (strftime('%Y','now'))");

  EXPECT_EQ(TableColumnNames(db, "Cat"), QStringList({"ID", "Name", "Note", "Stamp"}));
  EXPECT_EQ(rows(), "1:a,2:b");
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'Cat_Name'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM Cat WHERE Name = 'A'"), 1) << "the column keeps NOCASE";
  // No table or index whose name contains Rebuild may be left behind after the two rebuilds.
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name LIKE '%Rebuild%'"), 0);

  db.exec("INSERT INTO Cat (Name) VALUES ('d')");
  EXPECT_EQ(db.lastInsertId(), 4) << "a deleted ID is never handed out again";
  Query added(db, "SELECT Stamp FROM Cat WHERE ID = 4");
  ASSERT_TRUE(added.next());
  EXPECT_FALSE(added.value(0).toString().isEmpty()) << "the expression default applies to new rows";
}

TEST_F(UpgradeTables, RefusalsLeaveTheTableAsItWas) {
  // The calls below are refused for different reasons: an unknown column, a name equal to Note
  // except for case, a copy onto itself, and a table name with SQL after it. None of them may
  // change the layout or the rows.
  const QStringList before = TableColumnDefs(db, "Cat");
  EXPECT_THROW(DropColumnByRebuild(db, "Cat", "Missing"), DbError);
  EXPECT_THROW(AddColumnByRebuild(db, "Cat", "note TEXT"), DbError);
  EXPECT_THROW(CopyTableAs(db, "Cat", "Cat"), DbError);
  EXPECT_THROW(RebuildTable(db, "Cat; DROP TABLE Cat", {"ID INTEGER"}), DbError);
  EXPECT_EQ(TableColumnDefs(db, "Cat"), before);
  EXPECT_EQ(rows(), "1:a,2:b");
}

TEST_F(UpgradeTables, CopyTakesLayoutRowsAndOverrides) {
  // The override is keyed by "note" in lowercase but replaces Note, so the column match ignores
  // case. Every other column keeps its own definition, which Rate's default of 1 shows below.
  CopyTableAs(db, "Cat", "CatCopy", {{"note", "Note TEXT COLLATE NOCASE DEFAULT ''"}});
  EXPECT_EQ(TableColumnNames(db, "CatCopy"), TableColumnNames(db, "Cat"));
  EXPECT_EQ(count("SELECT count(*) FROM CatCopy WHERE Note = 'X'"), 1) << "the override's collation applies";
  db.exec("INSERT INTO CatCopy (Name) VALUES ('e')");
  Query copy(db, "SELECT Rate, Note FROM CatCopy WHERE Name = 'e'");
  ASSERT_TRUE(copy.next());
  EXPECT_EQ(copy.value(0).toDouble(), 1.0) << "defaults are copied";
  EXPECT_EQ(copy.value(1).toString(), "");
}

} // namespace
