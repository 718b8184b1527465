// Category trees over an ID/PID table: the hierarchy and node records
// LoadTree builds, what DeleteTree removes and keeps, refused tables and IDs,
// and tables that hold a cycle.
#include "ui/common/Tree.h"
#include "data/Db.h"
#include "tests/support/TestHome.h"

#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One row for HuiYuanFenLei. zheKou is a QVariant so that a row can store NULL, as row 4 does;
// LoadTree then reports that NULL as an empty ZheKou text.
struct CategoryRow {
  qint64 id;
  qint64 pid;
  const char *name;
  QVariant zheKou;
  const char *jiaGeField;
};

// Row 1 "会员分类" (PID 0) comes with every new database.
const std::vector<CategoryRow> kCategories = {
    {2, 1, "金卡", 8.8, "DanJia1"},
    {3, 1, "银卡", 9.5, "DanJia2"},
    {4, 2, "金卡VIP", QVariant(), "DanJia1"},
    {5, 4, "金卡VIP老客", 7, "DanJia3"},
    {6, 0, "批发", 10, "DanJia4"},
};

// Every test starts from a new database that holds row 1 plus the five kCategories rows. The IDs 1
// to 6 are the baseline that remainingIds is compared against.
class TreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    add(kCategories);
  }

  // Runs one prepared insert once per row, rebinding all five parameters each time. Callers that
  // add kCategories a second time first clear the rows it added before.
  void add(const std::vector<CategoryRow> &rows) {
    Query insert(*db, "INSERT INTO HuiYuanFenLei (ID, PID, Name, ZheKou, JiaGeField) "
                      "VALUES (:ID, :PID, :Name, :ZheKou, :JiaGeField)");
    for (const CategoryRow &row : rows)
      insert.bind(":ID", row.id)
          .bind(":PID", row.pid)
          .bind(":Name", QString::fromUtf8(row.name))
          .bind(":ZheKou", row.zheKou)
          .bind(":JiaGeField", QString::fromUtf8(row.jiaGeField))
          .exec();
  }

  QList<qint64> remainingIds() {
    QList<qint64> ids;
    // Sorting by ID lets the result be compared element by element with a QList literal.
    Query rows(*db, "SELECT ID FROM HuiYuanFenLei ORDER BY ID");
    while (rows.next())
      ids << rows.value("ID").toLongLong();
    return ids;
  }

  TestHome home;
  std::unique_ptr<Db> db;
};

// "name(child,child(grandchild))" for every node below parent.
QString shape(const QTreeWidgetItem *parent) {
  QStringList children;
  for (int i = 0; i < parent->childCount(); ++i) {
    const QTreeWidgetItem *child = parent->child(i);
    // The recursion returns an empty string for a leaf, so a leaf gets no parentheses. For
    // example, 金卡VIP with its one child 金卡VIP老客 gives "金卡VIP(金卡VIP老客)".
    const QString below = shape(child);
    children << child->text(0) + (below.isEmpty() ? QString() : "(" + below + ")");
  }
  return children.join(',');
}

// Starting at the invisible root makes the top-level items the outer list, so a tree with no items
// gives "".
QString shape(const QTreeWidget &tree) { return shape(tree.invisibleRootItem()); }

QTreeWidgetItem *findNode(const QTreeWidget &tree, const QString &name) {
  const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  // Returns null when the name is missing and also when it appears more than once, so a duplicated
  // node fails the caller's ASSERT_NE.
  return found.size() == 1 ? found.first() : nullptr;
}

TEST_F(TreeTest, LoadTreeBuildsTheWholeHierarchyExpanded) {
  QTreeWidget tree;
  // Start "0" with no parent item puts rows 1 and 6 (both PID 0) at the top level and their
  // descendants below them.
  LoadTree(*db, "0", "HuiYuanFenLei", nullptr, &tree);
  EXPECT_EQ(shape(tree), "会员分类(金卡(金卡VIP(金卡VIP老客)),银卡),批发");

  // The iterator visits every item at every depth, so each node must be expanded and carry an
  // icon.
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
    EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
    EXPECT_FALSE((*it)->icon(0).isNull());
  }
}

