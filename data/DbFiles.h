#pragma once
// Whole-file operations on the database: online backup copies and the
// replacement of the live file. A replacement always goes through a
// temporary file in the target's folder that is renamed over the target, so
// a crash never leaves half a database behind; the target's stale -wal and
// -shm files go with it.
//
// Nothing is ever put in place of a file that a connection still has open
// (of this program or another): such a replacement is refused with
// DbError::Kind::Busy, because the holder would go on writing to the file
// that was replaced. File errors raise DbError::Kind::Open.

#include <QByteArray>
#include <QString>

class Db;

// Copies an open database (opened with key) into targetPath with SQLite's
// online backup, so writes by other connections cannot tear the copy; the
// copy is written to a temporary file beside the target and renamed over it.
// The copy is encrypted with the same key. Refuses a target that is the
// source file itself.
void BackupDatabaseTo(Db &source, const QByteArray &key, const QString &targetPath);

// Writes the whole database of source (tables, indexes, views, rows) into
// emptyFile, an existing file of no bytes, encrypted with key in pages of
// pageSize, leaving out the free pages. The copy is not checked here.
void ExportDatabaseInto(Db &source, const QString &emptyFile, const QByteArray &key, int pageSize);

// Copies a closed database file into targetPath through a temporary file
// and a rename. The source is opened with the key, so a file that the key
// does not open is refused and what its -wal still holds is part of the copy.
void CopyDatabaseFile(const QString &sourcePath, const QString &targetPath, const QByteArray &key);

// Puts sourcePath in place of targetPath: copied to a temporary file beside
// the target, synced, renamed over it; the target's -wal/-shm are removed.
// The source is left as it is; it must be a closed database (no connection
// on it, no -wal with content), such as a safety copy.
void ReplaceDatabaseFile(const QString &sourcePath, const QString &targetPath);

// Moves a finished temporary database (closed, in the target's folder) over
// targetPath, removing the target's -wal/-shm first. The temporary file is
// removed when the move is refused.
void InstallDatabaseFile(const QString &temporaryPath, const QString &targetPath);

// Removes targetPath's -wal and -shm files.
void RemoveDatabaseSideFiles(const QString &targetPath);

// Which file a path names now; a rename over the path changes it.
struct FileIdentity {
  unsigned long long device = 0, inode = 0;
  bool operator==(const FileIdentity &) const = default;
};
FileIdentity IdentityOf(const QString &path); // zeros for a missing file

// True when the two paths name the same file (the same inode when both
// exist, else the same absolute path).
bool IsSameFile(const QString &a, const QString &b);

// A Microsoft Access (Jet or ACE) database, as older installations kept
// their data and backups: this program cannot read one.
bool IsAccessDatabaseFile(const QString &path);

// Who has connections open on a database file, read from the kernel's table
// of file locks: every connection in WAL mode holds a shared lock on its
// file for as long as it is open.
struct DatabaseFileUsers {
  bool thisProgram = false;
  bool otherPrograms = false;
  bool any() const { return thisProgram || otherPrograms; }
};
DatabaseFileUsers OpenConnectionsOn(const QString &path);

// A name for a new temporary file beside targetPath (in its folder).
QString TemporaryFileBeside(const QString &targetPath);
