/*
 * Reads whom the text-message window can write to. Owners come straight from KeHu. Members come in
 * groups, one per category below the root, and readGroups asks a per-category reader for each
 * group's list. Birthday members are narrowed twice: first by the month-and-day condition
 * BirthdayMatcher builds, then row by row with matches(). ReadSmsPerson fetches the single owner
 * or active member behind one node.
 */
#include "members/SmsRecipients.h"

#include "cubbies/LunarCalendar.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/Schema.h"

#include <functional>

namespace {

// matches() compares RiLi with these two texts exactly, so any other value, blank included,
// matches no day.
const QString kSolar = QStringLiteral("阳历");
const QString kLunar = QStringLiteral("农历");

// Owners keep their number in Phone and members in Mobile, so the caller names the column; ID and
// Name are read the same way for both.
SmsRecipient recipientOf(const Query &row, const char *numberColumn) {
  return {row.value("ID").toLongLong(), row.value("Name").toString(), row.value(numberColumn).toString()};
}

// The categories below the root, each filled by the reader of its members.
QList<SmsRecipientGroup> readGroups(Db &db, const std::function<QList<SmsRecipient>(qint64)> &membersOf) {
  // All categories are collected before any membersOf call, so the member reads run only after the
  // category rows have been read to the end.
  QList<std::pair<qint64, QString>> categories;
  // PID <> 0 leaves out the root; Order By ID sets the order of the groups.
  Query rows(db, "Select ID, Name From HuiYuanFenLei Where PID <> 0 Order By ID");
  while (rows.next())
    categories.append({rows.value("ID").toLongLong(), rows.value("Name").toString()});
  QList<SmsRecipientGroup> groups;
  for (const auto &[id, name] : categories)
    groups.append({name, membersOf(id)});
  return groups;
}

} // namespace

QList<SmsRecipient> ReadSmsGeZhu(Db &db) {
  QList<SmsRecipient> owners;
  Query rows(db, "Select ID, Name, Phone From KeHu Order By Name, ID");
  while (rows.next())
    owners.append(recipientOf(rows, "Phone"));
  return owners;
}

QList<SmsRecipientGroup> ReadSmsHuiYuan(Db &db) {
  Query members(db, "Select ID, Name, Mobile From HuiYuan Where State = 0 And PID = :PID Order By Name, ID");
  // One statement serves every category: each call binds :PID, reads the rows, then resets. The
  // lambda holds members by reference, which is only valid because readGroups calls it before
  // returning.
  return readGroups(db, [&](qint64 category) {
    QList<SmsRecipient> list;
    members.bind(":PID", category);
    while (members.next())
      list.append(recipientOf(members, "Mobile"));
    members.reset();
    return list;
  });
}

QList<SmsRecipientGroup> ReadSmsShengRiHuiYuan(Db &db, const QDate &today) {
  // The birthday members are read once and then handed out by PID, so a member whose PID names no
  // category below the root lands in no group.
  const QList<BirthdayMember> members = ReadBirthdayMembers(db, today);
  return readGroups(db, [&](qint64 category) {
    QList<SmsRecipient> list;
    for (const BirthdayMember &member : members)
      if (member.category == category)
        list.append(member.recipient);
    return list;
  });
}

QList<BirthdayMember> ReadBirthdayMembers(Db &db, const QDate &day) {
  const BirthdayMatcher birthday(day);
  // Nearly every member is active: "+State" keeps the planner from finding
  // the members through the index on State instead of their birthday.
  Query rows(db, "Select ID, Name, Mobile, PID, HBirthday, RiLi From HuiYuan Where " +
                     BirthdayMatcher::candidatesCondition() +
                     " And TiXing = :TiXing And +State = 0 Order By Name, ID");
  birthday.bindCandidates(rows);
  rows.bind(":TiXing", QStringLiteral("是"));
  QList<BirthdayMember> members;
  while (rows.next())
    if (birthday.matches(rows.value("HBirthday"), rows.value("RiLi").toString()))
      members.append({recipientOf(rows, "Mobile"), rows.value("PID").toLongLong()});
  return members;
}

// Any mode other than SmsList_GeZhu reads from HuiYuan, and only an active member there; an
// unknown ID or an inactive member gives nullopt.
std::optional<SmsPerson> ReadSmsPerson(Db &db, int mode, qint64 id) {
  Query row(db, mode == SmsList_GeZhu
                    ? "Select Name, Sex, Phone As Number From KeHu Where ID = :ID"
                    : "Select Name, Sex, Mobile As Number From HuiYuan Where ID = :ID And State = 0");
  row.bind(":ID", id);
  if (!row.next())
    return std::nullopt;
  return SmsPerson{row.value("Name").toString(), row.value("Sex").toString() == QStringLiteral("男"),
                   row.value("Number").toString()};
}

// The lunar month and day are worked out once here, so every later matches() and bindCandidates()
// call uses the same day.
BirthdayMatcher::BirthdayMatcher(const QDate &day) : month_(day.month()), day_(day.day()) {
  const LunarDate lunar = SolarToLunar(day);
  lunarMonth_ = lunar.month;
  lunarDay_ = lunar.day;
}

QString BirthdayMatcher::candidatesCondition() {
  return QLatin1String(kHBirthdayMonthDay) + QStringLiteral(" In (:SolarMonthDay, :LunarMonthDay)");
}

void BirthdayMatcher::bindCandidates(Query &query) const {
  // Month times 100 plus day: 3 March binds 303 and 25 December binds 1225, and the lunar pair is
  // encoded the same way.
  query.bind(":SolarMonthDay", month_ * 100 + day_).bind(":LunarMonthDay", lunarMonth_ * 100 + lunarDay_);
}

bool BirthdayMatcher::matches(const QVariant &hBirthday, const QString &riLi) const {
  // The date itself, from any of the program's date forms: the index finds
  // texts by their digits alone.
  const QDate birthday = DateFromStorageValue(hBirthday);
  // A stored value that DateFromStorageValue cannot read as a date is never a birthday, even if
  // the index condition let it through.
  if (!birthday.isValid())
    return false;
  if (riLi == kSolar)
    return birthday.month() == month_ && birthday.day() == day_;
  if (riLi == kLunar)
    return birthday.month() == lunarMonth_ && birthday.day() == lunarDay_;
  return false;
}
