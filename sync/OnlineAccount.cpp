/*
 * Runs the account windows' server actions, each on its own RemoteServer opened through Connect
 * and closed when it leaves scope. Input checks run before any connection. Local writes to
 * Versions and the settings happen in one transaction after the server has answered. The in-memory
 * account or settings change only after that commit. Server and database errors are logged with
 * their message and shown as a fixed Refusal text through Failure.
 */
#include "sync/OnlineAccount.h"

#include "common/CRC32.h"
#include "common/Util.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "sync/ServerSettings.h"
#include "sync/SyncData.h"

#include <QDebug>

namespace T = OnlineAccountTexts;

namespace {

// A shop number is one of 2^32: a server that calls every one taken is
// broken, and the drawing gives up rather than ask it for ever.
constexpr int kMaxDraws = 100;

// Characters as the operator and the server count them (one outside the
// basic plane is one, not two).
qsizetype CharCount(const QString &text) { return text.toUcs4().size(); }

// Failures carry the error icon and Kind::Failed, unlike the plain Refusal(text) used to refuse
// input.
Refusal Failure(const QString &text) { return Refusal(text, {}, TiShi_IconError, Refusal::Kind::Failed); }

// A fresh connection to the server; Refusal(failure) when none can be made.
// Settings that name no server are never tried: libpq would take the
// defaults of this computer instead.
void Connect(RemoteServer &server, const RemoteSettings &settings, const QString &failure) {
  // Checked before open, so settings without a server never reach the connection.
  if (!NamesAServer(settings))
    throw Failure(failure);
  try {
    server.open(settings);
  } catch (const RemoteError &e) {
    // The server's own message goes only to the log; the operator sees the fixed text.
    qWarning() << "online-query server:" << e.what();
    throw Failure(failure);
  }
}

// Versions holds the account the program uses; the password protected.
void StoreVersionsAccount(Db &db, const QString &bianHao, const QString &protectedPwd) {
  // The update has no WHERE clause, so every row of Versions takes the account.
  Query(db, "UpDate Versions Set BianHao = :BianHao , QueryPwd = :QueryPwd")
      .bind(":BianHao", bianHao)
      .bind(":QueryPwd", protectedPwd)
      .exec();
}

// The first failing check decides the message and the field. For example, an empty name is
// reported even when the passwords also differ.
void CheckShenQing(const ShenQing &form, bool submitted) {
  if (submitted)
    throw Refusal(T::Submitted);
  if (form.name.trimmed().isEmpty())
    throw Refusal(T::NoName, ShenQingField::Name);
  if (form.bianHao.trimmed().isEmpty())
    throw Refusal(T::NoBianHao, ShenQingField::BianHao);
  // The length is counted in code points on the trimmed password, but equality is tested as typed.
  // An 8-character password holding one character outside the basic plane has a length() of 9 and
  // is still refused.
  if (CharCount(form.pwd.trimmed()) <= 8)
    throw Refusal(T::PwdTooShort, ShenQingField::Pwd);
  if (form.pwd != form.pwd2)
    throw Refusal(T::PwdsDiffer, ShenQingField::Passwords);
}

// Binds the connection to the account; true when it is open (Flag 1).
bool LoginOpen(RemoteServer &server, const ShopAccount &account) {
  // Any flag other than 1, including -1 for a wrong login, counts as not open.
  return server.login(account.bianHao, account.pwd) == 1;
}

} // namespace

// ---- applying

QString DrawShopNumber(const RemoteSettings &settings, const std::function<QString()> &newGuid) {
  // An empty function falls back to GetGUIDStr, so callers may inject their own GUID source.
  const std::function<QString()> guid = newGuid ? newGuid : GetGUIDStr;
  RemoteServer server;
  Connect(server, settings, T::CheckNetwork);
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const QString text = guid();
    // An empty GUID ends the drawing with an empty number rather than a Refusal.
    if (text.isEmpty())
      return {};
    const QString candidate = CRC32Hex(text, kPasswordHashStart);
    try {
      // Only a result of 0 means the number is free; any other value draws again.
      if (server.call(QStringLiteral("shop_number_taken"), {{QStringLiteral("@BianHao"), candidate}}) == 0)
        return candidate;
    } catch (const RemoteError &e) {
      qWarning() << "drawing a shop number:" << e.what();
      throw Failure(T::CheckNetwork);
    }
  }
  // After kMaxDraws taken numbers the caller sees the same failure as an unreachable server.
  qWarning() << "drawing a shop number: every number drawn is taken";
  throw Failure(T::CheckNetwork);
}

