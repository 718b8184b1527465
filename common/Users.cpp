/*
 * Reads and writes the Users table, turns the QuanXian table into a flat tree with parent indexes,
 * converts between that tree's ticks and a rights string, and changes the logged-in operator's
 * password. Each database write commits its transaction only after its checks pass; a failed check
 * throws a Refusal before anything is written.
 */
#include "common/Users.h"

#include "common/PasswordHash.h"
#include "common/Refusal.h"
#include "common/Util.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/SettingKeys.h"

#include <QHash>
#include <QSet>
#include <QSettings>

namespace {

// The texts of the fields in the order they are checked.
QList<QPair<UserField, QString>> fieldTexts(const UserDetails &details) {
  // The order decides which field a refusal names when several hold a forbidden character.
  return {{UserField::UID, details.uid},     {UserField::Phone, details.phone},
          {UserField::QQ, details.qq},       {UserField::MSN, details.msn},
          {UserField::EMail, details.email}, {UserField::BeiZhu, details.beiZhu}};
}

// Another user (not exceptID) already has the name; UID compares without case.
bool nameTaken(Db &db, const QString &uid, qint64 exceptId) {
  Query other(db, "Select 1 From Users Where UID = :UID And ID <> :ID");
  // Editing passes the user's own ID so his unchanged name is not taken; adding passes 0.
  other.bind(":UID", uid).bind(":ID", exceptId);
  return other.found();
}

void checkBeforeWriting(Db &db, const UserDetails &details) {
  CheckUserDetails(details);
  // The name is compared trimmed, as it is stored.
  if (nameTaken(db, details.uid.trimmed(), details.id))
    throw Refusal(kUserNameTaken, UserField::UID);
}

void bindTexts(Query &query, const UserDetails &details) {
  // quanXian is bound as given; only the typed texts are trimmed.
  query.bind(":UID", details.uid.trimmed())
      .bind(":Phone", details.phone.trimmed())
      .bind(":QQ", details.qq.trimmed())
      .bind(":MSN", details.msn.trimmed())
      .bind(":Email", details.email.trimmed())
      .bind(":BeiZhu", details.beiZhu.trimmed())
      .bind(":QuanXian", details.quanXian);
}

} // namespace

QString UserEditedMessage(const QString &listedName) {
  return QStringLiteral("用户“") + listedName + QStringLiteral("”信息编辑成功！");
}

QList<UserListRow> ListUsers(Db &db) {
  QList<UserListRow> users;
  Query list(db, "Select ID, UID From Users Order By ID");
  while (list.next())
    users.append({list.value(0).toLongLong(), list.value(1).toString()});
  return users;
}

std::optional<UserDetails> ReadUser(Db &db, qint64 id) {
  Query read(db, "Select ID, UID, Phone, QQ, MSN, Email, BeiZhu, QuanXian From Users Where ID = :ID");
  read.bind(":ID", id);
  if (!read.next())
    return std::nullopt;
  return UserDetails{read.value("ID").toLongLong(),   read.value("UID").toString(),
                     read.value("Phone").toString(),  read.value("QQ").toString(),
                     read.value("MSN").toString(),    read.value("Email").toString(),
                     read.value("BeiZhu").toString(), read.value("QuanXian").toString()};
}

void CheckUserDetails(const UserDetails &details) {
  // A name of blanks alone is refused as empty before any character check.
  if (details.uid.trimmed().isEmpty())
    throw Refusal(kUserNameEmpty, UserField::UID);
  for (const auto &[field, text] : fieldTexts(details))
    if (HasInvalidChar(text))
      throw Refusal(kUserInvalidChar, field);
}

qint64 AddUser(Db &db, const UserDetails &details) {
  Transaction transaction(db);
  checkBeforeWriting(db, details);
  Query insert(db, "Insert into Users(UID, Pwd, Phone, QQ, MSN, Email, BeiZhu, QuanXian) "
                   "Values(:UID, :Pwd, :Phone, :QQ, :MSN, :Email, :BeiZhu, :QuanXian)");
  bindTexts(insert, details);
  insert.bind(":Pwd", HashPassword(QString())).exec();
  // Read before commit, on the connection that ran the insert.
  const qint64 id = db.lastInsertId();
  transaction.commit();
  return id;
}

bool EditUser(Db &db, const UserDetails &details) {
  Transaction transaction(db);
  checkBeforeWriting(db, details);
  Query update(db, "Update Users Set UID = :UID, Phone = :Phone, QQ = :QQ, MSN = :MSN, Email = :Email, "
                   "BeiZhu = :BeiZhu, QuanXian = :QuanXian Where ID = :ID");
  bindTexts(update, details);
  // Stored only when exec reports exactly one row changed; a user deleted meanwhile gives false
  // and still commits.
  const bool stored = update.bind(":ID", details.id).exec() == 1;
  transaction.commit();
  return stored;
}

bool DeleteUser(Db &db, qint64 id) {
  Transaction transaction(db);
  Query count(db, "Select count(*) From Users");
  count.next();
  const qint64 users = count.value(0).toLongLong();
  // The count statement is reset before the others run.
  count.reset();
  // The last-user check comes first, so with one user left even the built-in user gets kLastUser.
  if (users <= 1)
    throw Refusal(kLastUser, {}, TiShi_IconError);
  if (id == kBuiltInUserId)
    throw Refusal(kBuiltInUser);
  // The WHERE clause keeps the built-in row out as well.
  Query remove(db, "Delete From Users Where ID = :ID And ID <> :BuiltIn");
  const bool deleted = remove.bind(":ID", id).bind(":BuiltIn", kBuiltInUserId).exec() == 1;
  transaction.commit();
  return deleted;
}

