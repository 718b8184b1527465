#pragma once
// Every running program holds a shared lock on a file beside its database
// ("<database>.lock") for as long as it runs, so one program can tell that
// another is using the same database even while that one has its
// connections closed (its own backup, a paused upload). The lock lives on a
// file of its own: the database engine's locks on the database file must not
// be touched, and a restore renames a new file over the database.
//
// The kernel drops the lock when the program ends, however it ends.

#include <QString>

QString InstanceLockPath(const QString &databasePath);

// Takes this program's lock for the database (once; taking it for another
// database lets the previous one go). False when the lock file cannot be
// created; the program then goes on without it.
bool TakeInstanceLock(const QString &databasePath);
void ReleaseInstanceLock();

// True when a program other than this one holds the lock for the database.
bool OtherProgramHoldsDatabase(const QString &databasePath);
