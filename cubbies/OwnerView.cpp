#include "cubbies/OwnerView.h"

#include "data/Db.h"
#include "data/Journals.h"
#include "data/LikePattern.h"
#include "data/Session.h"
#include "data/SyncFlag.h"

#include <QFile>
#include <QStringList>

namespace {

// The fields of V_KeHuZuLin the search compares, in the order of the window's
// description.
constexpr const char *kSearchFields[] = {"Name", "Phone", "QQ", "MSN", "EMail", "格子号", "BeiZhu"};

// The statements of the deletion, by the owner's key or ID; all bound.
const QString kGoodsIds = QStringLiteral("Select ID from WuPin where Pwd = :Pwd");
const QString kDeleteGoods = QStringLiteral("Delete from WuPin where Pwd = :Pwd");
const QString kMovementIds = QStringLiteral("Select ID from ShangHuoCheHuo where Pwd = :Pwd");
const QString kDeleteMovements = QStringLiteral("Delete from ShangHuoCheHuo where Pwd = :Pwd");
const QString kActiveGeZi = QStringLiteral("Select GeZi from ZuLin where Pwd = :Pwd and State = 0");
const QString kFreeGeZi = QStringLiteral("Update GeZi Set State = 0, %1 where Num = :Num").arg(kResyncFlag);
const QString kEndLeases = QStringLiteral("Update ZuLin Set State = 1, %1 where Pwd = :Pwd").arg(kResyncFlag);
const QString kDeleteOwner = QStringLiteral("Delete from KeHu where ID = :ID");
const QString kOwnerById = QStringLiteral("Select Pwd, PIC from KeHu where ID = :ID");

QList<qint64> idsOf(Db &db, const QString &sql, const QString &pwd) {
  Query q(db, sql);
  q.bind(":Pwd", pwd);
  QList<qint64> ids;
  while (q.next())
    ids << q.value(0).toLongLong();
  return ids;
}

// Deletes the rows the ID statement names and records their IDs; nothing is
// recorded for an owner without such rows.
void deleteJournaled(Db &db, const QString &table, const QString &idsSql, const QString &deleteSql,
                     const QString &pwd) {
  const QList<qint64> ids = idsOf(db, idsSql, pwd);
  if (ids.isEmpty())
    return;
  RecordDeletedIds(db, table, ids);
  Query(db, deleteSql).bind(":Pwd", pwd).exec();
}

} // namespace

QString GeZhuSearchSql(GeZhuSearch how) {
  QStringList tests;
  for (const char *field : kSearchFields)
    tests << (how == GeZhuSearch::Exact ? QStringLiteral("%1 = :Key")
                                        : QStringLiteral("%1 LIKE :Key ESCAPE '!'"))
                 .arg(QString::fromUtf8(field));
  return QStringLiteral(
             "Select distinct Name, ID from V_KeHuZuLin where State = 0 and (%1) order by Name, ID")
      .arg(tests.join(QStringLiteral(" or ")));
}

QList<GeZhuSearchHit> SearchGeZhu(Db &db, const QString &keyword, GeZhuSearch how) {
  const QString key = keyword.trimmed();
  if (key.isEmpty())
    throw Refusal(kQingShuRuGuanJianZi);
  Query q(db, GeZhuSearchSql(how));
  q.bind(":Key", how == GeZhuSearch::Exact ? key : ContainsPattern(key));
  QList<GeZhuSearchHit> hits;
  while (q.next())
    hits << GeZhuSearchHit{q.value("ID").toLongLong(), q.value("Name").toString()};
  return hits;
}

std::optional<KeHuRecord> ReadGeZhuById(Db &db, qint64 keHuId) {
  Query owner(db, kOwnerById);
  if (!owner.bind(":ID", keHuId).next())
    return std::nullopt;
  // The record as the owner editor reads it; the key leads to this owner.
  std::optional<KeHuRecord> record = LoadKeHu(db, owner.value("Pwd").toString());
  if (!record || record->id != keHuId)
    return std::nullopt;
  return record;
}

Statement ActiveZuLinStatement(const QString &pwd) {
  return {QStringLiteral("select * from V_ZuLin where Pwd = :Pwd and State = 0"),
          {{QStringLiteral(":Pwd"), pwd}}};
}

QString DeleteGeZhuAsk2(const QString &name) {
  return QStringLiteral("再次确认是否要删除 “") + name + QStringLiteral("” ？");
}

QString DeleteGeZhuDone(const QString &name) {
  return QStringLiteral("格主 ") + name + QStringLiteral(" 删除成功！");
}

void DeleteGeZhu(Db &db, qint64 keHuId, const QString &name) {
  QString photo;
  {
    Transaction deleting(db);
    Query owner(db, kOwnerById);
    if (!owner.bind(":ID", keHuId).next())
      return;
    const QString pwd = owner.value("Pwd").toString();
    photo = KeHuPicPath(KeHuPicName(owner.value("PIC").toString()));
    owner.reset();

    AddRiZhi(db, QStringLiteral("删除格主，格主姓名：") + name + QStringLiteral(" 操作人：") +
                     CurrentSession().userName);
    // An owner without a key owns no goods, movements or leases: rows of no
    // owner carry an empty key too and must not go with him.
    if (!pwd.isEmpty())
      deleteJournaled(db, QStringLiteral("WuPin"), kGoodsIds, kDeleteGoods, pwd);
    AddRiZhi(db, QStringLiteral("删除格主同时清除格主物品信息以及上货撤货记录，格主姓名：") + name +
                     QStringLiteral(" 操作人：") + CurrentSession().userName);
    if (!pwd.isEmpty()) {
      deleteJournaled(db, QStringLiteral("ShangHuoCheHuo"), kMovementIds, kDeleteMovements, pwd);
      Query freeGeZi(db, kFreeGeZi);
      Query active(db, kActiveGeZi);
      active.bind(":Pwd", pwd);
      QStringList rented;
      while (active.next())
        rented << active.value(0).toString();
      for (const QString &num : rented)
        freeGeZi.bind(":Num", num).exec();
      Query(db, kEndLeases).bind(":Pwd", pwd).exec();
    }
    RecordDeletedIds(db, QStringLiteral("KeHu"), {keHuId});
    Query(db, kDeleteOwner).bind(":ID", keHuId).exec();
    deleting.commit();
  }
  // The owner is gone for good: a photo that cannot be deleted only takes room.
  if (!photo.isEmpty() && QFile::exists(photo))
    QFile::remove(photo);
}

QString ClearQianKuanAsk(const QString &name) {
  return QStringLiteral("确定要现金清还“") + name + QStringLiteral("”租格欠款？");
}

QString ClearQianKuanRemark(const QString &name) {
  return QStringLiteral("格主姓名：") + name + QStringLiteral("，方式：现金清还");
}
