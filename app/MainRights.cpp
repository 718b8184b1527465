// What the main window offers to the logged-in operator.
#include "app/Form_Main.h"
#include "app/NavigationBar.h"
#include "ui/common/MaintenanceCommands.h"
#include "data/Maintenance.h"
#include "data/MyDataModule.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "ui/common/RightsControls.h"

#include <QAction>
#include <QToolButton>

#include <utility>
#include <vector>

namespace {

struct NavRef {
  int group;
  int index;
};

struct RightHides {
  int code;
  std::vector<const char *> commands; // menu items (and their separators) by name
  std::vector<NavRef> items;          // navigation items by group and index
};

constexpr int Common = TForm_Main::RzGroup_Common;
constexpr int Tools = TForm_Main::RzGroup_Tools;

// What each missing right hides, in the order the rights are applied.
const std::vector<RightHides> &rightHides() {
  static const std::vector<RightHides> table = {
      {Right::Print, {"N_DaYinTiaoMa"}, {{Common, 13}}},
      {Right::CompactDB, {"N_CRDB"}, {}},
      // Clearing and restoring put the whole database at stake: they go
      // with the settings, which a new cashier does not have.
      {Right::Config, {"N_Config", "N_HuiFuData", "N_Clear", "N1"}, {{Common, 14}, {Tools, 5}}},
      {Right::UserManager, {"N_UserManager"}, {}},
      {Right::ExportOwners, {"N_DaoChuKeHuInfo"}, {}},
      {Right::OpenDrawer, {"N_OpenQianXiang"}, {}},
      {Right::SettlementRecords, {"N_JieSuanQuery"}, {}},
      {Right::ReturnRecords, {"N_TuiHuoQuery"}, {}},
      {Right::StockMovementRecords, {"N_ShangHuoCheHuoQuery"}, {}},
      {Right::LeaseQuery, {"N_ZuLinQuery"}, {}},
      {Right::StockInOut,
       {"N_KuaiSuShangHuo", "N_KuaiSuCheHuo", "N_ImportNetData"},
       {{Common, 5}, {Common, 6}}},
      {Right::BaseData, {"N_BaseData"}, {{Common, 0}}},
      {Right::NewCard, {"N_FaXinKa", "N_CardManager"}, {{Common, 11}, {Common, 12}}},
      {Right::RedeemPoints, {"N_JiFenDuiHuan"}, {}},
      {Right::NetApplication, {"N_TiJiao"}, {}},
      {Right::NetService, {"N_NetTest", "N_NetGongGao", "N_ReTrans"}, {}},
      {Right::OperationLog, {"N_RiZhi", "N8"}, {}},
      {Right::TopUp, {"N_ChongZhi"}, {}},
      {Right::TopUpRecords, {"N_ChongZhiQuery"}, {}},
      {Right::Bookkeeping, {"N_ZhangWuManager"}, {}},
      {Right::StockTake, {"N_PanDian"}, {{Common, 10}}},
      {Right::StockTakeRecords, {"N_PanDianQuery"}, {}},
      {Right::MemberPrices, {"N_JiaGeSheZhi"}, {}},
      {Right::SalesByAssistant, {"N_DaoGouTongJi"}, {}},
      {Right::Notify, {"N_SendEmail"}, {{Tools, 2}, {Tools, 3}}},
      {Right::AddCubby, {}, {{Common, 1}}},
      {Right::AddOwner, {}, {{Common, 2}}},
      {Right::Rent, {}, {{Common, 3}}},
      {Right::NewGoods, {}, {{Common, 4}}},
      {Right::Settle, {}, {{Common, 8}}},
      {Right::ConfigColumns, {}, {{Common, 15}}},
      {Right::Export, {}, {{Common, 16}}},
      {Right::ShiftRecords, {"N_JiaoBanQuery"}, {}},
  };
  return table;
}

} // namespace

void TForm_Main::ApplyRights() {
  auto hideCommands = [this](const std::vector<const char *> &names) {
    for (const char *name : names)
      HideCommand(command(QString::fromLatin1(name)));
  };
  auto hideItems = [this](const std::vector<NavRef> &items) {
    for (const NavRef &ref : items)
      HideCommand(RzGroupBar_Left->item(ref.group, ref.index));
  };

  // Not a right: clearing is offered only until the database has been
  // cleared (or a backup restored) once.
  if (HasClearTestData(MyDataModule->db())) {
    hideCommands({"N_Clear", "N1"});
    hideItems({{Tools, 5}});
  }

  for (const RightHides &row : rightHides()) {
    if (HasQuanXian(row.code))
      continue;
    hideCommands(row.commands);
    hideItems(row.items);
  }

  // Member prices have no meaning while members get their category's
  // discount instead.
  if (CurrentSettings()->HuiYuanYouHui == 1)
    hideCommands({"N_JiaGeSheZhi"});

  // Running an SQL file can change anything; it goes with the maintenance right.
  if (!MayRunSqlFile(CurrentSession().quanXian))
    hideCommands({"N_ExeSQL"});

  hideEmptyMenus();
}
