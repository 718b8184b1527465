/*
 * Holds the program's single command board and the refusal an unfilled entry shows.
 */
#include "ui/common/CommandBoard.h"

#include "data/Prompts.h"

void RefuseUnfilledEntry(const QString &caption) {
  ShowTiShiIcon(QStringLiteral("无法打开“%1”：本程序中没有这个窗口。").arg(caption), TiShi_IconError);
}

CommandBoard &Board() {
  static CommandBoard board;
  return board;
}
