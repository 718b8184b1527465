/*
 * Routes every message box, list and file dialog through one replaceable handler. Each public
 * function forwards to the installed handler, or to the built-in fallback when none is set.
 * SetPromptHandler swaps the pointer and returns the previous one, so a caller can put it back.
 * The fallback writes the text as a warning, returns the answer of a closed box and picks no file.
 */
#include "data/Prompts.h"

#include <QDebug>

namespace {

// Without a window (a command-line run, a test that installed nothing) the
// box is reported on stderr and answered as if it had been closed.
class FallbackPrompts : public PromptHandler {
public:
  int showBox(const QString &caption, const QString &text, int buttons, int) override {
    qWarning().noquote() << caption << ":" << text;
    // This is the answer of a closed box, so a Yes/No question (buttons 1) gets TiShi_No rather
    // than Yes.
    return TiShiClosedResult(buttons);
  }
  int showList(const QStringList &lines, int buttons, int) override {
    qWarning().noquote() << lines.join('\n');
    return TiShiClosedResult(buttons);
  }
  // An empty path is the cancelled answer, as PromptHandler::pickFile defines it.
  QString pickFile(const FileDialogRequest &) override { return {}; }
};

FallbackPrompts fallback;
// The handler is never deleted here: whoever installs it keeps it alive while it is current.
// nullptr selects the fallback.
PromptHandler *current = nullptr;

PromptHandler &handler() { return current ? *current : fallback; }

} // namespace

PromptHandler *SetPromptHandler(PromptHandler *h) {
  PromptHandler *previous = current;
  current = h;
  return previous;
}

PromptHandler *CurrentPromptHandler() { return current; }

// 0 and any negative set answer OK, 1 answers No, and 2 or anything larger answers Cancel; for
// example, TiShiClosedResult(5) is TiShi_Cancel.
int TiShiClosedResult(int buttons) {
  if (buttons <= TiShi_ButtonsOK)
    return TiShi_OK;
  if (buttons == TiShi_ButtonsYesNo)
    return TiShi_No;
  return TiShi_Cancel;
}

int ShowTiShiBox(const QString &caption, const QString &text, int buttons, int icon) {
  return handler().showBox(caption, text, buttons, icon);
}

void ShowTiShi(const QString &text) { ShowTiShiBox(QStringLiteral("提示"), text, TiShi_ButtonsOK, 0); }

void ShowTiShiIcon(const QString &text, int icon) {
  ShowTiShiBox(QStringLiteral("提示"), text, TiShi_ButtonsOK, icon);
}

void ShowTiShiCaption(const QString &caption, const QString &text) {
  ShowTiShiBox(caption, text, TiShi_ButtonsOK, 0);
}

int AskTiShi(const QString &text, int buttons, int icon) {
  return ShowTiShiBox(QStringLiteral("提示"), text, buttons, icon);
}

int ShowTiShiList(const QStringList &lines, int buttons, int icon) {
  return handler().showList(lines, buttons, icon);
}

QString PickOpenFile(const QString &caption, const QString &directory, const QString &filter) {
  return handler().pickFile({FileDialogRequest::Kind::Open, caption, directory, filter, true});
}

QString PickSaveFile(const QString &caption, const QString &proposed, const QString &filter) {
  return handler().pickFile({FileDialogRequest::Kind::Save, caption, proposed, filter, true});
}

QString PickSaveFileNoQuestion(const QString &caption, const QString &proposed, const QString &filter) {
  // confirmOverwrite is false, so the handler's dialog picks an existing file without asking.
  return handler().pickFile({FileDialogRequest::Kind::Save, caption, proposed, filter, false});
}

QString PickDirectory(const QString &caption, const QString &directory) {
  // The starting folder travels in the directory field, and the filter stays empty.
  return handler().pickFile({FileDialogRequest::Kind::Directory, caption, directory, {}, true});
}
