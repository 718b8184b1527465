/*
 * Checks a name and password against Users, storing a correct password again when its hash needs a
 * rehash. It copies the user into the session, judges from the newest shift whether the operator
 * may go on, and finishes a start-up login. CompleteStartUpLogin reads the ID and UID that
 * SetLoginGlobals writes, so it must run after it.
 */
#include "common/Login.h"

#include "common/LayoutFiles.h"
#include "common/PasswordHash.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/SerialPorts.h"
#include "data/Session.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/ShiftLookup.h"
#include "data/ShopSettings.h"

#include <QDebug>
#include <QSettings>

namespace {

// Replaces a password hash after a login proved the password. The old value
// is part of the condition so that a password changed meanwhile elsewhere
// is not overwritten. A failure only postpones the upgrade to the next
// login: it must not keep the operator out.
QString upgradePasswordHash(Db &db, const LoginUser &user, const QString &password) {
  try {
    const QString hash = HashPassword(password);
    // With the old hash in the Where clause, nothing changes when Pwd was changed after the
    // lookup.
    Query update(db, "Update Users Set Pwd = :Pwd Where ID = :ID And Pwd = :OldPwd");
    update.bind(":Pwd", hash).bind(":ID", user.id.toLongLong()).bind(":OldPwd", user.pwdHash);
    // Only one updated row makes the new hash the result; otherwise the stored one stays.
    if (update.exec() == 1)
      return hash;
  } catch (const std::exception &e) {
    qWarning() << "password hash not upgraded:" << e.what();
  }
  return user.pwdHash;
}

} // namespace

LoginCheck CheckLogin(Db &db, const QString &name, const QString &password) {
  LoginCheck result;
  // Of several users sharing a UID, the lowest ID is taken.
  Query lookup(db, "Select ID, UID, Pwd, QuanXian From Users Where UID = :UID Order By ID Limit 1");
  lookup.bind(":UID", name.trimmed());
  if (!lookup.next()) {
    result.status = LoginCheck::WrongName;
    return result;
  }
  result.user.id = lookup.value("ID").toString();
  result.user.uid = lookup.value("UID").toString();
  result.user.pwdHash = lookup.value("Pwd").toString(); // Null reads as empty
  result.user.quanXian = lookup.value("QuanXian").toString();
  // Ends the lookup before upgradePasswordHash may write through the same db.
  lookup.reset();

  if (!VerifyPassword(password, result.user.pwdHash)) {
    result.status = LoginCheck::WrongPassword;
    return result;
  }
  // The rehash is tried only once the password is verified, since the hash is made from the plain
  // password.
  if (PasswordNeedsRehash(result.user.pwdHash))
    result.user.pwdHash = upgradePasswordHash(db, result.user, password);
  result.status = LoginCheck::Ok;
  return result;
}

void SetLoginGlobals(const LoginUser &user) {
  CurrentSession().userId = user.id;
  CurrentSession().userName = user.uid;
  // Both the name and the UID take the login name.
  CurrentSession().userUid = user.uid;
  CurrentSession().pwdHash = user.pwdHash;
  CurrentSession().quanXian = user.quanXian;
}

ShiftRuleResult CheckShiftRule(Db &db, const QString &userId) {
  ShiftRuleResult result;
  const auto newest = NewestShift(db);
  // Only the newest shift counts: none, or one whose state is not 0, needs a float.
  if (!newest || newest->state != 0) {
    result.decision = ShiftRuleResult::NeedsFloat;
    return result;
  }
  result.shiftUserId = newest->userId;
  result.shiftUserName = newest->userName;
  // IDs compare as text.
  result.decision = newest->userId == userId ? ShiftRuleResult::Continue : ShiftRuleResult::Blocked;
  return result;
}

QString ShiftNotHandedOverMessage(const QString &userName) {
  return QStringLiteral("上一班 ") + userName + QStringLiteral(" 还未交班，交班后下一班才能进行销售！");
}

void CompleteStartUpLogin(TMyDataModule &module) {
  // userId is text; if toInt cannot read it, the result is 0, which gives CONFIG000.ini.
  CurrentSession().iniName = UserLayoutIniName(CurrentSession().userId.toInt());
  CurrentSession().loginTime = Now().toString(QString::fromLatin1(kDbDateTimeFormat));
  if (CurrentSettings()->SaveLastUID) {
    module.ini().setValue(SettingKey::IniLastUID.name, CurrentSession().userUid);
    module.ini().sync();
  }
  module.ApplyRuntimeConfig();
  if (CurrentSettings()->UseKeXian)
    TestKeXianPort(CurrentSettings()->KeXianPort);
}

QString LastLoginName(TMyDataModule &module) {
  return module.ini().value(SettingKey::IniLastUID.name).toString();
}

bool HasLoggedInBefore(TMyDataModule &module) {
  try {
    // A stored value that ParseConfigBool rejects throws, and counts as no earlier login.
    return ParseConfigBool("HasLogin", module.ini()
                                           .value(SettingKey::IniHasLogin.name,
                                                  ConfigBoolText(SettingKey::IniHasLogin.defaultValue))
                                           .toString());
  } catch (const std::exception &) {
    return false; // an unreadable value leaves the hint up, which is harmless
  }
}
