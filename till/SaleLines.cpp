/*
 * Keeps the logged-in operator's work lines in SellTemp. Adding goods by number or ID either
 * raises the first non-gift line of that goods by one piece or inserts a new line. The editors
 * recompute JinE as YuanDanJia × ShuLiang × ZheKou / 10 whenever the line is not a gift and has
 * all three values. Each write runs in a relaxed-commit transaction, and an edit reads and writes
 * its line inside one such transaction. Writes by ID alone use IDs taken from selects that were
 * already filtered by operator. Loading and summing turn rows into SaleLine and SaleTotals.
 */
#include "till/SaleLines.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/ShiftLookup.h"
#include "data/ShopSettings.h"
#include "data/Statement.h"

#include <cmath>

namespace {

// The work lines are the sale being rung up, written at every scan: a power
// cut may take the last of them, so their commits do not wait for the disk.
// Saving the sale does (SaveSell.h); the lines it clears go with it.
constexpr auto kWorkLines = Transaction::Commit::Relaxed;

// One statement on the work lines in a transaction of its own.
void runOnWorkLines(Db &db, Query &statement) {
  Transaction transaction(db, kWorkLines);
  statement.exec();
  transaction.commit();
}

// goodsFrom reads these columns by name. Both add functions paste this list into their select.
const char *kGoodsColumns = "ID, WuPinNum, WuPin, KeHu, KeHuID, Pwd, GeZi, ChengBenJia, DanJia, DanJia1, "
                            "DanJia2, DanJia3, DanJia4, UseHuiYuanZheKou, CXZheKou, CXEndDt";

GoodsForSale goodsFrom(const Query &query) {
  GoodsForSale goods;
  goods.id = query.value("ID").toLongLong();
  goods.wuPinNum = query.value("WuPinNum").toString();
  goods.wuPin = query.value("WuPin").toString();
  goods.keHu = query.value("KeHu").toString();
  goods.keHuID = query.value("KeHuID").toLongLong();
  goods.pwd = query.value("Pwd").toString();
  goods.geZi = query.value("GeZi").toString();
  goods.chengBenJia = query.value("ChengBenJia").toDouble();
  goods.danJia = query.value("DanJia").toDouble();
  // DanJia1 to DanJia4 go to danJiaN[0] to danJiaN[3]; level 2, for example, reads DanJia3.
  for (int level = 0; level < 4; ++level)
    goods.danJiaN[level] = query.value(QStringLiteral("DanJia%1").arg(level + 1)).toDouble();
  // Only a stored 1 turns the member discount on; null or any other value leaves it off.
  goods.useHuiYuanZheKou = query.value("UseHuiYuanZheKou").toInt() == 1;
  goods.cxZheKou = query.value("CXZheKou").toDouble();
  goods.cxEndDt = FromStorageValue(query.value("CXEndDt"));
  return goods;
}

// The line a scan of the goods item raises: its first that is not a gift (a
// held sale taken up into the sale may have brought a second one, and one
// piece scanned is one piece more, not one on each). One more piece must
// leave it as the line editors would: a quantity past kGoodsQuantityRange is
// refused as the quantity editor refuses 65536 (a sale of 65536 pieces would
// take the stock below anything a goods item holds), an amount the checkout
// could not take with the checkout's message. 0 when there is none.
qint64 lineToRaise(Db &db, const QString &wuPinNum, double unitPrice) {
  Query line(db, "Select ID, ShuLiang, JinE from SellTemp "
                 "Where WuPinNum = :WuPinNum and UID = :UID and ZengSongFlag = 0 order by ID limit 1");
  line.bind(":WuPinNum", wuPinNum).bind(":UID", CurOperatorId());
  if (!line.next())
    return 0;
  // Example: a line at 3 pieces and 29.70 checks 4 pieces, and then 29.70 plus the unit price.
  // Either failure throws before anything is written.
  if (!CheckedAmount(line.value(1).toDouble() + 1, kGoodsQuantityRange))
    throw Refusal(kWrongNumber, {}, TiShi_IconError);
  if (!CheckedAmount(line.value(2).toDouble() + unitPrice, kMoneyRange))
    throw Refusal(kLineComputeError, {}, TiShi_IconError);
  return line.value(0).toLongLong();
}

AddLineResult addGoods(Db &db, Query &find, const TillSale &sale) {
  // An unknown goods item leaves SellTemp unchanged, and the caller's transaction still commits.
  if (!find.next())
    return AddLineResult::NotFound;
  const GoodsForSale goods = goodsFrom(find);
  const QDateTime now = Now();
  // The same now is stored as SellDt on a new line, so the price and its timestamp come from one
  // instant.
  const PiecePrice piece = PriceOnePiece(goods, sale.member, CurrentSettings()->HuiYuanYouHui, now);

  // The existing amount is added to, not recomputed. So 2 pieces at 15.00 with a unit price of
  // 5.00 become 3 pieces at 20.00, and any earlier edit of the line's price or discount is kept.
  if (const qint64 lineId = lineToRaise(db, goods.wuPinNum, piece.unitPrice)) {
    // Sums of amounts at money precision are exact in decimal; round() only
    // removes the binary noise of the addition.
    Query raise(db, "Update SellTemp Set ShuLiang = ShuLiang + 1, JinE = round(JinE + :JinE, 2) "
                    "Where ID = :ID");
    raise.bind(":JinE", piece.unitPrice).bind(":ID", lineId).exec();
    return AddLineResult::Raised;
  }

  // A new line starts at one piece whose amount is one unit price. Flag and ZengSongFlag are 0,
  // ZhiFuShouDuan is empty, and UID and UserID both take the operator's ID.
  Query insert(db,
               "Insert Into SellTemp (KeHu, KeHuID, Pwd, Flag, SellNum, WuPin, WuPinNum, ShuLiang, JinE, "
               "BeiZhu, Seller, SellDt, GeZi, YuanDanJia, ZheKou, HuiYuanKaHao, ZhiFuShouDuan, ChengBenJia, "
               "UID, UserID, HostID, ZengSongFlag) Values (:KeHu, :KeHuID, :Pwd, 0, :SellNum, :WuPin, "
               ":WuPinNum, 1, :JinE, :BeiZhu, :Seller, :SellDt, :GeZi, :YuanDanJia, :ZheKou, "
               ":HuiYuanKaHao, '', :ChengBenJia, :UID, :UID, :HostID, 0)");
  insert.bind(":KeHu", goods.keHu)
      .bind(":KeHuID", goods.keHuID)
      .bind(":Pwd", goods.pwd)
      .bind(":SellNum", sale.sellNum)
      .bind(":WuPin", goods.wuPin)
      .bind(":WuPinNum", goods.wuPinNum)
      .bind(":JinE", piece.unitPrice)
      .bind(":BeiZhu", piece.beiZhu)
      .bind(":Seller", sale.seller)
      .bind(":SellDt", now)
      .bind(":GeZi", goods.geZi)
      .bind(":YuanDanJia", piece.yuanDanJia)
      .bind(":ZheKou", piece.zheKou)
      .bind(":HuiYuanKaHao", sale.member.present() ? sale.member.card.trimmed() : QString())
      .bind(":ChengBenJia", goods.chengBenJia)
      .bind(":UID", CurOperatorId())
      .bind(":HostID", ShiftHostId())
      .exec();
  return AddLineResult::Added;
}

// One of the operator's lines with what its recompute needs.
struct LineFigures {
  bool gift = false;
  bool complete = false; // price, quantity and discount are all set
  double yuanDanJia = 0;
  double shuLiang = 0;
  double zheKou = 0;
};

// Throws a usage DbError when the line is missing or belongs to another operator, before any edit
// is written.
LineFigures lineFigures(Db &db, qint64 lineId) {
  Query query(
      db, "Select ZengSongFlag, YuanDanJia, ShuLiang, ZheKou from SellTemp where ID = :ID and UID = :UID");
  query.bind(":ID", lineId).bind(":UID", CurOperatorId());
  if (!query.next())
    throw DbError(DbError::Kind::Usage, 0, QStringLiteral("no sale line %1 of this operator").arg(lineId));
  LineFigures figures;
  figures.gift = query.value("ZengSongFlag").toInt() == 1;
  // When any of the three is null, the editors store only the typed value and leave JinE
  // unchanged.
  figures.complete = !query.value("YuanDanJia").isNull() && !query.value("ShuLiang").isNull() &&
                     !query.value("ZheKou").isNull();
  figures.yuanDanJia = query.value("YuanDanJia").toDouble();
  figures.shuLiang = query.value("ShuLiang").toDouble();
  figures.zheKou = query.value("ZheKou").toDouble();
  return figures;
}

// An amount the checkout could not take is refused as the line is edited,
// with the checkout's own message.
double lineAmount(double yuanDanJia, double shuLiang, double zheKou) {
  // ZheKou is on a scale of 10: 12.50 × 2 × 8 / 10 = 20.00. The unrounded amount is range-checked
  // first, then rounded.
  const double amount = yuanDanJia * shuLiang * zheKou / 10;
  if (!CheckedAmount(amount, kMoneyRange))
    throw Refusal(kLineComputeError, {}, TiShi_IconError);
  return RoundMoney(amount);
}

void updateLine(Db &db, qint64 lineId, const QString &assignments, const QList<Statement::Binding> &values) {
  // assignments is pasted into the SQL while values are bound. Because of the UID condition,
  // another operator's line is left unchanged without error.
  Query update(db, "Update SellTemp Set " + assignments + " Where ID = :ID and UID = :UID");
  for (const auto &[name, value] : values)
    update.bind(name, value);
  update.bind(":ID", lineId).bind(":UID", CurOperatorId());
  runOnWorkLines(db, update);
}

} // namespace