// ---------------------------------------------------------------- rights tree

QList<RightsNode> ReadRightsTree(Db &db) {
  // Rows are grouped by PID; ORDER BY ID keeps each group in ID order.
  QHash<qint64, QList<RightsNode>> children; // by PID, each list by ID
  Query rows(db, "Select ID, PID, QuanXian, Text From QuanXian Order By ID");
  // parent is -1 here and set when the node is placed.
  while (rows.next())
    children[rows.value(1).toLongLong()].append({rows.value(0).toLongLong(), rows.value(1).toLongLong(),
                                                 rows.value(2).toInt(), rows.value(3).toString(), -1});

  QList<RightsNode> tree;
  QSet<qint64> placed;
  // Depth first from the top, each row once: a row on a cycle is never
  // reached from PID 0, and one reached twice is not followed again.
  auto place = [&](auto &&self, qint64 parentId, int parentIndex) -> void {
    for (RightsNode node : children.value(parentId)) {
      if (placed.contains(node.id))
        continue;
      placed.insert(node.id);
      node.parent = parentIndex;
      tree.append(node);
      // The node's own index, just appended, becomes its children's parent. Example: rows 1 (PID
      // 0), 2 (PID 1), 3 (PID 0) give 1 at 0 with parent -1, 2 at 1 with parent 0, 3 at 2 with
      // parent -1.
      self(self, node.id, int(tree.size()) - 1);
    }
  };
  place(place, 0, -1);
  return tree;
}

QList<Tick> RightsTicks(const QList<RightsNode> &tree, const QString &rights) {
  QList<Tick> ticks(tree.size(), Tick::Off);
  // children, ticked and partly count, per node, its children, those ticked and those partly
  // ticked.
  QList<int> children(tree.size(), 0), ticked(tree.size(), 0), partly(tree.size(), 0);
  for (const RightsNode &node : tree)
    if (node.parent >= 0)
      ++children[node.parent];
  // Children come after their parent, so going backwards every node is
  // settled before its parent counts it.
  for (int i = int(tree.size()) - 1; i >= 0; --i) {
    // Example: a group whose two leaves are On and Off has ticked 1 of 2, so it is Partly; with
    // both Off it is Off.
    if (children[i] == 0)
      ticks[i] = HasRight(rights, tree[i].code) ? Tick::On : Tick::Off;
    else if (ticked[i] == children[i])
      ticks[i] = Tick::On;
    else
      ticks[i] = ticked[i] > 0 || partly[i] > 0 ? Tick::Partly : Tick::Off;
    if (const int parent = tree[i].parent; parent >= 0) {
      ticked[parent] += ticks[i] == Tick::On;
      partly[parent] += ticks[i] == Tick::Partly;
    }
  }
  return ticks;
}

QString RightsString(const QList<RightsNode> &tree, const QList<Tick> &ticks) {
  // The leading underscore wraps every code: ticks On, Partly, Off on codes 10, 11, 12 give
  // "_10_11_".
  QString rights = QStringLiteral("_");
  // Nodes beyond the shorter list are left out.
  for (int i = 0; i < tree.size() && i < ticks.size(); ++i)
    if (ticks[i] != Tick::Off)
      rights += QString::number(tree[i].code) + QLatin1Char('_');
  return rights;
}

// ---------------------------------------------------------------- password

void ChangeOwnPassword(TMyDataModule &module, const PasswordChange &change) {
  if (HasInvalidChar(change.newPwd1))
    throw Refusal(kPasswordInvalidChar, PasswordField::NewPwd1, TiShi_IconError);
  // Only newPwd1 is checked for characters; a differing newPwd2 is caught here.
  if (change.newPwd1 != change.newPwd2)
    throw Refusal(kPasswordMismatch, PasswordField::NewPwd1, TiShi_IconError);

  Db &db = module.db();
  Transaction transaction(db);
  Query stored(db, "Select Pwd From Users Where ID = :ID");
  stored.bind(":ID", CurOperatorId());
  const bool found = stored.next();
  const QString oldHash = found ? stored.value(0).toString() : QString();
  // The read is reset before the update runs.
  stored.reset();
  if (!found || !VerifyPassword(change.oldPwd, oldHash))
    throw Refusal(kPasswordWrong, PasswordField::OldPwd, TiShi_IconError);

  const QString newHash = HashPassword(change.newPwd1);
  // Conditioned on the hash just read: if it changed meanwhile, no row changes and the refusal
  // below follows.
  Query update(db, "Update Users Set Pwd = :Pwd Where ID = :ID And Pwd = :OldPwd");
  const int changed =
      update.bind(":Pwd", newHash).bind(":ID", CurOperatorId()).bind(":OldPwd", oldHash).exec();
  if (changed != 1)
    throw Refusal(kPasswordWrong, PasswordField::OldPwd, TiShi_IconError);
  // The session and INI change only after the commit.
  transaction.commit();

  CurrentSession().pwdHash = newHash;
  module.ini().setValue(SettingKey::IniHasLogin.name, true);
  module.ini().sync();
}
