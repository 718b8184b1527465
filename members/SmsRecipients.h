#pragma once
// Who the text-message window can write to: every owner (mode 0), the
// active members by category (mode 1), or the active members who asked for
// the birthday reminder and whose birthday is today (mode 2). The members of
// a birthday are found through the index of their birthday's month and day
// (kHBirthdayMonthDay), so neither the list nor the main window's birthday
// reminder reads every member.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

class Db;
class Query;

enum SmsListMode { SmsList_GeZhu = 0, SmsList_HuiYuan = 1, SmsList_ShengRiHuiYuan = 2 };

struct SmsRecipient {
  qint64 id = 0;
  QString name;
  QString number; // owners' Phone, members' Mobile, as stored
};

struct SmsRecipientGroup {
  QString name; // the member category
  QList<SmsRecipient> recipients;
};

// Every owner, by name.
QList<SmsRecipient> ReadSmsGeZhu(Db &db);
// Each member category below the root in the order of their IDs, with its
// active members by name; with birthdays, only the members whose birthday
// is on that day (a category without any stays, empty).
QList<SmsRecipientGroup> ReadSmsHuiYuan(Db &db);
QList<SmsRecipientGroup> ReadSmsShengRiHuiYuan(Db &db, const QDate &today);

// The person a node of the list stands for: an owner in mode 0, otherwise
// an active member.
struct SmsPerson {
  QString name;
  bool male = false; // Sex "男"
  QString number;
};
std::optional<SmsPerson> ReadSmsPerson(Db &db, int mode, qint64 id);

// The active members who asked for the birthday reminder (TiXing "是") and
// whose birthday falls on the day (BirthdayMatcher), by name, each with its
// category.
struct BirthdayMember {
  SmsRecipient recipient;
  qint64 category = 0; // HuiYuan.PID
};
QList<BirthdayMember> ReadBirthdayMembers(Db &db, const QDate &day);

// Whose birthday falls on a day: a birthday kept in the solar calendar
// ("阳历") by the day's month and day, one kept in the lunar calendar
// ("农历") by the day's lunar month and day.
//
// The month and day a birthday is compared by, solar or lunar, also find its
// members through the index: candidatesCondition() is a condition on HuiYuan
// over kHBirthdayMonthDay with the parameters bindCandidates() binds. It may
// take in a text that is no date; matches() then leaves it out.
class BirthdayMatcher {
public:
  explicit BirthdayMatcher(const QDate &day);
  bool matches(const QVariant &hBirthday, const QString &riLi) const;

  static QString candidatesCondition();
  void bindCandidates(Query &query) const;

private:
  int month_, day_, lunarMonth_, lunarDay_;
};
