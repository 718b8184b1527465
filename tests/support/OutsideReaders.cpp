/*
 * Checks program output with outside tools: pdftotext for the text of a PDF, Python's openpyxl for
 * reading and writing workbooks, and Python's email package for parsing a mail. Each tool runs
 * through run, which turns a missing program, a timeout or a nonzero exit into a test failure and
 * an empty result. The read script prints one JSON document that readSheet and readCell turn into
 * sheet and cell values; OpenpyxlWorkbook keeps every sheet plus a copy of the first sheet's cells
 * for its own cell and rowWith.
 */
#include "tests/support/OutsideReaders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Debian's Python, where python3-openpyxl installs the module.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Prints every sheet as one JSON object: per cell its row, column, a type tag, the value (dates
// and times in ISO form), number format, bold and a solid fill's last six hex digits, plus
// validations, custom widths, merged ranges, comments and the active sheet's index. Empty cells
// are skipped. bool is tested before number because a Python bool is also an int. A width entry
// spanning columns min to max is spread over each, so min 2, max 4, width 12 gives columns 2, 3
// and 4 each width 12.
const char *const kReadScript = R"py(
import datetime, json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
def fill_of(cell):
    fill = cell.fill
    if fill is not None and fill.fill_type == "solid" and isinstance(fill.fgColor.rgb, str):
        return fill.fgColor.rgb[-6:]
    return None
sheets = []
for ws in book.worksheets:
    cells = []
    for row in ws.iter_rows():
        for cell in row:
            value = cell.value
            if value is None:
                continue
            if isinstance(value, bool):
                kind = "bool"
            elif isinstance(value, (int, float)):
                kind = "number"
            elif isinstance(value, datetime.datetime):
                kind, value = "datetime", value.isoformat()
            elif isinstance(value, datetime.time):
                kind, value = "time", value.isoformat()
            else:
                kind, value = "text", str(value)
            cells.append({"row": cell.row, "column": cell.column, "type": kind, "value": value,
                          "format": cell.number_format, "bold": bool(cell.font.b), "fill": fill_of(cell)})
    validations = [[str(v.sqref), v.formula1 or ""] for v in ws.data_validations.dataValidation]
    widths = {}
    for key, dimension in ws.column_dimensions.items():
        if dimension.width and dimension.customWidth:
            first = dimension.min or openpyxl.utils.column_index_from_string(key)
            for column in range(first, (dimension.max or first) + 1):
                widths[column] = dimension.width
    merged = [str(r) for r in ws.merged_cells.ranges]
    comments = {cell.coordinate: cell.comment.text for row in ws.iter_rows() for cell in row if cell.comment}
    sheets.append({"name": ws.title, "state": ws.sheet_state, "cells": cells,
                   "validations": validations, "widths": widths, "merged": merged, "comments": comments})
print(json.dumps({"sheets": sheets, "active": book.index(book.active)}, ensure_ascii=False))
)py";

// Runs the caller's Python statements with book and ws, the active sheet of a new workbook, in
// scope, then saves the workbook to the first argument.
const char *const kWriteScript = R"py(
import datetime, sys
import openpyxl
book = openpyxl.Workbook()
ws = book.active
exec(sys.argv[2])
book.save(sys.argv[1])
)py";

// Saves each attachment in the folder as its index, a dash and its base name, so a first "a.pdf"
// becomes "0-a.pdf" and equal names do not collide; the body is empty when the mail has no plain
// part.
const char *const kMailScript = R"py(
import email, email.policy, json, os, sys
with open(sys.argv[1], "rb") as f:
    mail = email.message_from_binary_file(f, policy=email.policy.default)
body = mail.get_body(("plain",))
names, saved = [], []
for part in mail.iter_attachments():
    name = part.get_filename()
    path = os.path.join(sys.argv[2], "%d-%s" % (len(saved), os.path.basename(name)))
    with open(path, "wb") as out:
        out.write(part.get_content())
    names.append(name)
    saved.append(path)
print(json.dumps({"from": str(mail["from"]), "to": str(mail["to"]), "subject": str(mail["subject"]),
                  "body": body.get_content() if body else "", "attachments": names, "saved": saved},
                 ensure_ascii=False))
)py";

