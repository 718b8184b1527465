/*
 * Counts today's birthday members and the expired active leases, and shows the reminder popup only
 * when either count is above zero.
 */
#include "app/Reminders.h"

#include "data/Db.h"
#include "members/SmsRecipients.h"
#include "ui/cubbies/Form_DaoQiTiXing.h"
#include "ui/cubbies/Form_TiXing.h"
#include "ui/members/Form_SendMsg.h"

#include <QPointer>

int CountBirthdaysToday(Db &db, const QDate &today) { return int(ReadBirthdayMembers(db, today).size()); }

int CountExpiredLeases(Db &db, const QDateTime &now) {
  Query leases(db, "Select Count(*) From V_ZuLin Where State = 0 And 到期时间 <= :EndDt");
  leases.bind(":EndDt", now);
  // Count(*) yields one row; if no row comes back, the count is taken as 0.
  return leases.next() ? leases.value(0).toInt() : 0;
}

TForm_TiXing *ShowDailyReminders(Db &db, const QDateTime &now, QWidget *mainWindow) {
  const int birthdays = CountBirthdaysToday(db, now.date());
  const int expired = CountExpiredLeases(db, now);
  if (birthdays == 0 && expired == 0)
    return nullptr;

  auto *popup = new TForm_TiXing;
  if (birthdays > 0)
    popup->setBirthdayCount(QString::number(birthdays));
  if (expired > 0)
    popup->setExpiredCount(QString::number(expired));
  // The main window is held through a QPointer, so if it is destroyed before the link is clicked,
  // the opener receives null instead of a dangling pointer.
  popup->setExpiryReminderOpener(
      [mainWindow = QPointer<QWidget>(mainWindow)] { OpenExpiryReminder(mainWindow); });
  popup->setBirthdayMessageOpener([] { TForm_SendMsg::Execute(SmsList_ShengRiHuiYuan); });
  popup->show();
  popup->raise();
  return popup;
}
