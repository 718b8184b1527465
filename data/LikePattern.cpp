/*
 * Builds a LIKE pattern that matches the text anywhere, escaping '!', '%' and '_' with '!'.
 */
#include "data/LikePattern.h"

QString ContainsPattern(const QString &text) {
  QString escaped = text;
  // '!' is doubled first; otherwise the escapes added below would be doubled too.
  escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
  escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
  escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
  return QLatin1Char('%') + escaped + QLatin1Char('%');
}
