#pragma once
// How many lines the operation log (RiZhi) holds, kept in a table of one row
// (RiZhiCount.Lines) so that the log window's footer does not count years of
// lines at each opening. Triggers on RiZhi keep it in the same transaction
// as every line written or deleted, whoever writes it (the program, the
// clearing of the data, another program on the same file).
//
// EnsureRiZhiCount makes the table and its triggers where they are missing
// or differ from this program's (a new database, the end of an upgrade, a
// file of this version made before them) and counts the lines once.

#include <QStringList>

class Db;

inline const QString kRiZhiCountTable = QStringLiteral("RiZhiCount");

// Makes the table and triggers when any is missing or differs, and counts
// the lines; one transaction. A database that has them is only read.
void EnsureRiZhiCount(Db &db);

// Counts the lines again into a fresh table (one transaction).
void RebuildRiZhiCount(Db &db);

// The lines of the log as the table keeps them.
qint64 KeptRiZhiCount(Db &db);

// Drops the table and triggers: a bulk load of log lines is faster without
// them, and EnsureRiZhiCount afterwards counts the lines.
void DropRiZhiCount(Db &db);
