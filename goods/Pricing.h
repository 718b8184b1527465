#pragma once
// What one piece of a goods item costs at the till, and the member of a sale
// that decides it. The member benefit mode (HuiYuanYouHui) chooses between
// the member's price level, the member category's discount and the goods
// item's own promotion. Every price comes out at money precision
// (MoneyFormat), so the line amounts add up to what the receipt prints.

#include "data/MoneyFormat.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

class Db;

// Member benefit modes (setting "ComboBox_HuiYuanYouHui").
inline constexpr int kYouHuiJiaGe = 0;  // the member category's price level (JiaGeField)
inline constexpr int kYouHuiZheKou = 1; // the member category's discount on the retail price
inline constexpr int kYouHuiCuXiao = 2; // the goods item's promotion, member or not

// Notes a priced line carries in BeiZhu.
inline const QString kHuiYuanJiaXiaoShou = QStringLiteral("会员价销售");
inline const QString kHuiYuanZheKouXiaoShou = QStringLiteral("会员折扣销售");
inline const QString kBuCanYuHuiYuanZheKou = QStringLiteral("不参与会员折扣销售");
inline const QString kCuXiaoShangPin = QStringLiteral("促销商品，促销结束时间：");

// The member on the sale, as the till holds it. An empty card means no
// member; then the price column is "DanJia" and the discount "10".
struct SaleMember {
  QString card;                                   // HuiYuan.CID
  QString displayName;                            // name + "【" + category + "】"
  QString level;                                  // the category's name
  double balance = 0;                             // ChuZhi when the member was set
  double points = 0;                              // JiFen when the member was set
  QString priceColumn = QStringLiteral("DanJia"); // "DanJia" or "DanJia1".."DanJia4"
  QString discount = QStringLiteral("10");        // in tenths, as text

  bool present() const { return !card.trimmed().isEmpty(); }
};

// The price column and discount a member of a category gets under a mode:
// mode 0 pays the category's price column at discount "10"; the other modes
// pay "DanJia" at the category's discount (money precision). A price column
// that is not one of the five becomes "DanJia".
void ApplyMemberTerms(SaleMember &member, int mode, const QString &jiaGeField, double categoryZheKou);

// The active member (State 0) with this card, joined with the category, with
// balance and points at money precision and the terms of the mode. Empty
// when no active member has the card (a stopped card, a card deleted since).
std::optional<SaleMember> LoadHuiYuanByCard(Db &db, const QString &card, int mode);

// True for "DanJia" and "DanJia1" to "DanJia4": the only columns a price
// column name may select.
bool IsPriceColumn(const QString &column);

// The goods columns a sale line is built from.
struct GoodsForSale {
  qint64 id = 0;
  QString wuPinNum;
  QString wuPin;
  QString keHu;
  qint64 keHuID = 0;
  QString pwd;
  QString geZi;
  double chengBenJia = 0;
  double danJia = 0;
  double danJiaN[4] = {0, 0, 0, 0}; // DanJia1 .. DanJia4
  bool useHuiYuanZheKou = false;    // UseHuiYuanZheKou = 1
  double cxZheKou = 0;
  QDateTime cxEndDt; // invalid when not set

  // The value in a price column ("DanJia" or "DanJia1".."DanJia4"; any other
  // name reads DanJia).
  double price(const QString &column) const;
};

// The price of one piece and what the line records about it.
struct PiecePrice {
  double unitPrice = 0;  // what the piece costs (the line's JinE per piece)
  double yuanDanJia = 0; // the price in the member's price column (YuanDanJia)
  double zheKou = 10;    // the line's discount in tenths
  QString beiZhu;        // the pricing note
};

// Prices one piece under a mode for the member (or none) at the moment now.
// Mode 0 with a member: the member price, or the retail price when the member
// price is higher (then without note); mode 1 with a member: the category
// discount for goods that take part in it; mode 2: the promotion while its end
// is later than now; otherwise the retail price.
PiecePrice PriceOnePiece(const GoodsForSale &goods, const SaleMember &member, int mode, const QDateTime &now);

// A price p at discount z: p × z / 10 at money precision (19.9 at 8.8 gives
// 17.5 under "0.#", 17.51 under "0.##").
double DiscountedPrice(double price, double zheKou);
