/*
 * Registers the main window's money commands by name in the command table. Each handler gets the
 * command's place, using either its window or its list-window host.
 */
#include "ui/settlement/SettlementCommands.h"

#include "data/MyDataModule.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/common/MainCommandTable.h"
#include "ui/cubbies/PickOwner.h"
#include "ui/settlement/Form_DaoGouXiaoShouTongJi.h"
#include "ui/settlement/Form_JiaoBan.h"
#include "ui/settlement/Form_JiaoBanJiLuQuery.h"
#include "ui/settlement/Form_JieSuanQuery.h"
#include "ui/settlement/Form_SellManager.h"
#include "ui/settlement/Form_TuiHuoList.h"
#include "ui/settlement/Form_XiaoShouKuan.h"
#include "ui/settlement/Form_ZhangWuManager.h"

void RegisterSettlementCommands(MainCommandTable &table) {
  // The shift handover is started without the command's window.
  table.add("N_JiaoBan", [](const CommandPlace &) { TForm_JiaoBan::Execute(); });
  table.add("N_JieSuanQuery", [](const CommandPlace &at) { TForm_JieSuanQuery::Open(at.window); });
  // The owner is picked first. Nothing opens when PickOwner returns an empty result, such as when
  // the picker is cancelled.
  table.add("RzGroup_Common_8", [](const CommandPlace &at) {
    const auto picked = PickOwner(MyDataModule->db(), at.window);
    if (picked)
      TForm_XiaoShouKuan::Open(*picked, at.window);
  });
  // The record lists kept with the money, each a list window of its own.
  table.add("N_TuiHuoQuery", [](const CommandPlace &at) { ShowChildForm<TForm_TuiHuoList>(at.listWindows); });
  table.add("N_JiaoBanQuery",
            [](const CommandPlace &at) { ShowChildForm<TForm_JiaoBanJiLuQuery>(at.listWindows); });
  table.add("N_ZhangWuManager",
            [](const CommandPlace &at) { ShowChildForm<TForm_ZhangWuManager>(at.listWindows); });
  // "销售查询统计" and the sales per shop assistant.
  table.add("ToolButton_Sell",
            [](const CommandPlace &at) { ShowChildForm<TForm_SellManager>(at.listWindows); });
  table.add("N_DaoGouTongJi",
            [](const CommandPlace &at) { ShowChildForm<TForm_DaoGouXiaoShouTongJi>(at.listWindows); });
}
