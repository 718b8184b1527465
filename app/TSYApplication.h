#pragma once
// The application object. An exception that escapes an event handler is
// caught here. A refusal or a database error (another program holding the
// database) is shown and the program goes on: its transaction was rolled
// back on the way out. Anything else (a database that cannot be opened,
// memory run out, an error of the program itself): the operator is told and
// the program ends cleanly instead of crashing with the data half written.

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
