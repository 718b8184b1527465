// The till's goods search on a real database: it finds exactly the goods,
// in exactly the order, that the LIKE statement over every goods row it
// replaced found, for every kind of typed text; and it reads them through
// the pieces of the goods' texts, or in the goods' order when matches are
// many, never every goods row.
#include "goods/GoodsSearch.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/LikePattern.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class GoodsSearch : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    Transaction fixture(*db);
    Query insert(*db, "INSERT INTO WuPin (WuPinNum, WuPin, PinYin, GeZi, KeHu, LeiBie, ShuLiang) "
                      "VALUES (:WuPinNum, :WuPin, :PinYin, :GeZi, :KeHu, :LeiBie, :ShuLiang)");
    // Many goods alike, as a shop's numbered goods are, their stock from -1
    // to 5 so that goods of one stock are many...
    const char *const categories[] = {"日用", "文具", "玩具"};
    for (int i = 0; i < 1200; ++i)
      insert.bind(":WuPinNum", QStringLiteral("TSY-%1").arg(i, 4, 10, QChar('0')))
          .bind(":WuPin", QStringLiteral("手工商品%1").arg(i))
          .bind(":PinYin", QStringLiteral("SGSP"))
          .bind(":GeZi", QStringLiteral("A%1").arg(i % 40, 2, 10, QChar('0')))
          .bind(":KeHu", QStringLiteral("格主%1").arg(i % 20))
          .bind(":LeiBie", QString::fromUtf8(categories[i % 3]))
          .bind(":ShuLiang", i % 7 - 1)
          .exec();
    // ... and goods of every kind of text among them.
    const struct {
      QVariant num, name, pinYin, geZi, keHu, stock;
    } odd[] = {
        {"YS-01", "儿童牙刷", "ETYS", "B01", "张三", 3},
        {"ys-02", "牙膏 Ab", "YG", "b01", "李四", 0},
        {"ZK50", "50%折扣", "ZK", "B02", "张三", 2},
        {"a_b_c", "下划线_货", QVariant(), "B02", QVariant(), 1},
        {"QJ1", "ＡＢ全角", "QJ", QVariant(), "王五", 4},
        {"PG1", "🍎苹果", "PG", "C01", "abc", 5},
        {"NN1", QVariant(), QVariant(), QVariant(), QVariant(), 2},
        {"AB-9", "abAB混合", "ABHH", "A01", "ABC", 2},
        {"YS-03", "电动牙刷", "DDYS", "A01", "张三", 3},
    };
    for (const auto &o : odd)
      insert.bind(":WuPinNum", o.num)
          .bind(":WuPin", o.name)
          .bind(":PinYin", o.pinYin)
          .bind(":GeZi", o.geZi)
          .bind(":KeHu", o.keHu)
          .bind(":LeiBie", QStringLiteral("杂货"))
          .bind(":ShuLiang", o.stock)
          .exec();
    fixture.commit();
  }

  QList<qint64> idsOf(const Statement &statement) {
    Query query(*db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
      query.bind(name, value);
    QList<qint64> ids;
    while (query.next())
      ids << query.value("ID").toLongLong();
    return ids;
  }

  // The statement the search ran before the pieces: every goods row read
  // until the rows asked for, in the order the engine read them.
  Statement likeStatement(const QString &keyword, bool showOutOfStock) {
    return {"Select * from WuPin Where " + GoodsKeywordCondition() +
                (showOutOfStock ? QString() : QStringLiteral(" and ShuLiang > 0")),
            {{QStringLiteral(":Key"), ContainsPattern(keyword)}}};
  }

  QString planOf(const Statement &statement) { return QueryPlan(*db, statement.sql).join("; "); }

  TestHome home;
  std::unique_ptr<Db> db;
};

