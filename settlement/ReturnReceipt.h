#pragma once
// The return receipt ("退货小票"), 32 GBK bytes wide like every receipt.

#include "settlement/SaleReturn.h"

#include <QDateTime>
#include <QStringList>

// The receipt's lines: head, the item line as on a sale receipt (cubby,
// quantity taken back and refund), where the money went, the operator and
// the time of printing, and the footer when one is set.
QStringList TuiHuoXiaoPiaoLines(const TuiHuoLine &line, const TuiHuoDone &done, const QString &operatorName,
                                const QDateTime &printedAt);

// Prints one receipt of the saved return under the current settings. A
// receipt that does not go out throws the printer's DeviceError; the return
// stays saved.
void PrintTuiHuoXiaoPiao(const TuiHuoLine &line, const TuiHuoDone &done);
