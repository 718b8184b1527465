#pragma once
// The bookings of lease money. A lease change is never kept without its
// money record: a booking that fails throws, and the caller's transaction
// rolls the change back.

#include "cubbies/Refusal.h"

#include <QString>

class Db;

inline const QString kBookingFailed = QStringLiteral("记账失败，本次操作已取消，请稍后重试！");

// Books the amount (in the money format) as a cash item dated now, with its
// shift item. Throws a Refusal (kBookingFailed) when the journal could not
// write it.
void BookLeaseMoney(Db &db, const QString &name, double amount, const QString &remark, const QString &kind);
