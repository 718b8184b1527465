#pragma once
// The prompt seam's handler for the running program: message boxes are
// TForm_TiShi windows shown modally, file pickers are Qt's file dialogs.

#include "data/Prompts.h"

class QWidget;

class WidgetPrompts : public PromptHandler {
public:
  int showBox(const QString &caption, const QString &text, int buttons, int icon) override;
  int showList(const QStringList &lines, int buttons, int icon) override;
  QString pickFile(const FileDialogRequest &request) override;
};

// The window the operator is working in: the open modal dialog, else the
// active window; the owner of boxes, file dialogs and previews.
QWidget *PromptOwner();

// Makes the application's boxes and file dialogs real windows.
void InstallWidgetPrompts();
