/*
 * Moves the operator's lines between the work table SellTemp and the held table Sell_GuaQi, keyed
 * on the sale number and CurOperatorId, with both directions sharing one column list so the rows
 * round-trip column for column. Holding copies and then deletes inside one transaction; taking up
 * first reads the member card from the earliest held line, settles the current lines, copies back,
 * deletes the held rows and stamps the card, also in one transaction.
 */
#include "till/HeldSales.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/ShiftLookup.h"
#include "data/ShopSettings.h"
#include "till/SaleNumbers.h"

namespace {

// The columns a held line keeps.
const char *kHeldColumns =
    "KeHu, KeHuID, Pwd, Flag, SellNum, WuPin, WuPinNum, ShuLiang, JinE, BeiZhu, Seller, "
    "SellDt, GeZi, YuanDanJia, ZheKou, HuiYuanKaHao, ZhiFuShouDuan, ChengBenJia, UID";

// The same columns with the sale number replaced by :SellNum.
QString heldColumnsWithNumber() { return QString::fromLatin1(kHeldColumns).replace("SellNum", ":SellNum"); }

} // namespace

// heldColumnsWithNumber swaps SellNum, which occurs once in the list, for :SellNum, so the copy
// takes the bound number instead of the temp line's own.
qint64 GuaQiSell(Db &db, const TillSale &sale) {
  Transaction transaction(db);
  if (!HasSellLines(db))
    return 0;
  // The sale keeps its number only when it owns one that is positive and not used yet; otherwise
  // IncSellNum draws one inside this transaction.
  const bool keepsNumber = sale.sellNumOwned && sale.sellNum > 0 && !SellNumUsed(db, sale.sellNum);
  const qint64 sellNum = keepsNumber ? sale.sellNum : IncSellNum(db);
  Query copy(
      db, QStringLiteral("Insert Into Sell_GuaQi (%1) Select %2 from SellTemp where UID = :UID order by ID")
              .arg(kHeldColumns, heldColumnsWithNumber()));
  // INSERT ... SELECT pairs the two column lists by position; order by ID keeps the lines in the
  // order they were rung up.
  copy.bind(":SellNum", sellNum).bind(":UID", CurOperatorId()).exec();
  // The work lines go only after the copy, within the same transaction.
  Query(db, "Delete from SellTemp Where UID = :UID").bind(":UID", CurOperatorId()).exec();
  transaction.commit();
  return sellNum;
}

QList<qint64> HeldSellNums(Db &db) {
  Query query(db, "Select distinct SellNum from Sell_GuaQi Where UID = :UID order by SellNum");
  query.bind(":UID", CurOperatorId());
  QList<qint64> numbers;
  while (query.next())
    numbers << query.value(0).toLongLong();
  return numbers;
}

QList<SaleLine> HeldSellLines(Db &db, qint64 sellNum) {
  Query query(db, "Select * from Sell_GuaQi where SellNum = :SellNum and UID = :UID order by ID");
  query.bind(":SellNum", sellNum).bind(":UID", CurOperatorId());
  QList<SaleLine> lines;
  while (query.next()) {
    lines << SaleLineFromRow(query, /*withGiftMark=*/false); // held lines carry none
  }
  return lines;
}

std::optional<TillSale> QuGuaQiSell(Db &db, qint64 sellNum, const TillSale &current, bool merge) {
  Transaction transaction(db);
  Query first(
      db, "Select HuiYuanKaHao from Sell_GuaQi where SellNum = :SellNum and UID = :UID order by ID limit 1");
  first.bind(":SellNum", sellNum).bind(":UID", CurOperatorId());
  if (!first.next())
    return std::nullopt;
  const QString card = first.value(0).toString().trimmed();

  // With merge the current lines take the held number, so both sets end up as one sale; otherwise
  // they are dropped.
  if (merge)
    Query(db, "Update SellTemp Set SellNum = :SellNum Where UID = :UID")
        .bind(":SellNum", sellNum)
        .bind(":UID", CurOperatorId())
        .exec();
  else
    Query(db, "Delete from SellTemp Where UID = :UID").bind(":UID", CurOperatorId()).exec();

  // Besides the shared columns, UserID takes the held UID, HostID the shift's host and
  // ZengSongFlag 0, so no line comes back as a gift.
  Query copy(db, QStringLiteral("Insert Into SellTemp (%1, UserID, HostID, ZengSongFlag) "
                                "Select %1, UID, :HostID, 0 from Sell_GuaQi "
                                "where SellNum = :SellNum and UID = :UID order by ID")
                     .arg(kHeldColumns));
  copy.bind(":HostID", ShiftHostId()).bind(":SellNum", sellNum).bind(":UID", CurOperatorId()).exec();
  // The held rows go once they are back in the work table.
  Query(db, "Delete from Sell_GuaQi where SellNum = :SellNum and UID = :UID")
      .bind(":SellNum", sellNum)
      .bind(":UID", CurOperatorId())
      .exec();

  TillSale sale = current;
  sale.sellNum = sellNum;
  sale.sellNumOwned = true;
  // The held sale's card decides the member; a card no longer usable leaves
  // the sale without member rather than with the previous one.
  sale.member = LoadHuiYuanByCard(db, card, CurrentSettings()->HuiYuanYouHui).value_or(SaleMember{});
  // Every work line of the operator is stamped, merged ones too; an empty card when no member was
  // found.
  Query(db, "Update SellTemp Set HuiYuanKaHao = :Card Where UID = :UID")
      .bind(":Card", sale.member.present() ? sale.member.card : QString())
      .bind(":UID", CurOperatorId())
      .exec();
  transaction.commit();
  return sale;
}
