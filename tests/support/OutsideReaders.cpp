#include "tests/support/OutsideReaders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Debian's Python, where python3-openpyxl installs the module.
const QString kPython = QStringLiteral("/usr/bin/python3");

const char *const kReadScript = R"py(
import datetime, json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
cells = []
for row in book.worksheets[0].iter_rows():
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
                      "format": cell.number_format})
print(json.dumps({"sheets": book.sheetnames, "cells": cells}, ensure_ascii=False))
)py";

const char *const kWriteScript = R"py(
import datetime, sys
import openpyxl
book = openpyxl.Workbook()
ws = book.active
exec(sys.argv[2])
book.save(sys.argv[1])
)py";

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
  if (!QFileInfo(program).isExecutable()) {
    ADD_FAILURE() << program.toStdString() << " is missing: install " << package
                  << " (scripts/install-deps does)";
    return std::nullopt;
  }
  QProcess process;
  process.start(program, arguments);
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
  return QProcess::execute(kPython, {"-c", "import openpyxl"}) == 0;
}

} // namespace

QString PdfText(const QString &path, int firstPage, int lastPage) {
  QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty())
    pdftotext = QStringLiteral("/usr/bin/pdftotext");
  QStringList arguments{"-layout", "-enc", "UTF-8"};
  if (firstPage > 0)
    arguments << "-f" << QString::number(firstPage);
  if (lastPage > 0)
    arguments << "-l" << QString::number(lastPage);
  arguments << path << "-";
  const auto text = run(pdftotext, arguments, "poppler-utils");
  return text ? QString::fromUtf8(*text) : QString();
}

OpenpyxlCell OpenpyxlWorkbook::cell(int row, int column) const {
  for (const OpenpyxlCell &c : cells)
    if (c.row == row && c.column == column)
      return c;
  return {row, column, {}, {}, {}};
}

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

OpenpyxlWorkbook ReadWithOpenpyxl(const QString &path) {
  if (!hasOpenpyxl()) {
    ADD_FAILURE() << "Python's openpyxl is missing: install python3-openpyxl (scripts/install-deps does)";
    return {};
  }
  const auto output = run(kPython, {"-c", kReadScript, path}, "python3-openpyxl");
  if (!output)
    return {};
  const QJsonObject root = QJsonDocument::fromJson(*output).object();
  OpenpyxlWorkbook workbook;
  for (const QJsonValue &name : root.value("sheets").toArray())
    workbook.sheetNames.append(name.toString());
  for (const QJsonValue &item : root.value("cells").toArray()) {
    const QJsonObject c = item.toObject();
    OpenpyxlCell cell{c.value("row").toInt(),
                      c.value("column").toInt(),
                      c.value("type").toString(),
                      {},
                      c.value("format").toString()};
    const QJsonValue value = c.value("value");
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
    workbook.cells.append(cell);
  }
  return workbook;
}

bool WriteWithOpenpyxl(const QString &path, const QString &statements) {
  if (!hasOpenpyxl()) {
    ADD_FAILURE() << "Python's openpyxl is missing: install python3-openpyxl (scripts/install-deps does)";
    return false;
  }
  return run(kPython, {"-c", kWriteScript, path, statements}, "python3-openpyxl").has_value();
}

PythonMail ReadMailWithPython(const QByteArray &message, const QString &attachmentFolder) {
  QTemporaryFile file;
  if (!file.open() || file.write(message) != message.size() || !file.flush()) {
    ADD_FAILURE() << "the mail could not be written for Python";
    return {};
  }
  const auto output = run(kPython, {"-c", kMailScript, file.fileName(), attachmentFolder}, "python3");
  if (!output)
    return {};
  const QJsonObject root = QJsonDocument::fromJson(*output).object();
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
