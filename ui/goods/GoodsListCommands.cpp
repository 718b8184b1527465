/*
 * Implements the goods-list commands on a DataGrid, reading the chosen rows' values from model
 * columns by name. Discount and promotion follow the same path: an empty-list guard, chosenOrAsk,
 * yes/no questions that stop at the first "no", a dialog returning an optional, then changeChosen.
 * changeChosen runs the change, catches DbError, picks the message from the changed count and
 * reloads. Deletion and label queueing handle their own results and errors.
 */
#include "ui/goods/GoodsListCommands.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "goods/DeleteGoods.h"
#include "goods/GoodsDiscounts.h"
#include "goods/OwnerGoods.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/goods/Form_CuXiaoZheKou.h"
#include "ui/goods/Form_PiLiangDaZhe.h"

#include <functional>

namespace {

Db &db() { return MyDataModule->db(); }

// Any answer other than TiShi_Yes counts as no.
bool yes(const QString &question) {
  return AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes;
}

// The IDs of the chosen goods; empty after telling the operator to choose.
QList<qint64> chosenOrAsk(const DataGrid &grid, const QString &choose) {
  const QList<qint64> ids = ChosenGoodsIds(grid);
  if (ids.isEmpty())
    ShowTiShi(choose);
  return ids;
}

void reload(DataGrid &grid, const char *what) {
  try {
    // A reload failure is only shown; the change before it has already been made and stays.
    RefreshQueryKeepPos(grid);
  } catch (const DbError &error) {
    ShowCommandError(error, what);
  }
}

// Runs a change of the chosen goods, which returns how many it changed; when
// it changed any, shows its message, otherwise (the goods are gone) asks to
// choose again; reloads the list on the same row. A database error has
// rolled the change back, and is shown.
bool changeChosen(DataGrid &grid, const char *what, const std::function<int()> &change, const QString &done,
                  const QString &choose) {
  int changed = 0;
  try {
    changed = change();
  } catch (const DbError &error) {
    ShowCommandError(error, what);
    return false;
  }
  // With a change that returns 3, the done message is shown and true returned. With 0 (the chosen
  // goods no longer exist) the choose prompt is shown and false returned. The list is reloaded
  // either way.
  ShowTiShi(changed > 0 ? done : choose);
  reload(grid, what);
  return changed > 0;
}

} // namespace

QList<qint64> ChosenGoodsIds(const DataGrid &grid) {
  QList<qint64> ids;
  for (int row : grid.chosenRows())
    ids << grid.model().value(row, QStringLiteral("ID")).toLongLong();
  return ids;
}

QList<ListedGoods> ChosenGoods(const DataGrid &grid) {
  const GridModel &model = grid.model();
  QList<ListedGoods> rows;
  for (int row : grid.chosenRows())
    rows.append({model.value(row, QStringLiteral("WuPin")).toString(),
                 model.value(row, QStringLiteral("WuPinNum")).toString(),
                 model.value(row, QStringLiteral("GeZi")).toString(),
                 model.value(row, QStringLiteral("DanJia")).toDouble(),
                 model.value(row, QStringLiteral("ShuLiang")).toDouble()});
  return rows;
}

bool DiscountChosenGoodsCommand(DataGrid &grid, const QString &ownerName, QWidget *parent) {
  if (grid.rowCount() == 0)
    return false;
  const QList<qint64> ids = chosenOrAsk(grid, kQingXuanZeDaZheWuPin);
  // The || chain stops early: no chosen IDs asks no question, and a "no" to the first question
  // skips the second.
  if (ids.isEmpty() || !yes(kDaZheQuestion) || !yes(kDaZheQuestionAgain))
    return false;
  const std::optional<ZheKou> zheKou = TForm_PiLiangDaZhe::Ask(parent);
  if (!zheKou)
    return false;
  // The lambda captures ids and zheKou by reference. This holds because changeChosen calls it
  // before returning.
  return changeChosen(
      grid, "retail discount", [&] { return DiscountChosenGoods(db(), ids, *zheKou, ownerName); },
      kPiLiangDaZheChengGong, kQingXuanZeDaZheWuPin);
}

bool PromoteChosenGoodsCommand(DataGrid &grid, const QString &ownerName, QWidget *parent) {
  if (grid.rowCount() == 0)
    return false;
  const QList<qint64> ids = chosenOrAsk(grid, kQingXuanZeCuXiaoWuPin);
  if (ids.isEmpty() || !yes(kCuXiaoQuestion))
    return false;
  const std::optional<Promotion> promotion = TForm_CuXiaoZheKou::Ask(parent);
  if (!promotion)
    return false;
  return changeChosen(
      grid, "promotion",
      [&] { return SetChosenPromotion(db(), ids, promotion->zheKou, promotion->end, ownerName); },
      kCuXiaoWanCheng, kQingXuanZeCuXiaoWuPin);
}

bool DeleteChosenGoodsCommand(DataGrid &grid, const WuPinOwner &owner) {
  // Unlike the other commands, an empty list here gets a message instead of silently doing
  // nothing.
  if (grid.rowCount() == 0) {
    ShowTiShi(kMeiYouYaoShanChu);
    return false;
  }
  const QList<qint64> ids = chosenOrAsk(grid, kQingXuanZeShanChuWuPin);
  if (ids.isEmpty() || !yes(kShanChuQuestion) || !yes(kShanChuQuestionAgain))
    return false;
  // It is only assigned when the deletion succeeds; on error the function returns before using it.
  GoodsDeletion done;
  try {
    done = DeleteChosenGoods(db(), ids, owner);
  } catch (const DbError &error) {
    // Rolled back: every chosen goods item is still there.
    ShowCommandError(error, "deleting goods:");
    return false;
  }
  ShowTiShi(DeletionReport(done));
  reload(grid, "deleting goods");
  // True once the deletion has run, even if the reload after it failed.
  return true;
}

bool QueueChosenGoodsLabels(const DataGrid &grid) {
  // An empty list returns false with no message, so a caller such as PrintChosenStockInLabels
  // prints nothing.
  if (grid.rowCount() == 0)
    return false;
  try {
    QueueGoodsLabels(db(), ChosenGoods(grid));
    return true;
  } catch (const DbError &error) {
    // Rolled back: no label of the batch is queued.
    ShowCommandError(error, "queueing labels:");
    return false;
  }
}