AddLineResult AddWuPinToSell(Db &db, const QString &wuPinNum, const TillSale &sale) {
  // The lookup, the range checks and the raise or insert all run in one transaction, and a thrown
  // refusal skips the commit.
  Transaction transaction(db, kWorkLines);
  Query find(db,
             QStringLiteral("Select %1 from WuPin Where WuPinNum = :WuPinNum limit 1").arg(kGoodsColumns));
  // The scanned text is trimmed before lookup; a new line stores the goods' own WuPinNum.
  find.bind(":WuPinNum", wuPinNum.trimmed());
  const AddLineResult result = addGoods(db, find, sale);
  transaction.commit();
  return result;
}

AddLineResult AddWuPinIdToSell(Db &db, qint64 wuPinId, const TillSale &sale) {
  Transaction transaction(db, kWorkLines);
  // addGoods reads only the first row, so no limit is needed here.
  Query find(db, QStringLiteral("Select %1 from WuPin Where ID = :ID").arg(kGoodsColumns));
  find.bind(":ID", wuPinId);
  const AddLineResult result = addGoods(db, find, sale);
  transaction.commit();
  return result;
}

QList<SaleLine> LoadSellLines(Db &db) {
  Query query(db, "Select * from SellTemp Where UID = :UID order by ID");
  query.bind(":UID", CurOperatorId());
  QList<SaleLine> lines;
  while (query.next())
    lines << SaleLineFromRow(query, /*withGiftMark=*/true);
  return lines;
}

