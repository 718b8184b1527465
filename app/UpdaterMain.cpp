// tsy-updater: puts the files of a downloaded update in place once the
// program has ended, and starts it again (updates/UpdateInstall.h). Qt Core
// only, so it runs without a screen and needs nothing of the program.
#include "updates/UpdateInstall.h"

#include <QCoreApplication>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  return RunUpdaterProgram(app.arguments().mid(1));
}
