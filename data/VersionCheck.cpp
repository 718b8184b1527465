/*
 * Reads the single row of the Versions table, turns its text into a scaled integer and compares it
 * with kProgramVersionScaled; missing, duplicate or non-numeric versions all give Unknown.
 */
#include "data/VersionCheck.h"

#include "data/Db.h"
#include "data/Schema.h"

#include <cmath>

std::optional<int> ScaledVersion(const QString &version) {
  bool ok = false;
  const double value = version.trimmed().toDouble(&ok);
  if (!ok)
    return std::nullopt;
  // Rounding instead of truncating matters because "8.2" read as a double can land just under
  // 82000 after scaling.
  return static_cast<int>(std::llround(value * 10000.0));
}

DbVersionState CompareDbVersion(Db &db) {
  Query q(db, "Select Versions from Versions");
  QStringList rows;
  while (q.next())
    rows << q.value(0).toString();
  if (rows.size() != 1)
    return DbVersionState::Unknown;
  const auto scaled = ScaledVersion(rows.front());
  if (!scaled)
    return DbVersionState::Unknown;
  if (*scaled < kProgramVersionScaled)
    return DbVersionState::Older;
  if (*scaled > kProgramVersionScaled)
    return DbVersionState::Newer;
  return DbVersionState::Same;
}
