#pragma once
// The lines of the sale an operator is ringing up: the operator's rows of the
// work table SellTemp (UID = the session's Users.ID). Every routine here touches only the
// logged-in operator's rows. Adding a goods number raises the line that has
// it (gift lines are never raised) or adds a new line priced for the member
// of the sale; the line editors take the operator's text, refuse what is not
// a sensible number and recompute the line at money precision.
//
// Refused input is thrown as Refusal with the program's message and its
// icon; the window shows it and keeps the editor open. Database errors
// arrive as DbError.

#include "common/Refusal.h"
#include "data/AmountCheck.h"
#include "goods/Pricing.h"
#include "goods/TypedNumber.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Db;
class Query;

// Messages of the sale lines.
inline const QString kWuPinNotFound = QStringLiteral("没有找到该编号的物品！");
inline const QString kLineComputeError = QStringLiteral("金额计算出错，请确认输入的单价和数量是否正确！");
inline const QString kZengPinMark = QStringLiteral("(赠品)");

// The largest quantity or amount a line editor accepts.
inline constexpr double kLineValueLimit = kSaleLineRange.max;

// The sale in progress, as the till window holds it between lines.
struct TillSale {
  qint64 sellNum = 0;        // the number new lines get (a preview until saved)
  bool sellNumOwned = false; // the number was taken by a hold: the save keeps it
  QString seller;            // default seller of new lines (the session's login name at first)
  SaleMember member;         // the member, or none
};

// One line of the work table.
struct SaleLine {
  qint64 id = 0;
  qint64 sellNum = 0;
  QString wuPin;
  QString wuPinNum;
  QString geZi;
  QString keHu;
  qint64 keHuID = 0;
  QString pwd;
  double shuLiang = 0;
  double jinE = 0;
  double yuanDanJia = 0;
  double zheKou = 10;
  double chengBenJia = 0;
  QString beiZhu;
  QString seller;
  QString huiYuanKaHao;
  QDateTime sellDt;
  bool gift = false; // ZengSongFlag = 1
};

// A sale line read from a row of the work table, a held sale or a sale;
// withGiftMark when the row has ZengSongFlag (held lines have none).
SaleLine SaleLineFromRow(const Query &query, bool withGiftMark);

enum class AddLineResult { NotFound, Added, Raised };

// Adds one piece of the goods item with this number (letter case ignored):
// raises the quantity and amount of its first line that is not a gift, or
// adds a new line, priced by PriceOnePiece under HuiYuanYouHui for the sale's member
// at the clock's now. NotFound changes nothing (the window says
// kWuPinNotFound). A line that holds the most pieces of kGoodsQuantityRange
// takes no more: Refusal(kWrongNumber), as the quantity editor refuses
// 65536; one whose amount would leave kMoneyRange: Refusal(kLineComputeError).
// Either changes nothing. One transaction.
AddLineResult AddWuPinToSell(Db &db, const QString &wuPinNum, const TillSale &sale);
// The same for a goods item's ID (the goods picker sends IDs).
AddLineResult AddWuPinIdToSell(Db &db, qint64 wuPinId, const TillSale &sale);

// The operator's lines in the order they were added (the grid's order).
QList<SaleLine> LoadSellLines(Db &db);
bool HasSellLines(Db &db);

// The running total of the lines and the points a member would earn on it
// (total × JiFenRate at money precision; 0 without a member).
struct SaleTotals {
  double total = 0;    // sum of the amounts at money precision
  double quantity = 0; // sum of the quantities
  int lines = 0;
  double points = 0;
};
SaleTotals SumSellLines(const QList<SaleLine> &lines, const SaleMember &member);
// Points of a total for a member (0 without one).
double SalePoints(double total, const SaleMember &member);

// Deletes the operator's lines.
void ClearSellTemp(Db &db);

// Sets one column on every line of the operator's sale.
enum class SellField { HuiYuanKaHao, Seller, BeiZhu };
void SetSellField(Db &db, SellField field, const QString &value);

// The number typed into an amount editor: inside kSaleLineRange, so a
// negative line, which would pay out cash without the return right, is
// refused as well (CheckTypedNumber).
double CheckLineNumber(const QString &text);
// The number typed into a quantity editor: the pieces a goods item can hold
// (kGoodsQuantityRange), refused as any other number out of range.
double CheckLineQuantity(const QString &text);
// The number typed into a discount editor: inside kZheKouRange.
double CheckLineDiscount(const QString &text);

// Line editors; each refuses through CheckLineQuantity, CheckLineDiscount
// or CheckLineNumber first. A gift line keeps
// its amount 0: its quantity and discount change alone.
// Quantity and discount: JinE := YuanDanJia × ShuLiang × ZheKou / 10.
void EditLineQuantity(Db &db, qint64 lineId, const QString &text);
void EditLineDiscount(Db &db, qint64 lineId, const QString &text);
// Amount: ZheKou := JinE / (YuanDanJia × ShuLiang) × 10 ("0.##"); a zero
// price or quantity refuses with kLineComputeError.
void EditLineAmount(Db &db, qint64 lineId, const QString &text);
// The discount on every line of the operator's sale that is not a gift (the
// answer Yes to "本单是否统一折扣？"), one transaction.
void SetUniformDiscount(Db &db, const QString &text);

void SetLineSeller(Db &db, qint64 lineId, const QString &seller);
void SetLineNote(Db &db, qint64 lineId, const QString &note);
void DeleteSellLine(Db &db, qint64 lineId);

// Makes the line a gift: "(赠品)" appended to the name once, the gift mark
// set, the amount 0.
void MakeGift(Db &db, qint64 lineId);
