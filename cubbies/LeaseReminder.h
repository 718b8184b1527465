#pragma once
// "到期提醒": the active leases that have run out and those that run out
// within the warning days, and taking a run-out cubby back.
//
// The window's road:
//   grid->setQuery(db, ExpiredLeasesStatement(Now()))                 // top list
//   grid->setQuery(db, ExpiringLeasesStatement(Now(), TiQianDays))    // bottom list
//   "收回格子": TakeBackOutcome o = TakeBackGeZi(db, 序号, Now());
//              show o.message(); query both lists again.
//   "收回全部": TakeBackGeZi for each row of the top list, each success shown
//              as it comes, then TakeBackSummary(outcomes); both lists again.
//
// A list is what the operator saw some time ago: meanwhile another window
// may have renewed the lease or ended it. Taking back therefore looks at the
// lease again inside its transaction and goes on only while the lease is
// still active and still run out; otherwise it changes nothing and says
// why. Taking back records no money and leaves the debt and the lease's
// dates alone.

#include "data/Statement.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// The headings above the two lists.
inline const QString kDaoQiHeading =
    QStringLiteral("下列格子已经到期请及时联系格主，双击查看格主信息         ");
inline const QString kTiXingHeading =
    QStringLiteral("下列格子马上就要到期请及时联系格主，双击查看格主信息         ");

// Questions and messages of taking back.
inline const QString kAskShouHui = QStringLiteral("确定要收回这个格子？");
inline const QString kAskShouHuiAll = QStringLiteral("确定要收回这些格子？");
inline const QString kShouHuiAllDone = QStringLiteral("全部收回成功！");
inline const QString kShouHuiSomeFailed = QStringLiteral("下列格子没有收回：");

// The preset text message to the owners of both lists.
inline const QString kDaoQiDefaultMsg =
    QStringLiteral("尊敬的格主您好您在我店租赁的格子即将到期请及时联系店里进行续租或者结算。");
inline const QString kAskDaoQiMail = QStringLiteral("确定要发送到期提醒邮件？");

// The warning days of the setting "TiQian": a whole number of days; a text
// that is none, or a negative number, gives the default 3.
int TiQianDaysOf(const QString &setting);

// The active leases whose end is now or past (V_ZuLin, every column).
Statement ExpiredLeasesStatement(const QDateTime &now);
// The active leases whose end lies from now to now + the warning days, both
// included: a lease ending exactly now stands in both lists.
Statement ExpiringLeasesStatement(const QDateTime &now, int tiQianDays);

// What became of one lease that was to be taken back.
struct TakeBackOutcome {
  enum class Result {
    Done,    // the cubby is free, its goods have no cubby, the lease ended
    Renewed, // the lease is active but no longer run out: nothing changed
    Ended,   // the lease has ended meanwhile or is gone: nothing changed
  };
  qint64 zuLinId = 0;
  QString geZi; // the lease's cubby as stored (as listed when gone)
  Result result = Result::Done;

  bool done() const { return result == Result::Done; }
  // 格子号 + " 收回成功！", or why nothing was taken back.
  QString message() const;
};

// Takes back the cubby of the lease, in one transaction of its own: the
// cubby free (GeZi.State 0), its goods without a cubby, the lease ended
// (ZuLin.State 1), each row marked for the upload. Only while the lease is
// still active and its end is not after now; otherwise nothing is written
// and the outcome says why. listedGeZi names the cubby when the lease is
// gone. A database error rolls back and reaches the caller.
TakeBackOutcome TakeBackGeZi(Db &db, qint64 zuLinId, const QDateTime &now, const QString &listedGeZi = {});

// After "收回全部": "全部收回成功！" when every lease was taken back,
// otherwise the lines naming those that were not (kShouHuiSomeFailed first,
// then one line each); failedTexts are lines of leases that failed on the
// database.
QStringList TakeBackSummary(const QList<TakeBackOutcome> &outcomes, const QStringList &failedTexts = {});

// The owner list of the text messages: "," then each owner ID and ",", in
// the order given (an owner with several leases is listed several times).
QString OwnerIdList(const QList<qint64> &keHuIds);
