// Cubbies: the editor's checks and their order, adding, editing and
// renumbering with every copy of the number, copying, and the bulk rent
// change.
#include "cubbies/Cubbies.h"
#include "cubbies/BaseData.h"
#include "data/Db.h"
#include "data/Prompts.h"
#include "data/SellSums.h"
#include "data/ShopSettings.h"
#include "tests/support/TestHome.h"

#include <QSet>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test sets the money format to "0.#" and creates a new database holding two shelves and one
// model.
class CubbiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // With "0.#" rents keep one decimal, so "12.34" is stored as 12.3 and an amount of "0.24" is
    // added as 0.2.
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });
    db = home.createDatabase();
    shelfA = InsertBaseDataRow(*db, BaseDataTable::HuoJia, "A区");
    shelfB = InsertBaseDataRow(*db, BaseDataTable::HuoJia, "B区");
    model = InsertBaseDataRow(*db, BaseDataTable::XingHao, "大号");
  }

  // Builds an input that passes every check. Each case changes only the fields it is about.
  GeZiInput valid(const QString &num = "A1") const {
    GeZiInput in;
    in.num = num;
    in.huoJiaId = shelfA;
    in.hangNum = "1";
    in.lieNum = "2";
    in.xingHaoId = model;
    in.zuJin = "100";
    in.beiZhu = "靠门";
    return in;
  }

  void exec(const QString &sql) { Query(*db, sql).exec(); }

  // Reads one column of a cubby by id. It returns an invalid `QVariant` when no cubby has that id.
  QVariant cubby(qint64 id, const QString &column) {
    Query q(*db, "SELECT * FROM GeZi WHERE ID = :ID");
    q.bind(":ID", id);
    return q.next() ? q.value(column) : QVariant();
  }

  // `:Num` is bound only when a number is passed. A default null string skips the bind, while ""
  // is empty but not null, so it is still bound.
  int count(const QString &sql, const QString &num = {}) {
    Query q(*db, sql);
    if (!num.isNull())
      q.bind(":Num", num);
    return q.next() ? q.value(0).toInt() : -1;
  }

  TestHome home;
  std::unique_ptr<Db> db;
  qint64 shelfA = 0, shelfB = 0, model = 0;
};

// ------------------------------------------------------------ editor checks

