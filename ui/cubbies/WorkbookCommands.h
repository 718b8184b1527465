#pragma once
// The main window's workbook commands of owners and cubbies: the imports of
// owners, cubbies and an owner's goods, the owner list export, and the
// templates of cubbies and of an owner's goods.

class MainCommandTable;

void RegisterWorkbookCommands(MainCommandTable &table);