bool HasSellLines(Db &db) {
  Query query(db, "Select 1 from SellTemp Where UID = :UID limit 1");
  query.bind(":UID", CurOperatorId());
  return query.next();
}

double SalePoints(double total, const SaleMember &member) {
  // Example: a total of 120.00 at JiFenRate 0.1 gives 12.00 points; without a member the result is
  // 0.
  return member.present() ? RoundMoney(total * CurrentSettings()->JiFenRate) : 0;
}

SaleTotals SumSellLines(const QList<SaleLine> &lines, const SaleMember &member) {
  SaleTotals totals;
  double amount = 0;
  for (const SaleLine &line : lines) {
    amount += line.jinE;
    totals.quantity += line.shuLiang;
  }
  // Amounts are summed unrounded and rounded once. Quantity is rounded to money precision too,
  // keeping fractional pieces to two decimals.
  totals.lines = int(lines.size());
  totals.total = RoundMoney(amount);
  totals.quantity = RoundMoney(totals.quantity);
  totals.points = SalePoints(totals.total, member);
  return totals;
}

void ClearSellTemp(Db &db) {
  // Only this operator's lines go; other operators' sales in progress stay.
  Query clear(db, "Delete from SellTemp Where UID = :UID");
  clear.bind(":UID", CurOperatorId());
  runOnWorkLines(db, clear);
}

