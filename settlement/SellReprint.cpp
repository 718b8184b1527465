/*
 * Rebuilds a sale's receipt from its Sell lines. One query yields the item lines and, from its
 * last row, the card, the payment method and the sale time; the fixed labels go through Lang
 * before the footer is appended.
 */
#include "settlement/SellReprint.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/Languages.h"
#include "data/Session.h"
#include "devices/ReceiptLines.h"
#include "till/SaleReceipt.h"

Statement SellReprintStatement(qint64 sellNum) {
  return {"Select WuPin, GeZi, ShuLiang, JinE, HuiYuanKaHao, ZhiFuShouDuan, SellDt from Sell "
          "where SellNum = :SellNum order by ID",
          {{QStringLiteral(":SellNum"), sellNum}}};
}

QStringList SellReprintLines(Db &db, qint64 sellNum, const QDateTime &printedAt) {
  // Each fixed label is looked up through Lang with this database before it is printed.
  auto lang = [&db](const char *text) { return Lang(db, QString::fromUtf8(text)); };
  QStringList items;
  QString card, method, sellDt;
  {
    const Statement statement = SellReprintStatement(sellNum);
    Query query(db, statement.sql);
    query.bind(":SellNum", sellNum);
    while (query.next()) {
      items << SellXiaoPiaoItemLines(query.value(0).toString(), query.value(1).toString(),
                                     query.value(2).toDouble(), query.value(3).toDouble());
      // The card, method and time of the sale's last line.
      card = query.value(4).toString();
      method = query.value(5).toString();
      sellDt = ToDisplayDateTime(FromStorageValue(query.value(6)));
    }
  }
  // No row means no such sale: an empty list, with no title or footer, is what tells the caller
  // so.
  if (items.isEmpty())
    return {};
  QStringList lines;
  lines << XiaoPiaoTitle(lang("购物小票")) << QStringLiteral("NO.") + QString::number(sellNum)
        << XiaoPiaoRule(QLatin1Char('=')) << lang("商品名称    格子号 数量     金额") << items
        << XiaoPiaoRule(QLatin1Char('-')) << lang("会员卡号：") + card << lang("消费类型：") + method
        << lang("购物时间：") + sellDt << lang("打印时间：") + ToDisplayDateTime(printedAt)
        << lang("操作人：") + CurrentSession().userName << QStringLiteral("补打小票不显示更多详细信息！");
  AppendXiaoPiaoFooter(lines);
  return lines;
}
