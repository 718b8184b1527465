#include "app/ProgramSteps.h"
#include "app/TSYApplication.h"
#include "common/WidgetPrompts.h"

int main(int argc, char **argv) {
  TSYApplication app(argc, argv);
  InstallWidgetPrompts();
  ProgramSteps steps;
  return RunProgram(steps);
}
