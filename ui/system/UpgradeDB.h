#pragma once
// The schema upgrade as the program runs it: the data module's upgrade with
// the progress window, the pinyin codes of goods names and the restart.

#include "data/Upgrade.h"

// 1 at start-up, 0 after a restore (see RunUpgradeDB). Tells the operator
// what went wrong, and the program goes on with the database there is.
void UpgradeDB(int mode);

// The hooks UpgradeDB runs the upgrade with, for a caller that runs it
// itself (the restore, which takes the restart request as its sign of
// success).
UpgradeHooks ProgramUpgradeHooks();
