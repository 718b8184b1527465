#pragma once
// The prompt seam's handler for the running program: message boxes are
// TForm_TiShi windows shown modally, file pickers are Qt's file dialogs.

#include "data/Prompts.h"

class WidgetPrompts : public PromptHandler {
public:
  int showBox(const QString &caption, const QString &text, int buttons, int icon) override;
  int showList(const QStringList &lines, int buttons, int icon) override;
  QString pickFile(const FileDialogRequest &request) override;
};

// Makes the application's boxes and file dialogs real windows.
void InstallWidgetPrompts();
