#include "app/ProgramSteps.h"
#include "app/TSYApplication.h"
#include "common/WidgetPrompts.h"
#include "exchange/LabelPreview.h"
#include "exchange/ReportPreview.h"
#include "till/CupsSpooler.h"

int main(int argc, char **argv) {
  TSYApplication app(argc, argv);
  // The operations ask, preview and print through seams; the program's
  // windows and printers answer them.
  InstallWidgetPrompts();
  InstallReportPreview();
  InstallLabelPreview();
  InstallCupsSpooler();
  ProgramSteps steps;
  return RunProgram(steps);
}
