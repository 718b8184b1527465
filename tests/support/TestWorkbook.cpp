#include "tests/support/TestWorkbook.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>

void WriteTestWorkbook(const QString &path, const QList<TestSheet> &sheets, int activeSheet) {
  lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
  ASSERT_NE(workbook, nullptr);
  lxw_format *date = workbook_add_format(workbook);
  format_set_num_format(date, "yyyy-m-d");
  QList<lxw_worksheet *> worksheets;
  for (const TestSheet &sheet : sheets) {
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheet.name.toUtf8().constData());
    worksheets.append(worksheet);
    for (int r = 0; r < sheet.rows.size(); ++r)
      for (int c = 0; c < sheet.rows[r].size(); ++c) {
        const QVariant &value = sheet.rows[r][c];
        if (value.typeId() == QMetaType::QString) {
          worksheet_write_string(worksheet, lxw_row_t(r), lxw_col_t(c), value.toString().toUtf8().constData(),
                                 nullptr);
        } else if (value.typeId() == QMetaType::QDateTime) {
          const QDateTime at = value.toDateTime();
          lxw_datetime when{at.date().year(), at.date().month(),  at.date().day(),
                            at.time().hour(), at.time().minute(), double(at.time().second())};
          worksheet_write_datetime(worksheet, lxw_row_t(r), lxw_col_t(c), &when, date);
        } else if (value.isValid()) {
          worksheet_write_number(worksheet, lxw_row_t(r), lxw_col_t(c), value.toDouble(), nullptr);
        }
      }
  }
  if (activeSheet >= 0 && activeSheet < worksheets.size())
    worksheet_activate(worksheets[activeSheet]);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

namespace {

// Dumps the workbook as JSON: every sheet in order with its state, cells,
// number formats, bold fonts, solid fills, validations and column widths.
const char *const kDumpScript = R"PY(
import json, sys, datetime
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = {"active": book.index(book.active), "sheets": []}
for ws in book.worksheets:
    sheet = {"name": ws.title, "state": ws.sheet_state, "cells": [], "validations": [], "widths": {}}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not (c.fill is not None and c.fill.fill_type == "solid"):
                continue
            v = c.value
            if isinstance(v, (datetime.datetime, datetime.date)):
                v = v.strftime("%Y-%m-%d %H:%M:%S")
            fill = None
            if c.fill is not None and c.fill.fill_type == "solid" and isinstance(c.fill.fgColor.rgb, str):
                fill = c.fill.fgColor.rgb[-6:]
            sheet["cells"].append({"row": c.row, "column": c.column, "value": v, "type": c.data_type,
                                   "format": c.number_format, "bold": bool(c.font.b), "fill": fill})
    for dv in ws.data_validations.dataValidation:
        sheet["validations"].append([str(dv.sqref), dv.formula1 or ""])
    for key, dim in ws.column_dimensions.items():
        if dim.width:
            for col in range(dim.min or openpyxl.utils.column_index_from_string(key),
                             (dim.max or openpyxl.utils.column_index_from_string(key)) + 1):
                sheet["widths"][col] = dim.width
    out["sheets"].append(sheet)
print(json.dumps(out, ensure_ascii=False))
)PY";

} // namespace

OpenpyxlBook ReadWithOpenpyxl(const QString &path) {
  OpenpyxlBook book;
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromUtf8(kDumpScript), path});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    book.error = QString::fromUtf8(python.readAllStandardError());
    return book;
  }
  const QJsonObject root = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  book.active = root.value("active").toInt();
  for (const QJsonValue &sheetValue : root.value("sheets").toArray()) {
    const QJsonObject sheetObject = sheetValue.toObject();
    OpenpyxlSheet sheet;
    sheet.name = sheetObject.value("name").toString();
    sheet.state = sheetObject.value("state").toString();
    for (const QJsonValue &cellValue : sheetObject.value("cells").toArray()) {
      const QJsonObject c = cellValue.toObject();
      OpenpyxlCell cell;
      cell.type = c.value("type").toString();
      const QJsonValue value = c.value("value");
      if (cell.type == "d")
        cell.value = QDateTime::fromString(value.toString(), "yyyy-MM-dd HH:mm:ss");
      else if (value.isBool())
        cell.value = value.toBool();
      else if (value.isDouble())
        cell.value = value.toDouble();
      else if (value.isString())
        cell.value = value.toString();
      cell.numberFormat = c.value("format").toString();
      cell.bold = c.value("bold").toBool();
      if (c.value("fill").isString())
        cell.fill = QColor("#" + c.value("fill").toString());
      sheet.cells.insert({c.value("row").toInt(), c.value("column").toInt()}, cell);
    }
    for (const QJsonValue &v : sheetObject.value("validations").toArray())
      sheet.validations.append({v.toArray().at(0).toString(), v.toArray().at(1).toString()});
    const QJsonObject widths = sheetObject.value("widths").toObject();
    for (auto it = widths.begin(); it != widths.end(); ++it)
      sheet.columnWidths.insert(it.key().toInt(), it.value().toDouble());
    book.sheets.append(sheet);
  }
  book.ok = true;
  return book;
}

QString OpenpyxlSheet::text(int row, int column) const {
  const QVariant value = cell(row, column).value;
  if (value.typeId() == QMetaType::Double) {
    const double number = value.toDouble();
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
      return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
  }
  return value.toString();
}

int OpenpyxlSheet::maxRow() const {
  int row = 0;
  for (auto it = cells.begin(); it != cells.end(); ++it)
    if (it.value().value.isValid())
      row = std::max(row, it.key().first);
  return row;
}

QStringList OpenpyxlBook::sheetNames() const {
  QStringList names;
  for (const OpenpyxlSheet &sheet : sheets)
    names << sheet.name;
  return names;
}

const OpenpyxlSheet *OpenpyxlBook::sheet(const QString &name) const {
  for (const OpenpyxlSheet &sheet : sheets)
    if (sheet.name == name)
      return &sheet;
  return nullptr;
}
