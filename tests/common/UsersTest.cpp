// The operators and their rights: the rights string of the user manager's
// tree, the refusals of storing and deleting a user, and the operator's own
// password change, on a new database.
#include "common/Users.h"
#include "common/Login.h"
#include "common/PasswordHash.h"
#include "common/Refusal.h"
#include "data/Db.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "tests/support/LoggedInWindow.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

namespace {

// db() and module come from LoggedInWindowTest; a new database holds one user, the built-in one.
class Users : public LoggedInWindowTest {
protected:
  qint64 count() {
    Query q(db(), "Select count(*) From Users");
    q.next();
    return q.value(0).toLongLong();
  }

  QString storedPwd(qint64 id) {
    Query q(db(), "Select Pwd From Users Where ID = :ID");
    q.bind(":ID", id).next();
    return q.value(0).toString();
  }

  // A user with only a name and the rights "_53_69_"; returns the new ID.
  qint64 addCashier(const QString &uid = QStringLiteral("收银员")) {
    return AddUser(db(), {.uid = uid, .quanXian = QStringLiteral("_53_69_")});
  }

  // The refusal the work throws; an empty one when it throws none.
  static Refusal refusalOf(const std::function<void()> &work) {
    try {
      work();
    } catch (const Refusal &refusal) {
      return refusal;
    }
    // An empty text marks "no refusal", so callers can compare texts directly. Exceptions that are
    // not a Refusal pass through.
    return Refusal(QString());
  }
};

// ---------------------------------------------------------------- rights tree

TEST_F(Users, TheRightsStringOfATreeIsWhatItsTicksGrant) {
  // A flat list in tree order; parent is the index of the group node.
  const QList<RightsNode> tree = ReadRightsTree(db());
  ASSERT_EQ(tree.size(), int(ProgramRightsTree().size())) << "every seed row is a node";
  const struct {
    const char *loaded;
    const char *stored;
  } cases[] = {
      {"_3_", "_1_3_"},    // one right of a group grants the group too
      {"_2_99_", "_1_2_"}, // a code no node carries is lost
      {"_1_", "_"},        // a group without any of its rights is not granted
      {"_0_", "_1_0_"},    // code 0 is a right like any other
      {"", "_"},
      {"_19_5_6_", "_54_19_5_6_"},                        // in the tree's order, not the string's
      {"_1_2_3_0_33_41_42_76_", "_1_2_3_0_33_41_42_76_"}, // every right of the group
  };
  // Round trip of ticks to text. The stored text begins and ends with "_", and a group's code
  // comes before its rights. For example, "_3_" ticks the right with code 3 in the group with code
  // 1, giving "_1_3_".
  for (const auto &c : cases)
    EXPECT_EQ(RightsString(tree, RightsTicks(tree, c.loaded)), c.stored) << c.loaded;
  // The full string comes back unchanged, so it names every node in tree order.
  EXPECT_EQ(RightsString(tree, RightsTicks(tree, AllRightsString())), AllRightsString());
}

TEST_F(Users, AGroupIsTickedWhenAllItsRightsArePartlyWhenSome) {
  const QList<RightsNode> tree = ReadRightsTree(db());
  ASSERT_EQ(tree[0].text, QStringLiteral("系统管理"));
  ASSERT_EQ(tree[2].text, QStringLiteral("用户管理"));
  EXPECT_EQ(tree[2].parent, 0);
  // Only tree[2], the node with code 3, is on, so group tree[0] is Partly and its other right
  // tree[1] is Off.
  const QList<Tick> some = RightsTicks(tree, "_3_");
  EXPECT_EQ(some[0], Tick::Partly);
  EXPECT_EQ(some[1], Tick::Off);
  EXPECT_EQ(some[2], Tick::On);
  // All seven rights of the first group, without the group's own code 1, turn the group On.
  EXPECT_EQ(RightsTicks(tree, "_2_3_0_33_41_42_76_")[0], Tick::On);
}

TEST_F(Users, RowsOnACycleOrBelowAMissingParentAreLeftOutOfTheTree) {
  const int seeded = int(ReadRightsTree(db()).size());
  // 901 and 902 are each other's parent, 903 names a missing parent 999, and 904 hangs under ID 1.
  // Only 904 may enter.
  db().exec("Insert Into QuanXian (ID, PID, QuanXian, Text) Values (901, 902, 91, 'a'), (902, 901, 92, 'b'), "
            "(903, 999, 93, 'c'), (904, 1, 94, 'd')");
  const QList<RightsNode> tree = ReadRightsTree(db());
  ASSERT_EQ(tree.size(), seeded + 1);
  // Below the first group, after its seven rights (by ID).
  EXPECT_EQ(tree[8].code, 94);
  EXPECT_EQ(tree[8].parent, 0);
}

// ---------------------------------------------------------------- storing users

TEST_F(Users, StoringIsRefusedInTheOrderOfTheChecksAndStoresNothing) {
  // The "Zhang" row makes " zhang " and "ZHANG" count as taken, so the name comparison trims and
  // ignores case.
  addCashier(QStringLiteral("Zhang"));
  // Earlier checks win. An empty or blank name is reported even when the phone is also invalid,
  // and an invalid name comes before an invalid phone.
  const struct {
    UserDetails details;
    QString text;
    UserField field;
  } cases[] = {
      {{.uid = ""}, kUserNameEmpty, UserField::UID},
      {{.uid = "   ", .phone = "1'"}, kUserNameEmpty, UserField::UID},
      {{.uid = "a'b"}, kUserInvalidChar, UserField::UID},
      {{.uid = "x%", .phone = "1'"}, kUserInvalidChar, UserField::UID},
      {{.uid = "x", .phone = "138'"}, kUserInvalidChar, UserField::Phone},
      {{.uid = "x", .qq = "10%"}, kUserInvalidChar, UserField::QQ},
      {{.uid = "x", .msn = "a'b"}, kUserInvalidChar, UserField::MSN},
      {{.uid = "x", .email = "a%b"}, kUserInvalidChar, UserField::EMail},
      {{.uid = "x", .beiZhu = "夜班'"}, kUserInvalidChar, UserField::BeiZhu},
      {{.uid = " zhang "}, kUserNameTaken, UserField::UID},
      {{.uid = "ZHANG"}, kUserNameTaken, UserField::UID},
  };
  for (const auto &c : cases) {
    const Refusal added = refusalOf([&] { AddUser(db(), c.details); });
    EXPECT_EQ(added.text(), c.text) << c.details.uid.toStdString();
    EXPECT_TRUE(added.names(c.field)) << c.details.uid.toStdString();
    // The same details as an edit of the built-in user must be refused with the same text. Zhang
    // is another user, so his name is taken there too.
    UserDetails admin = c.details;
    admin.id = kBuiltInUserId;
    EXPECT_EQ(refusalOf([&] { EditUser(db(), admin); }).text(), c.text)
        << "editing: " << c.details.uid.toStdString();
  }
  // Only the built-in user and Zhang exist, and the refused edits left the built-in name as it
  // was.
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(ReadUser(db(), kBuiltInUserId)->uid, QStringLiteral("管理员"));
}

TEST_F(Users, ANewUserIsStoredTrimmedAndLogsInWithoutAPassword) {
  const qint64 id = AddUser(db(), {.uid = " 收银员 ",
                                   .phone = " 0571-00000000 ",
                                   .qq = "12345 ",
                                   .msn = " m",
                                   .email = "a@example.com ",
                                   .beiZhu = " 早班 ",
                                   .quanXian = "_53_69_"});
  const std::optional<UserDetails> user = ReadUser(db(), id);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->uid, QStringLiteral("收银员"));
  EXPECT_EQ(user->phone, QStringLiteral("0571-00000000"));
  EXPECT_EQ(user->qq, QStringLiteral("12345"));
  EXPECT_EQ(user->msn, QStringLiteral("m"));
  EXPECT_EQ(user->email, QStringLiteral("a@example.com"));
  EXPECT_EQ(user->beiZhu, QStringLiteral("早班"));
  EXPECT_EQ(user->quanXian, QStringLiteral("_53_69_"));
  EXPECT_FALSE(IsLegacyPasswordHash(storedPwd(id))) << "the salted hash, written by the insert";

