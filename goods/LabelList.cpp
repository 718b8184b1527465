/*
 * Reads and edits the labels queued in TiaoMaTab for the current session's operator.
 * FindLabelGoods fills the window's fields from a goods number. AddLabelList and SaveLabelGroup
 * validate with checkFields, which throws a Refusal before any write, then queue the labels
 * through AddTiaoMa. Every write and the list statement are limited to CurrentSession().userId.
 */
#include "goods/LabelList.h"

#include "data/AmountCheck.h"
#include "data/Db.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "goods/TypedNumber.h"
#include "reports/Labels.h"

LabelGoodsLookup FindLabelGoods(Db &db, const QString &number) {
  // LIMIT 2 is enough to tell one match from several without reading any further.
  Query q(db, QStringLiteral("Select WuPin, WuPinNum, KeHu, KeHuID, GeZi, ShuLiang, DanJia from WuPin "
                             "Where WuPinNum = :WuPinNum LIMIT 2"));
  q.bind(":WuPinNum", number);
  LabelGoodsLookup lookup;
  if (!q.next())
    return lookup;
  lookup.goods = {q.value(0).toString(),   q.value(1).toString(), q.value(2).toString(),
                  q.value(3).toLongLong(), q.value(4).toString(), q.value(5).toDouble(),
                  q.value(6).toDouble()};
  // A second row makes the result Duplicate, but goods still holds the first row read.
  lookup.result = q.next() ? LabelGoodsLookup::Result::Duplicate : LabelGoodsLookup::Result::Found;
  return lookup;
}

namespace {

// The number of labels the fields ask for.
double checkFields(const LabelFields &fields) {
  // The cubby is not checked, so it may be empty.
  for (const QString *text : {&fields.name, &fields.price, &fields.quantity, &fields.number})
    if (text->trimmed().isEmpty())
      throw Refusal(kLabelFieldsMissing, {}, TiShi_IconNone);
  // A quantity that CheckedAmount cannot read, or that lies outside kGoodsQuantityRange, is
  // refused.
  const std::optional<double> quantity = CheckedAmount(fields.quantity, kGoodsQuantityRange);
  if (!quantity)
    throw Refusal(kLabelQuantityRefusal, {}, TiShi_IconNone);
  return *quantity;
}

void queueFields(Db &db, const LabelFields &fields, double quantity) {
  AddTiaoMa(db, CurrentSession().userId,
            {fields.name.trimmed(), fields.price.trimmed(), fields.number.trimmed(), fields.cubby.trimmed()},
            quantity);
}

} // namespace

void AddLabelList(Db &db, const LabelFields &fields) { queueFields(db, fields, checkFields(fields)); }

void DeleteLabelGroup(Db &db, const QString &code) {
  Query(db, QStringLiteral("Delete From TiaoMaTab where BCode = :BCode and UID = :UID"))
      .bind(":BCode", code)
      .bind(":UID", CurrentSession().userId)
      .exec();
}

void SaveLabelGroup(Db &db, const QString &code, const LabelFields &fields) {
  // Validation runs before the transaction opens, so a refusal reaches no write.
  const double quantity = checkFields(fields);
  Transaction transaction(db);
  // The delete and the new labels are committed together at commit().
  DeleteLabelGroup(db, code);
  queueFields(db, fields, quantity);
  transaction.commit();
}

void EmptyLabelList(Db &db) { ClearTiaoMaQueue(db, CurrentSession().userId); }

Statement LabelListStatement() {
  // Count(ID) over each distinct BTop, BCode and BBottom gives that label's number of copies.
  return {QStringLiteral("Select Count(ID) as ShuLiang, BTop, BCode, BBottom from TiaoMaTab where UID = :UID "
                         "Group By BTop, BCode, BBottom"),
          {{QStringLiteral(":UID"), CurrentSession().userId}}};
}
