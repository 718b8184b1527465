#include "goods/NewGoods.h"

#include "common/PinYin.h"
#include "data/Clock.h"
#include "data/Db.h"

// Prepared once per writer; DanJia is bound into all five price columns, and CreateDt also fills
// CXEndDt.
NewGoodsWriter::NewGoodsWriter(Db &db)
    : db_(db),
      insert_(std::make_unique<Query>(
          db,
          "INSERT INTO WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, Flag, UID, LeiBie, LeiBieID, "
          "ChengBenJia, DanJia, DanJia1, DanJia2, DanJia3, DanJia4, CreateDt, ShuLiang, PIC, BeiZhu, "
          "UseHuiYuanZheKou, PinYin, CXZheKou, CXEndDt) VALUES (:WuPin, :WuPinNum, :GeZi, :KeHu, :KeHuID, "
          ":Pwd, 0, :UID, :LeiBie, :LeiBieID, :ChengBenJia, :DanJia, :DanJia, :DanJia, :DanJia, :DanJia, "
          ":CreateDt, :ShuLiang, '', :BeiZhu, 0, :PinYin, 10, :CreateDt)")),
      movements_(db) {}

NewGoodsWriter::~NewGoodsWriter() = default;

qint64 NewGoodsWriter::add(const NewGoods &goods, const ImportOwner &owner, const QString &uid) {
  // One timestamp is shared by the goods row and its movement.
  const QDateTime now = Now();
  insert_->bind(":WuPin", goods.name)
      .bind(":WuPinNum", goods.number)
      .bind(":GeZi", goods.cubby)
      .bind(":KeHu", owner.name)
      .bind(":KeHuID", owner.id)
      .bind(":Pwd", owner.pwd)
      .bind(":UID", uid)
      .bind(":LeiBie", goods.category)
      .bind(":LeiBieID", goods.categoryId)
      .bind(":ChengBenJia", goods.cost)
      .bind(":DanJia", goods.price)
      .bind(":CreateDt", now)
      .bind(":ShuLiang", goods.quantity)
      .bind(":BeiZhu", goods.remark)
      .bind(":PinYin", GetPYStr(goods.name))
      .exec();
  // Read right after the goods insert, before the movement insert runs, so it is the new goods
  // row's ID.
  const qint64 id = db_.lastInsertId();
  // The first movement is a stock-in of the whole quantity, at the same price, cost and time as
  // the goods row.
  movements_.insert({.wuPinID = id,
                     .danJia = goods.price,
                     .chengBenJia = goods.cost,
                     .wuPin = goods.name,
                     .keHu = owner.name,
                     .keHuID = owner.id,
                     .pwd = owner.pwd,
                     .geZi = goods.cubby,
                     .wuPinNum = goods.number,
                     .shuLiang = goods.quantity,
                     .operate = kShangHuo,
                     .uid = uid,
                     .operateDt = now});
  return id;
}
