#pragma once
// The member manager's and the top-up records' changes to existing rows:
// deleting a member, clearing stored value or points, stopping and
// restarting a card, moving a member to another category, and clearing
// top-up records. Each runs in one transaction with its journal lines, so a
// journal that fails leaves everything as it was.

#include <QList>
#include <QString>

class Db;

// Deletes the member and its redemption records, records the member in the
// deletion journal and logs "删除会员，会员姓名：" + name + "  操作员：" +
// login name. Its top-up records and sales stay (and keep its card number
// from being issued again). False when the member is gone.
bool DeleteHuiYuan(Db &db, qint64 memberId);

// Sets the stored value (ClearChuZhi) or the points (ClearJiFen) of the
// members to 0 and logs it with the operator and the time. Returns the
// members changed; with none (none given, or all gone) nothing is logged.
int ClearChuZhi(Db &db, const QList<qint64> &memberIds);
int ClearJiFen(Db &db, const QList<qint64> &memberIds);

// Stops an active card and restarts any other; returns the new State, or -1
// when the member is gone.
int ToggleHuiYuanState(Db &db, qint64 memberId);

// Moves the member to another category.
void SetHuiYuanFenLei(Db &db, qint64 memberId, qint64 categoryId);

// Deletes the listed top-up records, records them in the deletion journal
// under "ChongZhiRecord" and logs the clearing before and after. Returns the
// rows deleted.
int ClearChongZhiRecords(Db &db, const QList<qint64> &recordIds);
