#pragma once
// Where the help describes each window, and which window the operator is
// working in when he asks for it.
//
// Every window has its place on one page of the help folder, under an
// anchor named after its class: "till.html#TForm_Pos". The main window's
// "详细说明书" (and the navigation bar's "使用说明") open the place of the
// window in use:
//
//   WindowInUse inUse(mainWindow, mdiArea);   // watches from now on
//   OpenHelp(inUse.topic());                  // app/DesktopTools.h
//
// The window in use is the active window when that is not the main window;
// otherwise the window the operator last clicked or typed into, among the
// windows beside the main window (the owner's goods, the stock window, the
// settlement of an owner, ...) and the main window's list windows. Clicking
// the main window's menu, tool bar or navigation bar to ask for the help
// does not count, so it does not take the operator away from his window.
// The main window itself, or no window with help, gives the index.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QMdiArea;
class QWidget;

// The page that describes the window class ("till.html"); empty for a class
// the help does not describe.
QString HelpPageOfClass(const QString &className);
// "page#class" of the window's class, or of the nearest class it derives
// from that the help describes; empty when there is none.
QString HelpTopicOf(const QWidget *window);
// Every window class the help describes.
QStringList HelpTopicClasses();

class WindowInUse : public QObject {
public:
  // Watches the clicks and keys of the whole program while it lives.
  WindowInUse(QWidget *mainWindow, QMdiArea *listWindows);
  ~WindowInUse() override;

  // The place in the help of the window in use; empty for the index.
  QString topic() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void note(QWidget *window);
  QString listWindowTopic() const;

  QPointer<QWidget> main_;
  QPointer<QMdiArea> listWindows_;
  // The windows worked in, the latest first. A window that has closed since
  // is passed over, so the one the operator goes back to is found again.
  QList<QPointer<QWidget>> recent_;
};