  // A new user logs in with the empty password and gets the stored rights.
  const LoginCheck login = CheckLogin(db(), QStringLiteral("收银员"), QString());
  EXPECT_EQ(login.status, LoginCheck::Ok);
  EXPECT_EQ(login.user.quanXian, QStringLiteral("_53_69_"));
}

TEST_F(Users, EditingKeepsThePasswordAndMayRenameTheBuiltInUser) {
  const qint64 id = addCashier();
  // Kept to show that an edit leaves the Pwd column as it was.
  const QString pwd = storedPwd(id);
  EXPECT_TRUE(EditUser(db(), {.id = id, .uid = "收银员", .phone = "1", .quanXian = "_1_2_"}))
      << "his own name is not taken";
  EXPECT_EQ(storedPwd(id), pwd);
  EXPECT_EQ(ReadUser(db(), id)->quanXian, QStringLiteral("_1_2_"));
  EXPECT_EQ(ReadUser(db(), id)->phone, QStringLiteral("1"));

  // The built-in user may be renamed and given every right; ListUsers lists it first.
  EXPECT_TRUE(EditUser(db(), {.id = kBuiltInUserId, .uid = "店长", .quanXian = AllRightsString()}));
  EXPECT_EQ(ListUsers(db()).first().uid, QStringLiteral("店长"));
  // A missing ID gives false rather than a Refusal.
  EXPECT_FALSE(EditUser(db(), {.id = 77, .uid = "无人"})) << "a user no longer there";
}