TEST_F(TreeTest, EachNodeCarriesItsRowAsText) {
  struct Expected {
    const char *name;
    TNodeInfo info;
  };
  // Row 1's ZheKou "10" and JiaGeField "DanJia" come from the row a new database already holds,
  // not from kCategories. 金卡VIP's NULL ZheKou reads as "".
  const Expected cases[] = {
      {"会员分类", {"1", "0", "10", "DanJia"}},
      {"金卡", {"2", "1", "8.8", "DanJia1"}},
      {"金卡VIP", {"4", "2", "", "DanJia1"}},
      {"金卡VIP老客", {"5", "4", "7", "DanJia3"}},
  };
  QTreeWidget tree;
  LoadTree(*db, "0", "HuiYuanFenLei", nullptr, &tree);
  for (const Expected &c : cases) {
    SCOPED_TRACE(c.name);
    QTreeWidgetItem *node = findNode(tree, QString::fromUtf8(c.name));
    ASSERT_NE(node, nullptr);
    const TNodeInfo info = NodeInfo(node);
    EXPECT_EQ(info.ID, c.info.ID);
    EXPECT_EQ(info.PID, c.info.PID);
    EXPECT_EQ(info.ZheKou, c.info.ZheKou);
    EXPECT_EQ(info.JiaGeField, c.info.JiaGeField);
  }
  // A null item gives an empty record instead of failing.
  EXPECT_TRUE(NodeInfo(nullptr).ID.isEmpty());
}

TEST_F(TreeTest, LoadTreeFillsBelowAGivenNode) {
  QTreeWidget tree;
  auto *top = new QTreeWidgetItem(&tree, QStringList{"金卡"});
  // The children of ID 2 are appended under the caller's own item. That item is not duplicated but
  // is expanded, so the shape shows one 金卡 at the top.
  LoadTree(*db, "2", "HuiYuanFenLei", top, &tree);
  EXPECT_EQ(shape(tree), "金卡(金卡VIP(金卡VIP老客))");
  EXPECT_TRUE(top->isExpanded());
}

