#pragma once
// The operators (table Users), the rights the user manager grants them and
// the password an operator changes himself. The windows call these; they
// show no windows of their own. The login that reads them is common/Login.h.
//
// The user manager's road:
//   ListUsers(db) fills the list, ReadRightsTree(db) the tree of rights;
//   a user picked: ReadUser(db, id) fills the fields and
//     RightsTicks(tree, user->quanXian) ticks the tree;
//   "保存": details.quanXian = RightsString(tree, ticks as the tree shows them),
//     then AddUser (kUserAdded) or EditUser (UserEditedMessage);
//   "删除": kLastUser when the list holds one user, AskTiShi(kAskDeleteUser),
//     kNoUserChosen without a user, then DeleteUser (kUserDeleted).
// The password dialog's road:
//   ChangeOwnPassword(module, {old, new, new again}) -> kPasswordChanged, close.
// A refusal is thrown as a Refusal naming the field it is about; a database
// error as DbError, and nothing is written.

#include <QList>
#include <QString>

#include <optional>

class Db;
class TMyDataModule;

// ---------------------------------------------------------------- users

inline const QString kUserNameEmpty = QStringLiteral("用户名不能为空！");
inline const QString kUserInvalidChar = QStringLiteral("用户信息中含有非法字符，不能用英文的单引号！");
inline const QString kUserNameTaken = QStringLiteral("该用户名已经存在，请换一个用户名！");
inline const QString kUserAdded = QStringLiteral("添加用户成功，默认密码为空。请登陆后自行修改密码！");
inline const QString kLastUser = QStringLiteral("仅剩一个用户，删除后将无法登陆！");
inline const QString kAskDeleteUser = QStringLiteral("确定要删除该用户？");
inline const QString kNoUserChosen = QStringLiteral("请选择要删除的用户！");
inline const QString kUserDeleted = QStringLiteral("删除用户成功！");
inline const QString kBuiltInUser = QStringLiteral("内置用户不能删除，只能修改名称！");
// "用户“" + the name as the list showed it + "”信息编辑成功！".
QString UserEditedMessage(const QString &listedName);

// The built-in administrator: renamed and given other rights, never deleted.
inline constexpr qint64 kBuiltInUserId = 1;

struct UserListRow {
  qint64 id = 0;
  QString uid;
};
// Every user by ID, as the user manager lists them.
QList<UserListRow> ListUsers(Db &db);

// The fields of the user manager, in the order they are checked.
enum class UserField { UID, Phone, QQ, MSN, EMail, BeiZhu };

struct UserDetails {
  qint64 id = 0; // 0 for a user being added
  QString uid;   // the login name
  QString phone;
  QString qq;
  QString msn;
  QString email;
  QString beiZhu;
  QString quanXian; // the rights string
};
// The user's row; nothing when there is no such user.
std::optional<UserDetails> ReadUser(Db &db, qint64 id);

// The checks of "保存", in order: an empty name (kUserNameEmpty), then the
// name, phone, QQ, MSN, e-mail and remark for a single quote or a percent
// sign (kUserInvalidChar, naming the first that has one). Blanks around a
// text do not count: every text is stored trimmed.
void CheckUserDetails(const UserDetails &details);

// Adds the user with the trimmed texts, his rights string and the hash of
// the empty password, so he logs in without one; returns his ID. Refuses
// what CheckUserDetails refuses, and a name another user has in any case
// (kUserNameTaken): the login finds a name without case, so a second user of
// the name could never log in.
qint64 AddUser(Db &db, const UserDetails &details);

// Stores the texts and rights string of user details.id (his password
// stays). Refuses as AddUser does, a name other than his own counting as
// taken. False when the user is no longer there.
bool EditUser(Db &db, const UserDetails &details);

// Deletes the user. Refuses the last user left (kLastUser, error icon: no
// one could log in) and the built-in user (kBuiltInUser). False when the
// user was already gone.
bool DeleteUser(Db &db, qint64 id);

// ---------------------------------------------------------------- rights tree

// One row of table QuanXian as a node of the user manager's tree.
struct RightsNode {
  qint64 id = 0;
  qint64 pid = 0;
  int code = 0; // the rights code, "_" + code + "_" in a rights string
  QString text;
  int parent = -1; // the parent node's index in the tree, -1 at the top
};

// The rows of QuanXian in the tree's order: the rows with PID 0 by ID, each
// followed by the rows below it, depth first. A row that lies on a cycle of
// PIDs is left out, as is one whose parent is missing.
QList<RightsNode> ReadRightsTree(Db &db);

// A node's tick, as a check box with a third state shows it (the values of
// Qt::CheckState).
enum class Tick { Off = 0, Partly = 1, On = 2 };

// The ticks a rights string gives the tree, node by node in tree order. A
// node without children is ticked when the string grants its code; a node
// with children is ticked when all of them are, partly ticked when some are
// (or partly), and not ticked when none are, whatever the string says of its
// own code: ticking a group ticks what it holds.
QList<Tick> RightsTicks(const QList<RightsNode> &tree, const QString &rights);

// The rights string of the tree's ticks: "_" followed, for every node in
// tree order that is ticked or partly ticked, by its code and "_". A group
// with only some of its rights granted is granted too. A code that no node
// carries is not kept.
QString RightsString(const QList<RightsNode> &tree, const QList<Tick> &ticks);

// ---------------------------------------------------------------- password

inline const QString kPasswordInvalidChar = QStringLiteral("密码信息中含有非法字符，不能用英文的单引号！");
inline const QString kPasswordMismatch = QStringLiteral("两次输入的新密码不一致,请重新输入！");
inline const QString kPasswordWrong = QStringLiteral("密码错误！");
inline const QString kPasswordChanged = QStringLiteral("密码修改成功！");

enum class PasswordField { OldPwd, NewPwd1, NewPwd2 };

struct PasswordChange {
  QString oldPwd;
  QString newPwd1;
  QString newPwd2;
};

// The logged-in operator (the session's) changes his password. The checks, in
// order, each with the error icon: a single quote or a percent sign in the
// new password (kPasswordInvalidChar), the two new passwords differing
// (kPasswordMismatch; the dialog empties both), the old password not the
// stored one (kPasswordWrong). Then Users.Pwd becomes the hash of the new
// password, unless his stored hash changed meanwhile; only once his row has
// changed are the session's password hash and the program INI's [Config] HasLogin (which
// hides the login's first-use hint) set. Passwords are taken as typed, blanks
// included. His rights in the session stay as they are.
void ChangeOwnPassword(TMyDataModule &module, const PasswordChange &change);
