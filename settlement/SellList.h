#pragma once
// The sales list of the sales management window ("销售查询"): the three
// queries over V_Sell, the "查看" filters, the choices of cubby and owner,
// clearing the listed lines and the report of the list ("sell.fr3").
//
// The window's road:
//   Statement s = SellListByGeZi(range, geZi);      // or ByKeHu, ByKeyword
//   grid->setQuery(db, s.sql, s.bindings);
//   grid->model().setRowFilter(SellViewConditions(item)); // "查看"
//   ClearSellRecords(db, ListedIds(grid, "序号"));       // "清空": one transaction
//   FillSellReport(db, report, range, scope)              // "打印", "导出成网页"
//
// Every statement of a period runs through the index on the sale time, or on
// the owner and the sale time.

#include "common/GridModel.h"
#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;
class Report;

// The first entries of the cubby and owner choices: no restriction.
inline const QString kAllGeZi = QStringLiteral("全部格子");
inline const QString kAllKeHu = QStringLiteral("全部格主");

// The cubby choices ("格子号：") are every cubby number in order, as the
// stock movement records list them (CubbyChoices, goods/StockMovements.h).

struct OwnerChoice {
  qint64 id = 0;
  QString name;
};
// The owners that have an owner key, by name, for "格主姓名：".
QList<OwnerChoice> KeyedOwnerChoices(Db &db);

// The sale lines (V_Sell's columns) of the period on 销售时间, both ends
// included, newest sale number first: of one cubby (an empty cubby: all), of
// one owner (none: all), or whose number, cubby, goods name or number, owner,
// member card, seller or remark contains the trimmed keyword.
Statement SellListByGeZi(const TimeRange &range, const QString &geZi);
Statement SellListByKeHu(const TimeRange &range, std::optional<qint64> keHuId);
Statement SellListByKeyword(const TimeRange &range, const QString &keyword);

// The items of "查看" in their order, and the row filter of each: "全部"
// none, "已结算" settled (JieSuan ≥ 1), "未结算" unsettled, and each
// payment method its own lines.
inline const QStringList kSellViewItems = {
    QStringLiteral("全部"),   QStringLiteral("已结算"), QStringLiteral("未结算"), QStringLiteral("现金"),
    QStringLiteral("储值卡"), QStringLiteral("消费卷"), QStringLiteral("银行卡"), QStringLiteral("信用卡")};
QList<GridRowCondition> SellViewConditions(const QString &item);

// Messages of the list's commands.
inline const QString kSellQueryFirst = QStringLiteral("请先查询要操作的记录！");
inline const QString kSellNoRows = QStringLiteral("没有记录可以操作！");
inline const QString kSellClearQueryFirst = QStringLiteral("请先查询出要删除的记录！");
inline const QString kSellClearNoRows = QStringLiteral("没有可删除的记录！");
inline const QString kSellAskClear = QStringLiteral("清空记录后将无法查询！也无法恢复！确定要清除这些记录？");
inline const QString kSellAskClearAgain =
    QStringLiteral("清空记录后将无法查询！也无法恢复！再次确定要清除这些记录？");
inline const QString kSellClearFailed = QStringLiteral("操作失败，销售记录没有改变！");
inline const QString kSellNothingToPrint = QStringLiteral("没有记录需要打印！");

// Deletes the sale lines with the IDs, records them in the deletion journal
// under "Sell" and logs the clearing with the operator and the IDs, in one
// transaction. Settled and unsettled lines go alike. A journal that cannot be
// written rolls everything back (DbError).
void ClearSellRecords(Db &db, const QList<qint64> &ids);

// The title of the list's print-outs and exports: "早于 2024-3-1 的销售记录",
// "晚于 … 的销售记录" or "2024-3-1 至 2024-3-31 的销售记录".
QString SellPeriodTitle(const TimeRange &range);

// What the report of the list covers: the list page's period and, when the
// list came from the cubby query, the chosen cubby (empty: all); otherwise
// the chosen owner (none: all).
struct SellReportScope {
  bool byGeZi = true;
  QString geZi;
  std::optional<qint64> keHuId;
};

// The report's two data sets: one row per owner ("frxDBDataset_SellKeHu"),
// and the owners' lines by goods name ("frxDBDataset_SellKeHuWuPin"), linked
// by KeHuID.
Statement SellReportOwnersStatement(const TimeRange &range, const SellReportScope &scope);
Statement SellReportLinesStatement(const TimeRange &range, const SellReportScope &scope);

enum class SellReportFill {
  Filled,
  NoLines,    // nothing to print: kSellNothingToPrint
  NoTemplate, // the template cannot be loaded: the report's errorText() says why
};

// Loads "Files/baobiao/sell.fr3" into the report and fills it: the data sets,
// "Memo24" the period title, "Memo4" "销售记录明细", the export name the
// period title. Without lines nothing is loaded. Database errors reach the
// caller.
SellReportFill FillSellReport(Db &db, Report &report, const TimeRange &range, const SellReportScope &scope);
