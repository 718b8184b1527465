// The tables that triggers keep beside the goods and the operation log, on a
// real database: every kind of write leaves what a rebuild from the rows
// gives; they are made where missing or out of date, counted once and only
// read where whole; an upgraded file gets them.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/InstanceLock.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/RiZhiCount.h"
#include "data/Schema.h"
#include "data/Upgrade.h"
#include "tests/data/ShopWithoutKeptTables.h"
#include "tests/support/OldSchema.h"
#include "tests/support/ProgramLogFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <random>

namespace {

class Choices {
public:
  explicit Choices(unsigned seed) : random_(seed) {}
  QVariant of(const QVariantList &values) { return values[int(random_() % values.size())]; }
  int below(int n) { return int(random_() % n); }

private:
  std::mt19937 random_;
};

// Goods texts as shops have them: Chinese, letters of either case, digits,
// LIKE's own characters, empty and missing ones, and one longer than the
// index cuts.
QVariant anyText(Choices &c) {
  return c.of({"牙刷", "儿童牙刷Ab", "TSY-001", "tsy-001", "50%折", "a_b", "", QVariant(), "格主张三", "A01",
               QString(kGramTextLimit + 5, QChar(u'长')) + "尾巴", "ＡＢ全角", "🍎苹果"});
}

void insertGoods(Db &db, Choices &c) {
  Query(db, "INSERT INTO WuPin (WuPinNum, WuPin, PinYin, GeZi, KeHu, LeiBie, ShuLiang) "
            "VALUES (:WuPinNum, :WuPin, :PinYin, :GeZi, :KeHu, :LeiBie, :ShuLiang)")
      .bind(":WuPinNum", anyText(c))
      .bind(":WuPin", anyText(c))
      .bind(":PinYin", c.of({"ETYS", "ys", QVariant()}))
      .bind(":GeZi", c.of({"A01", "a01", "B02", QVariant()}))
      .bind(":KeHu", c.of({"张三", "abc", "ABC", QVariant()}))
      .bind(":LeiBie", c.of({"日用", "文具", QVariant()}))
      .bind(":ShuLiang", c.of({0, 3, -1}))
      .exec();
}

// One write of the kinds the program makes: goods added, edited, moved to
// another cubby, renamed with their owner, their stock changed, deleted.
void writeGoods(Db &db, Choices &c) {
  const QString anyItem = QStringLiteral("(SELECT ID FROM WuPin ORDER BY random() LIMIT 1)");
  switch (c.below(8)) {
  case 0:
  case 1:
    insertGoods(db, c);
    break;
  case 2: // the goods editor
    Query(db, "UPDATE WuPin SET WuPin = :WuPin, WuPinNum = :WuPinNum, PinYin = :PinYin WHERE ID = " + anyItem)
        .bind(":WuPin", anyText(c))
        .bind(":WuPinNum", anyText(c))
        .bind(":PinYin", c.of({"XYZ", QVariant()}))
        .exec();
    break;
  case 3: // a cubby renumbered, goods moved
    Query(db, "UPDATE WuPin SET GeZi = :New WHERE GeZi = :Old")
        .bind(":New", c.of({"C03", "b02", QVariant()}))
        .bind(":Old", c.of({"A01", "B02"}))
        .exec();
    break;
  case 4: // an owner renamed, a category renamed
    Query(db, "UPDATE WuPin SET KeHu = :New, LeiBie = :LeiBie WHERE KeHu = :Old")
        .bind(":New", c.of({"王五", "Abc"}))
        .bind(":LeiBie", c.of({"玩具", "日用"}))
        .bind(":Old", c.of({"张三", "abc"}))
        .exec();
    break;
  case 5: // a sale, a stock-in: no text changes
    db.exec("UPDATE WuPin SET ShuLiang = ShuLiang - 1, Flag = 1 WHERE ID = " + anyItem);
    break;
  case 6: // only the letter case of the number
    db.exec("UPDATE WuPin SET WuPinNum = upper(WuPinNum) WHERE ID = " + anyItem);
    break;
  case 7:
    if (c.below(5) == 0)
      db.exec("DELETE FROM WuPin WHERE ID % 3 = 0");
    else
      db.exec("DELETE FROM WuPin WHERE ID = " + anyItem);
    break;
  }
}

QStringList rowsOf(Db &db, const QString &sql) {
  Query query(db, sql);
  QStringList rows;
  while (query.next())
    rows << query.value(0).toString() + '|' + query.value(1).toString();
  return rows;
}

qint64 logLines(Db &db) {
  Query lines(db, "SELECT count(*) FROM RiZhi");
  return lines.next() ? lines.value(0).toLongLong() : -1;
}

// The pieces and their counts as kept.
QStringList keptGrams(Db &db) {
  return rowsOf(db, "SELECT Gram, WuPinID FROM WuPinGram ORDER BY 1, 2") +
         rowsOf(db, "SELECT Gram, Goods FROM WuPinGramCount ORDER BY 1, 2");
}

// The same made again from the goods.
QStringList rebuiltGrams(Db &db) {
  Transaction scratch(db);
  DropGoodsGrams(db);
  EnsureGoodsGrams(db);
  return keptGrams(db); // rolled back
}

TEST(GoodsGrams, EveryWriteOfTheGoodsLeavesWhatCuttingThemAgainGives) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(11);
  for (int i = 0; i < 30; ++i)
    insertGoods(*db, choices);
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < 15; ++i)
      writeGoods(*db, choices);
    const QStringList kept = keptGrams(*db);
    ASSERT_EQ(kept, rebuiltGrams(*db)) << "round " << round;
  }
  // The pieces of one item: pairs in lower case, characters beyond ASCII,
  // and the long-text piece for a text longer than the index cuts.
  Query(*db, "INSERT INTO WuPin (WuPinNum, WuPin, GeZi) VALUES ('Ab-1', '牙刷', :GeZi)")
      .bind(":GeZi", QString(kGramTextLimit + 1, QChar('x')))
      .exec();
  const QString item = QString::number(db->lastInsertId());
  const QStringList pieces = rowsOf(*db, "SELECT Gram, WuPinID FROM WuPinGram WHERE WuPinID = " + item +
                                             " AND Gram <> 'xx' ORDER BY 1");
  EXPECT_EQ(pieces, QStringList({kLongTextGram + '|' + item, "-1|" + item, "ab|" + item, "b-|" + item,
                                 "刷|" + item, "牙|" + item, "牙刷|" + item}));
}

