/*
 * Reads owners and leases from the database and sends mails through the MailJob base. TThreadDanFa
 * sends one text to one address, and TThreadQunFa sends one to each listed owner and then to an
 * extra address. TThreadQDaoQi sends an expiry notice for each expiring lease. Each database read
 * goes through withDb on the job's own connection before the mails it feeds are sent, and each
 * mail sent is followed by a report of its mailStatus text.
 */
#include "members/OwnerMailJobs.h"

#include "common/SyncState.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"

#include <algorithm>
#include <optional>

QList<qint64> ParseOwnerIDs(const QString &list) {
  QList<qint64> ids;
  // " 40,12,x,12,-3" gives {12, 40}: non-numbers and values below 1 are dropped, then sorting and
  // unique remove the repeated 12.
  for (const QString &item : list.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = item.trimmed().toLongLong(&ok);
    if (ok && id > 0)
      ids << id;
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::optional<MailOwner> ReadMailOwner(Db &db, qint64 id) {
  Query owner(db, "Select ID, Name, Email, Sex From KeHu Where ID = :ID");
  owner.bind(":ID", id);
  if (!owner.next())
    return std::nullopt;
  // Only a Sex of exactly "男" counts as male; anything else, an empty one included, reads as not
  // male.
  return MailOwner{id, owner.value("Name").toString(), owner.value("Email").toString(),
                   owner.value("Sex").toString() == QStringLiteral("男")};
}

QList<MailOwner> ReadMailOwners(Db &db, const QList<qint64> &ids) {
  QList<MailOwner> owners;
  for (qint64 id : ids)
    if (const auto owner = ReadMailOwner(db, id))
      owners.append(*owner);
  return owners;
}

// ---- one owner

TThreadDanFa::TThreadDanFa(MailJobSettings settings, const QString &name, const QString &address,
                           const QString &body, const QString &subject)
    : MailJob(std::move(settings)), name_(name), address_(address), body_(body), subject_(subject) {}

void TThreadDanFa::Execute() {
  // With no address, nothing is sent and no status is reported.
  if (address_.isEmpty())
    return;
  const int result = send(address_, subject_, name_ + QStringLiteral("你好：") + body_);
  report(mailStatus(result, name_, QStringLiteral("的邮件"), QStringLiteral("发送完成~")));
}

// ---- many owners

TThreadQunFa::TThreadQunFa(MailJobSettings settings, const QString &extraAddress, const QString &ownerIds,
                           const QString &body, const QString &subject)
    : MailJob(std::move(settings)), extraAddress_(extraAddress), ownerIds_(ParseOwnerIDs(ownerIds)),
      body_(body), subject_(subject) {}

void TThreadQunFa::Execute() {
  // All owners are read in one database use before the first mail goes out.
  const QList<MailOwner> owners = withDb([&](Db &db) { return ReadMailOwners(db, ownerIds_); });
  for (const MailOwner &owner : owners) {
    if (owner.email.isEmpty())
      continue;
    const int result = send(owner.email, subject_, owner.name + QStringLiteral("你好：") + body_);
    report(mailStatus(result, owner.name, QStringLiteral("的邮件")));
  }
  if (!extraAddress_.isEmpty()) {
    // The extra address has no name to greet, so its body starts with just "你好：".
    const int result = send(extraAddress_, subject_, QStringLiteral("你好：") + body_);
    report(mailStatus(result, extraAddress_, QStringLiteral("的邮件"), QStringLiteral("发送完成~")));
  }
  reportAllSent();
}

// ---- expiry notices

namespace {

struct ExpiringLease {
  QString geZi;
  QDate endDate;
  QString ownerKey;
};

// Active leases that end by the time given, expired ones included.
QList<ExpiringLease> readExpiringLeases(Db &db, const QDateTime &until) {
  QList<ExpiringLease> leases;
  Query rows(db, "Select 格子号, 到期时间, Pwd From V_ZuLin Where State = 0 And 到期时间 <= :EndDt2 "
                 "Order By 序号");
  rows.bind(":EndDt2", until);
  while (rows.next())
    leases.append({rows.value("格子号").toString(), FromStorageValue(rows.value("到期时间")).date(),
                   rows.value("Pwd").toString()});
  return leases;
}

std::optional<MailOwner> ownerByKey(Db &db, const QString &key) {
  Query owner(db, "Select ID, Name, Email, Sex From KeHu Where Pwd = :Pwd Order By ID Limit 1");
  owner.bind(":Pwd", key);
  if (!owner.next())
    return std::nullopt;
  return MailOwner{owner.value("ID").toLongLong(), owner.value("Name").toString(),
                   owner.value("Email").toString(), owner.value("Sex").toString() == QStringLiteral("男")};
}

} // namespace

TThreadQDaoQi::TThreadQDaoQi(MailJobSettings settings) : MailJob(std::move(settings)) {}

void TThreadQDaoQi::Execute() {
  const QString shop = settings().piaoTitle;
  // With tiQianDays 3 and the time now 10:00 on the 12th, every active lease ending by 10:00 on
  // the 15th is read, including leases that have already expired.
  const QDateTime until = Now().addDays(settings().tiQianDays);
  const QList<ExpiringLease> leases = withDb([&](Db &db) { return readExpiringLeases(db, until); });
  for (const ExpiringLease &lease : leases) {
    // Each lease finds its owner by matching its Pwd against KeHu.Pwd, taking the lowest ID when
    // several owners share it. A lease without such an owner, or whose owner has no address, is
    // skipped without a status.
    const auto owner = withDb([&](Db &db) { return ownerByKey(db, lease.ownerKey); });
    if (!owner || owner->email.isEmpty())
      continue;
    const QString body = owner->name + QStringLiteral("你好， 您在 ") + shop +
                         QStringLiteral(" 租赁的格子“") + lease.geZi + QStringLiteral("”即将于 ") +
                         ToDisplayDate(lease.endDate) +
                         QStringLiteral(" 到期，特此通知。祝您身体健康,万事如意!");
    const int result =
        send(owner->email, QStringLiteral("来自 ") + shop + QStringLiteral(" 的租赁到期通知"), body);
    report(mailStatus(result, owner->name, QStringLiteral("的租赁到期提醒邮件")));
  }
  reportAllSent();
}

void StartExpiryNotices() {
  SetSyncStateText(QStringLiteral("正在发送到期提醒邮件~"));
  // The finishing text is set only when the job ends normally; a failed job goes to the teller of
  // failed jobs instead.
  StartMailJob(std::make_unique<TThreadQDaoQi>(CurrentMailJobSettings()),
               [](const MailJob &) { SetSyncStateText(QStringLiteral("到期提醒邮件发送完毕~")); });
}
