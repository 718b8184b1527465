#include "cubbies/LeaseBooking.h"

#include "data/Clock.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Prompts.h"

void BookLeaseMoney(Db &db, const QString &name, double amount, const QString &remark, const QString &kind) {
  if (AddZhangWu(db, name, FormatMoney(amount), Now(), remark, kind, 0) < 0)
    throw Refusal(kBookingFailed, CubbyField::None, TiShi_IconError);
}