// Runs a reader; its standard output, or a test failure and nothing.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments, const char *package) {
  // The path is checked before starting, so a missing tool is reported with the package to install
  // rather than as a failed start.
  if (!QFileInfo(program).isExecutable()) {
    ADD_FAILURE() << program.toStdString() << " is missing: install " << package
                  << " (scripts/install-deps does)";
    return std::nullopt;
  }
  QProcess process;
  process.start(program, arguments);
  // Waits up to 60 seconds; a timeout, a crash or a nonzero exit code all fail the test with the
  // tool's standard error.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return std::nullopt;
  }
  return process.readAllStandardOutput();
}

bool hasOpenpyxl() {
  if (!QFileInfo(kPython).isExecutable())
    return false;
  // QProcess::execute returns the exit code, so 0 means the import succeeded; a missing
  // interpreter gives false without trying.
  return QProcess::execute(kPython, {"-c", "import openpyxl"}) == 0;
}

} // namespace

QString PdfText(const QString &path, int firstPage, int lastPage) {
  // Prefers a pdftotext found on PATH and falls back to /usr/bin, where run reports it as missing
  // if it is absent.
  QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty())
    pdftotext = QStringLiteral("/usr/bin/pdftotext");
  QStringList arguments{"-layout", "-enc", "UTF-8"};
  // A page number of 0 or less leaves that bound off, so the defaults read every page.
  if (firstPage > 0)
    arguments << "-f" << QString::number(firstPage);
  if (lastPage > 0)
    arguments << "-l" << QString::number(lastPage);
  // "-" sends the text to standard output, which run returns.
  arguments << path << "-";
  const auto text = run(pdftotext, arguments, "poppler-utils");
  return text ? QString::fromUtf8(*text) : QString();
}

namespace {

OpenpyxlCell cellAt(const QList<OpenpyxlCell> &cells, int row, int column) {
  for (const OpenpyxlCell &c : cells)
    if (c.row == row && c.column == column)
      return c;
  // A missing cell comes back with the row and column asked for, an empty type and a null value,
  // so callers need no null check.
  return {row, column, {}, {}, {}, false, {}};
}

OpenpyxlCell readCell(const QJsonObject &c) {
  OpenpyxlCell cell{c.value("row").toInt(),
                    c.value("column").toInt(),
                    c.value("type").toString(),
                    {},
                    c.value("format").toString(),
                    false,
                    {}};
  const QJsonValue value = c.value("value");
  // The type tag picks the QVariant type; any other tag, "text" included, is read as a string.
  if (cell.type == "number")
    cell.value = value.toDouble();
  else if (cell.type == "bool")
    cell.value = value.toBool();
  else if (cell.type == "datetime")
    cell.value = QDateTime::fromString(value.toString(), Qt::ISODate);
  else if (cell.type == "time")
    cell.value = QTime::fromString(value.toString(), Qt::ISODate);
  else
    cell.value = value.toString();
  cell.bold = c.value("bold").toBool();
  // fill is null unless the cell has a solid fill, so cell.fill stays invalid otherwise; "FF0000"
  // becomes QColor("#FF0000").
  if (c.value("fill").isString())
    cell.fill = QColor("#" + c.value("fill").toString());
  return cell;
}

OpenpyxlSheet readSheet(const QJsonObject &s) {
  OpenpyxlSheet sheet;
  sheet.name = s.value("name").toString();
  sheet.state = s.value("state").toString();
  for (const QJsonValue &item : s.value("cells").toArray())
    sheet.cells.append(readCell(item.toObject()));
  for (const QJsonValue &v : s.value("validations").toArray())
    sheet.validations.append({v.toArray().at(0).toString(), v.toArray().at(1).toString()});
  for (const QJsonValue &range : s.value("merged").toArray())
    sheet.merged.append(range.toString());
  const QJsonObject comments = s.value("comments").toObject();
  for (auto it = comments.begin(); it != comments.end(); ++it)
    sheet.comments.insert(it.key(), it.value().toString());
  const QJsonObject widths = s.value("widths").toObject();
  // JSON object keys are strings, so the column numbers come back through toInt.
  for (auto it = widths.begin(); it != widths.end(); ++it)
    sheet.columnWidths.insert(it.key().toInt(), it.value().toDouble());
  return sheet;
}

} // namespace

