#pragma once
// The application object. An exception that escapes an event handler is
// caught here: an operation's error (a refusal, the database busy, a
// workbook, the online-query server) or any other is shown and the program
// goes on; its transaction was rolled back on the way out. Only a database
// that cannot be used at all ends the program: the operator is told, and it
// ends cleanly instead of crashing with the data half written.

#include <QApplication>

class TSYApplication : public QApplication {
public:
  TSYApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;

  // True once an escaped exception has ended the message loop.
  bool failed() const { return failed_; }

private:
  bool failed_ = false;
};
