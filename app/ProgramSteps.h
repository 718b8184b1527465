/*
 * Implements StartUpSteps with the program's real steps and owns the data module, the tray icon
 * and the main window. The destructor calls freeDataModule, which drops the window first, then the
 * tray, then the data module.
 */
#pragma once
// The real start-up steps of the program.

#include "app/StartUp.h"

#include <memory>

class TMyDataModule;
class TForm_Main;

class ProgramSteps : public StartUpSteps {
public:
  ProgramSteps();
  ~ProgramSteps() override;

  bool createDataModule() override;
  Db &database() override;
  void setApplicationTitle() override;
  void checkCompactReminder() override;
  void loadGlobalConfig() override;
  void upgradeDB(int mode) override;
  int runLogin() override;
  int runMainWindow() override;
  void freeDataModule() override;

private:
  std::unique_ptr<TMyDataModule> dataModule_;
  std::unique_ptr<TForm_Main> mainWindow_;
  std::unique_ptr<class TrayIcon> tray_;
};
