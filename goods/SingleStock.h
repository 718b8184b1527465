#pragma once
// Stock-in and withdrawal of one item at a time ("上货" / "撤货" window): the
// item is looked up by its number, the operator types a quantity (and, on a
// stock-in, the cost of the new pieces), and each save is one movement
// through SaveStockChange. The movements saved while the window is open are
// listed, and labels can be queued for them.

#include "common/Refusal.h"
#include "goods/StockChange.h"

#include <QList>
#include <QString>

#include <optional>

class Db;

// Messages of the stock window.
inline const QString kBianHaoChongFuBuNengShangHuo = QStringLiteral("物品编号重复，不能上货撤货！");
inline const QString kMeiYouBianHaoBuNengShangHuo = QStringLiteral("没有找到该编号的物品，不能上货撤货！");
inline const QString kQingShuRuBianHaoHuiChe = QStringLiteral("请输入要修改的物品编号并回车！");
inline const QString kQingShuRuXiuGaiShuLiang = QStringLiteral("请输入要修改的数量！");
inline const QString kQingShuRuZhengQueShuZi = QStringLiteral("请输入正确的数字！");
inline const QString kShangHuoCheHuoShiBai = QStringLiteral("上货撤货失败，请重新提交！");
inline const QString kTiaoMaAdded = QStringLiteral("添加完成！");

// The one item with the number (letter case ignored). Throws Refusal:
// kBianHaoChongFuBuNengShangHuo when two or more have it,
// kMeiYouBianHaoBuNengShangHuo when none has.
StockGoods LoadStockGoodsByNum(Db &db, const QString &wuPinNum);
// The number of the item with the ID; nothing when there is no such item.
std::optional<QString> WuPinNumOfId(Db &db, qint64 id);

// What the save is asked to do, as typed.
struct StockInput {
  QString loadedNum; // the loaded item's number; empty when none is loaded
  QString typedNum;  // the number field
  QString quantity;
  QString chengBenJia; // "本次成本价" (stock-in only)
};
// The fields a refusal points at.
enum class StockField { Num, Quantity, ChengBenJia };
// The save's checks in their order; the first refusal, or nothing. The
// quantity: empty or "0" (kQingShuRuXiuGaiShuLiang), no number
// (kQingShuRuZhengQueShuZi), outside kGoodsQuantityRange
// (kShangHuoCheHuoShuLiangBuDui); on a stock-in, a cost that is no number
// inside kGoodsPriceRange (kQingShuRuZhengQueShuZi).
std::optional<Refusal> CheckStockInput(StockDirection direction, const StockInput &input);

// One saved movement as the window lists it.
struct StockListRow {
  QString wuPin;
  QString keHu;
  QString geZi;
  double moved = 0;
  double stock = 0; // after the movement
  QString wuPinNum;
  double danJia = 0;
};
StockListRow ListRowOf(const StockChangeDone &done);

// Queues the labels of the listed movements (one per piece moved), all or
// none.
void QueueStockTiaoMa(Db &db, const QList<StockListRow> &rows);
