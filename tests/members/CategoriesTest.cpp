// Member categories: the editor's rules and deleting a category with
// everything below it.
#include "members/Categories.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "members/MemberRefusal.h"
#include "tests/members/MemberFixture.h"

namespace {

class Categories : public MemberFixture {
protected:
  // Clears the two price names a test may set, so later tests see them unset.
  void TearDown() override {
    ChangeSettings([&](ShopSettings &s) {
      s.DanJia1Name.clear();
      s.DanJia3Name.clear();
    });
    MemberFixture::TearDown();
  }
};

TEST_F(Categories, EditorStoresBelowTheRootWithItsPriceColumn) {
  ChangeSettings([&](ShopSettings &s) {
    s.DanJia1Name = QStringLiteral("银卡价");
    s.DanJia3Name = QStringLiteral("金卡价");
  });
  // Three levels are listed here. Entry 0 keeps its fixed caption, and entry 2 takes the name set
  // for DanJia3.
  const QList<PriceLevelItem> items = PriceLevelItems();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].caption, QStringLiteral("零售价格"));
  EXPECT_EQ(items[2].caption, QStringLiteral("金卡价"));
  EXPECT_EQ(JiaGeFieldOfLevel(items[2].level), "DanJia3");

  // The padded name is trimmed, the category goes under PID 1, and level 3 maps to the DanJia3
  // column.
  const qint64 id = AddHuiYuanFenLei(*db, {.name = QStringLiteral(" 金卡 "), .level = 3, .zheKou = ""});
  auto category = LoadHuiYuanFenLei(*db, id);
  ASSERT_TRUE(category);
  EXPECT_EQ(category->pid, 1);
  EXPECT_EQ(category->name, QStringLiteral("金卡"));
  EXPECT_EQ(category->jiaGeField, "DanJia3");
  EXPECT_EQ(category->zheKou, 10); // a blank discount is none
  EXPECT_EQ(one("Select Flag from HuiYuanFenLei where ID = :ID", {{":ID", id}}).toInt(), 0);

  // Flag is forced to 1 so the update can be seen to set it to -1, while a new category starts at
  // 0.
  Query(*db, "Update HuiYuanFenLei Set Flag = 1 where ID = :ID").bind(":ID", id).exec();
  // Level 0 maps to the plain DanJia column.
  UpdateHuiYuanFenLei(*db, id, {.name = QStringLiteral("银卡"), .level = 0, .zheKou = "8.8", .beiZhu = "x"});
  category = LoadHuiYuanFenLei(*db, id);
  EXPECT_EQ(category->jiaGeField, "DanJia");
  EXPECT_DOUBLE_EQ(category->zheKou, 8.8);
  EXPECT_EQ(one("Select Flag from HuiYuanFenLei where ID = :ID", {{":ID", id}}).toInt(), -1);

  // A level of -1 means no price column was chosen. It is refused only after the name passes.
  EXPECT_EQ(refusalOf([&] { AddHuiYuanFenLei(*db, {.name = " ", .level = -1}); }), kFenLeiNameEmpty);
  EXPECT_EQ(refusalOf([&] { AddHuiYuanFenLei(*db, {.name = "A", .level = -1}); }), kChooseJiaGeField);
  // A discount must parse, be finite and lie in range: -1 and 100.1 fall outside, and 1e300 is
  // finite but far over.
  for (const char *zheKou : {"9x", "inf", "1e300", "-1", "100.1"})
    EXPECT_EQ(refusalOf([&] { AddHuiYuanFenLei(*db, {.name = "A", .level = 0, .zheKou = zheKou}); }),
              QStringLiteral("请输入数字!"))
        << zheKou;
  EXPECT_EQ(count("HuiYuanFenLei"), 2); // the root and the one made above
}

// Deleting gold removes it, its child goldPlus and their members a and b. Silver and its member
// stay. DeleteRecord holds each table's IDs as one comma list.
TEST_F(Categories, DeletingTakesTheSubtreeAndItsMembersIntoTheJournal) {
  const qint64 gold = addCategory(QStringLiteral("金卡"));
  const qint64 goldPlus = addCategory(QStringLiteral("金卡加"), gold);
  const qint64 silver = addCategory(QStringLiteral("银卡"));
  const qint64 a = addMember({.card = "1", .category = gold});
  const qint64 b = addMember({.card = "2", .category = goldPlus});
  addMember({.card = "3", .category = silver});

  const FenLeiDeletion deleted = DeleteHuiYuanFenLei(*db, gold);
  EXPECT_EQ(deleted.categories, (QList<qint64>{gold, goldPlus}));
  EXPECT_EQ(deleted.members, (QList<qint64>{a, b}));
  EXPECT_EQ(one("Select group_concat(Name) from HuiYuanFenLei").toString(), QStringLiteral("会员分类,银卡"));
  EXPECT_EQ(one("Select group_concat(CID) from HuiYuan").toString(), "3");
  EXPECT_EQ(one("Select IDs from DeleteRecord where TabName = 'HuiYuan'").toString(),
            QStringLiteral("%1,%2").arg(a).arg(b));
  // TabName is spelled HuiYuanFenlei in the journal, and SQLite's = on text is case-sensitive by
  // default, so the query must match it exactly.
  EXPECT_EQ(one("Select IDs from DeleteRecord where TabName = 'HuiYuanFenlei'").toString(),
            QStringLiteral("%1,%2").arg(gold).arg(goldPlus));

  // A category without members is still journalled; the root never goes.
  DeleteHuiYuanFenLei(*db, silver);
  // Two rows now, one from each deletion.
  EXPECT_EQ(one("Select count(*) from DeleteRecord where TabName = 'HuiYuanFenlei'").toInt(), 2);
  // ID 1 is the root category, the one left under every other.
  EXPECT_EQ(refusalOf([&] { DeleteHuiYuanFenLei(*db, 1); }), kChooseFenLeiToDelete);
  EXPECT_EQ(count("HuiYuanFenLei"), 1);
}

TEST_F(Categories, FailingJournalKeepsTheCategoryAndItsMembers) {
  const qint64 gold = addCategory(QStringLiteral("金卡"));
  addMember({.card = "1", .category = gold});
  // The journal insert is made to fail. The category and its member must still be there
  // afterwards, so the deletes are undone along with the journal.
  db->exec("CREATE TRIGGER fail_journal BEFORE INSERT ON DeleteRecord BEGIN SELECT RAISE(ABORT, 'no'); END");

  EXPECT_THROW(DeleteHuiYuanFenLei(*db, gold), DbError);
  EXPECT_EQ(count("HuiYuanFenLei"), 2);
  EXPECT_EQ(count("HuiYuan"), 1);
}

} // namespace