TEST_F(TreeTest, RefusesTablesAndIdsItDoesNotKnow) {
  struct Refused {
    const char *table;
    const char *id;
  };
  const Refused cases[] = {
      {"QuanXian", "0"},                    // an ID/PID table with other columns
      {"HuiYuan", "0"},                     // not a tree
      {"HuiYuanFenLei WHERE 1=1; --", "0"}, // SQL in the name
      {"HuiYuanFenLei", "1 OR 1=1"},        // SQL in the ID
      {"HuiYuanFenLei", "金卡"},
  };
  // For each case, both calls must throw DbError before changing anything: the tree stays empty
  // and all six rows stay.
  for (const Refused &c : cases) {
    SCOPED_TRACE(std::string(c.table) + " / " + c.id);
    QTreeWidget tree;
    EXPECT_THROW(LoadTree(*db, c.id, c.table, nullptr, &tree), DbError);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_THROW(DeleteTree(*db, c.id, c.table), DbError);
    EXPECT_EQ(remainingIds(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
  }
}

struct DeleteCase {
  const char *what;
  const char *id;
  // The IDs expected after DeleteTree, in ascending order.
  QList<qint64> remaining;
};

TEST_F(TreeTest, DeleteTreeRemovesDescendantsButNeverATopLevelRow) {
  const DeleteCase cases[] = {
      {"a top-level category keeps itself", "1", {1, 6}},
      {"a category below the top goes with its descendants", "2", {1, 3, 6}},
      {"a leaf", "5", {1, 2, 3, 4, 6}},
      {"a top-level category without descendants", "6", {1, 2, 3, 4, 5, 6}},
      {"an ID no row has", "99", {1, 2, 3, 4, 5, 6}},
  };
  for (const DeleteCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the baseline before each case, so no case sees another's deletions. Row 1 stays
    // because a new database holds it. For example, ID 2 takes its child 4 and grandchild 5 with
    // it, leaving {1, 3, 6}; ID 1 has PID 0, so it stays while 2 to 5 go.
    db->exec("DELETE FROM HuiYuanFenLei WHERE ID > 1");
    add(kCategories);
    DeleteTree(*db, c.id, "HuiYuanFenLei");
    EXPECT_EQ(remainingIds(), c.remaining);
  }
}

TEST_F(TreeTest, DeleteTreeIsAllOrNothing) {
  // The engine refuses to delete the deepest row; the rows above it, deleted
  // earlier in the same call, must come back.
  db->exec("CREATE TRIGGER keep5 BEFORE DELETE ON HuiYuanFenLei WHEN old.ID = 5 "
           "BEGIN SELECT RAISE(ABORT, 'kept'); END");
  // Deleting below row 1 reaches rows 2, 3, 4 and 5. The trigger aborts at 5, and the whole call
  // must be undone.
  EXPECT_THROW(DeleteTree(*db, "1", "HuiYuanFenLei"), DbError);
  EXPECT_EQ(remainingIds(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
  // The failed call must not leave its transaction open.
  EXPECT_FALSE(db->inTransaction());
}

// Rows whose parents lead round in a circle, as a damaged or hand-edited
// table can hold: 10 and 11 are each other's parent, 12 is its own, and row
// 0 is a top-level row and the parent of the top level at once.
const std::vector<CategoryRow> kCycles = {
    {10, 11, "甲", 10, "DanJia"},   {11, 10, "乙", 10, "DanJia"}, {13, 11, "丙", 10, "DanJia"},
    {12, 12, "自环", 10, "DanJia"}, {0, 0, "零", 10, "DanJia"},
};

struct CycleLoadCase {
  const char *start;
  const char *shape;
};

// From 10: its child 11 (乙) is shown, 11's child 13 (丙) is shown, and 11's child 10 is the start,
// so it is not shown again. From 12: its only child is itself, giving "". From 0: row 0, whose PID
// is 0, is left out, and the ordinary tree appears unchanged.
TEST_F(TreeTest, LoadTreeShowsEachRowOfACycleOnce) {
  add(kCycles);
  const CycleLoadCase cases[] = {
      {"10", "乙(丙)"},
      {"11", "甲,丙"},
      {"12", ""},
      {"0", "会员分类(金卡(金卡VIP(金卡VIP老客)),银卡),批发"},
  };
  for (const CycleLoadCase &c : cases) {
    SCOPED_TRACE(c.start);
    QTreeWidget tree;
    LoadTree(*db, c.start, "HuiYuanFenLei", nullptr, &tree);
    EXPECT_EQ(shape(tree), c.shape);
  }
}

TEST_F(TreeTest, DeleteTreeEndsOnACycle) {
  // From 10: 10 is not top-level, so it goes with 11 and 13. From 0: row 0 is its own top and
  // stays, like rows 1 and 6; only 2 to 5 below them go.
  const DeleteCase cases[] = {
      {"two rows that are each other's parent", "10", {0, 1, 2, 3, 4, 5, 6, 12}},
      {"a row that is its own parent", "12", {0, 1, 2, 3, 4, 5, 6, 10, 11, 13}},
      {"the row that is its own top", "0", {0, 1, 6, 10, 11, 12, 13}},
  };
  for (const DeleteCase &c : cases) {
    SCOPED_TRACE(c.what);
    // "<> 1" also removes row 0 from the previous case, so re-adding both sets does not repeat an
    // ID.
    db->exec("DELETE FROM HuiYuanFenLei WHERE ID <> 1");
    add(kCategories);
    add(kCycles);
    DeleteTree(*db, c.id, "HuiYuanFenLei");
    EXPECT_EQ(remainingIds(), c.remaining);
  }
}

} // namespace
