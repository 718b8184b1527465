/*
 * Builds the goods list statements on one shared select of every WuPin column plus the two stock
 * values; each adds a condition with its value bound. The quick find binds :Key to the keyword's
 * contains pattern for the condition that GoodsKeywordCondition supplies.
 */
#include "goods/ViewGoods.h"

#include "data/LikePattern.h"
#include "goods/GoodsSearch.h"

namespace {

// The goods columns with the two values of the stock.
const QString kSelectGoods = QStringLiteral(
    "Select *,ChengBenJia*ShuLiang as KuCunChengBen, DanJia*ShuLiang as LingShouJinE from WuPin ");

} // namespace

Statement CubbyGoodsListStatement(const QString &geZi) {
  return {kSelectGoods + QStringLiteral("where GeZi = :GeZi"), {{QStringLiteral(":GeZi"), geZi}}};
}

Statement OwnerKeyGoodsListStatement(const QString &pwd) {
  return {kSelectGoods + QStringLiteral("where Pwd = :Pwd"), {{QStringLiteral(":Pwd"), pwd}}};
}

Statement QuickFindGoodsStatement(const QString &pwd, const QString &keyword) {
  return {kSelectGoods + QStringLiteral("where Pwd = :Pwd and ") + GoodsKeywordCondition(),
          {{QStringLiteral(":Pwd"), pwd}, {QStringLiteral(":Key"), ContainsPattern(keyword)}}};
}
