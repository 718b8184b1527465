#pragma once
// The program's numbered window messages. Each is a QEvent of its own type
// carrying two parameters, posted (never sent) so that a thread may post to
// a window of the main thread. A receiver is always the window that is open
// at the moment of posting: it is held through a QPointer, found among the
// live windows, or reached through the registered main window; a window that
// has closed receives nothing.
//
//   PostToMainWindow(WM_DATACHANGED);                  // any thread
//   PostWindowMessage(labelWindow, WM_ADDTIAOMA, id);   // main thread
//
// A receiving window tests the type in customEvent():
//   if (auto *m = AsWindowMessage(event, WM_LOADWUPIN)) load(m->wParam());

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class QObject;

// The numbers lie above QEvent::User. Qt hands out the types it registers for
// itself from QEvent::MaxUser downwards, so these never collide with them.
enum WindowMessage : int {
  WM_SYNCSTATE = 1124,    // the upload's status text changed (main window)
  WM_DATACHANGED = 1134,  // stock, goods or leases changed (main window, then the open lists)
  WM_ADDTIAOMA = 1144,    // goods for the label list (label window "打印条码")
  WM_LOADWUPIN = 1145,    // load a goods item (stock-in window)
  WM_NETSTATE = 1146,     // online-query connection: second parameter 1 up, 0 lost
  WM_ADDSELLWUPIN = 1147, // a goods item for the till
  WM_UPGRADEDONE = 1212,  // the update files have been downloaded
};

// WM_DATACHANGED's first parameter: what changed. Stock, goods and sales
// reload the open goods and lease lists; cubbies and leases (a rent, a
// renewal, a take-back, a move, a change of terms, cubbies added) also the
// cubby view's map and the rental figures on the status bar.
enum DataChangedKind : qintptr { DataChanged_Goods = 0, DataChanged_Cubbies = 1 };

class WindowMessageEvent : public QEvent {
public:
  WindowMessageEvent(int message, qintptr wParam, qintptr lParam);

  int message() const { return static_cast<int>(type()); }
  qintptr wParam() const { return wParam_; }
  qintptr lParam() const { return lParam_; }

private:
  qintptr wParam_;
  qintptr lParam_;
};

// The event as that message, or nullptr when it is another event.
const WindowMessageEvent *AsWindowMessage(const QEvent *event, int message);

// Posts the message to the receiver when it still exists; false otherwise.
// Main thread only: another thread must not rely on a QPointer to a window
// that the main thread may be destroying (use PostToMainWindow).
bool PostWindowMessage(const QPointer<QObject> &receiver, int message, qintptr wParam = 0,
                       qintptr lParam = 0);

// The main window registers itself when it is created and withdraws before
// it is destroyed (withdrawing a window that is not the registered one
// changes nothing).
void SetMessageMainWindow(QObject *mainWindow);
void WithdrawMessageMainWindow(QObject *mainWindow);
// Posts to the main window from any thread; false when none is open. The
// registration and the posting share one lock, so a main window that is
// going away is either still posted to or not at all.
bool PostToMainWindow(int message, qintptr wParam = 0, qintptr lParam = 0);
