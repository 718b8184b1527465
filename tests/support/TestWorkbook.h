#pragma once
// Workbooks for the tests: sheets of rows as a user's spreadsheet program
// would save them, numbers as numbers, texts as texts. What the program
// writes is read back with OutsideReaders.h.

#include <QList>
#include <QString>
#include <QVariant>

struct TestSheet {
  QString name;
  QList<QVariantList> rows; // from row 1
};

// Rows of QVariant: a double or int is a number cell, a QString a text cell,
// a QDateTime a date cell, an invalid QVariant no cell. Fails the test on
// error.
void WriteTestWorkbook(const QString &path, const QList<TestSheet> &sheets, int activeSheet = 0);
