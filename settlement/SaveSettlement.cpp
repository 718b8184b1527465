/*
 * Settles an owner's unsettled sales up to a cut-off. QuerySettlement reads the draft (the newest
 * settlement, the sales, the debt), the dialog sets its rate, and CheckSettlement refuses it in a
 * fixed order. SaveSettlement checks again and, in one transaction, confirms the sales and debt
 * are unchanged, then writes the settlement row, marks the sales settled, updates the sums, clears
 * the withheld debt, records the rent and books the payout and commission. A database error other
 * than Busy leaves the transaction uncommitted and becomes kSettlementFailed.
 */
#include "settlement/SaveSettlement.h"

#include "common/Refusal.h"
#include "cubbies/OwnerRoutines.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/SellSums.h"
#include "data/Session.h"
#include "settlement/WithheldRent.h"

namespace {

using Kind = Refusal::Kind;

void book(Db &db, const QString &name, double amount, const QString &remark, const QString &kind) {
  AddZhangWu(db, name, amount, Now(), remark, kind, 0);
}

// Flag starts at 0; the new row's ID is returned so the withheld rent can be recorded against it.
qint64 insertSettlementRow(Db &db, const SettlementDraft &draft, const SettlementAmounts &amounts) {
  Query insert(db,
               "Insert Into JieSuanXSK(KeHuName, Pwd, Flag, KeHuID, UID, UName, JinE, TiCheng, LastSellID, "
               "JieZhiDt, CreateDt, BeiZhu)values(:KeHuName, :Pwd, :Flag, :KeHuID, :UID, :UName, :JinE, "
               ":TiCheng, :LastSellID, :JieZhiDt, :CreateDt, :BeiZhu)");
  insert.bind(":KeHuName", draft.owner.name)
      .bind(":Pwd", draft.owner.pwd)
      .bind(":Flag", 0)
      .bind(":KeHuID", draft.owner.id)
      .bind(":UID", CurOperatorId())
      .bind(":UName", CurrentSession().userName)
      .bind(":JinE", amounts.total)
      .bind(":TiCheng", amounts.rate)
      .bind(":LastSellID", LastSellId(draft.sales))
      .bind(":JieZhiDt", draft.cutOff)
      .bind(":CreateDt", Now())
      .bind(":BeiZhu", draft.beiZhu)
      .exec();
  return db.lastInsertId();
}

// The sales and the debt are amounts the settlement can pay and book: a sale
// line or a debt that is no number (inf from an import, a text) would pay a
// total that FormatMoney shows as 0.
bool amountsArePayable(const SettlementDraft &draft) {
  // The sum is checked as well as each line, since lines that are each in range can add up past
  // it.
  double total = 0;
  for (const UnsettledSale &sale : draft.sales) {
    if (!CheckedAmount(sale.jinE, kMoneyRange))
      return false;
    total += sale.jinE;
  }
  return CheckedAmount(total, kMoneyRange) && CheckedAmount(draft.debt, kMoneyRange);
}

} // namespace

QString SettlementRemark(const QString &keHuName) { return QStringLiteral("格主姓名:") + keHuName; }

QString WithheldDebtRemark(const QString &keHuName) {
  return QStringLiteral("格主姓名：") + keHuName + QStringLiteral("，方式：销售款代扣");
}

// Nullopt when the rate text is no valid rate; SaveSettlement dereferences this only after
// CheckSettlement has accepted the rate.
std::optional<SettlementAmounts> SettlementDraft::amounts() const {
  const auto r = SettlementRate(rate);
  if (!r)
    return std::nullopt;
  return ComputeSettlementAmounts(total(), *r, debt);
}

// 23:59 of the day before now, so a settlement made at any time today covers only finished days.
QDateTime DefaultCutOff(const QDateTime &now) { return QDateTime(now.date().addDays(-1), QTime(23, 59, 0)); }

SettlementDraft QuerySettlement(Db &db, const GeZhu &owner, const QDateTime &cutOff) {
  SettlementDraft draft;
  draft.owner = owner;
  draft.cutOff = cutOff;
  draft.last = NewestSettlement(db, owner.id);
  draft.sales = UnsettledSales(db, owner.id, cutOff);
  draft.debt = GetGeZhuQianKuan(db, owner.id);
  return draft;
}

// A cut-off equal to now is refused, as it is not yet past; no sales is NothingToDo, not an error.
void CheckSettlement(const SettlementDraft &draft, const QDateTime &now) {
  if (!(now > draft.cutOff))
    throw Refusal(kCutOffNotPast, {}, TiShi_IconNone, Kind::Refused);
  if (draft.sales.isEmpty())
    throw Refusal(kNothingToSettle, {}, TiShi_IconNone, Kind::NothingToDo);
  const QString rateRefusal = CheckSettlementRate(draft.rate);
  if (!rateRefusal.isEmpty())
    throw Refusal(rateRefusal, {}, TiShi_IconNone, Kind::Refused);
  if (!amountsArePayable(draft))
    throw Refusal(kSettlementAmountWrong, {}, TiShi_IconNone, Kind::Refused);
}

SavedSettlement SaveSettlement(Db &db, const SettlementDraft &draft) {
  // Checked again with the time of saving, since the draft may have waited in the dialog.
  CheckSettlement(draft, Now());
  const SettlementAmounts amounts = *draft.amounts();
  const QString remark = SettlementRemark(draft.owner.name);
  try {
    Transaction transaction(db);
    // Another settlement or sale since the query would make the draft's amounts wrong; refusing
    // with Changed writes nothing. The stored debt is compared after RoundMoney.
    if (UnsettledSales(db, draft.owner.id, draft.cutOff) != draft.sales ||
        RoundMoney(GetGeZhuQianKuan(db, draft.owner.id)) != amounts.debt)
      throw Refusal(kSettlementChanged, {}, TiShi_IconNone, Kind::Changed);

    SavedSettlement saved;
    saved.amounts = amounts;
    saved.id = insertSettlementRow(db, draft, amounts);
    // Marks by the same owner and cut-off that UnsettledSales read, so the lines just compared are
    // the ones marked.
    saved.salesMarked = MarkSalesSettled(db, draft.owner.id, draft.cutOff);
    // The sums take the settled lines now, while the operator waits for the
    // settlement, not in an idle moment later.
    BringSellSumsUpToDate(db);
    // RecordWithheldRent below still runs with a debt of 0.
    if (amounts.debt != 0)
      ClearGeZhuQianKuan(db, draft.owner.id, WithheldDebtRemark(draft.owner.name));
    RecordWithheldRent(db, saved.id, amounts.debt);
    // The total is booked as an expense and the commission as income, both with the owner's
    // remark.
    book(db, kXiaoShouJieSuan, amounts.total, remark, kZhiChu);
    book(db, kJieSuanTiCheng, amounts.commission, remark, kShouRu);
    AddRiZhi(db, CurrentSession().userName + QStringLiteral(" 为 ") + draft.owner.name +
                     QStringLiteral(" 结算销售款，操作时间：") + ToDisplayDateTime(Now()));
    transaction.commit();
    return saved;
  } catch (const DbError &e) {
    if (e.kind() == DbError::Kind::Busy)
      throw; // another program holds the database: the window says so
    throw Refusal(kSettlementFailed, {}, TiShi_IconError, Kind::Failed);
  }
}