// A bulk addition (an owner's workbook imported) mixed with the other writes
// of its transaction: goods added, then edited or deleted in the pause, and
// the goods there were edited, deleted and added to meanwhile by their own
// triggers.
TEST(GoodsGrams, ABulkAdditionLeavesWhatCuttingThemAgainGivesOrNothingWhenRolledBack) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(23);
  for (int i = 0; i < 30; ++i)
    insertGoods(*db, choices);
  const auto paused = [&] { return rowsOf(*db, "SELECT FromID, 0 FROM WuPinGramPaused"); };
  const auto goods = [&] { return rowsOf(*db, "SELECT count(*), 0 FROM WuPin"); };

  for (int round = 0; round < 6; ++round) {
    Transaction transaction(*db);
    GoodsGramsBulkAdd grams(*db);
    ASSERT_EQ(paused().size(), 1);
    for (int i = 0; i < 40; ++i) {
      if (i % 4 == 3)
        writeGoods(*db, choices); // any goods item, those of the pause too
      else
        insertGoods(*db, choices);
    }
    db->exec("DELETE FROM WuPin WHERE ID = (SELECT max(ID) FROM WuPin)");
    grams.finish();
    EXPECT_EQ(paused(), QStringList());
    transaction.commit();
    ASSERT_EQ(keptGrams(*db), rebuiltGrams(*db)) << "round " << round;
  }

  // Without finish() the transaction goes back: the goods, the pause.
  const QStringList before = keptGrams(*db);
  const QStringList goodsBefore = goods();
  {
    Transaction transaction(*db);
    GoodsGramsBulkAdd grams(*db);
    for (int i = 0; i < 10; ++i)
      insertGoods(*db, choices);
  }
  EXPECT_EQ(paused(), QStringList());
  EXPECT_EQ(goods(), goodsBefore);
  EXPECT_EQ(keptGrams(*db), before);
  insertGoods(*db, choices);
  EXPECT_EQ(keptGrams(*db), rebuiltGrams(*db)) << "the triggers watch again";

  // A nested addition leaves its goods to the outer one's finish().
  {
    Transaction transaction(*db);
    GoodsGramsBulkAdd outer(*db);
    insertGoods(*db, choices);
    GoodsGramsBulkAdd inner(*db);
    insertGoods(*db, choices);
    inner.finish();
    EXPECT_EQ(paused().size(), 1);
    outer.finish();
    transaction.commit();
  }
  EXPECT_EQ(keptGrams(*db), rebuiltGrams(*db));

  // Where the tables are missing nothing is paused nor cut.
  DropGoodsGrams(*db);
  Transaction transaction(*db);
  GoodsGramsBulkAdd grams(*db);
  insertGoods(*db, choices);
  grams.finish();
  transaction.commit();
  EXPECT_THROW(GoodsGramsBulkAdd{*db}, DbError) << "outside a transaction";
}

