/*
 * Every event goes through notify. An escaped exception that ShowEscapedError accepts is shown and
 * the event is dropped, an unknown one likewise, and any other is logged and ends the program.
 */
#include "app/TSYApplication.h"

#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/ProgramLook.h"

#include <QDebug>

TSYApplication::TSYApplication(int &argc, char **argv) : QApplication(argc, argv) { ApplyProgramLook(*this); }

bool TSYApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    if (ShowEscapedError(e))
      return false;
    qWarning() << "the database cannot be used:" << e.what();
  } catch (...) {
    ShowEscapedUnknownError();
    return false;
  }
  // failed_ makes the notice and exit(1) happen once; any exception escaping while the loop winds
  // down only returns false.
  if (!failed_) {
    failed_ = true;
    ShowTiShiIcon(QStringLiteral("软件在运行过程中遇到异常需要退出！"), TiShi_IconError);
    exit(1);
  }
  return false;
}
