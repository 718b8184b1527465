#include "app/CommandIcons.h"
#include "app/ProgramSteps.h"
#include "app/TSYApplication.h"
#include "common/WidgetPrompts.h"
#include "exchange/LabelPreview.h"
#include "exchange/ReportPreview.h"
#include "till/CupsSpooler.h"

int main(int argc, char **argv) {
  TSYApplication app(argc, argv);
  // The program's own picture on its windows, the task bar and the list
  // windows' corner, in place of the toolkit's.
  app.setWindowIcon(CommandIcon(QStringLiteral("格"), QColor(0x3b, 0x5f, 0xa8)));
  // The operations ask, preview and print through seams; the program's
  // windows and printers answer them.
  InstallWidgetPrompts();
  InstallReportPreview();
  InstallLabelPreview();
  InstallCupsSpooler();
  ProgramSteps steps;
  return RunProgram(steps);
}
