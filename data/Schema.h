#pragma once
// The database at the program's version: every table, view and seed row.

#include <QString>
#include <QStringList>

class Db;

// The program's version, stored in Versions and shown in titles.
inline constexpr const char *kProgramVersion = "9.43";
inline constexpr int kProgramVersionScaled = 94300;  // version x 10000

// Creates the full schema with its seed rows on an empty database, in one
// transaction.
void CreateSchema(Db &db);

// True when the database already holds the program's tables (Versions).
bool HasSchema(Db &db);

// Names of the tables and views CreateSchema makes.
QStringList SchemaTableNames();
QStringList SchemaViewNames();
// The SELECT that defines one of those views (empty for an unknown name).
QString SchemaViewSelect(const QString &name);

// Users.Pwd of an empty password: CRC32Hex("", 27364159).
QString EmptyPasswordHash();