TEST_F(CubbiesTest, TheEditorRefusesInItsOrder) {
  // "B7" is stored first so that the duplicate case has a cubby to collide with.
  AddGeZi(*db, valid("B7"));
  using F = CubbyField;
  const QString chinese25 = QString(25, QChar(0x683C)); // 格 x 25: 50 bytes
  // Each case names itself, changes the valid input and gives the expected text, field and icon. A
  // null text means the input is accepted.
  const struct Case {
    const char *what;
    std::function<void(GeZiInput &)> change;
    const char *text; // nullptr: accepted
    F field = F::None;
    int icon = TiShi_IconNone;
  } cases[] = {
      {"a quote anywhere comes first",
       [](GeZiInput &in) {
         // Three faults at once: a quote in the note, an overlong number and a missing shelf. Only
         // the quote is reported, because it is checked first.
         in.beiZhu = "it's";
         in.num = QString(30, QChar(0x683C));
         in.huoJiaId = -1;
       },
       "格子信息中含有非法字符，不能用英文的单引号！", F::None, TiShi_IconError},
      {"a percent sign in the rent", [](GeZiInput &in) { in.zuJin = "5%"; },
       "格子信息中含有非法字符，不能用英文的单引号！", F::None, TiShi_IconError},
      {"26 Chinese characters, before the missing shelf",
       [](GeZiInput &in) {
         // The length check comes before the shelf check. 26 Chinese characters are refused while
         // 25 pass, and 51 letters are refused while 50 pass.
         in.num = QString(26, QChar(0x683C));
         in.huoJiaId = -1;
       },
       "格子编号太长！", F::Num, TiShi_IconNone},
      {"51 letters", [](GeZiInput &in) { in.num = QString(51, 'x'); }, "格子编号太长！", F::Num,
       TiShi_IconNone},
      {"50 letters, blanks around them", [](GeZiInput &in) { in.num = "  " + QString(50, 'x') + " "; },
       nullptr},
      {"25 Chinese characters", [&](GeZiInput &in) { in.num = chinese25; }, nullptr},
      {"a blank number", [](GeZiInput &in) { in.num = "   "; }, "请填写格子编号！", F::Num, TiShi_IconNone},
      {"no shelf, no model",
       [](GeZiInput &in) {
         // With both the shelf and the model missing, the shelf is reported.
         in.huoJiaId = -1;
         in.xingHaoId = -1;
       },
       "请选择货架！", F::HuoJia, TiShi_IconNone},
      {"no model", [](GeZiInput &in) { in.xingHaoId = -1; }, "请选格子型号！", F::XingHao, TiShi_IconNone},
      {"a blank rent, before the duplicate",
       [](GeZiInput &in) {
         // "B7" duplicates the stored cubby, but the blank rent is reported first.
         in.zuJin = " ";
         in.num = "B7";
       },
       "请填写格子租金！", F::ZuJin, TiShi_IconNone},
      {"65535.5", [](GeZiInput &in) { in.zuJin = "65535.5"; }, "请正确填写格子租金！", F::ZuJin,
       TiShi_IconError},
      {"a negative rent", [](GeZiInput &in) { in.zuJin = "-1"; }, "请正确填写格子租金！", F::ZuJin,
       TiShi_IconError},
      {"two points", [](GeZiInput &in) { in.zuJin = "1.2.3"; }, "请正确填写格子租金！", F::ZuJin,
       TiShi_IconError},
      {"65535", [](GeZiInput &in) { in.zuJin = "65535"; }, nullptr},
      {"0", [](GeZiInput &in) { in.zuJin = "0"; }, nullptr},
      {"another cubby's number in other letters and blanks", [](GeZiInput &in) { in.num = " b7 "; },
       "格子名不能重复，请重新填写！", F::Num, TiShi_IconNone},
  };
  // -1 as the last argument means no stored cubby is excluded from the duplicate check. `AddGeZi`
  // must refuse exactly the inputs that `CheckGeZiInput` refuses.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    GeZiInput in = valid();
    c.change(in);
    const auto refusal = CheckGeZiInput(*db, in, -1);
    if (!c.text) {
      EXPECT_FALSE(refusal) << refusal->text().toStdString();
      continue;
    }
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(refusal->fieldAs<CubbyField>(), c.field);
    EXPECT_EQ(refusal->icon(), c.icon);
    EXPECT_THROW(AddGeZi(*db, in), Refusal);
  }
  // Only the "B7" cubby stored before the cases is in the table.
  EXPECT_EQ(count("SELECT COUNT(*) FROM GeZi"), 1) << "no refused cubby was stored";
}

// The id passed to the check is excluded from the duplicate search. "A1" is fine for cubby `a1`
// itself but refused for `a2`, and the same holds for "a1" in other letter case.
TEST_F(CubbiesTest, ACubbyIsNoDuplicateOfItself) {
  const qint64 a1 = AddGeZi(*db, valid("A1"));
  const qint64 a2 = AddGeZi(*db, valid("A2"));
  EXPECT_FALSE(CheckGeZiInput(*db, valid("A1"), a1));
  EXPECT_TRUE(CheckGeZiInput(*db, valid("A1"), a2));
  EXPECT_THROW(UpdateGeZi(*db, a2, valid("a1")), Refusal);
  EXPECT_EQ(cubby(a2, "Num"), "A2");
}

// ------------------------------------------------------------ adding and editing

