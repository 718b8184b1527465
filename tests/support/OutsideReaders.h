#pragma once
// Readers of the program's output files that are not the program: poppler's
// pdftotext for PDF files, Python's openpyxl for workbooks and Python's
// email package for mails, each run as a program of its own. scripts/install-deps installs both
// (poppler-utils, python3-openpyxl); a test that needs a missing one fails and names the package, it is never
// skipped.

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The text of a PDF file as pdftotext extracts it, with the page layout
// kept, pages first to last (0: from the first, to the last). A failure of
// the test and the empty text when it cannot be read.
QString PdfText(const QString &path, int firstPage = 0, int lastPage = 0);

// One cell as openpyxl reads it.
struct OpenpyxlCell {
  int row = 0;    // from 1
  int column = 0; // from 1
  QString type;   // "number", "text", "datetime", "time", "bool"
  QVariant value; // double, QString, QDateTime, QTime, bool
  QString numberFormat;
  bool bold = false;
  QColor fill; // a solid fill; invalid for none
};

struct OpenpyxlSheet {
  QString name;
  QString state;                              // "visible", "hidden"
  QList<OpenpyxlCell> cells;                  // the cells holding a value, row by row
  QList<QPair<QString, QString>> validations; // the cells and the first formula of each
  QMap<int, double> columnWidths;             // column (from 1) -> width
  QStringList merged;                         // the merged ranges ("A10:C10")
  QMap<QString, QString> comments;            // cell ("B2") -> its comment's text

  // The cell at that place; a cell without a type when it is empty.
  OpenpyxlCell cell(int row, int column) const;
  // The value as text, whole numbers without ".0"; empty for an empty cell.
  QString text(int row, int column) const;
  int lastRow() const;
};

struct OpenpyxlWorkbook {
  QStringList sheetNames;
  QList<OpenpyxlCell> cells;   // of the first sheet, the cells holding a value, row by row
  QList<OpenpyxlSheet> sheets; // every sheet, in order
  int active = 0;              // the sheet the workbook opens on

  // The cell at that place; a cell without a type when it is empty.
  OpenpyxlCell cell(int row, int column) const;
  // The cells of the first row holding a text that contains this one.
  QList<OpenpyxlCell> rowWith(const QString &text) const;
  // The sheet of that name, or null.
  const OpenpyxlSheet *sheet(const QString &name) const;
};

// Reads the workbook with openpyxl. A failure of the test and nothing when it
// cannot be read.
OpenpyxlWorkbook ReadWithOpenpyxl(const QString &path);

// Writes a workbook with openpyxl: the Python statements fill the sheet `ws`
// (the modules datetime and openpyxl are imported). False, and a failure of
// the test, when it could not be written.
bool WriteWithOpenpyxl(const QString &path, const QString &statements);

// A mail as Python's email package reads it.
struct PythonMail {
  QString from, to, subject;
  QString body;            // the plain text part, decoded
  QStringList attachments; // the attachments' file names as a mail reader shows them
  QStringList savedFiles;  // where each was saved, in the same order
};

// Reads the raw message (as the SMTP server received it) and saves its
// attachments into the folder. A failure of the test and nothing when it
// cannot be read.
PythonMail ReadMailWithPython(const QByteArray &message, const QString &attachmentFolder);
