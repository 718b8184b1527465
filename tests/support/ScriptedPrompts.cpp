/*
 * Stands in for the prompt handler while alive: the constructor installs it and the destructor
 * puts back the one it replaced, so instances must end in reverse order. Boxes and file dialogs
 * take queued answers first in, first out, and each box is recorded before it is answered.
 */
#include "tests/support/ScriptedPrompts.h"

ScriptedPrompts::ScriptedPrompts() { previous_ = SetPromptHandler(this); }

ScriptedPrompts::~ScriptedPrompts() { SetPromptHandler(previous_); }

ScriptedPrompts &ScriptedPrompts::answer(int result) {
  answers_.append(result);
  return *this;
}

ScriptedPrompts &ScriptedPrompts::answerFile(const QString &path) {
  files_.append(path);
  return *this;
}

QStringList ScriptedPrompts::texts() const {
  QStringList out;
  for (const auto &p : shown_)
    out << p.text;
  return out;
}

bool ScriptedPrompts::sawText(const QString &text) const { return texts().contains(text); }

int ScriptedPrompts::showBox(const QString &caption, const QString &text, int buttons, int icon) {
  shown_.append({caption, text, buttons, icon});
  // The box was recorded above, so an unanswered one still shows in texts().
  if (answers_.isEmpty()) {
    // Information boxes (OK only) need no script; a question without an
    // answer is a test that forgot one.
    if (buttons != TiShi_ButtonsOK)
      ++unexpected_;
    return TiShiClosedResult(buttons);
  }
  return answers_.takeFirst();
}

int ScriptedPrompts::showList(const QStringList &lines, int buttons, int icon) {
  return showBox(QString(), lines.join('\n'), buttons, icon);
}

QString ScriptedPrompts::pickFile(const FileDialogRequest &request) {
  fileRequests.append(request);
  if (files_.isEmpty()) {
    ++unexpected_;
    return {};
  }
  return files_.takeFirst();
}
