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
// failure is shown by the printer ("文本打印出错!" and its kin); the return
// stays saved. True when it went out.
bool PrintTuiHuoXiaoPiao(const TuiHuoLine &line, const TuiHuoDone &done);
