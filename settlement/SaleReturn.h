#pragma once
#include "common/Refusal.h"
// A return ("退货"): the customer brings back all or part of one sale line.
//
// The dialog's road:
//   TuiHuoLine line = *ReadTuiHuoLine(db, sellId);   // the line as stored now
//   TuiHuoRefundFor(line, quantityText)               // the refund proposed
//   CheckTuiHuoInput(line, input)                     // refusals in their order
//   goods = FindTuiHuoGoods(db, line)                 // none: ask before saving
//   TuiHuoDone done = SaveTuiHuo(db, line, input, goods);
//   then ShowTiShiList(TuiHuoDoneLines(...)) and, with PrintOnTuiHuo,
//   PrintTuiHuoXiaoPiao(...).
//
// SaveTuiHuo is one transaction: the stock back by the goods item's ID, the
// sale line reduced (or deleted and journaled), the member's points taken
// back, the refund to the stored value of exactly one active card or booked
// as "退货", the return record and the log line. Nothing of it stays when
// any part fails. The question about a goods item no longer in stock is
// asked before it starts, never inside it.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// Messages of the return.
inline const QString kTuiHuoInvalidChar = QStringLiteral("退货信息中含有非法字符，不能用英文的单引号！");
inline const QString kTuiHuoShuLiangEmpty = QStringLiteral("请填写退货数量！");
inline const QString kTuiHuanJinEEmpty = QStringLiteral("请填写退还金额！");
inline const QString kTuiHuanJinEWrong = QStringLiteral("请正确填写退还金额！");
inline const QString kTuiHuoLiYouEmpty = QStringLiteral("请填写退货理由！");
inline const QString kTuiHuoNoStock =
    QStringLiteral("库存中已经没有该物品了，本次退货将不能退还到库存是否继续？");
inline const QString kTuiHuoError = QStringLiteral("退货出错！");
inline const QString kTuiHuoSuccess = QStringLiteral("退货成功！");
inline const QString kTuiHuoNotANumber = QStringLiteral("请输入数字!");
// The sale line was returned or changed by someone else since it was listed.
inline const QString kTuiHuoLineChanged = QStringLiteral("该销售记录已经改变，请重新查询后再退货！");
// A stored-value refund needs exactly one active member with the card.
inline const QString kTuiHuoCardUnusable =
    QStringLiteral("该会员卡已经停用或者有多个会员在使用，无法退还到储值卡，本次退货没有保存！");

// The card's stored value is no amount, or the refund would carry it past the
// largest one a card holds.
inline const QString kTuiHuoCardWrong =
    QStringLiteral("该会员卡金额不正确，无法退还到储值卡，本次退货没有保存！");
// The stored sale line's quantity or amount is no amount (inf, a text).
inline const QString kTuiHuoLineWrong = QStringLiteral("该销售记录的数量或金额不正确，不能退货！");

// The booking of a cash refund.
inline const QString kTuiHuoName = QStringLiteral("退货");
// The payment method whose refunds go back onto the card.
inline const QString kTuiHuoChuZhiKa = QStringLiteral("储值卡");

// The fields a refusal of the return points at. The return throws Refusal:
// Kind::Refused for refused input, Kind::Gone when the goods item went while
// the dialog was open (ask again), Kind::Failed when the line changed, the
// card cannot take the refund, or the database failed; nothing was written.
enum class TuiHuoField { None, ShuLiang, TuiHuan, LiYou };

// One sale line (a Sell row) as the return takes it.
struct TuiHuoLine {
  qint64 sellId = 0;
  QString keHu;
  qint64 keHuId = 0;
  QString pwd;
  QString wuPin;
  QString wuPinNum;
  QString geZi;
  double shuLiang = 0; // the quantity sold
  double jinE = 0;     // what the customer paid for the line
  QString huiYuanKaHao;
  QString zhiFuShouDuan; // "现金" when the sale names none
  bool jieSuan = false;  // already settled with the owner

  // What one piece cost the customer.
  double unitAmount() const { return shuLiang != 0 ? jinE / shuLiang : 0; }
};

// The line as stored now, or nullopt when it no longer exists.
std::optional<TuiHuoLine> ReadTuiHuoLine(Db &db, qint64 sellId);

// What the dialog shows as the refund for a typed quantity: the quantity ×
// the unit amount while it is below the quantity sold, else the line amount
// (money precision). Nullopt for a text that is not a number.
std::optional<QString> TuiHuoRefundFor(const TuiHuoLine &line, const QString &quantityText);

struct TuiHuoInput {
  QString shuLiang; // the quantity taken back, as typed
  QString tuiHuan;  // the refund, as typed
  QString liYou;    // the reason
};

// The dialog's checks in their order, as numbers: a stored line whose
// quantity or amount is no amount in kMoneyRange (kTuiHuoLineWrong,
// Kind::Failed), a quote or percent sign anywhere, a quantity that is not
// above 0 at money precision (0.01 under "0.#") or above the quantity sold,
// no refund, a refund that is not a number, below 0 or above the line amount,
// no reason. Throws Refusal naming the field.
void CheckTuiHuoInput(const TuiHuoLine &line, const TuiHuoInput &input);

// The ID of the goods item the line came from (its number and owner), or
// nullopt when it is gone.
std::optional<qint64> FindTuiHuoGoods(Db &db, const TuiHuoLine &line);

// The return as saved.
struct TuiHuoDone {
  qint64 tuiHuoId = 0;
  double shuLiang = 0;      // pieces taken back
  double tuiHuan = 0;       // the refund, at money precision
  bool lineDeleted = false; // the whole line came back
  bool stockRestored = false;
  QDateTime tuiHuoDt;
};

// Saves the return in one transaction (see above). goodsId is what
// FindTuiHuoGoods gave; nullopt saves without stock, as the operator agreed.
// Refuses (Refusal) a refused input; a line that changed since it was
// read (Kind::Failed, kTuiHuoLineChanged); a goods item gone meanwhile
// (Kind::GoodsGone: ask the question and try again); a stored-value refund
// to a card without exactly one active member (kTuiHuoCardUnusable) or whose
// balance is no amount in kMoneyRange, before or after (kTuiHuoCardWrong). A
// booking or journal that fails and any database error roll back and refuse
// with kTuiHuoError.
TuiHuoDone SaveTuiHuo(Db &db, const TuiHuoLine &line, const TuiHuoInput &input,
                      std::optional<qint64> goodsId);

// The lines of the message after the save.
QStringList TuiHuoDoneLines(const TuiHuoLine &line, const TuiHuoDone &done);
