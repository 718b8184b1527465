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

#include <QDebug>

#include <functional>

namespace {

Db &db() { return MyDataModule->db(); }

bool yes(const QString &question) {
  return AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes;
}

// Runs a change of the chosen goods; on success shows its message and
// reloads the list on the same row. A database error has rolled the change
// back; the operator sees nothing changed.
bool changeChosen(DataGrid &grid, const char *what, const std::function<void()> &change,
                  const QString &done) {
  try {
    change();
  } catch (const DbError &error) {
    qWarning() << what << error.what();
    return false;
  }
  ShowTiShi(done);
  try {
    RefreshQueryKeepPos(grid);
  } catch (const DbError &error) {
    qWarning() << what << "reloading the list:" << error.what();
  }
  return true;
}

} // namespace

QList<qint64> ChosenGoodsIds(const DataGrid &grid) {
  QList<qint64> ids;
  for (int row : grid.selectedRows())
    ids << grid.model().value(row, QStringLiteral("ID")).toLongLong();
  return ids;
}

QList<ListedGoods> ChosenGoods(const DataGrid &grid) {
  const GridModel &model = grid.model();
  QList<ListedGoods> rows;
  for (int row : grid.selectedRows())
    rows.append({model.value(row, QStringLiteral("WuPin")).toString(),
                 model.value(row, QStringLiteral("WuPinNum")).toString(),
                 model.value(row, QStringLiteral("GeZi")).toString(),
                 model.value(row, QStringLiteral("DanJia")).toDouble(),
                 model.value(row, QStringLiteral("ShuLiang")).toDouble()});
  return rows;
}

bool DiscountChosenGoodsCommand(DataGrid &grid, const QString &ownerName, QWidget *parent) {
  if (grid.rowCount() == 0 || !yes(kDaZheQuestion) || !yes(kDaZheQuestionAgain))
    return false;
  const std::optional<ZheKou> zheKou = TForm_PiLiangDaZhe::Ask(parent);
  if (!zheKou)
    return false;
  const QList<qint64> ids = ChosenGoodsIds(grid);
  return changeChosen(
      grid, "retail discount", [&] { DiscountChosenGoods(db(), ids, *zheKou, ownerName); },
      kPiLiangDaZheChengGong);
}

bool PromoteChosenGoodsCommand(DataGrid &grid, const QString &ownerName, QWidget *parent) {
  if (grid.rowCount() == 0 || !yes(kCuXiaoQuestion))
    return false;
  const std::optional<Promotion> promotion = TForm_CuXiaoZheKou::Ask(parent);
  if (!promotion)
    return false;
  const QList<qint64> ids = ChosenGoodsIds(grid);
  return changeChosen(
      grid, "promotion", [&] { SetChosenPromotion(db(), ids, promotion->zheKou, promotion->end, ownerName); },
      kCuXiaoWanCheng);
}

bool DeleteChosenGoodsCommand(DataGrid &grid, const WuPinOwner &owner) {
  if (grid.rowCount() == 0) {
    ShowTiShi(kMeiYouYaoShanChu);
    return false;
  }
  if (!yes(kShanChuQuestion) || !yes(kShanChuQuestionAgain))
    return false;
  GoodsDeletion done;
  try {
    done = DeleteChosenGoods(db(), ChosenGoodsIds(grid), owner);
  } catch (const DbError &error) {
    // Rolled back: every chosen goods item is still there.
    ShowCommandError(error, "deleting goods:");
    return false;
  }
  return changeChosen(
      grid, "deleting goods", [] {}, DeletionReport(done));
}

bool QueueChosenGoodsLabels(const DataGrid &grid) {
  if (grid.rowCount() == 0)
    return false;
  try {
    QueueGoodsLabels(db(), ChosenGoods(grid));
    return true;
  } catch (const DbError &error) {
    // Rolled back: no label of the batch is queued.
    qWarning() << "queueing labels:" << error.what();
    return false;
  }
}
