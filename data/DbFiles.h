#pragma once
// Whole-file operations on the database: online backup copies and the
// replacement of the live file. A replacement always goes through a
// temporary file in the target's folder that is renamed over the target, so
// a crash never leaves half a database behind; the target's stale -wal and
// -shm files go with it.

#include <QByteArray>
#include <QString>

class Db;

// Copies an open database (opened with key) into targetPath with SQLite's
// online backup, so writes by other connections cannot tear the copy; the
// copy is written to a temporary file beside the target and renamed over it.
// The copy is encrypted with the same key. Refuses a target that is the
// source file itself.
void BackupDatabaseTo(Db &source, const QByteArray &key, const QString &targetPath);

// Copies a closed database file (checkpointed first by opening it with the
// key) into targetPath through a temporary file and a rename.
void CopyDatabaseFile(const QString &sourcePath, const QString &targetPath, const QByteArray &key);

// Puts sourcePath in place of targetPath: copied to a temporary file beside
// the target, synced, renamed over it; the target's -wal/-shm are removed.
// The source is left as it is.
void ReplaceDatabaseFile(const QString &sourcePath, const QString &targetPath);

// Removes targetPath's -wal and -shm files.
void RemoveDatabaseSideFiles(const QString &targetPath);

// True when the two paths name the same file.
bool IsSameFile(const QString &a, const QString &b);
