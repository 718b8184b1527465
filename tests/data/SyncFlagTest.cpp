// The sync flag rule on a real database, on every table that is uploaded.
#include "data/SyncFlag.h"
#include "data/Db.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Every table listed here must have ID and Flag columns, because the test inserts and updates rows
// through them.
const char *const kUploadedTables[] = {"KeHu",    "GeZi",    "HuoJia",         "XingHao",       "LeiBie",
                                       "ZuLin",   "WuPin",   "ShangHuoCheHuo", "Sell",          "JieSuanXSK",
                                       "ZhangWu", "HuiYuan", "HuiYuanFenLei",  "ChongZhiRecord"};

struct Case {
  const char *row;
  int before;
  int after;
};
// Flag before and after the resync update: 0 stays 0, 1 becomes -1, and -1 stays -1.
const Case kCases[] = {
    {"never uploaded", 0, 0},
    {"uploaded", 1, -1},
    {"changed after its upload", -1, -1},
};

TEST(SyncFlag, AChangedRowIsSentAgainOnlyWhenTheServerHasIt) {
  TestHome home;
  auto db = home.createDatabase();
  for (const char *name : kUploadedTables) {
    const QString table = QString::fromLatin1(name);
    for (const Case &c : kCases) {
      // The table name and kResyncFlag are joined into the SQL text, because only values can be
      // bound. Flag itself is bound.
      Query(*db, "Insert Into " + table + " (Flag) Values (:Flag)").bind(":Flag", c.before).exec();
      // The new row's ID limits the update to that one row, so the earlier cases' rows in the same
      // table are left alone.
      const qint64 id = db->lastInsertId();
      Query(*db, "Update " + table + " Set " + kResyncFlag + " Where ID = :ID").bind(":ID", id).exec();
      Query flag(*db, "Select Flag From " + table + " Where ID = :ID");
      flag.bind(":ID", id);
      ASSERT_TRUE(flag.next());
      EXPECT_EQ(flag.value(0).toInt(), c.after) << name << ", a row " << c.row;
    }
  }
}

} // namespace
