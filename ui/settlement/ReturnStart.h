#pragma once
// "退货" of a sales list: the line under the cursor, read again as stored,
// the questions before a return, then the return dialog.

#include <QString>

class DataGrid;
class QWidget;

inline const QString kAskTuiHuoSettled = QStringLiteral("该销售记录已经跟格主结算过了，确定要继续退货？");
inline const QString kAskTuiHuo = QStringLiteral("确定要退货？");

// A closed list says "请先查询要操作的记录！", an empty one "没有记录可以操作！".
// A settled line asks kAskTuiHuoSettled first, then every line asks
// kAskTuiHuo; Yes to both opens the dialog on the line with the ID in
// idField. True when the list should be queried again: the return was saved,
// or the line was returned or changed by someone else meanwhile (which is
// said). A database error is shown (ShowCommandError) and ends the command.
bool StartTuiHuo(DataGrid &grid, const QString &idField, QWidget *parent);