void SetSellField(Db &db, SellField field, const QString &value) {
  // Any field other than HuiYuanKaHao and Seller writes BeiZhu. The column comes from this fixed
  // choice, and the value is bound.
  const char *column = field == SellField::HuiYuanKaHao ? "HuiYuanKaHao"
                       : field == SellField::Seller     ? "Seller"
                                                        : "BeiZhu";
  // Sets the field on every line of the operator's sale at once.
  Query update(db, QStringLiteral("Update SellTemp Set %1 = :CValue Where UID = :UID").arg(column));
  update.bind(":CValue", value).bind(":UID", CurOperatorId());
  runOnWorkLines(db, update);
}

// The three checks differ only in range: any line number, a goods quantity, or a discount.
double CheckLineNumber(const QString &text) { return CheckTypedNumber(text, kSaleLineRange); }

double CheckLineQuantity(const QString &text) { return CheckTypedNumber(text, kGoodsQuantityRange); }

double CheckLineDiscount(const QString &text) { return CheckTypedNumber(text, kZheKouRange); }

void EditLineQuantity(Db &db, qint64 lineId, const QString &text) {
  // Rounding first means the stored quantity and the amount computed from it use the same figure.
  const double shuLiang = RoundMoney(CheckLineQuantity(text));
  Transaction transaction(db, kWorkLines);
  const LineFigures line = lineFigures(db, lineId);
  // Gifts and incomplete lines keep their amount, so a gift stays at 0.
  if (line.gift || !line.complete)
    updateLine(db, lineId, "ShuLiang = :ShuLiang", {{":ShuLiang", shuLiang}});
  else
    updateLine(db, lineId, "ShuLiang = :ShuLiang, JinE = :JinE",
               {{":ShuLiang", shuLiang}, {":JinE", lineAmount(line.yuanDanJia, shuLiang, line.zheKou)}});
  transaction.commit();
}

void EditLineDiscount(Db &db, qint64 lineId, const QString &text) {
  // The discount is stored as typed, unrounded, within kZheKouRange.
  const double zheKou = CheckLineDiscount(text);
  Transaction transaction(db, kWorkLines);
  const LineFigures line = lineFigures(db, lineId);
  if (line.gift || !line.complete)
    updateLine(db, lineId, "ZheKou = :ZheKou", {{":ZheKou", zheKou}});
  else
    updateLine(db, lineId, "ZheKou = :ZheKou, JinE = :JinE",
               {{":ZheKou", zheKou}, {":JinE", lineAmount(line.yuanDanJia, line.shuLiang, zheKou)}});
  transaction.commit();
}

void EditLineAmount(Db &db, qint64 lineId, const QString &text) {
  const double jinE = RoundMoney(CheckLineNumber(text));
  Transaction transaction(db, kWorkLines);
  const LineFigures line = lineFigures(db, lineId);
  if (line.gift || !line.complete) {
    updateLine(db, lineId, "JinE = :JinE", {{":JinE", jinE}});
  } else {
    // A zero price or quantity would make the back-computed discount a division by zero, so it is
    // refused.
    const double full = line.yuanDanJia * line.shuLiang;
    if (full == 0 || !std::isfinite(full))
      throw Refusal(kLineComputeError, {}, TiShi_IconError);
    // Example: 18.00 on 2 × 12.50 gives 18 / 25 × 10 = 7.2. At most two decimals are kept, so a
    // ratio of 7.333… stores 7.33 while JinE stays as typed.
    const double zheKou = FormatMoneyAs(jinE / full * 10, QStringLiteral("0.##")).toDouble();
    updateLine(db, lineId, "JinE = :JinE, ZheKou = :ZheKou", {{":JinE", jinE}, {":ZheKou", zheKou}});
  }
  transaction.commit();
}

