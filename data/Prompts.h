#pragma once
// The one seam through which every message, question and file dialog of the
// program passes. The message box window installs itself as the handler at
// start-up; tests install scripted answers, so nothing ever blocks on a modal
// window that no one will press.

#include <QString>
#include <QStringList>

// Results of the message box, as its callers test them.
enum TiShiResult { TiShi_OK = 1, TiShi_Cancel = 2, TiShi_Yes = 6, TiShi_No = 7 };

// Button sets: 0 OK; 1 Yes/No; 2 Yes/No/Cancel (anything larger counts as 2).
enum TiShiButtons { TiShi_ButtonsOK = 0, TiShi_ButtonsYesNo = 1, TiShi_ButtonsYesNoCancel = 2 };

// Icons callers pass: 1 for questions, 2 for errors.
enum TiShiIcon { TiShi_IconNone = 0, TiShi_IconQuestion = 1, TiShi_IconError = 2 };

struct FileDialogRequest {
  enum class Kind { Open, Save, Directory };
  Kind kind = Kind::Open;
  QString caption;
  QString directory; // starting folder or proposed file
  QString filter;    // e.g. "数据库文件 (*.mdb)"
  // Save: the dialog asks itself before it picks an existing file. Off
  // where the command asks its own question (or none).
  bool confirmOverwrite = true;
};

class PromptHandler {
public:
  virtual ~PromptHandler() = default;
  // Shows a box and returns the button pressed (TiShiResult).
  virtual int showBox(const QString &caption, const QString &text, int buttons, int icon) = 0;
  // Several lines one under another, empty caption.
  virtual int showList(const QStringList &lines, int buttons, int icon) = 0;
  // Returns the chosen path, or an empty text when the operator cancelled.
  virtual QString pickFile(const FileDialogRequest &request) = 0;
};

// Installs a handler and returns the one it replaces. nullptr restores the
// fallback, which answers as if the box had been closed (1, 7 or 2).
PromptHandler *SetPromptHandler(PromptHandler *handler);
PromptHandler *CurrentPromptHandler();

// The answer a box gives when it is closed without pressing a button.
int TiShiClosedResult(int buttons);

int ShowTiShiBox(const QString &caption, const QString &text, int buttons, int icon);
void ShowTiShi(const QString &text);
void ShowTiShiIcon(const QString &text, int icon);
void ShowTiShiCaption(const QString &caption, const QString &text);
int AskTiShi(const QString &text, int buttons, int icon);
int ShowTiShiList(const QStringList &lines, int buttons, int icon);

QString PickOpenFile(const QString &caption, const QString &directory, const QString &filter);
QString PickSaveFile(const QString &caption, const QString &proposed, const QString &filter);
// A save dialog that picks an existing file without asking: the command
// asks its own question about it, or overwrites it as it always has.
QString PickSaveFileNoQuestion(const QString &caption, const QString &proposed, const QString &filter);
QString PickDirectory(const QString &caption, const QString &directory);
