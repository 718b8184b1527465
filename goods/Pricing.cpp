/*
 * Prices one piece of a goods item at the till and loads the sale's member. LoadHuiYuanByCard
 * reads an active member joined with their category, then ApplyMemberTerms fixes which price
 * column and which discount the member gets under the benefit mode. PriceOnePiece then starts from
 * the retail price and, by mode, switches to the member's column through GoodsForSale::price,
 * applies the member's discount text, or applies the item's running promotion. The discount
 * travels as text in SaleMember and is parsed back with numberOr.
 */
#include "goods/Pricing.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"

#include <cmath>

namespace {

const QString kDanJia = QStringLiteral("DanJia");

// Unparsable text gives the fallback, so a member discount that is empty or not a number prices at
// 10, the full price.
double numberOr(const QString &text, double fallback) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : fallback;
}

} // namespace

// The discount is in tenths, so a price of 20 at 8 gives 20 × 8 / 10 = 16.
double DiscountedPrice(double price, double zheKou) { return RoundMoney(price * zheKou / 10); }

bool IsPriceColumn(const QString &column) {
  // An exact, case-sensitive match against these five names.
  static const QStringList columns = {kDanJia, "DanJia1", "DanJia2", "DanJia3", "DanJia4"};
  return columns.contains(column);
}

double GoodsForSale::price(const QString &column) const {
  // Builds "DanJia1" to "DanJia4" and maps each to danJiaN[level - 1], so "DanJia3" reads
  // danJiaN[2]; "DanJia" and any other name fall through to danJia.
  for (int level = 1; level <= 4; ++level) {
    if (column == kDanJia + QString::number(level))
      return danJiaN[level - 1];
  }
  return danJia;
}

void ApplyMemberTerms(SaleMember &member, int mode, const QString &jiaGeField, double categoryZheKou) {
  if (mode == kYouHuiJiaGe) {
    // A category missing from the left join gives an empty JiaGeField, which is not one of the
    // five names and so becomes DanJia.
    member.priceColumn = IsPriceColumn(jiaGeField) ? jiaGeField : kDanJia;
    member.discount = QStringLiteral("10");
  } else {
    member.priceColumn = kDanJia;
    // The discount is stored as money-formatted text; PriceOnePiece reads it back through
    // numberOr.
    member.discount = FormatMoney(categoryZheKou);
  }
}

std::optional<SaleMember> LoadHuiYuanByCard(Db &db, const QString &card, int mode) {
  // A blank card means no member, and the database is not queried.
  if (card.trimmed().isEmpty())
    return std::nullopt;
  // A member whose category is gone still buys, at the retail price.
  Query query(db, "Select HuiYuan.CID, HuiYuan.Name, HuiYuan.JiFen, HuiYuan.ChuZhi, "
                  "HuiYuanFenLei.Name as FenLeiName, HuiYuanFenLei.JiaGeField, HuiYuanFenLei.ZheKou "
                  "from HuiYuan left join HuiYuanFenLei on HuiYuan.PID = HuiYuanFenLei.ID "
                  "where HuiYuan.State = 0 and HuiYuan.CID = :CID order by HuiYuan.ID limit 1");
  query.bind(":CID", card.trimmed());
  // Several active members with one card resolve to the lowest ID; none gives nullopt.
  if (!query.next())
    return std::nullopt;
  SaleMember member;
  member.card = query.value("CID").toString();
  member.level = query.value("FenLeiName").toString();
  member.displayName =
      query.value("Name").toString() + QStringLiteral("【") + member.level + QStringLiteral("】");
  member.points = RoundMoney(query.value("JiFen").toDouble());
  member.balance = RoundMoney(query.value("ChuZhi").toDouble());
  const QVariant zheKou = query.value("ZheKou");
  ApplyMemberTerms(member, mode, query.value("JiaGeField").toString(),
                   zheKou.isNull() ? 10 : zheKou.toDouble());
  return member;
}

PiecePrice PriceOnePiece(const GoodsForSale &goods, const SaleMember &member, int mode,
                         const QDateTime &now) {
  PiecePrice piece;
  // These defaults (retail price, discount 10, no note) stand unless a branch below replaces them.
  piece.unitPrice = RoundMoney(goods.danJia);
  piece.yuanDanJia = piece.unitPrice;
  const bool withMember = member.present();

  if (mode == kYouHuiJiaGe && withMember) {
    const double memberPrice = goods.price(member.priceColumn);
    // The line remembers the member price even when the cheaper retail
    // price is charged, so a later quantity change recomputes from it.
    piece.yuanDanJia = RoundMoney(memberPrice);
    // Retail 20 with member price 18 charges 18 with the note; a member price of 22 keeps 20,
    // records 22 in yuanDanJia, and adds no note.
    if (memberPrice <= goods.danJia) {
      piece.unitPrice = piece.yuanDanJia;
      piece.beiZhu = kHuiYuanJiaXiaoShou;
    }
  } else if (mode == kYouHuiZheKou && withMember) {
    // Goods that do not take the member discount keep the retail price but still carry a note
    // saying so.
    if (goods.useHuiYuanZheKou) {
      const double zheKou = numberOr(member.discount, 10);
      piece.unitPrice = DiscountedPrice(goods.danJia, zheKou);
      piece.zheKou = zheKou;
      piece.beiZhu = kHuiYuanZheKouXiaoShou;
    } else {
      piece.beiZhu = kBuCanYuHuiYuanZheKou;
    }
  } else if (mode == kYouHuiCuXiao) {
    // The promotion applies with or without a member, and only while its end is set and strictly
    // later than now.
    if (goods.cxEndDt.isValid() && goods.cxEndDt > now) {
      piece.unitPrice = DiscountedPrice(goods.danJia, goods.cxZheKou);
      piece.zheKou = RoundMoney(goods.cxZheKou);
      piece.beiZhu = kCuXiaoShangPin + ToDisplayDateTime(goods.cxEndDt);
    }
  }
  return piece;
}