void SetUniformDiscount(Db &db, const QString &text) {
  const double zheKou = CheckLineDiscount(text);
  Transaction transaction(db, kWorkLines);
  // A gift stays free whatever discount the rest of the sale gets.
  Query lines(db,
              "Select ID, YuanDanJia, ShuLiang from SellTemp "
              "where UID = :UID and ZengSongFlag = 0 and YuanDanJia is not null and ShuLiang is not null");
  lines.bind(":UID", CurOperatorId());
  QList<QPair<qint64, double>> amounts;
  while (lines.next())
    amounts.append({lines.value(0).toLongLong(),
                    lineAmount(lines.value(1).toDouble(), lines.value(2).toDouble(), zheKou)});
  // The IDs come from the operator-filtered select above, so no UID condition is needed.
  Query update(db, "Update SellTemp Set ZheKou = :ZheKou, JinE = :JinE Where ID = :ID");
  for (const auto &[id, jinE] : amounts)
    update.bind(":ZheKou", zheKou).bind(":JinE", jinE).bind(":ID", id).exec();
  transaction.commit();
}

void SetLineSeller(Db &db, qint64 lineId, const QString &seller) {
  // Each of these setters runs in its own relaxed transaction through updateLine.
  updateLine(db, lineId, "Seller = :Seller", {{":Seller", seller}});
}

void SetLineNote(Db &db, qint64 lineId, const QString &note) {
  updateLine(db, lineId, "BeiZhu = :BeiZhu", {{":BeiZhu", note}});
}

void DeleteSellLine(Db &db, qint64 lineId) {
  // An unknown ID or another operator's line deletes nothing.
  Query remove(db, "Delete from SellTemp Where ID = :ID and UID = :UID");
  remove.bind(":ID", lineId).bind(":UID", CurOperatorId());
  runOnWorkLines(db, remove);
}

void MakeGift(Db &db, qint64 lineId) {
  // The mark is appended only on the first call, so repeating it does not double the mark, and a
  // null name becomes the mark alone. Later scans of the goods raise or start a non-gift line
  // instead, since lineToRaise skips gifts.
  updateLine(db, lineId,
             "WuPin = CASE WHEN ZengSongFlag = 1 THEN WuPin ELSE ifnull(WuPin, '') || :Mark END, "
             "ZengSongFlag = 1, JinE = 0",
             {{":Mark", kZengPinMark}});
}

// Columns are read by name, so the query must select them all, as the Select * queries here do.
SaleLine SaleLineFromRow(const Query &query, bool withGiftMark) {
  SaleLine line;
  line.id = query.value("ID").toLongLong();
  line.sellNum = query.value("SellNum").toLongLong();
  line.wuPin = query.value("WuPin").toString();
  line.wuPinNum = query.value("WuPinNum").toString();
  line.geZi = query.value("GeZi").toString();
  line.keHu = query.value("KeHu").toString();
  line.keHuID = query.value("KeHuID").toLongLong();
  line.pwd = query.value("Pwd").toString();
  line.shuLiang = query.value("ShuLiang").toDouble();
  line.jinE = query.value("JinE").toDouble();
  line.yuanDanJia = query.value("YuanDanJia").toDouble();
  line.zheKou = query.value("ZheKou").toDouble();
  line.chengBenJia = query.value("ChengBenJia").toDouble();
  line.beiZhu = query.value("BeiZhu").toString();
  line.seller = query.value("Seller").toString();
  line.huiYuanKaHao = query.value("HuiYuanKaHao").toString();
  line.sellDt = FromStorageValue(query.value("SellDt"));
  line.gift = withGiftMark && query.value("ZengSongFlag").toInt() == 1;
  return line;
}
