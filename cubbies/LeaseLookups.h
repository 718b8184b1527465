#pragma once
// What the lease dialogs read before they write: the free cubbies by shelf,
// a cubby's details, an owner's active leases and one lease. All reads go
// through indexes (cubby number, owner key, lease ID).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// A shelf with its free cubbies (State 0), numbers in ascending order.
struct FreeGeZiShelf {
  qint64 huoJiaId = 0;
  QString text;
  struct Cubby {
    qint64 id = 0;
    QString num;
  };
  QList<Cubby> cubbies;
};
// Every shelf in table order, each with its free cubbies.
QList<FreeGeZiShelf> ReadFreeGeZi(Db &db);

// A cubby as the lease dialogs show it (V_GeZi). Shelf and model are empty
// when the cubby has none; the rent is in the money format.
struct GeZiDetails {
  qint64 id = 0;
  QString num;
  QString huoJia;
  QString hangNum;
  QString lieNum;
  QString xingHao;
  QString zuJin;
  QString beiZhu;
};
std::optional<GeZiDetails> ReadGeZiDetails(Db &db, qint64 geZiId);
std::optional<GeZiDetails> ReadGeZiDetailsByNum(Db &db, const QString &num);

// An active lease (ZuLin.State 0) by its cubby.
struct ActiveLease {
  qint64 zuLinId = 0;
  QString geZi;
  QDateTime beginDt;
  QDateTime endDt;
};
// The owner's active leases, in the order they were made.
QList<ActiveLease> ReadActiveLeases(Db &db, const QString &pwd);
// The active lease of the cubby; the first one when the data holds several.
std::optional<ActiveLease> ReadActiveLeaseOfGeZi(Db &db, const QString &num);

// A lease row as the lease-data dialog loads it; YouHui, ZheKou and ZuJin
// in the money format (ZheKou "10" when none is stored).
struct ZuLinRecord {
  qint64 id = 0;
  QString geZi;
  QDateTime beginDt;
  QDateTime endDt;
  int shiJian = 0;
  QString youHui;
  QString zheKou;
  QString zuJin;
  int state = 0;
};
std::optional<ZuLinRecord> ReadZuLin(Db &db, qint64 zuLinId);

// The active lease as the early-end dialog lists it: the captions and
// values of 序号, 格子号, 客户姓名, 租金 (money format), 出租时间, 到期时间,
// 租赁时间, 折扣 and 优惠. Empty when the lease is not active.
struct LeaseInfoLine {
  QString caption;
  QString value;
};
QList<LeaseInfoLine> ReadLeaseInfo(Db &db, qint64 zuLinId);
