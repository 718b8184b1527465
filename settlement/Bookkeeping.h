#pragma once
// The bookkeeping journal as the operator keeps it ("账务管理" and its
// editor "编辑账务信息"): the list with the signed amount, the entry names in
// use, adding and editing an entry, deleting one and clearing a list. The
// program's own bookings are written by AddZhangWu (data/Journals.h);
// deleting or editing an entry leaves the shift items as they are.

#include "common/Refusal.h"
#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// Entries of the period (before and after the start time are strict,
// between takes in both ends) whose name, operator or remark contains the
// trimmed keyword, newest first, each with ShiJiJinE: −JinE for "支出",
// JinE otherwise.
Statement ZhangWuListStatement(const TimeRange &range, const QString &keyword);

// The distinct entry names of the journal in their order, for the editor's
// name box (LoadZhangWuNames runs it).
Statement ZhangWuNamesStatement();
QStringList LoadZhangWuNames(Db &db);

// Messages of the bookkeeping windows.
inline const QString kZhangWuNameEmpty = QStringLiteral("费用名称不能为空！");
inline const QString kZhangWuJinEEmpty = QStringLiteral("金额不能为空！");
inline const QString kZhangWuInvalidChar =
    QStringLiteral("账务信息中含有非法字符，不能用英文的单引号和百分号！");
inline const QString kZhangWuNotANumber = QStringLiteral("请输入数字!");
inline const QString kZhangWuAddFailed = QStringLiteral("添加失败，请检查参数！");
inline const QString kZhangWuAskMore = QStringLiteral("添加成功，是否继续添加？");
inline const QString kZhangWuNothingToDelete = QStringLiteral("没有可以删除的记录！");
inline const QString kZhangWuAskDelete = QStringLiteral("确定要删除该账务记录？");
inline const QString kZhangWuAskClear = QStringLiteral("确定要删除列表中的全部账务记录？");
inline const QString kZhangWuDeleted = QStringLiteral("该账务记录删除完成！");
inline const QString kZhangWuDeleteFailed = QStringLiteral("删除失败，账务记录没有改变！");

// The editor fields a refusal of the entry points at; nothing was written.
enum class ZhangWuField { None, Name, JinE };

// One entry as the editor shows it.
struct ZhangWuEntry {
  qint64 id = -1; // −1: a new entry
  QString name;
  QString jinE;        // as typed, or the stored amount in MoneyFormat
  bool zhiChu = false; // "支出"; income otherwise
  QDateTime faShengDt;
  QString beiZhu;
};

// The stored entry, or nullopt when it is gone.
std::optional<ZhangWuEntry> ReadZhangWuEntry(Db &db, qint64 id);

// The editor's checks in their order: no name, no amount, a quote or
// percent sign, an amount that is no number inside kMoneyRange (the kind
// gives the sign).
void CheckZhangWuEntry(const ZhangWuEntry &entry);

// A new entry through AddZhangWu, a cash item of the open shift: the amount
// at money precision. Refuses the input with Refusal; throws DbError when
// nothing was written.
void AddZhangWuEntry(Db &db, const ZhangWuEntry &entry);

// Stores the edited entry, the amount at money precision, the operator as
// its editor. Refuses the input with Refusal; database errors reach
// the caller.
void UpdateZhangWuEntry(Db &db, const ZhangWuEntry &entry);

// Deletes the entry, records its ID in the deletion journal and logs it,
// in one transaction; a journal that cannot be written rolls it back
// (DbError).
void DeleteZhangWu(Db &db, qint64 id);

// Deletes the listed entries and records their IDs in the deletion journal,
// in one transaction; a journal that cannot be written rolls it back.
void ClearZhangWu(Db &db, const QList<qint64> &ids);
