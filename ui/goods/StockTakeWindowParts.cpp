/*
 * Builds the stock-take grids' column set and row colours, and turns a grid's rows into a printed
 * report, a web page or a workbook. Printing and the web export both go through loadReport. It
 * loads the template into the one shared BaoBiao report, fills its two memos and binds the grid
 * model as the data set. The two differ only in who is named and what RunCommand then runs, and
 * both return at once on an empty grid.
 */
#include "ui/goods/StockTakeWindowParts.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QApplication>
#include <QPalette>

namespace {

const QString kPieces = QStringLiteral("0.##件");

// Works on the single report from frxReport_BaoBiao, so each call replaces the template, memos and
// data set left by the previous call.
bool loadReport(const StockTakeReport &report, const QString &who, const DataGrid &grid) {
  Report &shared = frxReport_BaoBiao();
  shared.load(report.templateName);
  // who is a caption such as "盘点人：", followed here by the session's user name.
  shared.setText(QStringLiteral("Memo21"), who + CurrentSession().userName);
  shared.setText(QStringLiteral("Memo14"), QStringLiteral("时间：") + ToDisplayDate(Now().date()));
  shared.setDataSet(report.dataSet, ReportDataSet::fromGridModel(grid.model()));
  return shared.isLoaded();
}

} // namespace

// Every column but 盘点数量 is read-only, so only the counted quantity can be typed. The three
// quantity columns sum in the footer with the format 0.##件, and the 格主姓名 footer holds the "总计："
// caption.
QList<GridColumn> StockTakeColumns() {
  return {
      {.field = "KeHu",
       .title = QStringLiteral("格主姓名"),
       .footer = GridFooterKind::Text,
       .footerFormat = QStringLiteral("总计："),
       .width = 90,
       .readOnly = true},
      {.field = "GeZi", .title = QStringLiteral("格子号"), .width = 70, .readOnly = true},
      {.field = "WuPin", .title = QStringLiteral("物品名称"), .width = 160, .readOnly = true},
      {.field = "WuPinNum", .title = QStringLiteral("物品编号"), .width = 110, .readOnly = true},
      {.field = "ShuLiang",
       .title = QStringLiteral("库存数量"),
       .kind = GridColumnKind::Quantity,
       .displayFormat = QStringLiteral("0.##"),
       .footer = GridFooterKind::Sum,
       .footerFormat = kPieces,
       .width = 80,
       .readOnly = true},
      {.field = "PanDianShuLiang",
       .title = QStringLiteral("盘点数量"),
       .kind = GridColumnKind::Quantity,
       .footer = GridFooterKind::Sum,
       .footerFormat = kPieces,
       .width = 80},
      {.field = "YingKui",
       .title = QStringLiteral("盈亏"),
       .kind = GridColumnKind::Quantity,
       .footer = GridFooterKind::Sum,
       .footerFormat = kPieces,
       .width = 80,
       .readOnly = true},
  };
}

QColor StockTakeRowColor(const GridModel &model, int row) {
  const double yingKui = model.value(row, QStringLiteral("YingKui")).toDouble();
  if (yingKui < 0)
    return QColor(212, 208, 200);
  if (yingKui > 0)
    return QApplication::palette().color(QPalette::ToolTipBase);
  return QColor();
}

void PrintStockTakeReport(const StockTakeReport &report, const DataGrid &grid, QWidget *parent) {
  if (grid.rowCount() == 0)
    return;
  // Printing names report.who, while the web export always names "打印人：".
  loadReport(report, report.who, grid);
  RunCommand("printing the report:", [parent] { PrintBaoBiao(parent); });
}

void ExportStockTakeHtml(const StockTakeReport &report, const DataGrid &grid) {
  if (grid.rowCount() == 0)
    return;
  const QString file = PickSaveFile(QStringLiteral("导出到Web"), QStringLiteral("盘点记录导出.htm"),
                                    QStringLiteral("html (*.htm)"));
  // An empty file name ends the export before the shared report is touched.
  if (file.isEmpty())
    return;
  loadReport(report, QStringLiteral("打印人："), grid);
  // The completion prompt appears only when RunCommand returns true.
  if (RunCommand("exporting the report:", [&] { ExportBaoBiao(file, true); }))
    ShowTiShi(QStringLiteral("导出完成！"));
}

void ExportStockTakeWorkbook(DataGrid &grid) {
  // Unlike printing and the web export, this makes no row check of its own. The title carries the
  // current date and time from ToTitleDateTime.
  ExportGridToExcel(QStringLiteral("盘点记录导出【") + ToTitleDateTime(Now()) + QStringLiteral("】"), grid);
}
