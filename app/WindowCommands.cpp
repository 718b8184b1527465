/*
 * Fills the main window's single command table by calling each subsystem's registration function
 * in turn.
 */
#include "app/WindowCommands.h"

#include "ui/cubbies/CubbiesCommands.h"
#include "ui/cubbies/WorkbookCommands.h"
#include "ui/goods/GoodsCommands.h"
#include "ui/members/MembersCommands.h"
#include "ui/settlement/SettlementCommands.h"
#include "ui/sync/SyncCommands.h"
#include "ui/system/SystemCommands.h"
#include "ui/till/TillCommands.h"

// Every registrar writes into the same table, so a new subsystem's commands only reach the main
// window once its registrar is called here.
void RegisterWindowCommands(MainCommandTable &table) {
  RegisterGoodsCommands(table);
  RegisterTillCommands(table);
  RegisterCubbiesCommands(table);
  RegisterWorkbookCommands(table);
  RegisterMembersCommands(table);
  RegisterSettlementCommands(table);
  RegisterSyncCommands(table);
  RegisterSystemCommands(table);
}
