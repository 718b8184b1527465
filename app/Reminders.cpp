#include "app/Reminders.h"

#include "cubbies/Form_TiXing.h"
#include "data/Db.h"
#include "members/Form_SendMsg.h"
#include "members/SmsRecipients.h"

int CountBirthdaysToday(Db &db, const QDate &today) {
  const BirthdayMatcher birthdayToday(today);
  Query members(db, "Select HBirthday, RiLi From HuiYuan Where TiXing = :TiXing And State = 0 "
                    "And RiLi In (:RiLi1, :RiLi2)");
  members.bind(":TiXing", QStringLiteral("是"))
      .bind(":RiLi1", QStringLiteral("阳历"))
      .bind(":RiLi2", QStringLiteral("农历"));
  int count = 0;
  while (members.next())
    if (birthdayToday.matches(members.value("HBirthday"), members.value("RiLi").toString()))
      ++count;
  return count;
}

int CountExpiredLeases(Db &db, const QDateTime &now) {
  Query leases(db, "Select Count(*) From V_ZuLin Where State = 0 And 到期时间 <= :EndDt");
  leases.bind(":EndDt", now);
  return leases.next() ? leases.value(0).toInt() : 0;
}

TForm_TiXing *ShowDailyReminders(Db &db, const QDateTime &now) {
  const int birthdays = CountBirthdaysToday(db, now.date());
  const int expired = CountExpiredLeases(db, now);
  if (birthdays == 0 && expired == 0)
    return nullptr;

  auto *popup = new TForm_TiXing;
  if (birthdays > 0)
    popup->setBirthdayCount(QString::number(birthdays));
  if (expired > 0)
    popup->setExpiredCount(QString::number(expired));
  popup->setBirthdayMessageOpener([] { TForm_SendMsg::Execute(SmsList_ShengRiHuiYuan); });
  popup->show();
  popup->raise();
  return popup;
}
