#pragma once
// The main window's commands of the shop's online account that need nothing
// of the upload: the application, the shop notice, and the import of what
// owners entered on the web ("导入网上上货数据").

class MainCommandTable;

void RegisterSyncCommands(MainCommandTable &table);
