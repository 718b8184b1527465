#pragma once
// The shop's account on the online-query server, as the five account
// windows (ui/sync) use it: applying for an account, logging in with one,
// testing the server connection and keeping its settings, the shop notice,
// and the date from which the upload sends everything again.
//
// Every server action opens a connection of its own (the windows pass
// OnlineQueryServerSettings(), sync/ServerSettings.h) and closes it when it
// is done. The program's login may only call the server's functions:
// shop_number_taken, apply_shop, shop_login, shop_notice, set_shop_notice
// (server/sql/50_accounts.sql).
//
// The windows' road:
//   "提交申请":
//     QString number = DrawShopNumber(settings);      // "获取编号"; empty: no GUID
//     SubmitShenQing(module, settings, form, submitted); // the checks, the server, Versions
//   "网络数据管理" (log in):
//     if (NetLogin(module, settings, bianHao, pwd, save) == NetLoginResult::LoggedIn) accept();
//   "网络测试":
//     NetTestForm form = StoredNetTestForm(module);   // what the window shows first
//     TestAndSaveConnection(module, form);            // then "数据库链接正常，..."
//   "店内公告":
//     ShopNoticeView view = LoadShopNotice(settings, UseNetQuery, CurrentShopAccount());
//     UpdateShopNotice(settings, UseNetQuery, CurrentShopAccount(), text);
//   "重新上传数据":
//     picker preset to DefaultReUploadBeginDt(Now()); SetReUploadBeginDt(picked date)
//
// Every refusal and failure is thrown as a Refusal with the program's text;
// nothing that one leaves behind is half written locally. What the upload
// thread reads (the account, sync/ShopAccount.h; the server's settings; the
// re-upload date, sync/ReUploadRequest.h) is published as a whole, after the
// local store has committed. No password ever goes into a message or the
// log.

#include "common/Refusal.h"
#include "sync/RemoteServer.h"
#include "sync/ShopAccount.h"

#include <QDateTime>
#include <QString>

#include <functional>

class TMyDataModule;

namespace OnlineAccountTexts {
inline const QString NoConnection = QStringLiteral("网络连接测试失败，请检查网络状况！");
inline const QString CheckNetwork = QStringLiteral("请检查网络链接是否正常！");
inline const QString ServerFailed = QStringLiteral("数据库链接失败，请检查服务器地址是否正确！");
// Applying.
inline const QString Submitted = QStringLiteral("已经提交过了，请勿重复提交！");
inline const QString NoName = QStringLiteral("店铺名不能为空！");
inline const QString NoBianHao = QStringLiteral("店铺编号不能为空！");
inline const QString PwdTooShort = QStringLiteral("密码不能少于9位！");
inline const QString PwdsDiffer = QStringLiteral("两次输入的密码不一致，请重新输入！");
inline const QString Applied =
    QStringLiteral("申请提交成功，请记录店铺编号查询密码！可以到网站上修改店内密码~");
inline const QString ApplyFailed = QStringLiteral("申请提交失败，请测试数据库链接字符串！");
inline const QString BianHaoHint = QStringLiteral("格主店主查询均凭此号码，请谨记！");
// Logging in.
inline const QString NotOpenYet = QStringLiteral("该账号目前还没有开通，请联系服务商！  ");
inline const QString WrongLogin = QStringLiteral("登陆信息错误，或者还没有提交申请！");
// The connection test.
inline const QString ConnectionSaved = QStringLiteral("数据库链接正常，相关参数已经保存！");
inline const QString SettingsNotSaved = QStringLiteral("保存参数失败~");
// The notice.
inline const QString ApplyFirst = QStringLiteral("如需使用请先提交申请！");
inline const QString NoAccount = QStringLiteral("无法登陆到网络，如果需要请先申请");
inline const QString CannotUpdate = QStringLiteral("无法更新，如需使用请先提交申请！");
inline const QString NoticeUpdated = QStringLiteral("    公告更新成功！  ");
inline const QString NoticeTooLong = QStringLiteral("公告太长，不能超过2000个字！");
inline const QString NoticeTitle = QStringLiteral("店铺编号：");
} // namespace OnlineAccountTexts

// The longest notice the server keeps, and the longest text of an
// application, in characters.
inline constexpr int kMaxGongGao = 2000;
inline constexpr int kMaxShenQingText = 200;

// ---- applying

