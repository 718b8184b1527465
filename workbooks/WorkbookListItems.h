#pragma once
// Items of the drop-down lists in the workbook templates: a row's ID in
// square brackets followed by its text, "[3]玩具", joined by "," into one
// list. A filled-in workbook hands the chosen item back, and the imports
// take the ID and the text out of it again. Nothing is escaped: a text that
// itself holds "]" or "," makes its item ambiguous.

#include <QString>
#include <QStringList>

#include <optional>

// "[" + id + "]" + text.
QString MakeListItem(qint64 id, const QString &text);

// The text between the leading "[" and the first "]": "2" for "[2]玩具";
// "-1" when the trimmed item is empty; empty for an item without "]".
QString GetListID(const QString &item);

// The text after the first "]": "玩具" for "[2]玩具"; empty when the trimmed
// item is empty; the whole item when it has no "]".
QString GetListText(const QString &item);

// GetListID as a whole number, or nothing when the item holds none, an
// empty item included (an import marks such a row as failed rather than
// store a made-up ID).
std::optional<qint64> ListItemId(const QString &item);
