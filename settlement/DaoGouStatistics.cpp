/*
 * Checks the typed commission rate, builds the per-Seller statement for a period, and fills the
 * report template with the result, the operator's signature and the export title.
 */
#include "settlement/DaoGouStatistics.h"

#include "common/TimeRange.h"
#include "common/Util.h"
#include "data/DateText.h"
#include "data/Session.h"
#include "reports/Report.h"

#include <cmath>

double CheckDaoGouBiLi(const QString &text) {
  const QString rate = text.trimmed();
  if (rate.isEmpty())
    throw Refusal(kDaoGouBiLiEmpty);
  bool number = false;
  const double value = rate.toDouble(&number);
  if (GetNumberStr(rate) != rate || !number || !std::isfinite(value))
    throw Refusal(kDaoGouBiLiNotNumber);
  return value;
}

Statement DaoGouStatement(const TimeRange &range, double rate) {
  const Statement time = SmallPeriod(range, QStringLiteral("SellDt"));
  // The rate is a percentage: a ZJinE of 2000 at rate 3 gives TiCheng 2000 / 100 × 3 = 60. :Rate
  // is appended after the period's bindings.
  Statement statement{"select Seller, Sum(JinE) as ZJinE, Sum(JinE) / 100 * :Rate as TiCheng, "
                      "Sum(ShuLiang) as ZShuLiang from Sell where " +
                          time.sql + " group by Seller",
                      time.bindings};
  statement.bindings.append({QStringLiteral(":Rate"), rate});
  return statement;
}

QString DaoGouExportTitle(const QDateTime &now) {
  return QStringLiteral("导购员销售统计【") + ToTitleDateTime(now) + QStringLiteral("】");
}

QString DaoGouReportSignature(const QDateTime &now) {
  return QStringLiteral("操作人：") + CurrentSession().userName + QStringLiteral("  时间：") +
         ToDisplayDate(now.date());
}

bool FillDaoGouReport(Report &report, const GridModel &result, const QDateTime &now) {
  // When the template cannot be loaded, nothing else is set on the report.
  if (!report.load(QStringLiteral("Files/baobiao/DaoGouTongJi.fr3")))
    return false;
  report.setDataSet(QStringLiteral("frxDBDataset_DaoGouTongJi"), ReportDataSet::fromGridModel(result));
  report.setText(QStringLiteral("Memo21"), DaoGouReportSignature(now));
  report.setExportFileName(DaoGouExportTitle(now));
  return true;
}
