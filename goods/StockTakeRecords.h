#pragma once
// The stock-take records (PanDianRecord) as the records window lists them:
// by batch number, all of them, or by a search in one of three columns.

#include "data/Statement.h"

#include <QString>
#include <QStringList>

#include <optional>

class Db;

// Every batch number, highest (as text) first.
QStringList StockTakeBatches(Db &db);

// The records of the batch; every record without one.
Statement StockTakeRecordsStatement(const std::optional<QString> &piHao);

// The columns the search looks in, in the order of its choice list.
enum class StockTakeSearchField { KeHu = 0, GeZi = 1, WuPinNum = 2 };
inline const QStringList kStockTakeSearchChoices = {QStringLiteral("格主"), QStringLiteral("格子号"),
                                                    QStringLiteral("物品编号")};

// The records whose column contains the text, or (exact) equals it. A search
// for part of a text reads every record: no index finds text in the middle
// of a column.
Statement StockTakeSearchStatement(StockTakeSearchField field, const QString &text, bool exact);
