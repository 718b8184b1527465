/*
 * Carries a return of a sale line from the dialog into the database. ReadTuiHuoLine loads the sale
 * line, TuiHuoRefundFor proposes a refund for a typed quantity, CheckTuiHuoInput refuses bad
 * input, and FindTuiHuoGoods looks up the stock item. SaveTuiHuo checks the input again and, in
 * one transaction, confirms the line is unchanged, restores stock, reduces or deletes the sale
 * line, takes back points, refunds to a card or the books, and inserts the return record and its
 * log line. Quantities and amounts are rounded to money precision before they are compared or
 * stored.
 */
#include "settlement/SaleReturn.h"

#include "common/Util.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "data/SyncFlag.h"
#include "goods/Pricing.h"
#include "members/Cards.h"

#include <QDebug>

#include <cmath>

namespace {

using Field = TuiHuoField;
using Kind = Refusal::Kind;

// A typed number: digits with at most one point, nothing else.
std::optional<double> numberOf(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // A parse failure or a non-finite value, such as "1e999" overflowing to inf, gives no number.
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Values that format alike count as equal, so binary noise in stored doubles does not make an
// unchanged line look changed.
bool sameMoney(double a, double b) { return FormatMoney(a) == FormatMoney(b); }

// The stored line must still be the one the dialog shows: a return or an
// edit since would make the reduced amount wrong.
void requireUnchanged(Db &db, const TuiHuoLine &line) {
  const std::optional<TuiHuoLine> now = ReadTuiHuoLine(db, line.sellId);
  // A line deleted since it was read, or one with a different quantity or amount, is refused; this
  // runs before anything in SaveTuiHuo's transaction is written.
  if (!now || !sameMoney(now->shuLiang, line.shuLiang) || !sameMoney(now->jinE, line.jinE))
    throw Refusal(kTuiHuoLineChanged, {}, TiShi_IconNone, Kind::Failed);
}

void restoreStock(Db &db, qint64 goodsId, double shuLiang) {
  Query update(db, "Update WuPin Set " + kResyncFlag + ", ShuLiang = ShuLiang + :TuiHuo where ID = :ID");
  // An update that touches anything other than one row means the goods item is gone; the Refusal
  // is thrown before the sale line is touched.
  if (update.bind(":TuiHuo", shuLiang).bind(":ID", goodsId).exec() != 1)
    throw Refusal(kTuiHuoNoStock, {}, TiShi_IconNone, Kind::Gone);
}

void reduceOrDeleteLine(Db &db, const TuiHuoLine &line, double shuLiang, double tuiHuan, bool whole) {
  // A partial return subtracts the quantity, but it sets the amount to the shown amount less the
  // refund (30.00 less 12.50 stores 17.50). That is why requireUnchanged must confirm the amount
  // first.
  if (!whole) {
    Query(db,
          "Update Sell Set ShuLiang = ShuLiang - :ShuLiang, JinE = :JinE, " + kResyncFlag + " where ID = :ID")
        .bind(":ShuLiang", shuLiang)
        .bind(":JinE", RoundMoney(line.jinE - tuiHuan))
        .bind(":ID", line.sellId)
        .exec();
    return;
  }
  // A whole return deletes the line through the journal, so the deletion is recorded under "Sell".
  DeleteJournaled(db, QStringLiteral("Sell"), {line.sellId});
}

// Points go back from the active members with the card, as the sale gave
// them; a stopped card keeps its points.
void takeBackPoints(Db &db, const QString &card, double tuiHuan) {
  // The points taken back are the refund times JiFenRate, rounded: a refund of 20 at a rate of 0.5
  // removes 10. Every matching active member row is reduced.
  Query(db, "Update HuiYuan Set " + kResyncFlag + ", JiFen = JiFen - :JiFen where State = 0 and CID = :CID")
      .bind(":JiFen", RoundMoney(tuiHuan * CurrentSettings()->JiFenRate))
      .bind(":CID", card)
      .exec();
}

// The refund goes onto exactly one active member's card, or the return is
// not saved: money must never vanish nor land on two cards.
void refundToCard(Db &db, const QString &card, double tuiHuan) {
  const QList<HuiYuanRecord> members = ActiveMembersWithCard(db, card);
  // No member and several members both refuse the return.
  if (members.size() != 1)
    throw Refusal(kTuiHuoCardUnusable, {}, TiShi_IconNone, Kind::Failed);
  // A balance that is no amount would swallow the refund.
  const HuiYuanRecord &member = members.first();
  // Both the current balance and the balance after the refund must lie in the money range.
  if (!CheckedAmount(member.chuZhi, kMoneyRange) ||
      !CheckedAmount(RoundMoney(member.chuZhi + tuiHuan), kMoneyRange))
    throw Refusal(kTuiHuoCardWrong, {}, TiShi_IconNone, Kind::Failed);
  const qint64 id = member.id;
  Query(db, "Update HuiYuan Set " + kResyncFlag + ", ChuZhi = ChuZhi + :TuiHuan where ID = :ID")
      .bind(":TuiHuan", tuiHuan)
      .bind(":ID", id)
      .exec();
}

void refund(Db &db, const TuiHuoLine &line, double tuiHuan, const QDateTime &now) {
  // A refund of 0, which CheckTuiHuoInput allows, moves no money; stock, the line and points are
  // still handled.
  if (tuiHuan <= 0)
    return;
  if (line.zhiFuShouDuan == kTuiHuoChuZhiKa) {
    refundToCard(db, line.huiYuanKaHao, tuiHuan);
    return;
  }
  // Any other payment method is booked as an expense entry under kTuiHuoName, dated at the return
  // and carrying the goods name.
  AddZhangWu(db, kTuiHuoName, tuiHuan, now, line.wuPin, kZhiChu, 0);
}

qint64 insertRecord(Db &db, const TuiHuoLine &line, const TuiHuoDone &done, const QString &liYou) {
  Query insert(db, "Insert Into TuiHuo(KeHu, KeHuID, Pwd, Flag, WuPin, UID, WuPinNum, YuanShuLiang, "
                   "TuiHuoShuLiang, JinE, TuiHuanJinE, LiYou, GeZi, TuiHuoDt) values(:KeHu, :KeHuID, :Pwd, "
                   ":Flag, :WuPin, :UID, :WuPinNum, :YuanShuLiang, :TuiHuoShuLiang, :JinE, :TuiHuanJinE, "
                   ":LiYou, :GeZi, :TuiHuoDt)");
  // Flag starts at 0. The original quantity and amount are rounded here; the returned quantity and
  // refund were already rounded in SaveTuiHuo.
  insert.bind(":KeHu", line.keHu)
      .bind(":KeHuID", line.keHuId)
      .bind(":Pwd", line.pwd)
      .bind(":Flag", 0)
      .bind(":WuPin", line.wuPin)
      .bind(":UID", CurrentSession().userUid)
      .bind(":WuPinNum", line.wuPinNum)
      .bind(":YuanShuLiang", RoundMoney(line.shuLiang))
      .bind(":TuiHuoShuLiang", done.shuLiang)
      .bind(":JinE", RoundMoney(line.jinE))
      .bind(":TuiHuanJinE", done.tuiHuan)
      .bind(":LiYou", liYou)
      .bind(":GeZi", line.geZi)
      .bind(":TuiHuoDt", done.tuiHuoDt)
      .exec();
  return db.lastInsertId();
}

QString logLine(const TuiHuoLine &line, const TuiHuoDone &done) {
  return QStringLiteral("有退货，格主姓名：") + line.keHu + QStringLiteral("；物品名称：") + line.wuPin +
         QStringLiteral("；物品编号：") + line.wuPinNum + QStringLiteral("；退货数量：") +
         FormatMoney(done.shuLiang) + QStringLiteral("；操作人：") + CurrentSession().userUid;
}

} // namespace

std::optional<TuiHuoLine> ReadTuiHuoLine(Db &db, qint64 sellId) {
  Query query(db, "Select ID, KeHu, KeHuID, Pwd, WuPin, WuPinNum, GeZi, ShuLiang, JinE, HuiYuanKaHao, "
                  "ZhiFuShouDuan, JieSuan from Sell where ID = :ID");
  if (!query.bind(":ID", sellId).next())
    return std::nullopt;
  TuiHuoLine line;
  line.sellId = query.value("ID").toLongLong();
  line.keHu = query.value("KeHu").toString();
  line.keHuId = query.value("KeHuID").toLongLong();
  line.pwd = query.value("Pwd").toString();
  line.wuPin = query.value("WuPin").toString();
  line.wuPinNum = query.value("WuPinNum").toString();
  line.geZi = query.value("GeZi").toString();
  line.shuLiang = query.value("ShuLiang").toDouble();
  line.jinE = query.value("JinE").toDouble();
  // The card number is trimmed, so one made only of spaces counts as no card and takes back no
  // points.
  line.huiYuanKaHao = query.value("HuiYuanKaHao").toString().trimmed();
  line.zhiFuShouDuan = query.value("ZhiFuShouDuan").toString();
  // An empty payment method is read as cash, so such lines get a cash refund and a cash receipt
  // line.
  if (line.zhiFuShouDuan.isEmpty())
    line.zhiFuShouDuan = QStringLiteral("现金");
  line.jieSuan = query.value("JieSuan").toInt() == 1;
  return line;
}

std::optional<QString> TuiHuoRefundFor(const TuiHuoLine &line, const QString &quantityText) {
  const std::optional<double> quantity = numberOf(quantityText);
  if (!quantity)
    return std::nullopt;
  // A quantity below the line's proposes the unit amount times the quantity (3 at 2.5 proposes
  // 7.5, formatted). The full quantity or more proposes the whole stored amount.
  if (*quantity < line.shuLiang)
    return FormatMoney(*quantity * line.unitAmount());
  return FormatMoney(line.jinE);
}

void CheckTuiHuoInput(const TuiHuoLine &line, const TuiHuoInput &input) {
  // A stored line that is no amount (inf, 1e308) would let any refund pass.
  if (!CheckedAmount(line.shuLiang, kMoneyRange) || !CheckedAmount(line.jinE, kMoneyRange))
    throw Refusal(kTuiHuoLineWrong, {}, TiShi_IconNone, Kind::Failed);
  if (HasInvalidChar(input.shuLiang) || HasInvalidChar(input.tuiHuan) || HasInvalidChar(input.liYou))
    throw Refusal(kTuiHuoInvalidChar);
  // The quantity is stored at money precision: one that rounds to 0 there
  // would save a return of nothing.
  const std::optional<double> shuLiang = numberOf(input.shuLiang);
  // Both sides are rounded, so an input equal to the line's quantity at money precision is
  // accepted and counts as a whole return.
  if (!shuLiang || RoundMoney(*shuLiang) <= 0 || RoundMoney(*shuLiang) > RoundMoney(line.shuLiang))
    throw Refusal(kTuiHuoShuLiangEmpty, Field::ShuLiang);
  if (input.tuiHuan.trimmed().isEmpty())
    throw Refusal(kTuiHuanJinEEmpty, Field::TuiHuan);
  const std::optional<double> tuiHuan = numberOf(input.tuiHuan);
  // The refund must lie between 0 and the line's amount, compared at money precision.
  if (!tuiHuan || *tuiHuan < 0 || RoundMoney(*tuiHuan) > RoundMoney(line.jinE))
    throw Refusal(kTuiHuanJinEWrong, Field::TuiHuan);
  if (input.liYou.trimmed().isEmpty())
    throw Refusal(kTuiHuoLiYouEmpty, Field::LiYou);
}

std::optional<qint64> FindTuiHuoGoods(Db &db, const TuiHuoLine &line) {
  // The stock item is matched by goods number and owner, and limit 1 takes a single one. When none
  // matches, the return is saved without restoring stock.
  Query find(db, "Select ID from WuPin where WuPinNum = :WuPinNum and KeHuID = :KeHuID limit 1");
  if (!find.bind(":WuPinNum", line.wuPinNum).bind(":KeHuID", line.keHuId).next())
    return std::nullopt;
  return find.value(0).toLongLong();
}

TuiHuoDone SaveTuiHuo(Db &db, const TuiHuoLine &line, const TuiHuoInput &input,
                      std::optional<qint64> goodsId) {
  CheckTuiHuoInput(line, input);
  TuiHuoDone done;
  // numberOf cannot fail here, because CheckTuiHuoInput has just accepted both texts.
  done.shuLiang = RoundMoney(*numberOf(input.shuLiang));
  done.tuiHuan = RoundMoney(*numberOf(input.tuiHuan));
  // The return is whole when the rounded quantity equals the rounded line quantity; a whole return
  // deletes the sale line instead of reducing it.
  done.lineDeleted = done.shuLiang == RoundMoney(line.shuLiang);
  done.tuiHuoDt = Now();
  try {
    Transaction transaction(db);
    // The line is checked first, then stock, the sale line, points, the refund, the record and the
    // log, in that order. Any Refusal thrown on the way leaves the transaction uncommitted.
    requireUnchanged(db, line);
    if (goodsId) {
      restoreStock(db, *goodsId, done.shuLiang);
      // Set only once the stock update has run inside the transaction.
      done.stockRestored = true;
    }
    reduceOrDeleteLine(db, line, done.shuLiang, done.tuiHuan, done.lineDeleted);
    // Points are taken back only for a sale that carried a card number.
    if (!line.huiYuanKaHao.isEmpty())
      takeBackPoints(db, line.huiYuanKaHao, done.tuiHuan);
    refund(db, line, done.tuiHuan, done.tuiHuoDt);
    done.tuiHuoId = insertRecord(db, line, done, input.liYou);
    AddRiZhi(db, logLine(line, done));
    transaction.commit();
  } catch (const DbError &e) {
    if (e.kind() == DbError::Kind::Busy)
      throw; // another program holds the database: the window says so
    // Any other database error is logged and reported as the generic failure Refusal; Refusals
    // thrown in the block do not pass through this catch.
    qWarning() << "saving a return:" << e.what();
    throw Refusal(kTuiHuoError, {}, TiShi_IconNone, Kind::Failed);
  }
  return done;
}

QStringList TuiHuoDoneLines(const TuiHuoLine &line, const TuiHuoDone &done) {
  // The lines of the success message: the success text, the owner, the goods, and the rounded
  // quantity and refund.
  return {kTuiHuoSuccess, QStringLiteral("格主姓名：") + line.keHu, QStringLiteral("物品名称：") + line.wuPin,
          QStringLiteral("退货数量：") + FormatMoney(done.shuLiang),
          QStringLiteral("退还金额：") + FormatMoney(done.tuiHuan)};
}