TEST_F(CubbiesTest, ANewCubbyIsStoredTrimmedFreeAndNewWithItsRentInTheMoneyFormat) {
  // The number and the row are stored trimmed. The rent goes through the money format, so 12.34
  // becomes 12.3. The new cubby has State 0 and Flag 0.
  GeZiInput in = valid(" A1 ");
  in.zuJin = " 12.34 ";
  in.hangNum = " 3 ";
  const qint64 id = AddGeZi(*db, in);
  EXPECT_EQ(cubby(id, "Num"), "A1");
  EXPECT_EQ(cubby(id, "HangNum"), "3");
  EXPECT_DOUBLE_EQ(cubby(id, "ZuJin").toDouble(), 12.3);
  EXPECT_EQ(cubby(id, "State"), 0);
  EXPECT_EQ(cubby(id, "Flag"), 0);
  EXPECT_EQ(cubby(id, "HuoJiaID"), shelfA);

  // `LoadGeZi` gives back input fields with the rent as text in the money format. An unknown id
  // gives an empty result.
  const auto loaded = LoadGeZi(*db, id);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->num, "A1");
  EXPECT_EQ(loaded->zuJin, "12.3");
  EXPECT_EQ(loaded->xingHaoId, model);
  EXPECT_FALSE(LoadGeZi(*db, id + 1));
}

// One row of the number in every table that keeps it, with an uploaded
// (Flag 1) and a new (Flag 0) row in the uploaded tables, plus a row of
// another cubby that must stay as it is.
class CubbiesRenumberTest : public CubbiesTest {
protected:
  // The cubby "A1" is marked uploaded. Each copy table gets two "A1" rows and one "B1" row. Where
  // a Flag column exists, the first row is set to 1, so the "A1" rows read {1, 0}.
  void SetUp() override {
    CubbiesTest::SetUp();
    id = AddGeZi(*db, valid("A1"));
    exec("UPDATE GeZi SET Flag = 1");
    for (const QString &table : GeZiCopyTables()) {
      for (const char *num : {"A1", "A1", "B1"}) {
        Query q(*db, "INSERT INTO " + table + " (GeZi) VALUES (:GeZi)");
        q.bind(":GeZi", QString::fromLatin1(num)).exec();
      }
      if (hasFlag(table))
        exec("UPDATE " + table + " SET Flag = 1 WHERE rowid IN (SELECT min(rowid) FROM " + table + ")");
    }
    // An ended lease follows its cubby like an open one.
    exec("UPDATE ZuLin SET State = 1");
  }

  bool hasFlag(const QString &table) { return columnsOf(table).contains("Flag"); }

  QStringList columnsOf(const QString &table) {
    Query q(*db, "PRAGMA table_info(" + table + ")");
    QStringList names;
    while (q.next())
      names << q.value("name").toString();
    return names;
  }

  // Rows are ordered by rowid, so the uploaded first row comes before the new one.
  QList<int> flags(const QString &table, const QString &num) {
    Query q(*db, "SELECT Flag FROM " + table + " WHERE GeZi = :Num ORDER BY rowid");
    q.bind(":Num", num);
    QList<int> out;
    while (q.next())
      out << q.value(0).toInt();
    return out;
  }

  qint64 id = 0;
};

