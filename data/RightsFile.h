#pragma once
// The rights file shipped beside the program: the program's rights tree and
// report templates in a database file encrypted with the database key. The
// schema upgrade replaces the local rights table with its tree and may take
// report templates from it.

#include <QByteArray>
#include <QList>
#include <QString>

// Its name in the program folder.
inline const QString kRightsFileName = QStringLiteral("TSYData_QuanXian.mdb");

struct RightsFileEntry {
  QString name;        // MyFiles.CName, a file name
  QByteArray contents; // MyFiles.CValue
};

// Writes the file: table QuanXian (the local table's layout) with the
// program's rights tree, and table MyFiles with the given files. The file is
// built beside the target and renamed over it, and left as a single file
// (no write-ahead log), so it can be shipped and read from a read-only
// folder.
void WriteRightsFile(const QString &path, const QByteArray &key, const QList<RightsFileEntry> &files = {});
