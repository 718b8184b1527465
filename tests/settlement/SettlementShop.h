/*
 * Writes the rows the settlement tests start from, then reads single values back for their checks,
 * all through one Db reference. addOwner and addGoods go through TestShop. addSale, addStockIn and
 * addStockTake insert rows directly with bound values, so each row can be made in the exact state
 * a test needs. addSale and addGoods look the owner up in KeHu by ID, so they only work after
 * addOwner has made that owner. The readers jieSuan, debt and count all go through one, which
 * gives an invalid QVariant when no row comes back.
 */
#pragma once
// Owners, their goods and sale lines on a real database for the tests of
// the settlement, and the readings those tests compare. Owners and goods
// come from the test shop; sale lines, stock movements and stock-takes are
// written straight in, as settled or unsettled as the test needs.
#include "data/DateText.h"
#include "data/Db.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestShop.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>

#include <ostream>

// Keeps only a reference to the database, so the Db must outlive this object. Each call runs its
// own Query at once and keeps no rows between calls.
class SettlementShop {
public:
  explicit SettlementShop(Db &db) : db_(db) {}

  // The owner, under the key "P" + his name, owing the debt.
  qint64 addOwner(const QString &name, double debt = 0) {
    // TestShop makes the owner from name and key alone, so the debt is written by a second update.
    // With the default 0 the update still runs and writes 0.
    const ShopOwner owner = TestShop(db_).addOwner(name, QStringLiteral("P") + name);
    Query(db_, "Update KeHu Set QianKuan = :QianKuan Where ID = :ID")
        .bind(":QianKuan", debt)
        .bind(":ID", owner.id)
        .exec();
    return owner.id;
  }

  // Writes one unsettled sale line with JieSuan 0; every column not passed in gets a fixed value.
  // YuanDanJia is the amount divided by the quantity, e.g. 600 over 2 gives 300. A quantity of 0
  // stores the whole amount instead of dividing by zero. An empty wuPin becomes the fixed prefix
  // followed by num. Returns the new row's ID.
  qint64 addSale(qint64 owner, const QString &num, double shuLiang, double jinE, const QDateTime &at,
                 const QString &wuPin = {}) {
    Query insert(db_,
                 "Insert Into Sell (SellNum, ShuLiang, JinE, SellDt, WuPin, WuPinNum, GeZi, KeHu, KeHuID, "
                 "Pwd, ZheKou, YuanDanJia, Seller, ZhiFuShouDuan, ChengBenJia, Flag, JieSuan) "
                 "Values (1, :ShuLiang, :JinE, :SellDt, :WuPin, :WuPinNum, 'A01', :KeHu, :KeHuID, 'K', 10, "
                 ":YuanDanJia, '管理员', '现金', 1, 1, 0)");
    insert.bind(":ShuLiang", shuLiang)
        .bind(":JinE", jinE)
        .bind(":SellDt", at)
        .bind(":WuPin", wuPin.isEmpty() ? QStringLiteral("商品") + num : wuPin)
        .bind(":WuPinNum", num)
        .bind(":KeHu", ownerName(owner))
        .bind(":KeHuID", owner)
        .bind(":YuanDanJia", shuLiang == 0 ? jinE : jinE / shuLiang)
        .exec();
    return db_.lastInsertId();
  }

  // The goods name defaults the same way as in addSale. The owner triple is read back from KeHu,
  // so the goods carry the name and Pwd that addOwner stored.
  void addGoods(qint64 owner, const QString &num, double stock, double danJia, const QString &wuPin = {}) {
    TestShop(db_).addGoods({.num = num,
                            .name = wuPin.isEmpty() ? QStringLiteral("商品") + num : wuPin,
                            .owner = {owner, ownerName(owner), ownerPwd(owner)},
                            .danJia = danJia,
                            .stock = stock});
  }

  // Adds only the movement row with its fixed Operate text; no stock figure of the goods is
  // touched here.
  void addStockIn(qint64 owner, const QString &num, double shuLiang) {
    Query insert(db_, "Insert Into ShangHuoCheHuo (KeHuID, WuPinNum, ShuLiang, Operate) "
                      "Values (:KeHuID, :WuPinNum, :ShuLiang, '上货')");
    insert.bind(":KeHuID", owner).bind(":WuPinNum", num).bind(":ShuLiang", shuLiang).exec();
  }

  // Adds only the stock-take row holding the difference YingKui for one goods number of one owner.
  void addStockTake(qint64 owner, const QString &num, double yingKui) {
    Query insert(
        db_, "Insert Into PanDianRecord (KeHuID, WuPinNum, YingKui) Values (:KeHuID, :WuPinNum, :YingKui)");
    insert.bind(":KeHuID", owner).bind(":WuPinNum", num).bind(":YingKui", yingKui).exec();
  }

  // Both lookups return an empty QString when no KeHu row has that ID.
  QString ownerName(qint64 owner) {
    Query name(db_, "Select Name From KeHu Where ID = :ID");
    return name.bind(":ID", owner).next() ? name.value(0).toString() : QString();
  }
  QString ownerPwd(qint64 owner) {
    Query pwd(db_, "Select Pwd From KeHu Where ID = :ID");
    return pwd.bind(":ID", owner).next() ? pwd.value(0).toString() : QString();
  }

  // Returns the first column of the first row, or an invalid QVariant when there is none. :ID is
  // bound only for a valid id, so statements without that placeholder, such as the one count
  // builds, are run with nothing bound.
  QVariant one(const QString &sql, const QVariant &id = {}) {
    Query query(db_, sql);
    if (id.isValid())
      query.bind(":ID", id);
    return query.next() ? query.value(0) : QVariant();
  }

  // An unknown sale ID reads as 0, the same as an unsettled line, because the invalid QVariant
  // converts to 0.
  int jieSuan(qint64 sellId) { return one("Select JieSuan From Sell Where ID = :ID", sellId).toInt(); }
  double debt(qint64 owner) { return one("Select QianKuan From KeHu Where ID = :ID", owner).toDouble(); }
  // table is pasted into the statement unbound, so it must be a plain table name supplied by the
  // test.
  qint64 count(const QString &table) { return one("Select Count(*) From " + table).toLongLong(); }

  // Bookings by name: "amount kind remark".
  QMap<QString, QString> bookings() {
    // Rows are read in ID order, and a later row with the same Name replaces an earlier one, so
    // each name maps to its newest booking. For example, amount 1000 becomes "1000 " followed by
    // the kind, a space and the remark.
    QMap<QString, QString> byName;
    Query query(db_, "Select Name, JinE, LeiBie, BeiZhu From ZhangWu Order By ID");
    while (query.next())
      byName.insert(query.value(0).toString(), query.value(1).toString() + " " + query.value(2).toString() +
                                                   " " + query.value(3).toString());
    return byName;
  }

private:
  Db &db_;
};
