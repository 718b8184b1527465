#pragma once
// Scripted answers for the prompt seam. A test queues the answers it expects
// to give; every box shown is recorded. A box for which no answer is queued
// is answered as if it had been closed, and counted as unexpected so the test
// can assert on it.

#include "data/Prompts.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ShownPrompt {
  QString caption;
  QString text;
  int buttons = 0;
  int icon = 0;
};

class ScriptedPrompts : public PromptHandler {
public:
  ScriptedPrompts();   // installs itself
  ~ScriptedPrompts();  // restores the previous handler

  ScriptedPrompts &answer(int result);           // next box gets this result
  ScriptedPrompts &answerFile(const QString &path);  // next file dialog

  const QList<ShownPrompt> &shown() const { return shown_; }
  QStringList texts() const;
  bool sawText(const QString &text) const;
  int unexpected() const { return unexpected_; }

  int showBox(const QString &caption, const QString &text, int buttons, int icon) override;
  int showList(const QStringList &lines, int buttons, int icon) override;
  QString pickFile(const FileDialogRequest &request) override;

  QList<FileDialogRequest> fileRequests;

private:
  QList<int> answers_;
  QStringList files_;
  QList<ShownPrompt> shown_;
  int unexpected_ = 0;
  PromptHandler *previous_ = nullptr;
};
