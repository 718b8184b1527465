#pragma once
// Deleting goods from a goods list (the owner's goods window, the goods list
// of the cubby and owner views). Each goods item goes in a transaction of
// its own, DeleteWuPin:
//   1. a withdrawal movement "撤货" of its whole stock: minus the stock
//      rounded to a whole number, halves to the even one (2.5 gives −2), also
//      for a stock of 0; with the list's owner name, ID and key;
//   2. the log line "删除物品，物品名称：" + name + " 物品数量:" + the whole
//      stock + " 操作人：" + the login name;
//   3. the deletion journal entry ("WuPin", its ID);
//   4. the goods row itself.
// Its picture file is deleted only once the deletion has committed, so a
// rolled-back deletion never leaves an item without its picture.
//
// The list's road:
//   no rows -> kMeiYouYaoShanChu; none chosen -> kQingXuanZeShanChuWuPin;
//   ask kShanChuQuestion, then kShanChuQuestionAgain;
//   GoodsDeletion done = DeleteChosenGoods(db, ids, owner);
//   ShowTiShi(DeletionReport(done)); reload the list.

#include "goods/GoodsEdit.h"

#include <QList>
#include <QString>
#include <QStringList>

class Db;

inline const QString kMeiYouYaoShanChu = QStringLiteral("没有要删除的物品！");
inline const QString kShanChuQuestion = QStringLiteral("确定要删除选中的物品？");
inline const QString kShanChuQuestionAgain = QStringLiteral("再次确定要删除选中的物品？");
inline const QString kShanChuChengGong = QStringLiteral("删除成功！");
// Goods in the list, none chosen (nor any of them there any more).
inline const QString kQingXuanZeShanChuWuPin = QStringLiteral("请选择要删除的物品！");

// The stock a deletion takes out, as a whole number (halves to even).
double WholeStock(double stock);

// Deletes one goods item with its movement, log line and journal entry in
// one transaction, then its picture. False when no goods item has the ID
// (nothing is written). A database error rolls the item back and reaches
// the caller.
bool DeleteWuPin(Db &db, qint64 id, const WuPinOwner &owner);

// What deleting the chosen goods came to.
struct GoodsDeletion {
  int deleted = 0;
  QStringList failed; // the names of the goods that are still there
};

// Deletes each chosen goods item (as DeleteWuPin) in the order given, all in
// one transaction, each item in a savepoint: one that fails stays and the
// others go on. The pictures go once the whole has committed; an error of
// the commit reaches the caller and nothing is deleted.
GoodsDeletion DeleteChosenGoods(Db &db, const QList<qint64> &ids, const WuPinOwner &owner);

// kShanChuChengGong when goods were deleted and none failed;
// kQingXuanZeShanChuWuPin when none of them was there any more; otherwise
// the goods that could not be deleted, by name.
QString DeletionReport(const GoodsDeletion &done);