TEST(GoodsGrams, TypedTextGivesThePiecesEveryMatchHas) {
  EXPECT_EQ(TypedTextGrams("牙"), QStringList({"牙"}));
  EXPECT_EQ(TypedTextGrams("a"), QStringList());
  EXPECT_EQ(TypedTextGrams(""), QStringList());
  EXPECT_EQ(TypedTextGrams("AbAb"), QStringList({"ab", "ba"}));
  EXPECT_EQ(TypedTextGrams("5%折"), QStringList({"5%", "%折"}));
  EXPECT_EQ(TypedTextGrams("🍎苹"), QStringList({"🍎苹"})) << "characters, not UTF-16 halves";
  EXPECT_EQ(TypedTextGrams("ＡＢ"), QStringList({"ＡＢ"})) << "LIKE folds ASCII letters alone";
}

TEST(KeptTables, AreMadeWhereMissingOrOutOfDateAndOnlyReadWhereWhole) {
  TestHome home;
  auto db = home.createDatabase();
  Choices choices(5);
  for (int i = 0; i < 20; ++i) {
    insertGoods(*db, choices);
    AddRiZhi(*db, QStringLiteral("第%1行").arg(i));
  }

  // Whole: nothing is written, so another program's write does not hold the
  // opening up.
  Db other;
  other.open(home.dbFile(), TestHome::defaultKey(), false);
  other.exec("BEGIN IMMEDIATE");
  const int changes = sqlite3_total_changes(db->handle());
  CreateSchemaIndexes(*db);
  EXPECT_EQ(sqlite3_total_changes(db->handle()), changes);
  other.exec("ROLLBACK");

  const struct {
    const char *what;
    const char *change; // made while the goods and the log change
  } cases[] = {
      {"made before them", "DROP TRIGGER WuPinGram_Insert; DROP TRIGGER WuPinGram_Update; "
                           "DROP TRIGGER WuPinGram_Delete; DROP TABLE WuPinGram; DROP TABLE WuPinGramCount; "
                           "DROP TABLE WuPinGramPos; DROP TRIGGER RiZhiCount_Insert; "
                           "DROP TRIGGER RiZhiCount_Delete; DROP TABLE RiZhiCount"},
      {"triggers lost with a rebuild of the goods",
       "DROP TRIGGER WuPinGram_Update; DROP TRIGGER RiZhiCount_Delete"},
      {"a trigger of an older build", "DROP TRIGGER WuPinGram_Delete; CREATE TRIGGER WuPinGram_Delete "
                                      "AFTER DELETE ON WuPin BEGIN SELECT 1; END"},
      {"positions lost", "DELETE FROM WuPinGramPos WHERE N > 10"},
      {"a bulk addition's pause committed", "INSERT INTO WuPinGramPaused (FromID) VALUES (1)"},
      {"the count's row lost", "DELETE FROM RiZhiCount"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    db->exec(QString::fromLatin1(c.change));
    for (int i = 0; i < 10; ++i) {
      writeGoods(*db, choices);
      AddRiZhi(*db, QStringLiteral("再一行"));
    }
    db->exec("DELETE FROM RiZhi WHERE ID % 4 = 0");
    CreateSchemaIndexes(*db);
    EXPECT_EQ(keptGrams(*db), rebuiltGrams(*db));
    EXPECT_EQ(KeptRiZhiCount(*db), logLines(*db));
    writeGoods(*db, choices);
    AddRiZhi(*db, QStringLiteral("又一行"));
    EXPECT_EQ(keptGrams(*db), rebuiltGrams(*db)) << "the triggers watch again";
    EXPECT_EQ(KeptRiZhiCount(*db), logLines(*db));
  }
}

// An older version's file with goods and log lines, upgraded as the program
// starts.
// Making them sorts with a small cache, on disk and with threads of its own:
// the program's connection goes on with its own settings afterwards, when
// the making is done and when it fails halfway.
TEST(KeptTables, MakingThemLeavesTheConnectionsCacheAndSortsAsTheyWere) {
  TestHome home;
  auto db = home.createDatabase();
  const QStringList settings = {"cache_size", "temp_store", "threads"};
  const auto current = [&] {
    QStringList values;
    for (const QString &setting : settings) {
      Query value(*db, "PRAGMA " + setting);
      values << (value.next() ? value.value(0).toString() : QString());
    }
    return values;
  };
  db->exec("PRAGMA threads = 1");
  const QStringList before = current();
  MakeShopWithoutKeptTables(*db, 2000);
  CreateSchemaIndexes(*db);
  EXPECT_EQ(KeptTablesPresent(*db).size(), SellSumsTableNames().size() + GoodsGramsTableNames().size() + 1);
  EXPECT_EQ(current(), before);

  // Another program writing: the making gives up.
  MakeShopWithoutKeptTables(*db, 100);
  Db other;
  other.open(home.dbFile(), TestHome::defaultKey(), false);
  other.exec("BEGIN IMMEDIATE");
  sqlite3_busy_timeout(db->handle(), 0);
  EXPECT_THROW(EnsureSellSums(*db), DbError);
  EXPECT_THROW(EnsureGoodsGrams(*db), DbError);
  EXPECT_EQ(current(), before);
  {
    // An opening that goes on without them says why in the log.
    ProgramLogFile log;
    EXPECT_NO_THROW(CreateSchemaIndexes(*db, /*skipUnfit=*/true));
    EXPECT_TRUE(log.text().contains("the kept tables could not be made")) << log.text().toStdString();
  }
  other.exec("ROLLBACK");
}

TEST(KeptTables, AnUpgradedFileGetsThePiecesOfItsGoodsAndItsLogCount) {
  TestHome home;
  ScriptedPrompts prompts;
  {
    auto old = CreateOldDatabase(home.dbFile(), QStringLiteral("9.3"), TestHome::defaultKey());
    Choices choices(3);
    for (int i = 0; i < 25; ++i) {
      Query(*old, "INSERT INTO WuPin (WuPinNum, WuPin, GeZi, KeHu) VALUES (:WuPinNum, :WuPin, 'A01', '张三')")
          .bind(":WuPinNum", QStringLiteral("TSY%1").arg(i))
          .bind(":WuPin", anyText(choices))
          .exec();
      old->exec("INSERT INTO RiZhi (MiaoShu, CreateDt) VALUES ('旧的一行', '2020-01-01 10:00:00')");
    }
  }
  SetClockForTesting([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 30)); });
  auto module = std::make_unique<TMyDataModule>(ResolveAppPath());
  MyDataModule = module.get();
  ASSERT_NO_THROW(module->DataModuleCreate());
  RunUpgradeDB(*module, 1, {.pinyin = [](const QString &) { return QString(); }});
  EXPECT_EQ(prompts.texts(), QStringList());

  Db &db = module->db();
  const QStringList kept = keptGrams(db);
  EXPECT_TRUE(kept.contains("a0|1")) << "the cubby's pieces";
  EXPECT_EQ(kept, rebuiltGrams(db));
  EXPECT_GE(logLines(db), 25);
  EXPECT_EQ(KeptRiZhiCount(db), logLines(db));

  module.reset();
  MyDataModule = nullptr;
  SetClockForTesting(nullptr);
  ReleaseInstanceLock();
}

} // namespace
