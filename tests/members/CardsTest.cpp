// Members and their cards: issuing, editing, the card-in-use rules and the
// card change that takes every copy of the number along.
#include "members/Cards.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "members/MemberRefusal.h"
#include "tests/members/MemberFixture.h"

namespace {

// Fixture whose input helper gives a card form that passes every check, so each test changes only
// the field it is about and a refusal can be pinned on that one field.
class Cards : public MemberFixture {
protected:
  // The mobile number is padded with spaces and the points text has two decimals, so the stored
  // row can show trimming and rounding.
  HuiYuanInput input(const QString &card, const QString &name = QStringLiteral("王芳")) {
    HuiYuanInput in;
    in.card = card;
    in.name = name;
    in.sex = QStringLiteral("女");
    in.mobile = QStringLiteral(" 13800001111 ");
    in.hBirthday = QDate(1990, 3, 8);
    in.riLi = kNongLi;
    in.jiFen = QStringLiteral("12.34");
    return in;
  }
};

TEST_F(Cards, NewCardRowHoldsTheIssueDefaults) {
  // The card is padded with spaces and the member goes under 7; the row read back shows the card
  // trimmed to 1001 and PID set to that 7.
  const qint64 id = AddHuiYuan(*db, 7, input(QStringLiteral(" 1001 ")));

  Query row(*db, "Select * from HuiYuan where ID = :ID");
  row.bind(":ID", id);
  ASSERT_TRUE(row.next());
  EXPECT_EQ(row.value("CID").toString(), "1001");
  EXPECT_EQ(row.value("PID").toLongLong(), 7);
  EXPECT_EQ(row.value("PWD").toString(), "FE5E74C0");
  EXPECT_EQ(row.value("Flag").toInt(), 0);
  // Flag 0, Checked -1 and State 0 are what a fresh card row starts with, whatever the form holds.
  EXPECT_EQ(row.value("Checked").toInt(), -1);
  EXPECT_EQ(row.value("State").toInt(), 0);
  EXPECT_EQ(row.value("ChuZhi").toDouble(), 0);
  EXPECT_DOUBLE_EQ(row.value("JiFen").toDouble(), 12.3); // money precision "0.#"
  EXPECT_EQ(row.value("Mobile").toString(), "13800001111");
  // input() sets no TiXing, so this is the value AddHuiYuan itself stores for such a form.
  EXPECT_EQ(row.value("TiXing").toString(), QStringLiteral("是"));
  EXPECT_EQ(row.value("RiLi").toString(), QStringLiteral("农历"));
  EXPECT_EQ(row.value("HBirthday").toString(), "1990-03-08 00:00:00");
  // Creation and last-use times are the same moment, the one AddHuiYuan reads as now.
  EXPECT_EQ(row.value("CrteateDt").toString(), "2024-05-01 10:30:00");
  EXPECT_EQ(row.value("LastUseDt").toString(), "2024-05-01 10:30:00");
}

// Each case breaks one rule. Where a form breaks two, the expected refusal shows which check runs
// first: the empty card, then the empty name, bad characters and bad points, and last the card in
// use.
TEST_F(Cards, RefusalsComeInTheDialogsOrder) {
  // 2001 is a live member's card. The three cards below appear only in other tables, so the in-use
  // check must look beyond the member table.
  addMember({.card = "2001"});
  addSale("3001", 10);        // a card that stands only in an old sale
  addTopUpRecord("3002", 50); // ... only in a top-up record
  addRedemption("3003", 5);   // ... only in a redemption record
  struct Case {
    HuiYuanInput in;
    QString refusal;
  };
  // Builds a form from input() and lets the case apply one change to it.
  auto with = [this](const QString &card, const QString &name, auto change) {
    HuiYuanInput in = input(card, name);
    change(in);
    return in;
  };
  auto same = [](HuiYuanInput &) {};
  // The points cases show that a number must parse fully ("1x"), be finite ("inf") and stay under
  // a bound (100000000 is refused).
  const Case cases[] = {
      {with("  ", "", same), kKaHaoEmpty},
      {with("4001", " ", same), kNameEmpty},
      {with("2001", "", same), kNameEmpty}, // the name before the card in use
      {with("40'1", QStringLiteral("王芳"), same), kInvalidChar},
      {with("4001", QStringLiteral("王芳"), [](HuiYuanInput &in) { in.beiZhu = "100%"; }), kInvalidChar},
      {with("2001", QStringLiteral("王'芳"), same), kInvalidChar}, // before the card in use
      {with("4001", QStringLiteral("王芳"), [](HuiYuanInput &in) { in.jiFen = "1x"; }), kNotANumberBang},
      {with("4001", QStringLiteral("王芳"), [](HuiYuanInput &in) { in.jiFen = "inf"; }), kNotANumberBang},
      {with("4001", QStringLiteral("王芳"), [](HuiYuanInput &in) { in.jiFen = "100000000"; }),
       kNotANumberBang},
      {with("2001", QStringLiteral("王芳"), same), kKaHaoUsed},
      {with("3001", QStringLiteral("王芳"), same), kKaHaoUsed},
      {with("3002", QStringLiteral("王芳"), same), kKaHaoUsed},
      {with("3003", QStringLiteral("王芳"), same), kKaHaoUsed},
  };
  // refusalOf runs the call and yields the refusal it raises. The card is printed with a failing
  // case to tell the cases apart.
  for (const Case &c : cases)
    EXPECT_EQ(refusalOf([&] { AddHuiYuan(*db, 1, c.in); }), c.refusal) << c.in.card.toStdString();
  // Only the member added at the start is there, so no refused form left a row behind.
  EXPECT_EQ(count("HuiYuan"), 1);

  // A blank points box counts as 0.
  HuiYuanInput blankPoints = input("4001");
  // Whitespace alone is taken as blank, not as a bad number like "1x".
  blankPoints.jiFen = " ";
  const qint64 id = AddHuiYuan(*db, 1, blankPoints);
  EXPECT_EQ(one("Select JiFen from HuiYuan where ID = :ID", {{":ID", id}}).toDouble(), 0);
}

TEST_F(Cards, EditKeepsTheCardAndRenamesTheTopUpRecords) {
  // The member starts with Flag 1, 30 stored and 8 points, so the edit's effect on each can be
  // seen.
  const qint64 id = addMember({.card = "1001", .chuZhi = 30, .jiFen = 8, .flag = 1});
  addTopUpRecord("1001", 30);
  addSale("1001", 20); // the member's own sale does not block its own card

  HuiYuanInput edit = input("1001", QStringLiteral("李娜娜"));
  edit.jiFen = "999";
  // The form keeps card 1001, the same as the last argument. With the member's own top-up and sale
  // carrying 1001, the edit still succeeds.
  ASSERT_TRUE(UpdateHuiYuan(*db, id, edit, "1001"));

  const auto member = LoadHuiYuan(*db, id);
  ASSERT_TRUE(member);
  EXPECT_EQ(member->name, QStringLiteral("李娜娜"));
  EXPECT_EQ(member->cid, "1001");
  EXPECT_EQ(member->jiFen, 8);   // points are not edited here
  EXPECT_EQ(member->chuZhi, 30); // nor the stored value
  // The edit moves Flag from 1 to -1, while a fresh row starts at 0.
  EXPECT_EQ(one("Select Flag from HuiYuan where ID = :ID", {{":ID", id}}).toInt(), -1);
  // The top-up record keeps a Name of its own, and the edit copies the new name onto it.
  EXPECT_EQ(one("Select Name from ChongZhiRecord").toString(), QStringLiteral("李娜娜"));

  // For an unknown ID the update reports false rather than throwing.
  EXPECT_FALSE(UpdateHuiYuan(*db, 999, input("5001"), ""));
}

// IsNewHuiYuanCID counts a stopped card (State 1) as taken. FindHuiYuanByCard finds only State 0
// cards, trims its input and finds nothing for a blank card.
TEST_F(Cards, CardLookups) {
  addMember({.card = "1001"});
  addMember({.card = "1002", .state = 1});
  EXPECT_FALSE(IsNewHuiYuanCID(*db, "1001"));
  EXPECT_FALSE(IsNewHuiYuanCID(*db, "1002"));
  EXPECT_TRUE(IsNewHuiYuanCID(*db, "1003"));

  EXPECT_TRUE(FindHuiYuanByCard(*db, " 1001 "));
  EXPECT_FALSE(FindHuiYuanByCard(*db, "1002")); // stopped
  EXPECT_FALSE(FindHuiYuanByCard(*db, "  "));

  Db empty; // no tables: the lookup fails, and the failure is no answer
  empty.open(home.file("data/empty.mdb"), TestHome::defaultKey());
  // The query error comes out as DbError instead of reading as a new card.
  EXPECT_THROW(IsNewHuiYuanCID(empty, "1001"), DbError);
}

// The member's card is moved on its row and on every sale, top-up and redemption that carries it.
// Another member's sale on 1009 stays as it was, and a log line records the change.
TEST_F(Cards, ChangeMovesEveryCopyAndLogs) {
  const qint64 id = addMember({.card = "1001", .flag = 1});
  addMember({.card = "1009", .name = QStringLiteral("别人")});
  // This sale starts with flag 1. It is found below under the new card with Flag -1, so moving a
  // sale also sets its Flag to -1.
  addSale("1001", 20, "2024-04-10 09:00:00", /*flag=*/1);
  addSale("1009", 5);
  addTopUpRecord("1001", 50);
  addRedemption("1001", 10);

  // The new card arrives padded and is trimmed. The result reports both numbers.
  const KaHaoChange change = ChangeKaHao(*db, id, " 1002 ");
  EXPECT_EQ(change.oldCard, "1001");
  EXPECT_EQ(change.newCard, "1002");
  EXPECT_EQ(one("Select CID from HuiYuan where ID = :ID", {{":ID", id}}).toString(), "1002");
  EXPECT_EQ(one("Select count(*) from Sell where HuiYuanKaHao = '1002' and Flag = -1").toInt(), 1);
  EXPECT_EQ(one("Select count(*) from ChongZhiRecord where CID = '1002'").toInt(), 1);
  EXPECT_EQ(one("Select count(*) from JiFenDuiHuanRecord where CID = '1002'").toInt(), 1);
  EXPECT_EQ(one("Select count(*) from Sell where HuiYuanKaHao = '1009'").toInt(), 1);
  // The newest log row names the old card, the new card and the operator.
  EXPECT_EQ(one("Select MiaoShu from RiZhi order by ID desc").toString(),
            QStringLiteral("更换会员卡，老卡号：1001， 新卡号：1002， 操作人：管理员"));
}

// Every refusal comes before any write. The last case makes the final update fail, to show that
// the whole change is undone with it.
TEST_F(Cards, ChangeRefusesBadNumbersAndRollsBackEveryPart) {
  const qint64 id = addMember({.card = "1001"});
  addMember({.card = "1009"});
  addSale("1001", 20);
  // 1008 belongs to no member, only to a sale, and is still refused as in use.
  addSale("1008", 20);
  addTopUpRecord("1001", 50);

  EXPECT_EQ(refusalOf([&] { ChangeKaHao(*db, id, " "); }), kKaHaoEmpty);
  EXPECT_EQ(refusalOf([&] { ChangeKaHao(*db, id, "10'2"); }), kInvalidChar);
  EXPECT_EQ(refusalOf([&] { ChangeKaHao(*db, id, "1009"); }), kKaHaoUsed);
  EXPECT_EQ(refusalOf([&] { ChangeKaHao(*db, id, "1008"); }), kKaHaoUsed);
  EXPECT_EQ(refusalOf([&] { ChangeKaHao(*db, 999, "1002"); }), kChangeKaHaoFailed);

  // The last of the four updates fails: the first three are undone.
  db->exec("CREATE TRIGGER fail_topups BEFORE UPDATE ON ChongZhiRecord BEGIN SELECT RAISE(ABORT, 'no'); END");
  // The trigger aborts any update of ChongZhiRecord, so the member row and the sale must read 1001
  // again.
  EXPECT_THROW(ChangeKaHao(*db, id, "1002"), DbError);
  EXPECT_EQ(one("Select CID from HuiYuan where ID = :ID", {{":ID", id}}).toString(), "1001");
  EXPECT_EQ(one("Select count(*) from Sell where HuiYuanKaHao = '1001'").toInt(), 1);
  // No log row survives the failed change.
  EXPECT_EQ(count("RiZhi"), 0);
}

// A shop has a million sale rows: the card-in-use check and a member's
// purchases look the card up through an index, never by reading them all.
TEST_F(Cards, CardLookupsUseAnIndex) {
  // Each statement has the form a card lookup takes, including the view V_Sell searched by its
  // card column.
  const char *lookups[] = {
      "Select ID from HuiYuan Where CID = '1001'",
      "Select * from HuiYuan where State = 0 and CID = '1001' order by ID limit 1",
      "Select Count(ID) as MyCounter from Sell where HuiYuanKaHao = '1001'",
      "Select Count(ID) as MyCounter from ChongZhiRecord where CID = '1001'",
      "Select Count(ID) as MyCounter from JiFenDuiHuanRecord where CID = '1001'",
      "Select * from V_Sell where 会员卡号 = '1001'",
  };
  for (const char *sql : lookups) {
    // SQLite's EXPLAIN QUERY PLAN returns one row per step, with the step's description in the
    // last column. A step that reads through an index says USING INDEX or USING COVERING INDEX.
    Query plan(*db, QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(sql));
    QString detail;
    // All step texts are joined, so one check covers plans with several steps.
    while (plan.next())
      detail += plan.value(plan.columnCount() - 1).toString() + ";";
    EXPECT_TRUE(detail.contains("USING INDEX") || detail.contains("USING COVERING INDEX"))
        << sql << " " << detail.toStdString();
  }
}

} // namespace
