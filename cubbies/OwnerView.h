#pragma once
// What the owner view ("客户管理") reads and does beyond the dialogs it
// opens: the multi-field search for renting owners, the shown owner's
// record, the statement of his active leases, and deleting an owner with his
// goods, stock movements and leases.
//
// The view's road:
//   hits = SearchGeZhu(db, keyword, GeZhuSearch::Fuzzy);     // the page "查询"
//   owner = ReadGeZhuById(db, nodeId);                         // a node chosen
//   grid->setQuery(db, ActiveZuLinStatement(owner->pwd).sql, ...);
//   DeleteGeZhu(db, nodeId, name);                             // after the three questions
//
// Database errors reach the caller; DeleteGeZhu rolls its work back first.

#include "cubbies/OwnerEdit.h"
#include "data/Statement.h"

#include <QList>
#include <QString>

#include <optional>

class Db;

// ---- the search

enum class GeZhuSearch { Fuzzy, Exact }; // "模糊查询", "精确查询"

inline const QString kQingShuRuGuanJianZi = QStringLiteral("请输入要搜索的关键字！");

struct GeZhuSearchHit {
  qint64 id = 0; // KeHu.ID
  QString name;
};

// The owners with an active lease whose name, phone, QQ, MSN, e-mail, remark
// or the number of a cubby he rents equals the keyword (Exact) or contains it
// (Fuzzy, the pattern characters of the keyword taken literally); each owner
// once, in name order. The keyword is trimmed; an empty one throws
// Refusal(kQingShuRuGuanJianZi).
QList<GeZhuSearchHit> SearchGeZhu(Db &db, const QString &keyword, GeZhuSearch how);
// The statement SearchGeZhu runs (for the query-plan test).
QString GeZhuSearchSql(GeZhuSearch how);

// ---- the shown owner

// The owner with the ID, as the owner panel shows him; nothing when he is gone.
std::optional<KeHuRecord> ReadGeZhuById(Db &db, qint64 keHuId);

// The owner's active leases as the lease grid lists them (V_ZuLin), by his key.
Statement ActiveZuLinStatement(const QString &pwd);

// ---- deleting an owner

// The questions asked before, in their order.
inline const QString kDeleteGeZhuAsk1 =
    QStringLiteral("这将删除该格主的基本信息、物品信息、上货撤货、修改租赁信息确定是否要删除该格主？？");
// "再次确认是否要删除 “" + name + "” ？"
QString DeleteGeZhuAsk2(const QString &name);
inline const QString kDeleteGeZhuBackupAsk = QStringLiteral("删除后将无法恢复数据，建议先备份数据！！");
// The deletion stops when the backup the operator asked for was not written.
inline const QString kDeleteGeZhuNoBackup = QStringLiteral("数据没有备份成功，格主没有删除！");
// "格主 " + name + " 删除成功！"
QString DeleteGeZhuDone(const QString &name);

// In one transaction: the log lines, the owner's goods and stock movements
// (as stored, by his key) with their IDs in the deletion journal ("WuPin",
// "ShangHuoCheHuo"), the cubbies of his active leases freed, every lease of
// his ended, and the owner deleted and journaled ("KeHu"). His sales,
// returns, settlements and bookings stay. The name is what the log lines
// call him. After the commit his photo file is deleted. An owner that is
// gone deletes nothing. Any error rolls everything back and is thrown.
void DeleteGeZhu(Db &db, qint64 keHuId, const QString &name);

// ---- the rent debt

// "确定要现金清还“" + name + "”租格欠款？"
QString ClearQianKuanAsk(const QString &name);
// The remark of the booking: "格主姓名：" + name + "，方式：现金清还".
QString ClearQianKuanRemark(const QString &name);
