#pragma once
// The rent debt a settlement withheld from the owner's sales money, recorded
// beside the settlement (table WithheldRent) when it is saved. Its "租金欠款"
// booking says the same amount, but the bookkeeping window may edit or delete
// that booking; the undo gives back what was recorded here.
//
// Settlements saved before this record existed have none: their booking's
// remark ends in "，结算编号：" + the settlement's ID, and their undo still
// reads the amount from that booking.

#include <QString>

#include <optional>

class Db;

// Records the debt withheld by the settlement (0 when it withheld none).
void RecordWithheldRent(Db &db, qint64 settlementId, double qianKuan);

// What the settlement withheld: the recorded amount, or for a settlement
// without a record the amount of its tagged booking (0 when none is found).
// nullopt when the amount found is no amount in kMoneyRange.
std::optional<double> WithheldRentOf(Db &db, qint64 settlementId);

// Removes the settlement's record, as its undo deletes the settlement.
void ForgetWithheldRent(Db &db, qint64 settlementId);

// The end of the remark of a withheld debt's booking made before the record.
QString OldWithheldDebtTag(qint64 settlementId);
