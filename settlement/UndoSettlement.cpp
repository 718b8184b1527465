#include "settlement/UndoSettlement.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "settlement/OwnerSettlement.h"
#include "settlement/SaveSettlement.h"
#include "settlement/SettlementRefusal.h"

namespace {

using Kind = SettlementRefusal::Kind;

void require(bool written) {
  if (!written)
    throw SettlementRefusal(Kind::Failed, kUndoFailed, 2);
}

} // namespace

UndoneSettlement UndoSettlement(Db &db, qint64 settlementId) {
  try {
    Transaction transaction(db);
    Query row(db, "Select KeHuID, KeHuName, JinE, TiCheng from JieSuanXSK where ID = :ID");
    if (!row.bind(":ID", settlementId).next() || row.value("KeHuName").toString().isEmpty())
      throw SettlementRefusal(Kind::Refused, kCannotUndo);
    const qint64 keHuId = row.value("KeHuID").toLongLong();
    const QString keHuName = row.value("KeHuName").toString();
    const double jinE = row.value("JinE").toDouble();
    const double tiCheng = row.value("TiCheng").toDouble();

    Query newest(db, "select max(ID) as ID from JiesuanXSK where KeHuID = :KeHuID");
    newest.bind(":KeHuID", keHuId).next();
    if (newest.value("ID").toLongLong() != settlementId)
      throw SettlementRefusal(Kind::Refused, kOnlyNewestUndo);

    UndoneSettlement undone;
    undone.jinE = FormatMoney(jinE);
    undone.tiChengJinE = FormatMoney(jinE * tiCheng / 100);
    const QString remark = SettlementRemark(keHuName);
    require(AddZhangWu(db, kFanJieSuanXiaoShou, undone.jinE, Now(), remark, kShouRu, 0) >= 0);
    require(AddZhangWu(db, kFanJieSuanTiCheng, undone.tiChengJinE, Now(), remark, kZhiChu, 0) >= 0);
    require(AddDeleteRecord(db, QStringLiteral("JieSuanXSK"), QString::number(settlementId)) >= 0);
    Query(db, "Delete from JieSuanXSK where ID = :ID").bind(":ID", settlementId).exec();
    undone.salesReopened = ReopenUncoveredSales(db, keHuId);
    transaction.commit();
    return undone;
  } catch (const DbError &) {
    throw SettlementRefusal(Kind::Failed, kUndoFailed, 2);
  }
}
