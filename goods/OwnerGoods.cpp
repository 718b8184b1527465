/*
 * Builds the query behind an owner's goods list and queues label printing for listed rows.
 */
#include "goods/OwnerGoods.h"

#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "reports/Labels.h"

Statement OwnerGoodsStatement(qint64 keHuId) {
  return {QStringLiteral("select *,ChengBenJia*ShuLiang as KuCunChengBen,DanJia*ShuLiang as LingShouJinE "
                         "from WuPin where KeHuID = :KeHuID"),
          {{QStringLiteral(":KeHuID"), keHuId}}};
}

void QueueGoodsLabels(Db &db, const QList<ListedGoods> &rows) {
  // One transaction around every row, so a failure queues none of the labels.
  Transaction transaction(db);
  for (const ListedGoods &row : rows)
    AddTiaoMa(db, CurrentSession().userId, {row.wuPin, FormatMoney(row.danJia), row.wuPinNum, row.geZi},
              row.shuLiang);
  transaction.commit();
}
