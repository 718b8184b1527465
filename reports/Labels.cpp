#include "reports/Labels.h"

#include "common/Gbk.h"
#include "common/Util.h"
#include "data/Db.h"
#include "data/Languages.h"
#include "data/MoneyFormat.h"
#include "data/ShopSettings.h"

#include <algorithm>
#include <limits>

namespace {

// "%-<left>s%<right>s" on GBK bytes when the first value fits in left - 1
// bytes; otherwise the two values with one blank between them.
QString fixedColumns(const QString &first, int left, const QString &second, int right) {
  if (GbkWidth(first) < left)
    return GbkPadRight(first, left) + GbkPadLeft(second, right);
  return first + QLatin1Char(' ') + second;
}

} // namespace

QString LabelTopLine(const QString &name, const QString &cubby) { return fixedColumns(name, 12, cubby, 4); }

QString LabelBottomLine(const QString &number, const QString &priceText) {
  return fixedColumns(number, 8, priceText, 8);
}

QString LabelPriceText(Db &db, const QString &price) {
  return Lang(db, QStringLiteral("￥")) + FormatMoneyStr(price);
}

void AddTiaoMa(Db &db, const QString &userId, const TiaoMaGoods &goods, double quantity) {
  // A count beyond int is a typing error; it still queues as many labels as
  // a count can say rather than wrapping round to a negative one.
  AddTiaoMaN(db, userId, goods,
             int(std::clamp<qint64>(RoundEx(quantity), 0, std::numeric_limits<int>::max())));
}

void AddTiaoMaN(Db &db, const QString &userId, const TiaoMaGoods &goods, int count) {
  const LabelRow label{LabelTopLine(goods.name, goods.cubby),
                       LabelBottomLine(goods.number, LabelPriceText(db, goods.price)), goods.number};
  InsertTiaoMa(db, userId, label, CurrentSettings()->PrintLeiXing != 0 ? 1 : count);
}

void InsertTiaoMa(Db &db, const QString &userId, const LabelRow &label, int count) {
  if (count <= 0)
    return;
  // One transaction for the whole run saves a disk sync per label. It is
  // committed on failure too, so the labels written before a failing insert
  // stay, as they would row by row.
  Transaction transaction(db);
  Query insert(db, QStringLiteral("Insert Into TiaoMaTab(UID, BTop, BBottom, BCode, Flag)"
                                  "values(:UID, :BTop, :BBottom, :BCode, :Flag)"));
  insert.bind(":UID", userId).bind(":BTop", label.top).bind(":BBottom", label.bottom);
  insert.bind(":BCode", label.code).bind(":Flag", 0);
  try {
    for (int i = 0; i < count; ++i)
      insert.exec();
  } catch (...) {
    try {
      transaction.commit();
    } catch (...) {
    }
    throw;
  }
  transaction.commit();
}

TiaoMaQueueRows ReadTiaoMaQueue(Db &db, const QString &userId) {
  Query select(db,
               QStringLiteral("Select ID, BTop, BBottom, BCode from TiaoMaTab Where UID = :UID Order By ID"));
  select.bind(":UID", userId);
  TiaoMaQueueRows rows;
  while (select.next()) {
    rows.labels.append({select.value(1).toString(), select.value(2).toString(), select.value(3).toString()});
    rows.lastId = select.value(0).toLongLong();
  }
  return rows;
}

void ClearTiaoMaQueue(Db &db, const QString &userId, qint64 upToId) {
  Query(db, QStringLiteral("Delete From TiaoMaTab Where UID = :UID and ID <= :ID"))
      .bind(":UID", userId)
      .bind(":ID", upToId)
      .exec();
}