// Lists every table with a `GeZi` column, apart from the sale sums. The set must equal
// `GeZiCopyTables` exactly, so a table holding cubby numbers cannot be left off that list.
TEST_F(CubbiesRenumberTest, EveryTableWithACubbyNumberIsRewritten) {
  Query q(*db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  QSet<QString> withNumber;
  // The sums of the sale lines follow Sell's numbers through its triggers.
  const QStringList sums = SellSumsTableNames();
  while (q.next())
    if (columnsOf(q.value(0).toString()).contains("GeZi") && !sums.contains(q.value(0).toString()))
      withNumber.insert(q.value(0).toString());
  const QStringList copies = GeZiCopyTables();
  EXPECT_EQ(withNumber, QSet<QString>(copies.begin(), copies.end()));
}

TEST_F(CubbiesRenumberTest, RenumberingA1ToA01RewritesEveryTableAndLeavesNoneBehind) {
  // The cubby itself had Flag 1 and becomes -1 once renumbered.
  const GeZiUpdate update = UpdateGeZi(*db, id, valid("A01"));
  EXPECT_EQ(update.changed, 1);
  EXPECT_TRUE(update.renumbered);
  EXPECT_EQ(cubby(id, "Num"), "A01");
  EXPECT_EQ(cubby(id, "Flag"), -1);

  // In these tables an uploaded row (1) becomes changed (-1). Every other table keeps its flags.
  const QSet<QString> syncedTables{"ShangHuoCheHuo", "ShangHuoCheHuoTemp", "Sell", "SellTemp", "ZuLin",
                                   "WuPin"};
  for (const QString &table : GeZiCopyTables()) {
    SCOPED_TRACE(table.toStdString());
    // No "A1" is left, both "A1" rows now read "A01", and the other cubby's "B1" row is untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table + " WHERE GeZi = :Num", "A1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table + " WHERE GeZi = :Num", "A01"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table + " WHERE GeZi = :Num", "B1"), 1);
    if (!hasFlag(table))
      continue;
    // Uploaded rows are sent again; rows never uploaded stay new; tables
    // that are not uploaded keep their flags.
    const QList<int> expected = syncedTables.contains(table) ? QList<int>{-1, 0} : QList<int>{1, 0};
    EXPECT_EQ(flags(table, "A01"), expected);
  }
  // Leases with State 1 are renumbered along with open ones.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZuLin WHERE GeZi = :Num AND State = 1", "A01"), 2);
}

TEST_F(CubbiesRenumberTest, AFailedRenumberingLeavesEveryTableUnderTheOldNumber) {
  // The last table to be rewritten refuses: all the others are undone.
  const QString last = GeZiCopyTables().last();
  // The trigger aborts every update on the last table, so the renumbering fails after all the
  // other tables were written.
  exec("CREATE TRIGGER refuse BEFORE UPDATE ON " + last + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(UpdateGeZi(*db, id, valid("A01")), DbError);
  // After the `DbError`, the cubby's number and Flag and every copy table are back under "A1", so
  // the whole change was rolled back.
  EXPECT_EQ(cubby(id, "Num"), "A1");
  EXPECT_EQ(cubby(id, "Flag"), 1);
  for (const QString &table : GeZiCopyTables())
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table + " WHERE GeZi = :Num", "A1"), 2) << table.toStdString();
}

TEST_F(CubbiesRenumberTest, SavingWithTheSameNumberRewritesNoOtherTable) {
  // " A1 " trims to the current number, so only the rent changes and the copy tables keep their
  // {1, 0} flags.
  GeZiInput in = valid(" A1 ");
  in.zuJin = "120";
  const GeZiUpdate update = UpdateGeZi(*db, id, in);
  EXPECT_EQ(update.changed, 1);
  EXPECT_FALSE(update.renumbered);
  EXPECT_DOUBLE_EQ(cubby(id, "ZuJin").toDouble(), 120);
  for (const QString &table : GeZiCopyTables()) {
    if (hasFlag(table)) {
      EXPECT_EQ(flags(table, "A1"), QList<int>({1, 0})) << table.toStdString();
    }
  }
}

// A change of letter case alone renumbers. The `ZuLin` lookup by 'A1' still finds a row, and its
// stored number now reads "a1".
TEST_F(CubbiesRenumberTest, AChangeOfLettersOnlyIsARenumbering) {
  EXPECT_TRUE(UpdateGeZi(*db, id, valid("a1")).renumbered);
  Query q(*db, "SELECT GeZi FROM ZuLin WHERE GeZi = 'A1' LIMIT 1");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "a1");
}

