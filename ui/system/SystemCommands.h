#pragma once
// The main window's commands of the operators and the program itself that
// need nothing of the main window: the user manager, the operator's own
// password, the operation log, the About window and the translations
// "多语言配置选项".

class MainCommandTable;

void RegisterSystemCommands(MainCommandTable &table);
