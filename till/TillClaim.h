#pragma once
// An open till owns its operator's work lines (SellTemp rows with his UID):
// opening clears them, scans add to them, checkout saves and removes them.
// Two tills of one operator on one database, in this program or another,
// would delete each other's lines and ring one sale into the other's
// checkout. So a till holds an exclusive claim on its operator's lines for
// as long as it is open: a lock on a file beside the database named for the
// operator ("TSYData.mdb.till-<ID>.lock"). A program that ends, crashed or
// not, lets its claims go with it.

#include "data/FileLock.h"

#include <QString>

class Db;

// The message when the operator's lines belong to another open till.
inline const QString kTillOpenElsewhere =
    QStringLiteral("当前操作员已经在另一个收银窗口（可能在另一个程序中）收银，不能同时打开两个收银窗口！");

QString TillClaimPath(const QString &databasePath, qint64 operatorId);

class TillClaim {
public:
  // Claims the lines of the operator on the database the connection is
  // open on. Never raises: see held() and refusal().
  static TillClaim take(const Db &db, qint64 operatorId);

  bool held() const { return lock_.held(); }
  // The message for a claim that was not granted.
  QString refusal() const;

private:
  ExclusiveFileLock lock_;
};
