#pragma once
// The handover print-out: lines for the 32-column receipt printer.

#include "till/Shift.h"

#include <QDateTime>
#include <QStringList>

QStringList JiaoBanMingXiLines(const QVector<ShiftItem> &cashItems, const QVector<ShiftItem> &nonCashItems,
                               const QString &operatorName, const QDateTime &at);
