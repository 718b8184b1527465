#pragma once
// The settlement window's two receipt print-outs, 32 GBK bytes wide: the
// settlement list ("小票机打印结算信息") over the period's statistics, and
// the owner's all-time figures ("用小票机打印列表"). Each walks its list as
// shown and sums its columns as the list's footers do. The fixed columns are
// GBK widths: a Chinese character takes two.

#include "settlement/SettlementAmounts.h"
#include "settlement/SettlementLists.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

class GridModel;

struct SettlementPrintout {
  QString keHuName;
  std::optional<SettlementRow> last; // the previous settlement; none at the first
  SettlementAmounts amounts;
  QDateTime cutOff;
  QString operatorName; // the session's login name
  QDateTime printedAt;
};

// Over the statistics list (PeriodStatisticsStatement's fields).
QStringList SettlementXiaoPiaoLines(const GridModel &statistics, const SettlementPrintout &printout);

// Over the all-time list (AllTimeStatement's fields).
QStringList JinXiaoCunXiaoPiaoLines(const GridModel &allTime, const QString &keHuName,
                                    const QString &operatorName, const QDateTime &printedAt);

// The sum of a field over the rows shown, in the money format, as a footer
// reads once its unit is taken off.
QString FieldTotal(const GridModel &model, const QString &field);
