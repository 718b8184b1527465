#pragma once
// Workbooks for the tests: sheets of rows as a user's spreadsheet program
// would save them, numbers as numbers, texts as texts. What the program
// writes is read back with OutsideReaders.h.

#include <QByteArray>
#include <QList>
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

// ---- odd workbooks, zip part by zip part

// A part of a zip: head, then body repeat times, then tail. The part is
// deflated as it is made, so a test never holds a large one whole.
// declaredSize is what the zip says it unpacks to: -1 for the truth, or a
// lie.
struct TestZipPart {
  QString name;
  QByteArray head{};
  QByteArray body{};
  qint64 repeat = 0;
  QByteArray tail{};
  qint64 declaredSize = -1;
};

// Writes the zip; fails the test on error.
void WriteTestZip(const QString &path, const QList<TestZipPart> &parts);

// The package parts of a workbook around its sheets, each sheet a name and
// the part that holds it ("xl/worksheets/sheet1.xml"; several may name one
// part). The caller adds the sheet parts and, with sharedStrings, the
// shared texts "xl/sharedStrings.xml" (which it may also leave out), with
// styles the styles "xl/styles.xml".
QList<TestZipPart> TestWorkbookFrame(const QList<QPair<QString, QString>> &sheets, bool sharedStrings,
                                     int activeSheet = 0, bool styles = false);
// A sheet part whose <sheetData> holds these rows ("<row r=\"1\">…</row>"),
// then repeatedRows repeat times.
TestZipPart TestSheetPart(const QString &name, const QByteArray &rows, const QByteArray &repeatedRows = {},
                          qint64 repeat = 0);
// A shared texts part.
QByteArray TestSharedStringsXml(const QStringList &texts);
