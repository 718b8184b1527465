#pragma once
// The data of the sales management window's two charts: the pie of the
// period's sales by a chosen field ("统计字段："), and the sales trend of a
// year by month or of a month by day ("销售趋势"), of every owner or of one.
// The charts draw what these give; titles and labels are composed here.
//
// Years and months are bound as numbers and read as ranges of the sale time,
// so every statement runs through the index on the sale time (or on the
// owner and the sale time); the pie reads the sums of the lines
// (settlement/PeriodSums.h).

#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// "统计字段：" in its order; the index chooses the column grouped by.
inline const QStringList kPieFields = {QStringLiteral("格子号"), QStringLiteral("物品名称"),
                                       QStringLiteral("客户姓名"), QStringLiteral("售货员")};
inline const QString kPieNoField = QStringLiteral("请选择要统计的字段！");
// The pie's title before the first "统计".
inline const QString kPieStartTitle = QStringLiteral("销售状况统计");
// Slices below this share of the total are gathered in "其他".
inline constexpr double kPieOtherShare = 0.02;

// The period's sales per value of the field (its index in kPieFields):
// the value, 总金额 and 总数量. Nullopt for an index outside the list. The
// goods names read the month's line counts to choose their way.
std::optional<Statement> PieStatement(Db &db, const TimeRange &range, int field);

struct ChartPoint {
  QString label;
  double value = 0;
};

struct PieData {
  QString title;
  QList<ChartPoint> slices; // labelled "value  amount元  share %", the amount in the money format
};

// The pie of the period by the field; small slices gathered as "其他".
PieData LoadPie(Db &db, const TimeRange &range, int field);

// "0.##": at most two decimals, no trailing zeros (the slices' shares).
QString ChartNumber(double value);

// The years that have sales, newest first: SalesYearsStatement yields the
// first four characters of the newest sale time of each year.
Statement SalesYearsStatement();
QList<int> SalesYears(Db &db);
inline const QString kTrendNoYear = QStringLiteral("请选择年份！");
// The months of the trend page: "全部" (0), then 1 to 12.
inline const QStringList kTrendMonths = {
    QStringLiteral("全部"), "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};

struct TrendRequest {
  int year = 0;
  int month = 0; // 0: the whole year by month
  std::optional<qint64> keHuId;
  QString keHuName; // shown before the title with an owner
};

// The year's amounts per month (月), or the month's per day (日), as 总金额;
// only months or days that had sales.
Statement TrendStatement(const TrendRequest &request);

struct TrendData {
  QString title;
  QList<ChartPoint> bars; // "3月" or "15号", with the amount
};

// "2024年销售趋势图", "2024年3月分销售趋势图", the owner's name before it.
QString TrendTitle(const TrendRequest &request);
TrendData LoadTrend(Db &db, const TrendRequest &request);
