#include "goods/GoodsSearch.h"

#include "common/Gbk.h"
#include "data/LikePattern.h"

QString GoodsKeywordCondition() {
  return QStringLiteral("(WuPinNum LIKE :Key ESCAPE '!' or WuPin LIKE :Key ESCAPE '!' "
                        "or PinYin LIKE :Key ESCAPE '!' or GeZi LIKE :Key ESCAPE '!' "
                        "or KeHu LIKE :Key ESCAPE '!' or LeiBie LIKE :Key ESCAPE '!')");
}
bool IsGoodsSearchKeyword(const QString &keyword) { return GbkWidth(keyword) >= 2; }

Statement GoodsSearchStatement(const QString &keyword, bool showOutOfStock) {
  QString sql = QStringLiteral("Select * from WuPin Where ") + GoodsKeywordCondition();
  if (!showOutOfStock)
    sql += QStringLiteral(" and ShuLiang > 0");
  return {sql, {{QStringLiteral(":Key"), ContainsPattern(keyword)}}};
}
