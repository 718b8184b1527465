/*
 * Builds the shipped rights file: a fresh encrypted database that holds the rights tree rows and
 * the given named files. It is written under a temporary ".new" name and renamed onto the target
 * only after every step has succeeded. A failure therefore removes the partial file and leaves any
 * earlier file at the path as it was.
 */
#include "data/RightsFile.h"

#include "data/Db.h"
#include "data/RightsTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

void fill(Db &db, const QList<RightsFileEntry> &files) {
  Transaction transaction(db);
  db.exec(R"(CREATE TABLE QuanXian (
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      PID INTEGER,
      QuanXian INTEGER,
      Text TEXT))");
  db.exec(R"(CREATE TABLE MyFiles (
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      CName TEXT COLLATE NOCASE,
      CValue BLOB))");
  // IDs are bound explicitly, so the rows keep the ProgramRightsTree numbering that each PID
  // refers to.
  Query right(db, "INSERT INTO QuanXian (ID, PID, QuanXian, Text) VALUES (:ID, :PID, :QuanXian, :Text)");
  for (const RightRow &row : ProgramRightsTree())
    right.bind(":ID", row.id)
        .bind(":PID", row.pid)
        .bind(":QuanXian", row.code)
        .bind(":Text", QString::fromUtf8(row.text))
        .exec();
  Query file(db, "INSERT INTO MyFiles (CName, CValue) VALUES (:CName, :CValue)");
  for (const RightsFileEntry &entry : files)
    file.bind(":CName", entry.name).bind(":CValue", entry.contents).exec();
  transaction.commit();
}

} // namespace

void WriteRightsFile(const QString &path, const QByteArray &key, const QList<RightsFileEntry> &files) {
  const QString temporary = path + QStringLiteral(".new");
  QFile::remove(temporary);
  QDir().mkpath(QFileInfo(path).absolutePath());
  try {
    // db goes out of scope at the end of this block, before the rename below.
    Db db;
    db.open(temporary, key);
    fill(db, files);
    // Back from the write-ahead log to a single self-contained file.
    db.exec("PRAGMA journal_mode=DELETE");
  } catch (...) {
    // Any exception, from the database or otherwise, removes the partial file and is passed on
    // unchanged.
    QFile::remove(temporary);
    throw;
  }
  // rename() puts the new file in place in one step, over an older one.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temporary);
    // A failed rename is reported as an Open error with code 0, and the target path is named in
    // the message.
    throw DbError(DbError::Kind::Open, 0, "cannot write " + path);
  }
}
