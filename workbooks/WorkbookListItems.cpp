/*
 * Builds and takes apart the "[id]text" items of the template drop-downs. ListItemId trims the
 * item and turns the text GetListID gives into a number, so it follows the same rules for where
 * the ID starts and ends.
 */
#include "workbooks/WorkbookListItems.h"

QString MakeListItem(qint64 id, const QString &text) { return QStringLiteral("[%1]%2").arg(id).arg(text); }

QString GetListID(const QString &item) {
  if (item.trimmed().isEmpty())
    return QStringLiteral("-1");
  const qsizetype close = item.indexOf(']');
  if (close < 0)
    return QString();
  const qsizetype open = item.indexOf('[');
  // With no "[" before the "]", everything before the "]" is taken as the ID: "2]玩具" gives "2".
  const qsizetype from = open >= 0 && open < close ? open + 1 : 0;
  return item.mid(from, close - from);
}

QString GetListText(const QString &item) {
  if (item.trimmed().isEmpty())
    return QString();
  const qsizetype close = item.indexOf(']');
  return close < 0 ? item : item.mid(close + 1);
}

std::optional<qint64> ListItemId(const QString &item) {
  if (item.trimmed().isEmpty())
    return std::nullopt;
  bool ok = false;
  const qint64 id = GetListID(item.trimmed()).trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(id) : std::nullopt;
}
