#pragma once
// The main window's command of the till: "销售收银" on the tool bar.

class MainCommandTable;

void RegisterTillCommands(MainCommandTable &table);
