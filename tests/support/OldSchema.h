#pragma once
// Database files of older program versions, for the schema upgrade's tests.
// The oldest layout the upgrade knows (8.1) is written out here table by
// table, as such files were shipped: without anything a step adds, with the
// member categories' old discount column and the views that 8.55 drops. A
// later version is made from it by the upgrade's own steps up to that
// version.

#include <QByteArray>
#include <QString>

#include <memory>

class Db;

// The version the fixtures start from.
inline constexpr const char *kOldestSchemaVersion = "8.1";

// Creates the file at `version` (8.1 or later, older than the program) with
// its seed rows: Versions, the administrator (ID 1, rights "_1_2_"), a small
// old rights tree, the two counters and the root member category. Returns it
// open, so a test can add the rows it needs in that version's layout; close
// it before the upgrade runs.
std::unique_ptr<Db> CreateOldDatabase(const QString &path, const QString &version, const QByteArray &key);

// The administrator's rights string in these files.
inline constexpr const char *kOldAdminRights = "_1_2_";

// Rewrites the closed database file with the 1 KB pages that the files of
// older versions have (the program writes Db::kPageSize), through a copy
// renamed over it.
void UseOldPageSize(const QString &path, const QByteArray &key);
