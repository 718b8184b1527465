#include "app/CommandIcons.h"
#include "app/ProgramSteps.h"
#include "app/StartUp.h"
#include "app/TSYApplication.h"
#include "common/Restart.h"
#include "devices/CupsSpooler.h"
#include "ui/common/WidgetPrompts.h"
#include "ui/members/MailJobFailures.h"
#include "ui/reports/LabelPreview.h"
#include "ui/reports/ReportPreview.h"

int main(int argc, char **argv) {
  TSYApplication app(argc, argv);
  // From here on every warning and error detail also goes to the log file
  // of the program folder, which outlives the desktop's standard error; a
  // new folder is made owner-only first.
  PrepareProgramFolder();
  // Started again by a copy that is still letting go of the database.
  WaitForReplacedCopy(app.arguments());
  // The program's own picture on its windows, the task bar and the list
  // windows' corner, in place of the toolkit's.
  app.setWindowIcon(CommandIcon(kProgramGlyph, ProgramColour()));
  // The desktop's entry for the program (tsymanager.desktop), so the task
  // bar groups its windows under the program's name and picture.
  app.setDesktopFileName(QStringLiteral("tsymanager"));
  // The operations ask, preview and print through seams; the program's
  // windows and printers answer them.
  InstallWidgetPrompts();
  InstallReportPreview();
  InstallLabelPreview();
  InstallCupsSpooler();
  InstallMailJobFailureTeller();
  ProgramSteps steps;
  return RunProgram(steps);
}
