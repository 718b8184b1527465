#pragma once
// The schema version in Versions against the program's own.

#include <QString>

#include <optional>

class Db;

enum class DbVersionState {
  Same,     // at the program's version
  Older,    // to be upgraded
  Newer,    // written by a newer program
  Unknown,  // Versions does not hold exactly one row, or no number
};

// A version text as a fixed-point number scaled by 10000 ("8.2" -> 82000).
std::optional<int> ScaledVersion(const QString &version);

DbVersionState CompareDbVersion(Db &db);
