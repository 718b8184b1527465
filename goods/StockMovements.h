#pragma once
// The stock movement records (ShangHuoCheHuo) as the records window lists
// them: by period, owner and cubby, or by a key word; summed per owner and
// goods item; filtered by kind on the rows loaded; titled for print-outs;
// and the moved goods queued for labels. Nothing here changes stock.

#include "common/GridModel.h"
#include "common/TimeRange.h"
#include "data/Statement.h"
#include "goods/StockChange.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

inline const QString kQuanBu = QStringLiteral("全部");

// The period query: before the start time, after it (both strict), or
// between start and end (inclusive), with an owner and a cubby when chosen.
struct MovementQuery {
  TimeRange range;              // its bounds are set by the statements
  std::optional<qint64> keHuId; // none: every owner
  QString geZi;                 // empty: every cubby
};

// The records, newest first.
Statement MovementRecordsStatement(const MovementQuery &query);
// Sum of ShuLiang per owner and goods item, under the same conditions.
Statement MovementStatisticsStatement(const MovementQuery &query);
// Records whose owner, goods name or number, cubby, operator or kind
// contains the word, newest first. A search for part of a text reads every
// record: no index finds text in the middle of a column.
Statement MovementKeywordStatement(const QString &keyword);

// The kinds the view filter shows.
enum class MovementView { All, ShangHuo, CheHuo };
QList<GridRowCondition> MovementViewFilter(MovementView view);

// Title of print-outs and exports: the period text and the view's ending
// (" 的上货撤货记录", " 的上货记录", " 的撤货记录").
QString MovementTitle(const TimeRange &range, MovementView view);

// The owners by name with their IDs, and every cubby number, for the
// choice lists (after "全部").
QList<QPair<QString, qint64>> OwnerChoices(Db &db);
QStringList CubbyChoices(Db &db);

// A moved goods item as a record row shows it.
struct MovedGoods {
  QString name;
  double price = 0; // DanJia
  QString number;
  QString cubby;
  double quantity = 0;
  QString operate;
};

// Queues the labels of the stock-ins among the rows (withdrawals are
// skipped), all or none in one transaction. Returns the rows queued.
int QueueMovementLabels(Db &db, const QList<MovedGoods> &rows);