// A cubby whose number is empty takes no rows along, so the `WuPin` row with an empty `GeZi` stays
// as it was.
TEST_F(CubbiesRenumberTest, ACubbyWithoutANumberTakesNoRowsAlong) {
  exec("UPDATE GeZi SET Num = ''");
  exec("INSERT INTO WuPin (GeZi) VALUES ('')");
  EXPECT_FALSE(UpdateGeZi(*db, id, valid("A9")).renumbered);
  EXPECT_EQ(count("SELECT COUNT(*) FROM WuPin WHERE GeZi = :Num", ""), 1);
}

// An unknown id changes nothing and reports no renumbering, without throwing.
TEST_F(CubbiesTest, EditingACubbyThatIsGoneChangesNothing) {
  const GeZiUpdate update = UpdateGeZi(*db, 999, valid("Z1"));
  EXPECT_EQ(update.changed, 0);
  EXPECT_FALSE(update.renumbered);
}

// ------------------------------------------------------------ copy

TEST_F(CubbiesTest, ACopyOfARentedCubbyIsAFreeCubbyOnTheChosenShelf) {
  // The source is rented (State 1) and uploaded. Its copy gets the trimmed new number and the
  // chosen shelf, starts free and new, and copies the other columns.
  GeZiInput in = valid("A1");
  in.zuJin = "300";
  const qint64 source = AddGeZi(*db, in);
  exec("UPDATE GeZi SET State = 1, Flag = 1");

  const qint64 copy = CopyGeZi(*db, source, shelfB, "  B1 ");
  ASSERT_GT(copy, source);
  EXPECT_EQ(cubby(copy, "Num"), "B1");
  EXPECT_EQ(cubby(copy, "HuoJiaID"), shelfB);
  EXPECT_EQ(cubby(copy, "State"), 0);
  EXPECT_EQ(cubby(copy, "Flag"), 0);
  for (const char *column : {"HangNum", "LieNum", "XingHaoID", "ZuJin", "BeiZhu"})
    EXPECT_EQ(cubby(copy, column), cubby(source, column)) << column;

  // A missing source id gives 0 and adds no cubby.
  EXPECT_EQ(CopyGeZi(*db, 999, shelfB, "B2"), 0) << "the source is gone";
  EXPECT_EQ(count("SELECT COUNT(*) FROM GeZi"), 2);
}

