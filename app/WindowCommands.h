#pragma once
// The main window's commands that the subsystems' windows register, each
// folder its own (ui/<subsystem>/*Commands.h), in one table.

class MainCommandTable;

void RegisterWindowCommands(MainCommandTable &table);
