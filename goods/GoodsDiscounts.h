#pragma once
// Discounts on goods prices. A discount is in tenths: 10 is the full price,
// 8.8 is 12 % off, above 10 raises the price. A price p at discount z
// becomes p × z / 10 at money precision, rounded by the program
// (RoundMoney, also inside SQL), never by the database's text conversion.
//
// The windows' road:
//   std::optional<ZheKou> zheKou = ZheKouOf(field->text());  // refuse when empty
//   DiscountCubbyGoods(db, geZi, *zheKou);                   // "折扣修改成功，..."
//   DiscountChosenGoods(db, ids, *zheKou, owner);             // "批量打折成功！"
//   SetChosenPromotion(db, ids, *zheKou, end, owner);         // "促销折扣设置完成！"
// Each runs in one transaction with its log line, and has committed when it
// returns; a database error rolls everything back and reaches the caller.
// The statements of the chosen goods return how many goods they changed and
// write their log line only when they changed any: with none chosen (or all
// of them gone) they write nothing, and the list says so instead of its
// success.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Db;

// Messages of the discount dialogs and the goods lists.
inline const QString kZheKouQueRen = QStringLiteral("请确认输入的折扣是否正确！");
inline const QString kQingShuRuZheKou = QStringLiteral("请输入折扣");
inline const QString kQingZhengQueTianXieZheKou = QStringLiteral("请正确填写折扣！");
inline const QString kZheKouQingShuRuShuZi = QStringLiteral("请输入数字!");
inline const QString kDaZheQuestion = QStringLiteral("确定要为选中的物品打折？");
inline const QString kDaZheQuestionAgain = QStringLiteral("再次确定要为选中的物品打折？");
inline const QString kPiLiangDaZheChengGong = QStringLiteral("批量打折成功！");
inline const QString kCuXiaoQuestion = QStringLiteral("确定要为选中的物品设置促销折扣？");
inline const QString kCuXiaoWanCheng = QStringLiteral("促销折扣设置完成！");
// No goods chosen, or none of them is there any more.
inline const QString kQingXuanZeDaZheWuPin = QStringLiteral("请选择要打折的物品！");
inline const QString kQingXuanZeCuXiaoWuPin = QStringLiteral("请选择要设置促销折扣的物品！");

// A discount as the operator typed it: the number and its trimmed text (the
// log lines quote the text).
struct ZheKou {
  double value = 10;
  QString text = QStringLiteral("10");
};

// The trimmed text as a discount: a number inside kZheKouRange. Nothing for
// an empty text, a lone point, two points, a negative number, which a
// database would have read as 0 or refused only halfway, or one above the
// range.
std::optional<ZheKou> ZheKouOf(const QString &typed);

// The cubby discount: every goods item whose GeZi is the cubby gets its
// retail price discounted and is marked for the upload. Logs "商品批量打折，
// 格子号：..." and returns the number of goods changed.
int DiscountCubbyGoods(Db &db, const QString &geZi, const ZheKou &zheKou);
// "折扣修改成功，受影响的物品数量为：" + count + six spaces.
QString CubbyDiscountDone(int changed);

// The retail discount of the chosen goods (by ID) of a goods list whose
// owner is named; logs "批量打折完成，格主：...". Returns the goods changed.
int DiscountChosenGoods(Db &db, const QList<qint64> &ids, const ZheKou &zheKou, const QString &ownerName);

// The promotion of the chosen goods: CXZheKou the discount at money
// precision (8.55 gives 8.6 under "0.#"), CXEndDt the end; logs "设置促销折扣，
// 格主：...". Returns the goods changed.
int SetChosenPromotion(Db &db, const QList<qint64> &ids, const ZheKou &zheKou, const QDateTime &end,
                       const QString &ownerName);

// Where a promotion end picker starts: the start of today less one minute,
// so the day the operator picks keeps the time 23:59.
QDateTime PromotionPickerStart();
