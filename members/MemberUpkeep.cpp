/*
 * Changes existing member and top-up rows. Each operation except SetHuiYuanFenLei runs inside a
 * Transaction that is committed only as its last step, so anything thrown before the commit leaves
 * no change behind. Every update puts kResyncFlag in its Set list. Deletions go into the deletion
 * journal through RecordDeletedIds, and log lines through AddRiZhi with the session's user name.
 */
#include "members/MemberUpkeep.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/Session.h"
#include "data/SyncFlag.h"
#include "members/Cards.h"

#include <optional>

namespace {

// One statement for each member, and the log line when any member was
// changed, in one transaction.
int setForEach(Db &db, const QString &sql, const QList<qint64> &ids, const QString &logText) {
  Transaction transaction(db);
  Query update(db, sql);
  int changed = 0;
  // One prepared statement is rebound to each ID in turn and the row counts of the runs are
  // summed, so an ID that is gone adds nothing.
  for (qint64 id : ids)
    changed += update.bind(":ID", id).exec();
  if (changed > 0)
    AddRiZhi(db, logText);
  transaction.commit();
  return changed;
}

QString byOperatorAt() {
  return CurrentSession().userName + QStringLiteral(" 操作时间：") + ToDisplayDateTime(Now());
}

} // namespace

bool DeleteHuiYuan(Db &db, qint64 memberId) {
  Transaction transaction(db);
  // The member is read first: its card number finds the redemption records, and its name goes into
  // the log line.
  const std::optional<HuiYuanRecord> member = LoadHuiYuan(db, memberId);
  if (!member)
    return false;
  Query(db, "Delete from HuiYuan where ID = :ID").bind(":ID", memberId).exec();
  Query(db, "Delete from JiFenDuiHuanRecord where CID = :CID").bind(":CID", member->cid).exec();
  RecordDeletedIds(db, QStringLiteral("HuiYuan"), {memberId});
  AddRiZhi(db, QStringLiteral("删除会员，会员姓名：") + member->name + QStringLiteral("  操作员：") +
                   CurrentSession().userName);
  transaction.commit();
  return true;
}

int ClearChuZhi(Db &db, const QList<qint64> &memberIds) {
  return setForEach(db, "UpDate HuiYuan Set " + kResyncFlag + ", ChuZhi = 0 Where ID = :ID", memberIds,
                    QStringLiteral("储值清零，操作人：") + byOperatorAt());
}

int ClearJiFen(Db &db, const QList<qint64> &memberIds) {
  return setForEach(db, "UpDate HuiYuan Set " + kResyncFlag + ", JiFen = 0 Where ID = :ID", memberIds,
                    QStringLiteral("积分清零，操作人：") + byOperatorAt());
}

int ToggleHuiYuanState(Db &db, qint64 memberId) {
  Transaction transaction(db);
  const std::optional<HuiYuanRecord> member = LoadHuiYuan(db, memberId);
  if (!member)
    return -1;
  // Any state other than 0 becomes 0, so 0 gives 1, 1 gives 0 and 2 also gives 0.
  const int state = member->state == 0 ? 1 : 0;
  Query(db, "UpDate HuiYuan Set " + kResyncFlag + ", State = :State Where ID = :ID")
      .bind(":State", state)
      .bind(":ID", memberId)
      .exec();
  transaction.commit();
  return state;
}

void SetHuiYuanFenLei(Db &db, qint64 memberId, qint64 categoryId) {
  // Unlike the others, this runs in no transaction of its own, logs nothing and does not check
  // that the member exists.
  Query(db, "UpDate HuiYuan Set " + kResyncFlag + ", PID = :PID where ID = :ID")
      .bind(":PID", categoryId)
      .bind(":ID", memberId)
      .exec();
}

int ClearChongZhiRecords(Db &db, const QList<qint64> &recordIds) {
  Transaction transaction(db);
  // The clearing is logged before the deletes and again after them; both lines commit or are
  // dropped together with the deletes.
  AddRiZhi(db, QStringLiteral("清空会员卡充值记录， 操作人：") + CurrentSession().userName);
  Query remove(db, "Delete from ChongZhiRecord where ID = :ID");
  int deleted = 0;
  for (qint64 id : recordIds)
    deleted += remove.bind(":ID", id).exec();
  RecordDeletedIds(db, QStringLiteral("ChongZhiRecord"), recordIds);
  AddRiZhi(db, QStringLiteral("清空充值记录，操作人：") + CurrentSession().userName);
  transaction.commit();
  return deleted;
}
