/*
 * Connects the data module's schema upgrade to the program: ProgramUpgradeHooks supplies the
 * pinyin codes, the shared Form_ShowInfo progress window and the restart, and UpgradeDB runs the
 * upgrade with those hooks and shows each notice it returns. ShowOpeningProgress drives the same
 * window for the opening work.
 */
#include "ui/system/UpgradeDB.h"

#include "common/PinYin.h"
#include "common/Restart.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/system/Form_ShowInfo.h"

#include <QDebug>

UpgradeHooks ProgramUpgradeHooks() {
  UpgradeHooks hooks;
  hooks.pinyin = [](const QString &name) { return GetPYStr(name); };
  hooks.showProgress = [](const QString &text, int ms) {
    if (!Form_ShowInfo)
      Form_ShowInfo = new TForm_ShowInfo;
    Form_ShowInfo->ShowInfoText(text, ms);
  };
  hooks.closeProgress = [] {
    if (Form_ShowInfo)
      Form_ShowInfo->close();
  };
  hooks.restart = [] { RestartProgram(); };
  return hooks;
}

QString OpeningStepText(const OpeningProgress &progress) {
  if (progress.making.isEmpty())
    return {};
  return QStringLiteral("%1（第%2步，共%3步）").arg(progress.making).arg(progress.step).arg(progress.steps);
}

void ShowOpeningProgress(const OpeningProgress &progress) {
  // The window this work opened, which it closes again.
  static QPointer<TForm_ShowInfo> opened;
  // Empty text marks the end of the work: only a window this function created is closed, and a
  // window that was already up loses just its step line.
  if (progress.text.isEmpty()) {
    if (opened)
      opened->close();
    else if (Form_ShowInfo)
      Form_ShowInfo->ShowStepText({});
    return;
  }
  // The window is created only when none exists and is remembered only then; the QPointer empties
  // itself once that window is deleted.
  if (!Form_ShowInfo)
    opened = Form_ShowInfo = new TForm_ShowInfo;
  Form_ShowInfo->ShowStepText(OpeningStepText(progress));
  Form_ShowInfo->ShowInfoText(progress.text, 0);
}

void UpgradeDB(int mode) {
  if (!MyDataModule) {
    qWarning() << "upgrade without a data module";
    return;
  }
  try {
    for (const QString &notice : RunUpgradeDB(*MyDataModule, mode, ProgramUpgradeHooks()))
      ShowTiShi(notice);
  } catch (const std::exception &error) {
    // The database is the file there was; start-up goes on with it.
    ShowCommandError(error, "upgrade:", kUpgradeFailedText);
  }
}
