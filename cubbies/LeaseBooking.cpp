/*
 * Writes lease money to the cash journal; a DbError is logged and rethrown as a Refusal, so the
 * caller's open transaction ends without its commit.
 */
#include "cubbies/LeaseBooking.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/Prompts.h"

#include <QDebug>

void BookLeaseMoney(Db &db, const QString &name, double amount, const QString &remark, const QString &kind) {
  try {
    AddZhangWu(db, name, amount, Now(), remark, kind, 0);
  } catch (const DbError &e) {
    qWarning() << "booking" << name << e.what();
    throw Refusal(kBookingFailed, CubbyField::None, TiShi_IconError);
  }
}
