#pragma once
// The schema upgrade as the program runs it: the data module's upgrade with
// the progress window, the pinyin codes of goods names and the restart.

#include "data/OpeningWork.h"
#include "data/Upgrade.h"

// 1 at start-up, 0 after a restore (see RunUpgradeDB). Tells the operator
// what went wrong, and the program goes on with the database there is.
void UpgradeDB(int mode);

// The hooks UpgradeDB runs the upgrade with, for a caller that runs it
// itself (the restore, which takes the restart request as its sign of
// success).
UpgradeHooks ProgramUpgradeHooks();

// The opening's work in the upgrade's progress window: its text, and under
// it what is being made, step by step. A window the opening work opened
// closes when the work has ended; one that was up before it (the upgrade's
// own) stays, without the step's line.
void ShowOpeningProgress(const OpeningProgress &progress);

// What the step's line says: "正在生成销售汇总…（第1步，共4步）".
QString OpeningStepText(const OpeningProgress &progress);
