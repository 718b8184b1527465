#pragma once
// The web data import ("网络数据管理"): the new goods and the stock-ins and
// withdrawals that owners entered on the shop's web pages wait on the
// online-query server as web rows (negative ids, negative Flag; see
// server/sql/60_web_import.sql) until the shop takes them in.
//
// The window's road:
//   RemoteServer server;
//   ConnectWebImport(server, OnlineQueryServerSettings(), bianHao, pwd); // Refusal
//   WebLists lists = LoadWebLists(db, server, shop, keHuID);   // RemoteError: shown
//   tables.fill(lists);                                          // the grids read WebListTables
//   "经过核实确定要导入数据吗？", then for each list that has rows, in this order:
//     the label question, then
//     ImportWebGoods(db, server, shop, bianMaMode, lists.goods, labels, uid); // failure: kXinWuPinShiBai,
//     stop ImportWebMovements(db, server, shop, WebList::StockIns, lists.stockIns, labels, uid);
//                                                                       // failure: kShangHuoCheHuoShiBai
//     ImportWebMovements(db, server, shop, WebList::Withdrawals, lists.withdrawals, false, uid);
//   then load again, WM_DATACHANGED, kDaoRuChengGong, the labels printed,
//   AddRiZhi(WebImportLogLine(...)) and the rows passed over (PassedOverLines).
//   "删除选中的物品": DeleteWebRows(server, shop, list, the chosen rows' IDs).
//
// Each group goes in as one local transaction: its rows are taken in and
// their server ids recorded in WebImported, or nothing is (a refusal or a
// database error rolls back the group, its labels included). Only after the
// commit are the rows removed on the server. A removal that fails leaves them
// recorded: recorded rows are never listed or taken in again, and their
// removal is tried again at the next loading or import; a recorded id is
// forgotten once the server has removed its row.
//
// A web row changes only what belongs to its owner in this shop: a movement
// only goods that have its WuPinID and its KeHuID here, a new goods item only
// for an owner that has its KeHuID here. The owner's name, ID and key written
// locally come from the local goods or owner row, never from the web row. A
// row that fails this, or for which no goods number can be drawn, changes
// nothing, stays on the server and is named in WebImportDone::passedOver.

#include "common/Refusal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;
class RemoteServer;
struct ImportOwner;
struct NewGoods;
struct RemoteSettings;

// Messages of the web import.
inline const QString kQingSheZhiWangLuo = QStringLiteral("请设置网络查询信息！");
inline const QString kWuFaDengLuWangLuo = QStringLiteral("无法登陆到网络，如果需要请先申请");
inline const QString kHeShiDaoRu = QStringLiteral("经过核实确定要导入数据吗？");
inline const QString kXinWuPinTiaoMa = QStringLiteral("是否要为新物品打印条码？");
inline const QString kShangHuoTiaoMa = QStringLiteral("是否要为本次上货的物品打印条码？");
inline const QString kXinWuPinShiBai = QStringLiteral("导入新物品失败，已执行回滚！");
inline const QString kShangHuoCheHuoShiBai = QStringLiteral("导入上货撤货数据失败，已执行回滚！");
inline const QString kDaoRuChengGong = QStringLiteral("数据导入成功！");
inline const QString kMeiYouDaoRu = QStringLiteral("下列记录没有导入：");

// A new goods item owners enter on the web is stored with this Flag; other
// negative Flags are listed but not taken in.
inline constexpr int kWebNewGoodsFlag = -100;

// The three lists. New goods live in the server's WuPin table, stock-ins and
// withdrawals in its ShangHuoCheHuo.
enum class WebList { NewGoods, StockIns, Withdrawals };
// "ORV_" + shop + "_WuPin" or "_ShangHuoCheHuo", as "deleteByIDs" takes it.
QString WebTableName(const QString &shop, WebList list);
// The server's id of a listed row: a goods row's listed ID negated, a
// movement's as it is.
qint64 WebRowServerId(WebList list, qint64 listedId);

// A new goods item as the server lists it. Figures the server sent as no
// number are empty.
struct WebGoods {
  qint64 id = 0; // listed ID: the server's id negated
  QString wuPin;
  QString keHu;
  qint64 keHuID = 0;
  QString pwd;
  QString geZi;
  QString leiBie;
  qint64 leiBieID = -1;
  std::optional<double> danJia;
  std::optional<double> shuLiang;
  QString beiZhu;
  QDateTime createDt;
  QString wuPinNum;
  int flag = 0;
};