TEST_F(Users, DeletingSparesTheBuiltInAndTheLastUser) {
  const qint64 cashier = addCashier();
  const qint64 other = addCashier(QStringLiteral("导购"));

  const Refusal builtIn = refusalOf([&] { DeleteUser(db(), kBuiltInUserId); });
  EXPECT_EQ(builtIn.text(), kBuiltInUser);
  EXPECT_TRUE(DeleteUser(db(), cashier));
  EXPECT_FALSE(DeleteUser(db(), cashier)) << "already gone";
  EXPECT_TRUE(DeleteUser(db(), other));
  EXPECT_EQ(count(), 1);

  // The last one left, even when it is not the built-in user.
  db().exec("Update Users Set ID = 5 Where ID = 1");
  const Refusal last = refusalOf([&] { DeleteUser(db(), 5); });
  EXPECT_EQ(last.text(), kLastUser);
  EXPECT_EQ(last.icon(), TiShi_IconError);
  EXPECT_EQ(count(), 1);
}

// ---------------------------------------------------------------- password

TEST_F(Users, APasswordChangeChecksInOrderAndOnlyASuccessIsRemembered) {
  // The administrator's seed row holds the old form of the empty password.
  ASSERT_TRUE(IsLegacyPasswordHash(storedPwd(1)));
  const QString seedHash = storedPwd(1);
  // The session starts with the seed hash, as after logging in with the empty password.
  CurrentSession().pwdHash = seedHash;
  // The refusals come in check order: an invalid character in the new password first, then a
  // mismatch of the two new passwords, then a wrong old password. " " is not taken as the empty
  // password.
  const struct {
    PasswordChange change;
    QString text;
    PasswordField field;
  } refused[] = {
      {{"", "ab'c", "ab'c"}, kPasswordInvalidChar, PasswordField::NewPwd1},
      {{"", "50%", "50%"}, kPasswordInvalidChar, PasswordField::NewPwd1},
      {{"", "secret", "secreT"}, kPasswordMismatch, PasswordField::NewPwd1},
      {{"x", "secret", "secret"}, kPasswordWrong, PasswordField::OldPwd},
      {{" ", "secret", "secret"}, kPasswordWrong, PasswordField::OldPwd},
  };
  for (const auto &c : refused) {
    const Refusal refusal = refusalOf([&] { ChangeOwnPassword(*module, c.change); });
    EXPECT_EQ(refusal.text(), c.text) << c.change.newPwd1.toStdString();
    EXPECT_TRUE(refusal.names(c.field));
    EXPECT_EQ(refusal.icon(), TiShi_IconError);
  }
  // Refused changes leave the stored hash, the session and the ini file untouched.
  EXPECT_EQ(storedPwd(1), seedHash);
  EXPECT_EQ(CurrentSession().pwdHash, seedHash);
  EXPECT_FALSE(module->ini().contains("Config/HasLogin"));

  ChangeOwnPassword(*module, {"", "new pass", "new pass"});
  // A success stores a new hash and copies it into the session.
  EXPECT_EQ(CurrentSession().pwdHash, storedPwd(1));
  EXPECT_TRUE(VerifyPassword("new pass", storedPwd(1)));
  // Read through a new QSettings on the same file, so the flag must have been written to disk, not
  // only kept in the module's settings object.
  EXPECT_EQ(QSettings(module->ini().fileName(), QSettings::IniFormat).value("Config/HasLogin").toString(),
            "true")
      << "written to the file";
  EXPECT_EQ(CheckLogin(db(), QStringLiteral("管理员"), "new pass").status, LoginCheck::Ok);
  // The empty password is no longer accepted.
  EXPECT_EQ(CheckLogin(db(), QStringLiteral("管理员"), "").status, LoginCheck::WrongPassword);

  // The salted form verifies as the old form did.
  ChangeOwnPassword(*module, {"new pass", "", ""});
  EXPECT_EQ(CheckLogin(db(), QStringLiteral("管理员"), "").status, LoginCheck::Ok);
}

} // namespace