void SubmitShenQing(TMyDataModule &module, const RemoteSettings &settings, const ShenQing &form,
                    bool submitted) {
  // Refused input is caught before any connection is made.
  CheckShenQing(form, submitted);
  RemoteServer server;
  Connect(server, settings, T::NoConnection);
  const QString bianHao = form.bianHao.trimmed();
  try {
    // Protected before the server takes the row: a password that cannot be
    // kept locally leaves no account behind.
    const QString protectedPwd = module.protectSecret(form.pwd);
    server.call(QStringLiteral("apply_shop"), {{QStringLiteral("@Name"), form.name},
                                               {QStringLiteral("@Pwd"), form.pwd},
                                               {QStringLiteral("@BianHao"), bianHao},
                                               {QStringLiteral("@Phone"), form.phone},
                                               {QStringLiteral("@QQ"), form.qq},
                                               {QStringLiteral("@BeiZhu"), form.beiZhu}});
    // The local transaction starts only after apply_shop returned, so a server error writes
    // nothing locally.
    Db &db = module.db();
    Transaction transaction(db);
    StoreVersionsAccount(db, bianHao, protectedPwd);
    SetConfigStr(db, SettingKey::DianPuID.name, bianHao);
    transaction.commit();
  } catch (const std::exception &e) {
    qWarning() << "applying for a shop account:" << e.what();
    throw Failure(T::ApplyFailed);
  }
}

// ---- logging in

NetLoginResult NetLogin(TMyDataModule &module, const RemoteSettings &settings, const QString &bianHao,
                        const QString &pwd, bool saveBianHao) {
  RemoteServer server;
  Connect(server, settings, T::NoConnection);
  // " ab12 " is sent and stored as "AB12".
  const QString number = bianHao.trimmed().toUpper();
  int flag = -1;
  try {
    flag = server.login(number, pwd);
    if (flag == 1) {
      const QString protectedPwd = module.protectSecret(pwd);
      Db &db = module.db();
      Transaction transaction(db);
      StoreVersionsAccount(db, number, protectedPwd);
      // With saveBianHao off, "DianPuID" is emptied while Versions still holds the number.
      SetConfigStr(db, SettingKey::DianPuID.name, saveBianHao ? number : QString());
      transaction.commit();
    }
  } catch (const std::exception &e) {
    qWarning() << "logging in to the online-query server:" << e.what();
    throw Failure(T::ServerFailed);
  }
  // These checks run outside the try, so their refusals keep their own texts instead of becoming
  // ServerFailed.
  if (flag == kLoginBarred)
    throw Refusal(kLoginBarredText);
  if (flag == -1)
    throw Refusal(T::WrongLogin, NetLoginField::Pwd).selectingText();
  // Any other flag, such as 0, returns NotOpen with nothing stored or published.
  if (flag != 1)
    return NetLoginResult::NotOpen;
  // Published only after the local commit, so other readers never see an account that the store
  // lacks.
  PublishShopAccount({number, pwd});
  return NetLoginResult::LoggedIn;
}

// ---- the connection test

NetTestForm StoredNetTestForm(TMyDataModule &module) {
  const auto settings = CurrentSettings();
  NetTestForm form;
  form.ownServer = settings->UseDuLiDB;
  if (!form.ownServer) {
    form.address = settings->NetDBIP;
    // For the public server only the address is shown; the three database fields stay empty.
    return form;
  }
  Db &db = module.db();
  form.dbName = GetConfigStr(db, SettingKey::NetDBName.name, QString());
  form.dbId = GetConfigStr(db, SettingKey::NetDBID.name, QString());
  // The stored password is kept protected and is opened only for display.
  form.dbPwd = module.unprotectSecret(GetConfigStr(db, SettingKey::NetDBPwd.name, QString()));
  form.address = GetConfigStr(db, SettingKey::Ip.name, QString());
  return form;
}

