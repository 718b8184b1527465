#pragma once
// The operator's label list as the label window shows and edits it: the
// labels queued in TiaoMaTab for the session's operator, one row per distinct label with
// its number of copies, and the goods item a label is made for, looked up by
// its number. A group is the labels of one goods number.
//
//   LabelGoodsLookup found = FindLabelGoods(db, number);   // Found / Duplicate / NotFound
//   AddLabelList(db, fields);                              // refuses missing fields
//   SaveLabelGroup(db, code, fields);                      // the group, replaced in one go
//
// Missing fields are refused with Refusal(kLabelFieldsMissing, {}, TiShi_IconError), a
// quantity that is no number inside kGoodsQuantityRange with
// Refusal(kLabelQuantityRefusal, {}, TiShi_IconError); database errors arrive as DbError.

#include "data/Statement.h"

#include <QString>

#include <optional>

class Db;

inline const QString kLabelNumberTwice = QStringLiteral("物品编号重复！");
inline const QString kLabelNumberUnknown = QStringLiteral("没有找到该编号的物品！");
inline const QString kLabelFieldsMissing = QStringLiteral("物品名称、单价、数量、编码以及所放格子为必填项！");
inline const QString kLabelQuantityRefusal = QStringLiteral("请输入数字");
inline const QString kLabelEmptyQuestion = QStringLiteral("是否要清空条码打印列表？");

// The goods item of the window's fields, as a row of WuPin gives it.
struct LabelGoods {
  QString name;
  QString number;
  QString owner;
  qint64 ownerId = 0;
  QString cubby;
  double stock = 0;
  double price = 0;
};

struct LabelGoodsLookup {
  enum class Result { Found, Duplicate, NotFound };
  Result result = Result::NotFound;
  LabelGoods goods; // when Found
};

// The goods item with this number (letter case ignored).
LabelGoodsLookup FindLabelGoods(Db &db, const QString &number);

// WuPinNumOfId, the number of a goods item by its ID, is in goods/SingleStock.h.

// The labels as the window's fields give them: texts as shown.
struct LabelFields {
  QString name;
  QString price;
  QString quantity;
  QString number;
  QString cubby; // may be empty: the top line then shows no cubby
};

// Queues the fields' labels: name, price, quantity and number (trimmed) must
// all be given, the quantity a number of labels inside kGoodsQuantityRange.
void AddLabelList(Db &db, const LabelFields &fields);

// Removes every label of the goods number (also those whose lines differ).
void DeleteLabelGroup(Db &db, const QString &code);

// The group of the code replaced by the fields' labels, in one transaction:
// a refusal leaves the group as it was.
void SaveLabelGroup(Db &db, const QString &code, const LabelFields &fields);

// Removes all of the operator's labels.
void EmptyLabelList(Db &db);

// One row per distinct label of the operator, with its copies in ShuLiang.
Statement LabelListStatement();
