#pragma once
// Windows found among the live ones: by their caption, and the list windows
// that the main window passes WM_DATACHANGED on to.

#include "common/WindowMessages.h"

#include <QString>

class QWidget;

// The open top-level or MDI window with exactly this title, or nullptr.
// ("打印条码", "上货", "撤货" and "会员管理" are found this way.)
QWidget *FindWindowByCaption(const QString &caption);

// A list window that refreshes its lists on WM_DATACHANGED marks itself in
// its constructor; the main window passes the message on to every marked
// window among its MDI children.
void ReceiveDataChanged(QWidget *window);
bool ReceivesDataChanged(const QWidget *window);
