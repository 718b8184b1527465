// The drop-down lists of the workbook templates and the per-row checks of the
// imports: list texts, items taken apart again, and a free cubby number.
#include "cubbies/WorkbookLists.h"
#include "data/Db.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WorkbookListsTest : public ::testing::Test {
protected:
  void SetUp() override { db = home.createDatabase(); }
  void exec(const char *sql) { Query(*db, QString::fromUtf8(sql)).exec(); }

  TestHome home;
  std::unique_ptr<Db> db;
};

TEST_F(WorkbookListsTest, ListsJoinIdAndTextOfEveryRowInTableOrder) {
  EXPECT_EQ(GetLeiBieList(*db), "");
  exec("INSERT INTO LeiBie (ID, Text) VALUES (1, '书'), (2, '玩具')");
  exec("INSERT INTO HuoJia (Text) VALUES ('A区')");
  exec("INSERT INTO XingHao (Text) VALUES ('大号'), ('小号')");
  EXPECT_EQ(GetLeiBieList(*db), "[1]书,[2]玩具");
  EXPECT_EQ(GetHuoJiaList(*db), "[1]A区");
  EXPECT_EQ(GetXingHaoList(*db), "[1]大号,[2]小号");
  // The seed row of member categories is listed too.
  EXPECT_EQ(GetHuiYuanFenLeiList(*db), "[1]会员分类");
}

TEST_F(WorkbookListsTest, ItemsComeApartIntoIdAndText) {
  const struct {
    const char *item, *id, *text;
  } cases[] = {
      {"[2]玩具", "2", "玩具"}, {"", "-1", ""},           {"   ", "-1", ""},
      {"玩具", "", "玩具"},     {"[12]A]B", "12", "A]B"}, {"[]空", "", "空"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(GetListID(QString::fromUtf8(c.item)), QString::fromUtf8(c.id)) << c.item;
    EXPECT_EQ(GetListText(QString::fromUtf8(c.item)), QString::fromUtf8(c.text)) << c.item;
  }
  EXPECT_EQ(ListItemId(" [7]书 "), 7);
  EXPECT_FALSE(ListItemId("书").has_value());
  EXPECT_FALSE(ListItemId("").has_value()) << "an empty item names no row";
}

TEST_F(WorkbookListsTest, RentedCubbiesAreTheOwnersActiveLeases) {
  exec("INSERT INTO ZuLin (KeHuID, GeZi, State) VALUES (5, 'A01', 0), (5, 'B07', 1), (6, 'C01', 0), "
       "(5, 'A02', 0)");
  EXPECT_EQ(GetZuLinGeZiList(*db, "5"), "A01,A02");
  EXPECT_EQ(GetZuLinGeZiList(*db, "7"), "");
  EXPECT_EQ(GetZuLinGeZiList(*db, "5 or 1=1"), "");
}

TEST_F(WorkbookListsTest, ACubbyNumberIsNewWhenNoCubbyHasIt) {
  exec("INSERT INTO GeZi (Num) VALUES ('A01')");
  EXPECT_FALSE(IsNewGeZiNum(*db, "A01"));
  EXPECT_FALSE(IsNewGeZiNum(*db, "a01")) << "numbers compare without case";
  EXPECT_TRUE(IsNewGeZiNum(*db, "A02"));
}

// A failed lookup is thrown: an empty list or a free number would be a
// wrong answer.
TEST_F(WorkbookListsTest, AFailedLookupThrows) {
  exec("DROP TABLE GeZi");
  exec("DROP TABLE HuoJia");
  exec("DROP TABLE ZuLin");
  EXPECT_THROW(IsNewGeZiNum(*db, "A02"), DbError);
  EXPECT_THROW(GetHuoJiaList(*db), DbError);
  EXPECT_THROW(GetZuLinGeZiItems(*db, "5"), DbError);
}

} // namespace
