/*
 * Builds the queries of the two reminder lists and takes cubbies back. TakeBackGeZi reads the
 * lease again inside its transaction before writing. TakeBackOutcome turns the result into a
 * message, and TakeBackSummary gathers the messages of a "收回全部" run.
 */
#include "cubbies/LeaseReminder.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/SyncFlag.h"

namespace {

// Ends with "and " so each statement appends its own condition on 到期时间.
const QString kLeaseColumns = QStringLiteral("Select * from V_ZuLin where State = 0 and ");

} // namespace

int TiQianDaysOf(const QString &setting) {
  bool ok = false;
  const int days = setting.trimmed().toInt(&ok);
  // " 5 " gives 5; "-1", "abc" and an empty setting give 3.
  return ok && days >= 0 ? days : 3;
}

Statement ExpiredLeasesStatement(const QDateTime &now) {
  return {kLeaseColumns + "到期时间 <= :EndDt", {{":EndDt", ToStorageText(now)}}};
}

Statement ExpiringLeasesStatement(const QDateTime &now, int tiQianDays) {
  // With now at 2010-3-1 10:00 and 3 days, ends from 2010-3-1 10:00 through 2010-3-4 10:00 are
  // listed.
  return {kLeaseColumns + "到期时间 <= :EndDt1 and 到期时间 >= :EndDt2",
          {{":EndDt1", ToStorageText(now.addDays(tiQianDays))}, {":EndDt2", ToStorageText(now)}}};
}

QString TakeBackOutcome::message() const {
  switch (result) {
  case Result::Done:
    return geZi + QStringLiteral(" 收回成功！");
  case Result::Renewed:
    return geZi + QStringLiteral(" 已经续租，还没有到期，不用收回！");
  case Result::Ended:
    break;
  }
  return geZi + QStringLiteral(" 的租赁已经结束，不用再收回！");
}

TakeBackOutcome TakeBackGeZi(Db &db, qint64 zuLinId, const QDateTime &now, const QString &listedGeZi) {
  // Starts as Ended with the listed cubby, which is what a missing or no longer active lease
  // returns.
  TakeBackOutcome outcome{zuLinId, listedGeZi, TakeBackOutcome::Result::Ended};
  Transaction transaction(db);
  {
    // The database compares the end with now and returns 1 when the lease has run out.
    Query lease(db, "Select GeZi, EndDt <= :Now from ZuLin where ID = :ID and State = 0");
    if (!lease.bind(":ID", zuLinId).bind(":Now", ToStorageText(now)).next())
      return outcome;
    outcome.geZi = lease.value(0).toString();
    if (lease.value(1).toInt() != 1) {
      outcome.result = TakeBackOutcome::Result::Renewed;
      return outcome;
    }
  }
  Query(db, "Update GeZi Set State = 0, " + kResyncFlag + " where Num = :Num")
      .bind(":Num", outcome.geZi)
      .exec();
  Query(db, "Update WuPin Set " + kResyncFlag + ", GeZi = '' where GeZi = :Num")
      .bind(":Num", outcome.geZi)
      .exec();
  // Each update sets the resync flag, and the ZuLin update keeps the State = 0 guard.
  Query(db, "Update ZuLin Set " + kResyncFlag + ", State = 1 where ID = :ID and State = 0")
      .bind(":ID", zuLinId)
      .exec();
  transaction.commit();
  outcome.result = TakeBackOutcome::Result::Done;
  return outcome;
}

QStringList TakeBackSummary(const QList<TakeBackOutcome> &outcomes, const QStringList &failedTexts) {
  QStringList lines;
  for (const TakeBackOutcome &outcome : outcomes)
    if (!outcome.done())
      lines << outcome.message();
  lines << failedTexts;
  // Example: a single Renewed outcome gives the heading, then that lease's message.
  if (lines.isEmpty())
    return {kShouHuiAllDone};
  lines.prepend(kShouHuiSomeFailed);
  return lines;
}

QString OwnerIdList(const QList<qint64> &keHuIds) {
  QString list = QStringLiteral(",");
  for (qint64 id : keHuIds)
    list += QString::number(id) + ',';
  return list;
}
