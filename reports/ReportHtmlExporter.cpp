/*
 * Writes the report grid as an HTML page. The head holds a style sheet in millimetres. The body
 * has one fixed-layout table per report page, and its colgroup repeats the grid's column widths.
 * writeRow fills the gaps between cells with empty spanning cells, so every row covers all the
 * columns. cellStyle turns an item's alignment, font and frame into inline CSS. write saves the
 * UTF-8 text through ExportFile and throws ReportExportError when any step fails.
 */
#include "reports/ReportHtmlExporter.h"

#include "common/ExportFile.h"
#include "reports/ReportGrid.h"
#include "reports/ReportTemplate.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Two decimals and the unit: 12.5 becomes "12.50mm".
QString mm(double value) { return QString::number(value, 'f', 2) + "mm"; }

// The font family goes into a style sheet: only the characters a family
// name has may pass.
QString safeFamily(const QString &family) {
  // Removes every character that is not a letter, digit, space, underscore or hyphen, so a quote
  // or semicolon cannot end the font-family value. For example, "Sim;Sun" becomes "SimSun".
  static const QRegularExpression unsafe(QStringLiteral(R"([^\p{L}\p{N} _-])"));
  return QString(family).remove(unsafe);
}

QString cellStyle(const ReportItem &item) {
  QStringList style;
  // Centre is checked before right. With neither flag the text keeps the table's left alignment.
  if (item.align & Qt::AlignHCenter)
    style << "text-align:center";
  else if (item.align & Qt::AlignRight)
    style << "text-align:right";
  // Vertical centre needs no rule, because the style sheet already sets vertical-align:middle.
  if (item.align & Qt::AlignTop)
    style << "vertical-align:top";
  else if (item.align & Qt::AlignBottom)
    style << "vertical-align:bottom";
  style << QStringLiteral("font-size:%1pt").arg(item.fontSize);
  if (item.bold)
    style << "font-weight:bold";
  if (item.italic)
    style << "font-style:italic";
  if (item.wrap)
    style << "white-space:pre-wrap";
  // A frame is at least 0.1 mm wide, so a zero line width still shows.
  const QString border = mm(std::max(item.lineWidth, 0.1)) + " solid #000";
  // Four set sides become one border shorthand. Otherwise each set side gets its own property.
  if ((item.frame & FrameAll) == FrameAll) {
    style << "border:" + border;
  } else {
    const QList<QPair<int, const char *>> sides{
        {FrameLeft, "left"}, {FrameTop, "top"}, {FrameRight, "right"}, {FrameBottom, "bottom"}};
    for (const auto &[side, name] : sides)
      if (item.frame & side)
        style << QStringLiteral("border-%1:").arg(QLatin1String(name)) + border;
  }
  return style.join(';');
}

void writeRow(QString &html, const ReportGridRow &row, int columns) {
  html += QStringLiteral("<tr style=\"height:%1\">").arg(mm(row.height));
  int column = 0;
  for (const ReportGridCell &cell : row.cells) {
    // Columns skipped before a cell become one empty spanning cell. A cell at column 3 after one
    // ending at column 1 adds colspan 2.
    if (cell.column > column)
      html += QStringLiteral("<td colspan=\"%1\"></td>").arg(cell.column - column);
    html += "<td";
    if (cell.span > 1)
      html += QStringLiteral(" colspan=\"%1\"").arg(cell.span);
    // style points into document_, which the grid was built from within this same call.
    html += QStringLiteral(" style=\"%1\">").arg(cellStyle(*cell.style));
    // Escaping keeps names and remarks from turning into markup.
    html += cell.text.toHtmlEscaped();
    html += "</td>";
    column = cell.column + cell.span;
  }
  // Pads the row to the full column count, so the fixed table layout lines up.
  if (column < columns)
    html += QStringLiteral("<td colspan=\"%1\"></td>").arg(columns - column);
  html += "</tr>\n";
}

} // namespace

QString ReportHtmlExporter::toHtml() const {
  const ReportGrid grid = BuildReportGrid(document_);
  // The table is as wide as its columns together, so each col keeps exactly its width.
  double width = 0;
  for (double column : grid.columnWidths)
    width += column;

  QString html;
  html += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<title>" + document_.name.toHtmlEscaped() + "</title>\n";
  html += "<style>\n";
  // The left padding moves the table to where the first column starts on the paper.
  html += QStringLiteral("body { margin: 0; padding: 0 0 0 %1; font-family: \"%2\", sans-serif; }\n")
              .arg(mm(grid.left), safeFamily(document_.fontFamily));
  html += "table.page { border-collapse: collapse; table-layout: fixed; margin: 0 0 8mm 0; }\n";
  html += "table.page td { padding: 0 0.5mm; overflow: hidden; white-space: pre; vertical-align: middle; }\n";
  // The break falls before every table but the first, so each report page prints on its own sheet.
  html += "table.page + table.page { page-break-before: always; }\n";
  html += "</style>\n</head>\n<body>\n";

  for (const ReportGridPage &page : grid.pages) {
    html += QStringLiteral("<table class=\"page\" style=\"width:%1\">\n<colgroup>").arg(mm(width));
    for (double column : grid.columnWidths)
      html += QStringLiteral("<col style=\"width:%1\">").arg(mm(column));
    html += "</colgroup>\n";
    for (const ReportGridRow &row : page.rows)
      writeRow(html, row, int(grid.columnWidths.size()));
    html += "</table>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

void ReportHtmlExporter::write(const QString &path) const {
  ExportFile file(path);
  // The chain stops at the first failing step, and errorString then gives the reason. commit is
  // reached only after open and write succeed.
  if (!file.open() || !file.write(toHtml().toUtf8()) || !file.commit())
    throw ReportExportError(QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
}
