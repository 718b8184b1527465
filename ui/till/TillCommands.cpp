/*
 * Binds the tool-bar command "ToolButton_Pos" to opening the till window on the command's window.
 */
#include "ui/till/TillCommands.h"

#include "ui/common/MainCommandTable.h"
#include "ui/till/Form_Pos.h"

void RegisterTillCommands(MainCommandTable &table) {
  table.add("ToolButton_Pos", [](const CommandPlace &at) { TForm_Pos::Open(at.window); });
}
