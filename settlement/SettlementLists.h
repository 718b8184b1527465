#pragma once
// What the settlement window and the settlement records list show: the
// owner's newest settlement, and the statements behind their grids with
// their bindings, so a grid can run and rerun them. Every statement filters
// through an index on the owner (Sell, WuPin, ShangHuoCheHuo, PanDianRecord,
// JieSuanXSK) or on the settlement time. What an owner sold in all his years
// is read from his sums per goods item (SellItemSums, data/SellSums.h), not
// from his lines: an owner may have tens of thousands of them. The figures
// of each goods item shown (its stock, stock moved in, stock-take
// difference, what was settled of it) are found for that item through the
// indexes on the owner and the goods number, never summed for all of an
// owner's goods to show a few hundred.

#include "common/TimeRange.h"
#include "data/Statement.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class Db;

// A JieSuanXSK row as the window reads it.
struct SettlementRow {
  qint64 id = 0;
  qint64 keHuId = 0;
  QString keHuName;
  double jinE = 0;
  double tiCheng = 0;
  qint64 lastSellId = 0;
  QDateTime jieZhiDt;
  QDateTime createDt;
};

// The owner's settlement with the latest cut-off, the one a new settlement
// follows.
std::optional<SettlementRow> NewestSettlement(Db &db, qint64 keHuId);

// The query bar's line: "首次结算", or the last settlement's times and
// amount.
QString LastSettlementText(const std::optional<SettlementRow> &last);

// "本次结算明细": the owner's unsettled sale lines up to and including the
// cut-off (V_Sell's columns), the lines the settlement pays.
Statement PeriodSalesStatement(qint64 keHuId, const QDateTime &cutOff);

// "本次结算统计": those lines per goods item (WuPin, WuPinNum) with
// WeiJieSuanJinE, WeiJieSuanCount, the quantity settled before
// (YiJieSuanCount), the stock (KuCun), the stock moved in (JinHuoCount) and
// the stock-take difference (YingKui); by amount, largest first.
Statement PeriodStatisticsStatement(qint64 keHuId, const QDateTime &cutOff);

// "全部进销存统计": one row per goods item of the owner, by number: its
// stock and all-time sales, settled (YJ) and unsettled (WJ), stock moved in
// and stock-take difference.
Statement AllTimeStatement(qint64 keHuId);

// "历史结算记录": the owner's settlements, newest first, with TiChengJinE.
Statement HistoryStatement(qint64 keHuId);

// What the settlement with this cut-off paid, per goods item: the sales
// after the owner's previous cut-off up to its own.
Statement SettlementContentStatement(Db &db, qint64 keHuId, const QDateTime &jieZhiDt);

// "结算记录查询": settlements by the time they were made, of one owner or of
// all (keHuId 0), with TiChengJinE.
Statement SettlementRecordsStatement(const TimeRange &range, qint64 keHuId);

// The owners the records list can be narrowed to: name and ID.
QVector<QPair<QString, qint64>> SettlementOwners(Db &db);
