#pragma once
// The base data: goods categories (LeiBie), shelves (HuoJia) and cubby
// models (XingHao). Cubbies point at a shelf and a model by ID, goods at a
// category, so a row is deleted only while nothing points at it. These rows
// are edited in place in a grid, and the grid's sync flag rule applies: an
// edited row becomes -1 and a new one 0, so a row the server has not seen
// yet is sent as new. Deleting here writes no deletion journal.

#include "cubbies/Refusal.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class Db;

// In the order of the base data window's pages.
enum class BaseDataTable { LeiBie = 0, HuoJia = 1, XingHao = 2 };

inline constexpr int kBaseDataPageCount = 3;
// The table of a page; LeiBie for a page out of range.
BaseDataTable BaseDataTableOfPage(int page);

// What the window shows of a table.
struct BaseDataPage {
  QString caption;   // the page's caption
  QString select;    // the grid's statement: 序号, the name, (格子数,) Flag
  QString nameField; // the name's title in the grid
  QString gridName;  // the grid's object name, for its layout section
  QString navigatorName;
};
const BaseDataPage &BaseDataPageOf(BaseDataTable table);

// The shelf's cubby count column (the shelves page only), the most it
// takes, and its refusal.
inline const QString kGeZiCountField = QStringLiteral("格子数");
inline constexpr qint64 kMaxGeZiCount = 65535;
inline const QString kGeZiCountRefusal = QStringLiteral("请输入数字");

// One row of a table, for the pick lists of the windows that use them.
struct BaseDataItem {
  qint64 id = 0;
  QString text;
};
// The rows in table order.
QList<BaseDataItem> BaseDataItems(Db &db, BaseDataTable table);

// The refusal of a name, or nothing when it may be stored. A shelf needs a
// name that is not blank; a category or model only one that is not empty.
std::optional<Refusal> CheckBaseDataName(BaseDataTable table, const QVariant &name);

// The cubby count as typed: a whole number from 0 to kMaxGeZiCount, or empty
// for none (null). Nothing when the text is neither.
std::optional<QVariant> ParseGeZiCount(const QVariant &typed);

// Stores a new row with Flag 0 and returns its ID. geZiCount is for shelves
// (null or a whole number). Throws Refused for a name CheckBaseDataName
// refuses and for a count ParseGeZiCount refuses (kGeZiCountRefusal).
qint64 InsertBaseDataRow(Db &db, BaseDataTable table, const QVariant &name, const QVariant &geZiCount = {});
// Stores an edited row by its ID with Flag -1; returns the rows changed.
int UpdateBaseDataRow(Db &db, BaseDataTable table, qint64 id, const QVariant &name,
                      const QVariant &geZiCount = {});

// Some goods item (category) or cubby (shelf, model) points at the row.
bool BaseDataRowInUse(Db &db, BaseDataTable table, qint64 id);

enum class BaseDataDeletion { Deleted, InUse, Missing };
// Deletes the row unless something points at it, checked in the same
// statement, so a cubby added meanwhile keeps its shelf.
BaseDataDeletion DeleteBaseDataRow(Db &db, BaseDataTable table, qint64 id);

// The messages about deleting a row of the table.
QString BaseDataInUseText(BaseDataTable table);
QString BaseDataDeleteQuestion(BaseDataTable table);
inline const QString kBaseDataEditingText = QStringLiteral("当前记录处于编辑或者插入状态，不能删除！");