RemoteSettings NetTestSettings(const NetTestForm &form) {
  if (form.ownServer)
    return ServerSettingsFrom(form.address, form.dbName, form.dbId, form.dbPwd);
  const auto settings = CurrentSettings();
  // Even for the public server the address comes from the form, not from NetDBIP.
  return ServerSettingsFrom(form.address, settings->NetDBName, settings->NetDBID, settings->NetDBPwd);
}

void TestAndSaveConnection(TMyDataModule &module, const NetTestForm &form) {
  {
    RemoteServer server;
    Connect(server, NetTestSettings(form), T::ServerFailed);
  }
  try {
    // Protecting the password before the transaction means a failure there throws SettingsNotSaved
    // with nothing written.
    const QString protectedPwd = form.ownServer ? module.protectSecret(form.dbPwd) : QString();
    Db &db = module.db();
    Transaction transaction(db);
    if (form.ownServer) {
      SetConfigStr(db, SettingKey::NetDBName.name, form.dbName);
      SetConfigStr(db, SettingKey::NetDBID.name, form.dbId);
      SetConfigStr(db, SettingKey::NetDBPwd.name, protectedPwd);
    }
    SetConfigStr(db, SettingKey::Ip.name, form.address);
    transaction.commit();
  } catch (const std::exception &e) {
    qWarning() << "storing the online-query server:" << e.what();
    throw Failure(T::SettingsNotSaved);
  }
  // Runs only after the commit; the in-memory settings take the password as typed, while the
  // database holds it protected.
  ChangeSettings([&form](ShopSettings &s) {
    if (form.ownServer) {
      s.NetDBName = form.dbName;
      s.NetDBID = form.dbId;
      s.NetDBPwd = form.dbPwd;
    }
    s.NetDBIP = form.address;
  });
}

// ---- the shop notice

ShopNoticeView LoadShopNotice(const RemoteSettings &settings, bool useNetQuery, const ShopAccount &account) {
  if (!useNetQuery)
    return {T::ApplyFirst, {}};
  RemoteServer server;
  Connect(server, settings, T::NoConnection);
  // A failed login is returned as a view with NoAccount, not thrown.
  if (!LoginOpen(server, account))
    return {T::NoAccount, {}};
  // Only the first row's "GongGao" is shown; an empty result also reads as NoAccount.
  const QList<RemoteServer::Row> rows = server.rows(QStringLiteral("shop_notice"), {});
  if (rows.isEmpty())
    return {T::NoAccount, {}};
  return {rows.first().value(QStringLiteral("GongGao")).toString(), T::NoticeTitle + account.bianHao};
}

QString UpdateShopNotice(const RemoteSettings &settings, bool useNetQuery, const ShopAccount &account,
                         const QString &text) {
  if (!useNetQuery)
    throw Refusal(T::CannotUpdate);
  // Counted in code points, and checked before connecting.
  if (CharCount(text) > kMaxGongGao)
    throw Refusal(T::NoticeTooLong);
  RemoteServer server;
  Connect(server, settings, T::NoConnection);
  // The || skips set_shop_notice when the login fails; any result other than 1 is reported as
  // NoAccount.
  if (!LoginOpen(server, account) ||
      server.call(QStringLiteral("set_shop_notice"), {{QStringLiteral("@GongGao"), text}}) != 1)
    throw Refusal(T::NoAccount);
  return T::NoticeUpdated;
}

// ---- the upload-again date

QDateTime DefaultReUploadBeginDt(const QDateTime &now) {
  // The time of day is dropped. A day the target month lacks falls back to that month's last day,
  // as QDate::addMonths does.
  return QDateTime(now.date().addMonths(-3), QTime(0, 0));
}