OpenpyxlCell OpenpyxlWorkbook::cell(int row, int column) const { return cellAt(cells, row, column); }

OpenpyxlCell OpenpyxlSheet::cell(int row, int column) const { return cellAt(cells, row, column); }

QString OpenpyxlSheet::text(int row, int column) const {
  const QVariant value = cell(row, column).value;
  // Numbers arrive as double even when whole: 42.0 gives "42", 0.1 gives "0.1" through 15
  // significant digits, and whole values of 1e15 or more keep the 'g' form.
  if (value.typeId() == QMetaType::Double) {
    const double number = value.toDouble();
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
      return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
  }
  return value.toString();
}

int OpenpyxlSheet::lastRow() const {
  // An empty sheet gives 0, since rows start at 1.
  int row = 0;
  for (const OpenpyxlCell &c : cells)
    row = std::max(row, c.row);
  return row;
}

// Takes the first text cell, in the order the script listed them, whose text contains the given
// text, and returns every cell of its row; with no match row stays 0, so the list comes back
// empty.
QList<OpenpyxlCell> OpenpyxlWorkbook::rowWith(const QString &text) const {
  int row = 0;
  for (const OpenpyxlCell &c : cells)
    if (c.type == "text" && c.value.toString().contains(text)) {
      row = c.row;
      break;
    }
  QList<OpenpyxlCell> found;
  for (const OpenpyxlCell &c : cells)
    if (row && c.row == row)
      found.append(c);
  return found;
}

const OpenpyxlSheet *OpenpyxlWorkbook::sheet(const QString &name) const {
  for (const OpenpyxlSheet &s : sheets)
    if (s.name == name)
      return &s;
  return nullptr;
}

OpenpyxlWorkbook ReadWithOpenpyxl(const QString &path) {
  if (!hasOpenpyxl()) {
    ADD_FAILURE() << "Python's openpyxl is missing: install python3-openpyxl (scripts/install-deps does)";
    // The empty workbook has no sheets, so sheet() gives null and cell() gives empty cells.
    return {};
  }
  const auto output = run(kPython, {"-c", kReadScript, path}, "python3-openpyxl");
  if (!output)
    return {};
  const QJsonObject root = QJsonDocument::fromJson(*output).object();
  OpenpyxlWorkbook workbook;
  for (const QJsonValue &item : root.value("sheets").toArray()) {
    workbook.sheets.append(readSheet(item.toObject()));
    workbook.sheetNames.append(workbook.sheets.last().name);
  }
  // cells copies only the first sheet, so the workbook's own cell and rowWith look at that sheet
  // alone.
  if (!workbook.sheets.isEmpty())
    workbook.cells = workbook.sheets.first().cells;
  workbook.active = root.value("active").toInt();
  return workbook;
}

bool WriteWithOpenpyxl(const QString &path, const QString &statements) {
  if (!hasOpenpyxl()) {
    ADD_FAILURE() << "Python's openpyxl is missing: install python3-openpyxl (scripts/install-deps does)";
    return false;
  }
  // The statements travel as one argument, which the script passes to exec.
  return run(kPython, {"-c", kWriteScript, path, statements}, "python3-openpyxl").has_value();
}

PythonMail ReadMailWithPython(const QByteArray &message, const QString &attachmentFolder) {
  // The temporary file is removed when this function returns, after Python has read it; flush puts
  // the bytes on disk so the other process sees them.
  QTemporaryFile file;
  if (!file.open() || file.write(message) != message.size() || !file.flush()) {
    ADD_FAILURE() << "the mail could not be written for Python";
    return {};
  }
  const auto output = run(kPython, {"-c", kMailScript, file.fileName(), attachmentFolder}, "python3");
  if (!output)
    return {};
  const QJsonObject root = QJsonDocument::fromJson(*output).object();
  // The two lists start empty and are filled below; attachments and savedFiles match by index.
  PythonMail mail{root.value("from").toString(),
                  root.value("to").toString(),
                  root.value("subject").toString(),
                  root.value("body").toString(),
                  {},
                  {}};
  for (const QJsonValue &name : root.value("attachments").toArray())
    mail.attachments << name.toString();
  for (const QJsonValue &path : root.value("saved").toArray())
    mail.savedFiles << path.toString();
  return mail;
}
