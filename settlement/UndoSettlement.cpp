#include "settlement/UndoSettlement.h"

#include "common/Refusal.h"
#include "cubbies/OwnerRoutines.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/SellSums.h"
#include "settlement/OwnerSettlement.h"
#include "settlement/SaveSettlement.h"
#include "settlement/SettlementAmounts.h"
#include "settlement/WithheldRent.h"

#include <optional>

namespace {

using Kind = Refusal::Kind;

void book(Db &db, const QString &name, double amount, const QString &remark, const QString &kind) {
  AddZhangWu(db, name, amount, Now(), remark, kind, 0);
}

// The settlement row as it was stored. Each statement here ends before the
// commit: one left open keeps the checkpoint from copying the log.
struct StoredSettlement {
  qint64 keHuId = 0;
  QString keHuName;
  double jinE = 0;
  double tiCheng = 0;
};

StoredSettlement readSettlement(Db &db, qint64 settlementId) {
  Query row(db, "Select KeHuID, KeHuName, JinE, TiCheng from JieSuanXSK where ID = :ID");
  if (!row.bind(":ID", settlementId).next() || row.value("KeHuName").toString().isEmpty())
    throw Refusal(kCannotUndo, {}, TiShi_IconNone, Kind::Refused);
  StoredSettlement stored{row.value("KeHuID").toLongLong(), row.value("KeHuName").toString(),
                          row.value("JinE").toDouble(), row.value("TiCheng").toDouble()};
  // Figures that are no amount would book their nonsense back.
  if (!CheckedAmount(stored.jinE, kMoneyRange) || !CheckedAmount(stored.tiCheng, kPercentRange))
    throw Refusal(kUndoAmountWrong, {}, TiShi_IconNone, Kind::Refused);
  return stored;
}

bool isNewest(Db &db, qint64 keHuId, qint64 settlementId) {
  Query newest(db, "select max(ID) as ID from JiesuanXSK where KeHuID = :KeHuID");
  newest.bind(":KeHuID", keHuId).next();
  return newest.value("ID").toLongLong() == settlementId;
}

} // namespace

UndoneSettlement UndoSettlement(Db &db, qint64 settlementId) {
  try {
    Transaction transaction(db);
    const StoredSettlement stored = readSettlement(db, settlementId);
    if (!isNewest(db, stored.keHuId, settlementId))
      throw Refusal(kOnlyNewestUndo, {}, TiShi_IconNone, Kind::Refused);

    // The settlement's own figures, computed as it computed them.
    const SettlementAmounts amounts = ComputeSettlementAmounts(stored.jinE, stored.tiCheng, 0);
    UndoneSettlement undone;
    undone.jinE = amounts.total;
    undone.tiChengJinE = amounts.commission;
    const std::optional<double> withheld = WithheldRentOf(db, settlementId);
    if (!withheld)
      throw Refusal(kUndoAmountWrong, {}, TiShi_IconNone, Kind::Refused);
    undone.qianKuan = RoundMoney(*withheld);
    const QString remark = SettlementRemark(stored.keHuName);
    book(db, kFanJieSuanXiaoShou, undone.jinE, remark, kShouRu);
    book(db, kFanJieSuanTiCheng, undone.tiChengJinE, remark, kZhiChu);
    // The withheld rent goes back out of the drawer and onto the owner's
    // debt, as if the settlement had never taken it.
    if (undone.qianKuan != 0) {
      book(db, kFanJieSuanQianKuan, undone.qianKuan, remark, kZhiChu);
      AddGeZhuQianKuan(db, stored.keHuId, undone.qianKuan);
    }
    RecordDeletedIds(db, QStringLiteral("JieSuanXSK"), {settlementId});
    Query(db, "Delete from JieSuanXSK where ID = :ID").bind(":ID", settlementId).exec();
    ForgetWithheldRent(db, settlementId);
    undone.salesReopened = ReopenUncoveredSales(db, stored.keHuId);
    BringSellSumsUpToDate(db); // the reopened lines, within the undo's wait
    transaction.commit();
    return undone;
  } catch (const DbError &e) {
    if (e.kind() == DbError::Kind::Busy)
      throw; // another program holds the database: the window says so
    throw Refusal(kUndoFailed, {}, TiShi_IconError, Kind::Failed);
  }
}
