/*
 * Builds one upgrader owned by the main window, gives it its wizard windows and a way to end the
 * program, then starts the check.
 */
#include "app/UpdateCheck.h"

#include "data/MyDataModule.h"
#include "ui/updates/UpgradeWindows.h"
#include "updates/AutoUpgrader.h"

#include <QMainWindow>
#include <QPointer>

void StartUpdateCheck(QMainWindow *mainWindow) {
  if (!MyDataModule)
    return;
  const AutoUpgraderSettings settings = ProgramUpgraderSettings(MyDataModule->ini());
  if (settings.InfoFileURL.isEmpty())
    return;
  auto *auAutoUpgrader1 = new TauAutoUpgrader(settings, mainWindow);
  auAutoUpgrader1->setView(std::make_unique<UpgradeWindows>(*auAutoUpgrader1));
  auAutoUpgrader1->setTag(mainWindow);
  // The QPointer becomes null if the window is destroyed before the upgrader calls back, so the
  // callback then closes nothing instead of touching freed memory.
  auAutoUpgrader1->setProgramEnd([window = QPointer<QMainWindow>(mainWindow)] {
    if (window)
      window->close();
  });
  auAutoUpgrader1->CheckUpdate();
}