// Draws shop numbers until one no account has: CRC32Hex of a new GUID text
// (newGuid, GetGUIDStr unless given) with the password hash's start value.
// Empty when no GUID can be made. Refusal(CheckNetwork) when the server
// cannot be reached or asked.
QString DrawShopNumber(const RemoteSettings &settings, const std::function<QString()> &newGuid = {});

// The application as typed.
struct ShenQing {
  QString name;
  QString pwd;
  QString pwd2;
  QString bianHao;
  QString phone;
  QString qq;
  QString beiZhu;
};

// The fields an application's refusal points at. Passwords: the two
// password fields are emptied and the first takes the focus.
enum class ShenQingField { Name, BianHao, Pwd, Passwords };

// The checks in their order, each a Refusal with its field: already
// submitted in this window (Submitted), an empty trimmed name (NoName), an
// empty trimmed number (NoBianHao), a trimmed password of 8 characters or
// fewer (PwdTooShort), passwords that differ as typed (PwdsDiffer). Then the
// server's row (Flag 0, name and password as typed) and, in one local
// transaction, Versions.BianHao and Versions.QueryPwd (protected) and the
// setting "DianPuID". No connection: Refusal(NoConnection); the server's
// insert or the local store failing: Refusal(ApplyFailed), and the local
// store is untouched (a row the server took stays there). The account in use
// (CurrentShopAccount) stays as it was.
void SubmitShenQing(TMyDataModule &module, const RemoteSettings &settings, const ShenQing &form,
                    bool submitted);

// ---- logging in

enum class NetLoginResult {
  LoggedIn, // the account is open: stored locally and published
  NotOpen,  // applied for, not opened yet (NotOpenYet): nothing changed
};
enum class NetLoginField { Pwd };

// Logs in with the typed number (trimmed, in upper case) and password (as
// typed). An open account: Versions, CurrentShopAccount and "DianPuID" (the
// number, or empty when saveBianHao is off) take it. No connection:
// Refusal(NoConnection); no account with this number and password:
// Refusal(WrongLogin, Pwd) with the password selected; too many failed
// logins from here: Refusal(kLoginBarredText); the server's call or the
// local store failing: Refusal(ServerFailed).
NetLoginResult NetLogin(TMyDataModule &module, const RemoteSettings &settings, const QString &bianHao,
                        const QString &pwd, bool saveBianHao);

// ---- the connection test

struct NetTestForm {
  bool ownServer = false; // UseDuLiDB: the panel with the three fields shows
  QString dbName;
  QString dbId;
  QString dbPwd;
  QString address;
};

// What the window shows: with UseDuLiDB the settings "LabeledEdit_DBName",
// "LabeledEdit_DBID", "LabeledEdit_DBPwd" (opened) and "IP", otherwise only
// the address NetDBIP.
NetTestForm StoredNetTestForm(TMyDataModule &module);

// The server the test connects to: the form's three fields with ownServer,
// otherwise the public server's NetDBName, NetDBID and NetDBPwd; the address
// always from the form.
RemoteSettings NetTestSettings(const NetTestForm &form);

// Connects; Refusal(ServerFailed) when that fails, and nothing changes.
// Then stores "IP" and, with ownServer, the three settings (the password
// protected) in one transaction, and the settings they feed;
// Refusal(SettingsNotSaved) when the store fails, the settings unchanged.
void TestAndSaveConnection(TMyDataModule &module, const NetTestForm &form);

// ---- the shop notice

struct ShopNoticeView {
  QString text;  // for the memo
  QString title; // empty: the window keeps its caption
};

// Without the online query: ApplyFirst, and the server is not asked.
// Otherwise logs in as the account and reads its notice; NoAccount when
// there is none (no such account, or not open yet). Refusal(NoConnection)
// without a connection; any other error of the server is thrown as it is.
ShopNoticeView LoadShopNotice(const RemoteSettings &settings, bool useNetQuery, const ShopAccount &account);

// Without the online query: Refusal(CannotUpdate), the server not asked. A
// text over kMaxGongGao characters: Refusal(NoticeTooLong). Otherwise logs
// in as the account and replaces its notice: Refusal(NoAccount) when it has
// none to replace, Refusal(NoConnection) without a connection; any other
// error of the server is thrown as it is. Returns NoticeUpdated.
QString UpdateShopNotice(const RemoteSettings &settings, bool useNetQuery, const ShopAccount &account,
                         const QString &text);

// ---- the upload-again date

// Three calendar months before now's date, at midnight. The window sets the
// picked date with SetReUploadBeginDt (sync/ReUploadRequest.h).
QDateTime DefaultReUploadBeginDt(const QDateTime &now);
