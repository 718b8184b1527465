#pragma once
// Workbooks for the tests, and a second reader to check what the program
// writes.
//
// WriteTestWorkbook writes sheets of rows as a user's spreadsheet program
// would save them: numbers as numbers, texts as texts, nothing for an
// invalid value. ReadWithOpenpyxl reads a workbook with Python's openpyxl
// (the Debian package python3-openpyxl), a reader that shares no code with
// the program, and hands back what it found.

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

struct TestSheet {
  QString name;
  QList<QVariantList> rows; // from row 1
};

// Rows of QVariant: a double or int is a number cell, a QString a text cell,
// a QDateTime a date cell, an invalid QVariant no cell. Fails the test on
// error.
void WriteTestWorkbook(const QString &path, const QList<TestSheet> &sheets, int activeSheet = 0);

// One cell as openpyxl reads it.
struct OpenpyxlCell {
  QVariant value;       // double, QString, bool or QDateTime
  QString type;         // openpyxl's data type: "n", "s", "b", "d"
  QString numberFormat; // the cell's number format code
  bool bold = false;
  QColor fill; // the solid fill, invalid for none
};

struct OpenpyxlSheet {
  QString name;
  QString state;                              // "visible", "hidden"
  QMap<QPair<int, int>, OpenpyxlCell> cells;  // (row, column) from 1
  QList<QPair<QString, QString>> validations; // cells, formula
  QMap<int, double> columnWidths;             // column from 1

  OpenpyxlCell cell(int row, int column) const { return cells.value({row, column}); }
  // The text of the cell's value (numbers without ".0").
  QString text(int row, int column) const;
  int maxRow() const;
};

struct OpenpyxlBook {
  bool ok = false;
  QString error;
  QList<OpenpyxlSheet> sheets;
  int active = 0;

  QStringList sheetNames() const;
  const OpenpyxlSheet *sheet(const QString &name) const;
};

OpenpyxlBook ReadWithOpenpyxl(const QString &path);
