#pragma once
// Sales per shop assistant ("导购销售统计"): each Seller's sales of a
// period with the commission at a rate the operator types. Each distinct
// Seller text is a row of its own.

#include "common/Refusal.h"
#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QDateTime>
#include <QString>

// The rate's setting and its value before anything is stored.
inline const QString kDaoGouBiLiSetting = QStringLiteral("LabeledEdit_BiLi_Text");
inline const QString kDaoGouBiLiDefault = QStringLiteral("3");

inline const QString kDaoGouBiLiEmpty = QStringLiteral("请输入提成比例！");
inline const QString kDaoGouBiLiNotNumber = QStringLiteral("请确保输入的是纯数字！");

class GridModel;
class Report;

// The rate in percent as typed: refused when blank (kDaoGouBiLiEmpty), when
// it holds anything but digits, points and minus signs, or when it is no
// number at all, as "1.2.3" (kDaoGouBiLiNotNumber).
double CheckDaoGouBiLi(const QString &text);

// Per Seller of the lines in the period on the sale time (both ends
// included): ZJinE the amount, ZShuLiang the quantity and TiCheng = ZJinE /
// 100 × rate.
Statement DaoGouStatement(const TimeRange &range, double rate);

// "导购员销售统计【2024-5-1 10：30：00】": the title of the workbook and the
// name proposed for the web page (":" cannot stand in a file name).
QString DaoGouExportTitle(const QDateTime &now);
// "操作人：" + the operator + "  时间：" + the date: the report's "Memo21".
QString DaoGouReportSignature(const QDateTime &now);

// Loads "Files/baobiao/DaoGouTongJi.fr3" into the report with the result as
// "frxDBDataset_DaoGouTongJi", "Memo21" the signature and the export name
// the export title. False when the template cannot be loaded (errorText()
// says why).
bool FillDaoGouReport(Report &report, const GridModel &result, const QDateTime &now);
