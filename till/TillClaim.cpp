/*
 * Grants or refuses an operator's till claim through an exclusive lock on a file named from the
 * database's absolute path and the operator's ID. It also turns a claim that was not granted into
 * the operator's message.
 */
#include "till/TillClaim.h"

#include "data/Db.h"

#include <QDebug>
#include <QFileInfo>

QString TillClaimPath(const QString &databasePath, qint64 operatorId) {
  // E.g. operator 7 on /shop/TSYData.mdb locks /shop/TSYData.mdb.till-7.lock.
  return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".till-%1.lock").arg(operatorId);
}

TillClaim TillClaim::take(const Db &db, qint64 operatorId) {
  TillClaim claim;
  claim.lock_ = ExclusiveFileLock::take(TillClaimPath(db.path(), operatorId));
  if (claim.lock_.state() == ExclusiveFileLock::State::Failed)
    qWarning() << "till claim:" << claim.lock_.error();
  return claim;
}

QString TillClaim::refusal() const {
  switch (lock_.state()) {
  case ExclusiveFileLock::State::HeldElsewhere:
    return kTillOpenElsewhere;
  case ExclusiveFileLock::State::Failed:
    return QStringLiteral("无法打开收银窗口：") + lock_.error();
  case ExclusiveFileLock::State::Held:
  case ExclusiveFileLock::State::NotTaken:
    break;
  }
  return {};
}
