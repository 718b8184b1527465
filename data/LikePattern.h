#pragma once
// Searches for typed text: a LIKE pattern that finds the text anywhere, the
// pattern characters of the text taken literally. Statements write
//   "Name LIKE :Key ESCAPE '!'"
// and bind ContainsPattern(keyword) to :Key.

#include <QString>

QString ContainsPattern(const QString &text);
