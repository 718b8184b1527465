/*
 * Deletes goods items. For each one it reads the WuPin row, writes a CheHuo movement taking off
 * the whole stock, adds a journal line, records the deleted ID and removes the row, all in a
 * Transaction. The picture file is removed only after that transaction commits. DeleteWuPin
 * handles one item. DeleteChosenGoods runs many items under one outer transaction, collects the
 * names of the ones that failed, and DeletionReport turns that outcome into text.
 */
#include "goods/DeleteGoods.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "goods/GoodsPictures.h"
#include "goods/Pricing.h"
#include "goods/StockChange.h"

#include <QDebug>
#include <QFile>

#include <cmath>

namespace {

struct GoodsRow {
  QString wuPin;
  QString wuPinNum;
  QString geZi;
  double danJia = 0;
  double shuLiang = 0;
  QString pic;
};

// nullopt when no WuPin row has the ID.
std::optional<GoodsRow> readGoods(Db &db, qint64 id) {
  Query read(db, "Select WuPin, WuPinNum, GeZi, DanJia, ShuLiang, PIC From WuPin Where ID = :ID");
  read.bind(":ID", id);
  if (!read.next())
    return std::nullopt;
  return GoodsRow{read.value("WuPin").toString(),    read.value("WuPinNum").toString(),
                  read.value("GeZi").toString(),     read.value("DanJia").toDouble(),
                  read.value("ShuLiang").toDouble(), read.value("PIC").toString()};
}

// Deletes the goods item's rows (see DeleteWuPin) in a transaction, or a
// savepoint of the caller's; its picture file, or nothing when no goods item
// has the ID.
std::optional<QString> deleteGoodsRows(Db &db, qint64 id, const WuPinOwner &owner) {
  Transaction transaction(db);
  const std::optional<GoodsRow> goods = readGoods(db, id);
  if (!goods)
    return std::nullopt;
  // Example: a stock of 2.5 gives 2 and 3.5 gives 4, so the movement's ShuLiang is -2 or -4.
  const double whole = WholeStock(goods->shuLiang);

  StockMovementRow movement;
  movement.wuPinID = id;
  movement.danJia = goods->danJia;
  movement.wuPin = goods->wuPin;
  movement.keHu = owner.name;
  movement.keHuID = owner.id;
  movement.pwd = owner.pwd;
  movement.geZi = goods->geZi;
  movement.wuPinNum = goods->wuPinNum;
  movement.shuLiang = -whole;
  movement.operate = OperateText(StockDirection::CheHuo);
  movement.uid = CurrentSession().userName;
  movement.operateDt = Now();
  InsertStockMovement(db, movement);

  AddRiZhi(db, QStringLiteral("删除物品，物品名称：") + goods->wuPin + QStringLiteral(" 物品数量:") +
                   FormatMoney(whole) + QStringLiteral(" 操作人：") + CurrentSession().userName);
  // The ID is recorded before the WuPin row is deleted, in the same transaction.
  RecordDeletedIds(db, QStringLiteral("WuPin"), {id});
  Query(db, "Delete From WuPin where ID = :ID").bind(":ID", id).exec();
  transaction.commit();
  return WuPinPicPath(goods->pic);
}

// A picture that cannot be removed is only logged; the deletion stands.
void removePicture(const QString &picture) {
  if (!picture.isEmpty() && QFile::exists(picture) && !QFile::remove(picture))
    qWarning() << "deleting goods: the picture stays:" << picture;
}

} // namespace

// Adding 0.0 turns a negative zero into 0. Example: -0.3 rounds to -0.0 and becomes 0.
double WholeStock(double stock) {
  // rint rounds halves to the even number in the default rounding mode; the
  // stock is first cut to money precision so 2.5 stored as 2.4999... counts
  // as 2.5.
  return std::rint(RoundMoney(stock)) + 0.0;
}

// False when no goods item has the ID. The picture is touched only after deleteGoodsRows has
// committed.
bool DeleteWuPin(Db &db, qint64 id, const WuPinOwner &owner) {
  const std::optional<QString> picture = deleteGoodsRows(db, id, owner);
  if (!picture)
    return false;
  removePicture(*picture);
  return true;
}

GoodsDeletion DeleteChosenGoods(Db &db, const QList<qint64> &ids, const WuPinOwner &owner) {
  GoodsDeletion done;
  QStringList pictures;
  Transaction transaction(db);
  // An ID with no goods item counts as neither deleted nor failed.
  for (qint64 id : ids) {
    try {
      if (const std::optional<QString> picture = deleteGoodsRows(db, id, owner)) {
        ++done.deleted;
        pictures << *picture;
      }
    } catch (const DbError &error) {
      qWarning() << "deleting goods" << id << error.what();
      QString name;
      try {
        // The name is read again after the error; a second DbError is swallowed and leaves the
        // name empty.
        if (const std::optional<GoodsRow> goods = readGoods(db, id))
          name = goods->wuPin;
      } catch (const DbError &) {
      }
      done.failed << (name.isEmpty() ? QStringLiteral("ID ") + QString::number(id) : name);
    }
  }
  transaction.commit();
  // Pictures are removed only after the outer commit, so a commit that throws leaves every file in
  // place.
  for (const QString &picture : pictures)
    removePicture(picture);
  return done;
}

QString DeletionReport(const GoodsDeletion &done) {
  // With no failures, the result is the success text when anything was deleted and the prompt to
  // choose goods otherwise, as for an empty ID list. Any failure gives the failed names joined by
  // "、", whatever was deleted.
  if (done.failed.isEmpty())
    return done.deleted > 0 ? kShanChuChengGong : kQingXuanZeShanChuWuPin;
  return QStringLiteral("以下物品未能删除：") + done.failed.join(QStringLiteral("、"));
}