// The copy checks the shelf first, then a blank name, a quote, the length, and duplicates
// regardless of blanks or letter case. Each refusal names its field.
TEST_F(CubbiesTest, TheCopyChecksTheTrimmedNumberLikeTheEditor) {
  const qint64 source = AddGeZi(*db, valid("A1"));
  using F = CubbyField;
  const struct Case {
    qint64 shelf;
    QString name;
    const char *text;
    F field;
  } cases[] = {
      {-1, "", "请选择新格子所在货架！", F::HuoJia},
      {shelfB, "  ", "请输入新格子名称！", F::Num},
      {shelfB, "B'1", "格子信息中含有非法字符，不能用英文的单引号！", F::Num},
      {shelfB, QString(26, QChar(0x683C)), "格子编号太长！", F::Num},
      {shelfB, " A1", "格子名不能重复，请重新填写！", F::Num},
      {shelfB, "a1 ", "格子名不能重复，请重新填写！", F::Num},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const auto refusal = CheckGeZiCopy(*db, c.shelf, c.name);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(refusal->fieldAs<CubbyField>(), c.field);
    EXPECT_THROW(CopyGeZi(*db, source, c.shelf, c.name), Refusal);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM GeZi"), 1);
}

// ------------------------------------------------------------ bulk rent change

class CubbiesZuJinChangeTest : public CubbiesTest {
protected:
  // Three cubbies: A1 at 100 and A2 at 10.1 on shelf A, and B1 at 50 on shelf B. Only A1 is
  // uploaded.
  void SetUp() override {
    CubbiesTest::SetUp();
    for (const auto &[num, shelf, zuJin] : {std::tuple{"A1", shelfA, "100"}, std::tuple{"A2", shelfA, "10.1"},
                                            std::tuple{"B1", shelfB, "50"}}) {
      GeZiInput in = valid(num);
      in.huoJiaId = shelf;
      in.zuJin = zuJin;
      AddGeZi(*db, in);
    }
    exec("UPDATE GeZi SET Flag = 1 WHERE Num = 'A1'");
  }

  // Rents are read in id order, which is A1, A2, B1.
  QList<double> rents() {
    Query q(*db, "SELECT ZuJin FROM GeZi ORDER BY ID");
    QList<double> out;
    while (q.next())
      out << q.value(0).toDouble();
    return out;
  }
};

TEST_F(CubbiesZuJinChangeTest, AllShelvesOrOneShelfAndTheSyncFlagRule) {
  // `std::nullopt` means every shelf: all three rents rise by 10. The second call changes only
  // B1's rent.
  EXPECT_EQ(ChangeZuJin(*db, "10", std::nullopt), 3);
  EXPECT_EQ(rents(), QList<double>({110, 20.1, 60}));
  EXPECT_EQ(ChangeZuJin(*db, "-5", shelfB), 1);
  EXPECT_EQ(rents(), QList<double>({110, 20.1, 55}));
  // `count` is used here to read the Flag value itself. The uploaded A1 becomes -1, while the new
  // B1 stays 0.
  EXPECT_EQ(count("SELECT Flag FROM GeZi WHERE Num = :Num", "A1"), -1);
  EXPECT_EQ(count("SELECT Flag FROM GeZi WHERE Num = :Num", "B1"), 0);
}

TEST_F(CubbiesZuJinChangeTest, TheAmountIsAddedInTheMoneyFormatWithoutBinaryNoise) {
  // The amount is rounded by the money format before it is added. The exact comparison means the
  // stored rent must equal the double nearest 10.3.
  EXPECT_EQ(ChangeZuJin(*db, "0.24", shelfA), 2); // "0.#": 0.2
  EXPECT_EQ(rents(), QList<double>({100.2, 10.3, 50}));
}

// Covers a blank amount, an amount out of range, a lone sign, two points, and amounts that would
// push a rent below 0 or above 65535. For the shelf-A case, 100 + 65500 exceeds 65535.
TEST_F(CubbiesZuJinChangeTest, RefusedAmountsChangeNoCubby) {
  using F = CubbyField;
  const struct Case {
    QString amount;
    std::optional<qint64> shelf;
    const char *text;
  } cases[] = {
      {" ", std::nullopt, "请输入租金"},
      {"70000", std::nullopt, "请正确填写增加的租金！"},
      {"-", std::nullopt, "请正确填写增加的租金！"},
      {"1.2.3", std::nullopt, "请正确填写增加的租金！"},
      // 100 - 60 stays above 0, but 10.1 and 50 would not.
      {"-60", std::nullopt, "有格子的租金将小于0或大于65535，请正确填写增加的租金！"},
      {"65500", shelfA, "有格子的租金将小于0或大于65535，请正确填写增加的租金！"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.amount.toStdString());
    const auto refusal = CheckZuJinChange(*db, c.amount, c.shelf);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text(), QString::fromUtf8(c.text));
    // Every refusal points at the amount field.
    EXPECT_EQ(refusal->fieldAs<CubbyField>(), F::Amount);
    EXPECT_THROW(ChangeZuJin(*db, c.amount, c.shelf), Refusal);
  }
  // No refused amount changed any rent.
  EXPECT_EQ(rents(), QList<double>({100, 10.1, 50}));
  // The same decrease is fine where every rent covers it.
  EXPECT_EQ(ChangeZuJin(*db, "-50", shelfB), 1);
  EXPECT_EQ(rents(), QList<double>({100, 10.1, 0}));
}

} // namespace
