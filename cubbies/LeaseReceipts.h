#pragma once
// The rent receipt ("租格小票") and the renewal receipt ("续租小票"): lines
// 32 GBK bytes wide for the receipt printer. One line per cubby of figures,
// padded by bytes as the old printer program did ("%-6s %2s月 %2s天 %4s折%7s元",
// each piece on its own, so a wider value is not cut), its dates below it,
// then the payment.

#include "cubbies/Renting.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The payment lines' figures, as printed.
struct LeaseReceiptMoney {
  QString total;
  QString paid;
  QString change;
};
// The money format of the payment's total, the amount paid and the change.
LeaseReceiptMoney LeaseReceiptMoneyOf(const LeasePayment &payment);

QStringList ZuGeZiPiaoLines(const QList<ZuGeZiRow> &rows, const LeaseReceiptMoney &money,
                            const QString &operatorName, const QDateTime &printedAt);
QStringList XuZuPiaoLines(const QList<XuZuRow> &rows, const LeaseReceiptMoney &money,
                          const QString &operatorName, const QDateTime &printedAt);

// Print the receipt (one copy, drawer kick first) for the operator
// of the session, dated now. A receipt that cannot be composed throws an
// OperationError with the message of its dialog ("文本打印出错！",
// "文本打印出错!"); a receipt that does not go out throws the printer's
// DeviceError; the window shows either. The lease stays as it was written
// either way.
void PrintZuGeZiPiao(const QList<ZuGeZiRow> &rows, const LeasePayment &payment);
void PrintXuZuPiao(const QList<XuZuRow> &rows, const LeasePayment &payment);