// A stock-in (quantity above 0) or withdrawal (below 0) as the server lists it.
struct WebMovement {
  qint64 id = 0; // listed ID: the server's id
  qint64 wuPinID = 0;
  QString wuPin;
  QString keHu;
  qint64 keHuID = 0;
  QString pwd;
  QString geZi;
  QString wuPinNum;
  std::optional<double> danJia;
  std::optional<double> shuLiang;
  QString operate;
  QDateTime operateDt;
  int flag = 0;
};

struct WebLists {
  QList<WebGoods> goods;
  QList<WebMovement> stockIns;
  QList<WebMovement> withdrawals;
};

// A fresh connection with the settings, logged in as the shop (an account
// applied for but not open yet reads as well). Refusal(kQingSheZhiWangLuo)
// without a shop number or settings that name no server (NamesAServer),
// Refusal(kWangLuoLianJieShiBai) when the server cannot be reached,
// Refusal(kWuFaDengLuWangLuo) when the number and query password open no
// account.
void ConnectWebImport(RemoteServer &server, const RemoteSettings &settings, const QString &shop,
                      const QString &queryPwd);

// Removes on the server the rows recorded in WebImported for the shop and
// forgets those removed. True when none is left to remove; a server that
// cannot remove them now leaves them recorded (false), nothing is thrown for
// it. Database errors reach the caller.
bool RemoveImportedWebRows(Db &db, RemoteServer &server, const QString &shop);

// The three lists of the shop's web rows, of one owner (KeHu.ID) or of every
// owner, oldest first, leaving out the rows recorded in WebImported. Tries
// the recorded rows' removal first. Server errors arrive as RemoteError.
WebLists LoadWebLists(Db &db, RemoteServer &server, const QString &shop, std::optional<qint64> keHuID);

// What one group of the import did.
struct WebImportDone {
  int imported = 0;
  // Names of the rows that changed nothing and stay on the server: not the
  // owner's goods, an owner unknown here, no goods number to be had.
  QStringList passedOver;
  // The imported rows are off the server (true as well when there were none);
  // false: they wait, recorded, for the next loading or import.
  bool removed = true;
};

// Takes in the new goods, in the list's order, checking each row as it
// comes: a name over 50 GBK bytes refuses the group with name + "名称太长！",
// a quantity or price that is no number in 0 to 65535 with name + " 数量不对！"
// or name + " 单价不对！" (Refusal, error icon). A row whose Flag is not
// kWebNewGoodsFlag is passed over without a word. Each item gets a number
// drawn from the counters of the scheme bianMaMode (GetNewWuPinNum), is
// stored with ImportNewWuPin
// and, with labels, queues its labels. See the top of this file for the
// transaction, the record and the removal; a refusal or a DbError leaves
// nothing of the group.
WebImportDone ImportWebGoods(Db &db, RemoteServer &server, const QString &shop, int bianMaMode,
                             const QList<WebGoods> &rows, bool labels, const QString &uid);

// Takes in the stock-ins or the withdrawals (list) with
// ImportShangHuoCheHuoRow, in the list's order. A quantity that is no number
// in -65535 to 65535 refuses the group with name + " 数量不对！" (Refusal; the
// error icon for stock-ins).
// With labels, a stock-in ("上货") queues its labels. Otherwise as
// ImportWebGoods.
WebImportDone ImportWebMovements(Db &db, RemoteServer &server, const QString &shop, WebList list,
                                 const QList<WebMovement> &rows, bool labels, const QString &uid);

// One new goods item of the owner with its first stock-in (NewGoodsWriter),
// made by uid now, and the counter of the numbering scheme (BianMaMode)
// moved past its number. Returns the goods ID; database errors reach the
// caller, inside whose transaction it runs.
qint64 ImportNewWuPin(Db &db, const NewGoods &goods, const ImportOwner &owner, int bianMaMode,
                      const QString &uid);

// One stock movement: the goods item's stock moves by the row's signed
// quantity (its Flag marked for the upload) and a movement row of the item's
// owner is written with the web row's name, number, cubby, price, quantity
// and Operate, made by uid now. False, changing nothing, when no goods item
// here has the row's WuPinID and KeHuID. Database errors reach the caller.
bool ImportShangHuoCheHuoRow(Db &db, const WebMovement &row, const QString &uid);

// "删除选中的物品": removes the listed rows on the server without taking
// them in ("deleteByIDs" with their server ids). Returns the function's
// result; server errors arrive as RemoteError. Nothing local changes.
int DeleteWebRows(RemoteServer &server, const QString &shop, WebList list, const QList<qint64> &listedIds);

// The log lines of the import and of a removal from the menu.
QString WebImportLogLine(const QString &userName, const QDateTime &at);
QString WebDeleteLogLine(const QString &userName, WebList list);

// The message that names the rows passed over: kMeiYouDaoRu, then one name a
// line; empty when there are none.
QStringList PassedOverLines(const QStringList &names);
