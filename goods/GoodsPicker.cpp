/*
 * Builds the picker's shelf tree and its goods statements. RentedCubbiesByShelf reads the shelves,
 * then the rented cubbies, and joins them in memory by shelf ID. The statement functions return
 * SQL with bindings for the caller to run, each selecting the stock's cost value.
 */
#include "goods/GoodsPicker.h"

#include "data/Db.h"
#include "goods/GoodsSearch.h"

#include <QHash>

namespace {

const QString kPickerSelect = QStringLiteral("Select *, ChengBenJia * ShuLiang as KuCunChengBen from WuPin ");

} // namespace

QList<PickerShelf> RentedCubbiesByShelf(Db &db) {
  QList<PickerShelf> shelves;
  QHash<qint64, int> shelfIndex;
  Query shelfQuery(db, QStringLiteral("Select ID, Text from HuoJia Order By ID"));
  while (shelfQuery.next()) {
    // The index is taken before the append, so it is the position the shelf is about to get.
    shelfIndex.insert(shelfQuery.value(0).toLongLong(), int(shelves.size()));
    shelves.append({shelfQuery.value(0).toLongLong(), shelfQuery.value(1).toString(), {}});
  }
  Query cubbyQuery(db, QStringLiteral("Select ID, Num, HuoJiaID from GeZi where State = 1 Order By Num Asc"));
  while (cubbyQuery.next()) {
    const auto shelf = shelfIndex.constFind(cubbyQuery.value(2).toLongLong());
    // A cubby whose HuoJiaID names no shelf is dropped.
    if (shelf != shelfIndex.constEnd())
      shelves[*shelf].cubbies.append({cubbyQuery.value(0).toLongLong(), cubbyQuery.value(1).toString()});
  }
  return shelves;
}

Statement CubbyGoodsStatement(const QString &cubby) {
  return {kPickerSelect + QStringLiteral("where GeZi = :GeZi"), {{QStringLiteral(":GeZi"), cubby}}};
}

Statement GoodsWithCubbyStatement() {
  // Comparing with an empty string leaves out goods with an empty cubby; a NULL GeZi fails the
  // comparison too.
  return {kPickerSelect + QStringLiteral("where GeZi <> :GeZi"),
          {{QStringLiteral(":GeZi"), QStringLiteral("")}}};
}

Statement PickerSearchStatement(Db &db, const QString &keyword) {
  return GoodsSearchStatement(db, keyword, true, QStringLiteral("ChengBenJia * ShuLiang as KuCunChengBen"));
}
