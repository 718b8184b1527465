#include "till/PosLists.h"

#include "common/Gbk.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/LikePattern.h"

Statement SellLinesStatement() {
  return {QStringLiteral("Select * from SellTemp Where UID = :UID Order By ID"),
          {{QStringLiteral(":UID"), CurOperatorId()}}};
}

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

Statement HeldLinesStatement(qint64 sellNum) {
  return {QStringLiteral("Select * from Sell_GuaQi Where SellNum = :SellNum and UID = :UID Order By ID"),
          {{QStringLiteral(":SellNum"), sellNum}, {QStringLiteral(":UID"), CurOperatorId()}}};
}

QStringList OperatorNames(Db &db) {
  QStringList names;
  Query q(db, QStringLiteral("Select UID from Users Order By ID"));
  while (q.next())
    names.append(q.value(0).toString());
  return names;
}
