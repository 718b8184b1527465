/*
 * Keeps each owner's rent debt and draws fresh owner keys. A GeZhuPwdDrawer prepares one count
 * query for each table in kOwnerKeyTables. Its next() hashes fresh GUIDs with CRC32Hex and returns
 * the first key that none of those tables uses.
 */
#include "cubbies/OwnerRoutines.h"

#include "common/CRC32.h"
#include "common/Util.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"


namespace {

// Every table that keeps a copy of owner keys. The names become SQL text, so
// they come from here only.
constexpr const char *kOwnerKeyTables[] = {"KeHu", "Sell", "ShangHuoCheHuo", "ZuLin", "WuPin", "JieSuanXSK"};

} // namespace

void AddGeZhuQianKuan(Db &db, qint64 keHuId, double amount) {
  // A debt that was never set (NULL) counts as 0, so the amount is not lost.
  Query update(db, "Update KeHu Set QianKuan = ifnull(QianKuan, 0) + :QianKuan where ID = :ID");
  // Passing the amount through FormatMoney and back rounds it to the money precision before it is
  // added.
  update.bind(":QianKuan", FormatMoney(amount).toDouble()).bind(":ID", keHuId).exec();
}

void ClearGeZhuQianKuan(Db &db, qint64 keHuId, const QString &remark) {
  Transaction clearing(db);
  Query debt(db, "Select QianKuan From KeHu where ID = :ID");
  // An ID with no owner returns before anything is booked.
  if (!debt.bind(":ID", keHuId).next())
    return;
  // A debt that is no number is booked as the 0 it shows.
  AddZhangWu(db, QStringLiteral("租金欠款"), RoundMoney(debt.value("QianKuan").toDouble()), Now(), remark, kShouRu,
             0);
  Query(db, "Update KeHu Set QianKuan = 0 where ID = :ID").bind(":ID", keHuId).exec();
  clearing.commit();
}

double GetGeZhuQianKuan(Db &db, qint64 keHuId) {
  Query debt(db, "Select QianKuan From KeHu where ID = :ID");
  return debt.bind(":ID", keHuId).next() ? debt.value("QianKuan").toDouble() : 0;
}

QString GetGeZhuPwd(Db &db, qint64 keHuId) {
  Query key(db, "Select Pwd From KeHu where ID = :ID");
  return key.bind(":ID", keHuId).next() ? key.value("Pwd").toString() : QString();
}

QString NewGeZhuPwd(Db &db) { return GeZhuPwdDrawer(db).next(); }

QString NewGeZhuPwd(Db &db, const std::function<QString()> &newGuid) {
  return GeZhuPwdDrawer(db, newGuid).next();
}

GeZhuPwdDrawer::GeZhuPwdDrawer(Db &db, std::function<QString()> newGuid)
    : newGuid_(newGuid ? std::move(newGuid) : GetGUIDStr) {
  for (const char *table : kOwnerKeyTables)
    lookups_.push_back(std::make_unique<Query>(
        db,
        QStringLiteral("Select Count(ID) as MyCounter from %1 where Pwd = :Pwd").arg(QLatin1String(table))));
}

GeZhuPwdDrawer::~GeZhuPwdDrawer() = default;

QString GeZhuPwdDrawer::next() {
  // The loop ends only on an empty GUID or an unused key.
  for (;;) {
    const QString guid = newGuid_();
    if (guid.isEmpty())
      return {};
    const QString key = CRC32Hex(guid, kPasswordHashStart);
    if (!inUse(key))
      return key;
  }
}

bool GeZhuPwdDrawer::inUse(const QString &key) {
  for (const std::unique_ptr<Query> &count : lookups_) {
    count->bind(":Pwd", key);
    // A lookup that returns no row or a NULL count is treated as a used key, so any doubt leads to
    // another draw.
    const bool used =
        !count->next() || count->value("MyCounter").isNull() || count->value("MyCounter").toLongLong() > 0;
    // The reset frees the prepared statement so it can be bound to the next key.
    count->reset();
    if (used)
      return true;
  }
  return false;
}