TEST_F(GoodsSearch, FindsWhatTheLikeStatementFoundInItsOrder) {
  const char *const keywords[] = {
      "牙",     "牙刷",     "ab",    "AB",   "Ab",     "%",      "50%",     "0%折",
      "_",      "_b",       "a_",    "商品", "商品1",  "商品12", "商品119", "手工商品1199",
      "tsy-00", "TSY-0012", "格主1", "日用", "1",      "a",      "A0",      "苹",
      "🍎",      "🍎苹",      "全角",  "ＡＢ", "不存在", "!",      "ys",      "SGSP",
      "  ",     "牙膏 a",   "杂货",  "9"};
  for (const char *keyword : keywords)
    for (const bool showOutOfStock : {false, true}) {
      const QString typed = QString::fromUtf8(keyword);
      SCOPED_TRACE(typed.toStdString() + (showOutOfStock ? ", out of stock too" : ", in stock"));
      const QList<qint64> found = idsOf(GoodsSearchStatement(*db, typed, showOutOfStock));
      EXPECT_EQ(found, idsOf(likeStatement(typed, showOutOfStock)));
    }
  // The fixture finds some of everything.
  EXPECT_EQ(idsOf(GoodsSearchStatement(*db, "牙刷", true)).size(), 2);
  EXPECT_GT(idsOf(GoodsSearchStatement(*db, "商品", false)).size(), 600);
  EXPECT_TRUE(idsOf(GoodsSearchStatement(*db, "不存在", true)).isEmpty());
}

TEST_F(GoodsSearch, ReadsThroughThePiecesOrInTheGoodsOrderNeverEveryGoodsRow) {
  // Few matches: from the rarest piece, the others checked in the index.
  for (const char *keyword : {"牙", "牙刷", "商品1199", "tsy-0012", "不存在"}) {
    const QString plan = planOf(GoodsSearchStatement(*db, QString::fromUtf8(keyword), false));
    EXPECT_TRUE(plan.startsWith("SEARCH TABLE WuPinGram AS Start USING PRIMARY KEY (Gram=?); "))
        << keyword << ": " << plan.toStdString();
    EXPECT_TRUE(plan.contains("SEARCH TABLE WuPin USING INTEGER PRIMARY KEY (rowid=?)"))
        << plan.toStdString();
    EXPECT_EQ(plan.count("PRIMARY KEY (Gram=?)"), 1)
        << "the other pieces are checked per goods item: " << plan.toStdString();
    EXPECT_TRUE(ReadsNoLargeTableWhole(*db, GoodsSearchStatement(*db, QString::fromUtf8(keyword), true).sql));
  }
  // Many: the goods in their order, stopping with the list's rows; nothing
  // sorted, so the first rows come at once.
  const QString inStock = planOf(GoodsSearchStatement(*db, QStringLiteral("商品"), false));
  EXPECT_TRUE(inStock.startsWith("SEARCH TABLE WuPin USING INDEX IX_WuPin_ShuLiang (ShuLiang>?)"))
      << inStock.toStdString();
  EXPECT_FALSE(inStock.contains("TEMP B-TREE")) << inStock.toStdString();
  EXPECT_TRUE(inStock.contains("WuPinGram USING PRIMARY KEY (Gram=? AND WuPinID=?)"))
      << inStock.toStdString();
  const QString all = planOf(GoodsSearchStatement(*db, QStringLiteral("商品"), true));
  EXPECT_TRUE(all.startsWith("SCAN TABLE WuPin")) << all.toStdString();
  EXPECT_FALSE(all.contains("TEMP B-TREE")) << all.toStdString();
}

TEST_F(GoodsSearch, AGoodsTextLongerThanTheIndexCutsIsStillFound) {
  const QString tail = QStringLiteral("尾巴花纹");
  Query(*db, "INSERT INTO WuPin (WuPinNum, WuPin, ShuLiang) VALUES ('LONG1', :WuPin, 1)")
      .bind(":WuPin", QString(kGramTextLimit, QChar(u'长')) + tail)
      .exec();
  for (const QString &keyword : {tail, QStringLiteral("牙刷")}) {
    const Statement search = GoodsSearchStatement(*db, keyword, false);
    EXPECT_EQ(idsOf(search), idsOf(likeStatement(keyword, false))) << keyword.toStdString();
    EXPECT_FALSE(idsOf(search).isEmpty());
  }
}

} // namespace
