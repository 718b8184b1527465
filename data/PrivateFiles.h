#pragma once
// The files that hold the shop's data or its keys (the database and its
// -wal and -shm, backups, safety copies, TSYManager.ini, the program's log)
// are readable and writable by their owner only, and so is a program folder
// the program makes. They are created with that mode from the
// start, never created open and tightened afterwards, and without touching
// the process umask, which every thread shares.
//
// The database engine gives a database's -wal, -shm and journal the mode of
// the database file, so a database created here keeps them private too; a
// file written to a temporary and renamed into place has the temporary's
// mode.

#include <QString>

inline constexpr int kPrivateFileMode = 0600;

// Creates path as a new, empty file of kPrivateFileMode, whatever the umask,
// and returns it open for writing; the caller closes the descriptor. An
// existing file raises DbError::Kind::Open, as does any other failure.
int OpenNewPrivateFile(const QString &path);

// Creates path as an empty private file unless a file is there already
// (which is left as it is). Raises DbError::Kind::Open when neither.
void CreatePrivateFileIfMissing(const QString &path);

// Opens path to append to it, created as a new private file when missing
// (an existing file keeps its mode), and returns the descriptor; the caller
// closes it. Raises DbError::Kind::Open when it can be neither.
int OpenPrivateFileToAppend(const QString &path);

// Makes the folder, and any missing above it, readable, writable and
// searchable by their owner only (0700, whatever the umask), unless it is
// there already (an existing folder is left as it is: the executable's own
// may be shared). Raises DbError::Kind::Open when neither.
inline constexpr int kPrivateFolderMode = 0700;
void CreatePrivateFolderIfMissing(const QString &path);

// Takes every right of the group and of others from an existing file. A
// missing file is left missing. Raises DbError::Kind::Open when the rights
// cannot be changed (a file of another user).
void MakeFilePrivate(const QString &path);

// The mode bits of a file (permissions only), or -1 when it is missing.
int FileMode(const QString &path);
