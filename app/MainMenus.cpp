// The main window's menus, tool bar, navigation bar and status bar. Every
// command starts disabled; MainCommands.cpp enables those whose windows
// exist. The order of the navigation items is fixed: the rights hide them by
// index.
#include "app/CommandIcons.h"
#include "app/Form_Main.h"
#include "app/NavigationBar.h"
#include "data/MyDataModule.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "ui/common/CommandError.h"
#include "ui/system/Skins.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One entry of a menu: the object name under which its action or separator is found later, and the
// caption that is shown. An empty caption, not an empty name, makes the entry a separator. This
// lets a separator carry a name such as "N1" or "N8", which ApplyRights hides together with the
// command beside it.
struct Item {
  const char *name; // empty: a separator
  const char *caption;
};

// A top-level menu. Its name goes on both the QMenu and its menu-bar action, and its items are
// added in the order listed.
struct Menu {
  const char *name;
  const char *caption;
  std::vector<Item> items;
};

// N_Skins is added to the system menu by name; the rest are plain commands.
const std::vector<Menu> &menus() {
  // Built once on the first call and kept for the rest of the program; each menu shows its items
  // in this order.
  static const std::vector<Menu> list = {
      {"N_Sys",
       "系统[&S]",
       {{"N_JiaoBan", "交班结算"},
        {"", ""},
        {"N_ReLogin", "重新登录"},
        {"N_Lock", "锁定账号"},
        {"N_ChangePwd", "修改密码"},
        {"", ""},
        {"N_BeiFenData", "数据备份"},
        {"N_HuiFuData", "数据恢复"},
        {"", ""},
        {"N_Skins", "选择皮肤"},
        {"", ""},
        {"N_Quit", "退出系统"}}},
      {"N_DaoRu",
       " Excel导入导出[&I]",
       {{"N_DaoRuGeZhu", "导入格主信息"},
        {"N_DaoRuGeZi", "导入格子信息"},
        {"N_DaoRuHuiYuan", "导入会员信息"},
        {"N_DaoRuWuPin", "导入格主上货撤货"},
        {"", ""},
        {"N_DaoChuKeHuInfo", "导出格主信息"},
        {"", ""},
        {"N_GeZiMoBan", "导出格子模板"},
        {"N_HuiYuanMoBan", "导出会员模版"},
        {"N_DaoChuMoBan", "导出格主上货模版"}}},
      {"N_Operate",
       " 操作[&O]",
       {{"N_Config", "系统配置"},
        {"N_UserManager", "用户管理"},
        {"", ""},
        {"N_ZhangWuManager", "帐务管理"},
        {"N_BaseData", "基础数据管理"},
        {"N_SendEmail", "邮件群发"},
        {"", ""},
        {"N_PanDian", "物品盘点"},
        {"N_TongJi", "库存统计"},
        {"N_TiXing", "到期提醒"},
        {"", ""},
        {"N_DaYinTiaoMa", "打印条码"},
        {"N_KuaiSuShangHuo", "快速上货"},
        {"N_KuaiSuCheHuo", "快速撤货"},
        {"N_OpenQianXiang", "打开钱箱"},
        {"", ""},
        {"N_LanguagesConfig", "多语言配置选项"},
        {"N_JiaGeSheZhi", "会员价设置"},
        {"N1", ""},
        {"N_Clear", "清空数据库"}}},
      {"N_Query",
       " 查询[&Q]",
       {{"N_JieSuanQuery", "销售款结算查询"},
        {"N_DaoGouTongJi", "导购员销售统计"},
        {"N_TuiHuoQuery", "退货记录查询"},
        {"N_ShangHuoCheHuoQuery", "上货撤货查询"},
        {"N_ZuLinQuery", "租赁记录查询"},
        {"N_ChongZhiQuery", "充值记录查询"},
        {"N_PanDianQuery", "盘点记录查询"},
        {"N_JiaoBanQuery", "交班记录查询"},
        {"N8", ""},
        {"N_RiZhi", "操作日志查询"}}},
      {"N_HuiYuanKa",
       " 会员管理[&C]",
       {{"N_FaXinKa", "发新卡"},
        {"N_ChongZhi", "充值"},
        {"N_JiFenDuiHuan", "积分兑换"},
        {"", ""},
        {"N_CardManager", "会员管理"}}},
      {"N_Net",
       " 网络查询[&N]",
       {{"N_NetQuery", "网络查询首页"},
        {"", ""},
        {"N_NetTest", "网络测试"},
        {"N_TiJiao", "提交申请"},
        {"N_NetGongGao", "公告管理"},
        {"", ""},
        {"N_ImportNetData", "导入网上上货数据"},
        {"N_ReTrans", "重新上传数据"}}},
      {"N_Tool",
       " 工具[&T]",
       {{"N_Pad", "打开记事本"},
        {"N_JiSuanQi", "打开计算器"},
        {"", ""},
        {"N_ExeSQL", "执行SQL语句"},
        {"N_CRDB", "压缩修复数据库"}}},
      {"N_Window",
       " 窗口[&W]",
       {{"N_MinAll", "最小化全部"}, {"N_MaxAll", "最大化全部"}, {"", ""}, {"N_CloseAll", "关闭全部窗口"}}},
      {"N_About",
       " 使用说明[&A]",
       {{"N_HomePage", "官方网站"}, {"N_Help", "详细说明书"}, {"", ""}, {"N_AboutSoft", "关于本软件"}}},
  };
  return list;
}

// Colours of the navigation groups' and the tool bar's pictures.
const QColor kBusinessColour(0x2f, 0x7d, 0xc8);
const QColor kToolsColour(0x2e, 0x9a, 0x6b);
const QColor kAuxColour(0xc8, 0x7a, 0x2f);
const QColor kToolBarColour(0x3b, 0x5f, 0xa8);

// The fixed height of every tool bar button, set on the widget the tool bar makes for each action.
constexpr int kToolButtonHeight = 38;
// The width of the left panel that holds the navigation bar; it is fixed so the panel neither
// grows nor shrinks with the window.
constexpr int kLeftPanelWidth = 168;

} // namespace

// Creates an action owned by the main window and named so it can be looked up by name. With a null
// menu the action is only created and returned; the tool bar and the navigation items use it that
// way and place it themselves.
QAction *TForm_Main::addCommand(QMenu *menu, const QString &name, const QString &caption) {
  auto *action = new QAction(caption, this);
  action->setObjectName(name);
  action->setEnabled(false);
  if (menu)
    menu->addAction(action);
  return action;
}

// A menu separator is itself an action, so naming it lets it be hidden by name like a command,
// leaving no stray line once its neighbours are gone.
QAction *TForm_Main::addSeparator(QMenu *menu, const QString &name) {
  QAction *separator = menu->addSeparator();
  separator->setObjectName(name);
  return separator;
}

// Walks menus() in order and adds each menu to the menu bar. Each item falls into one of three
// cases: an empty caption gives a named separator, "N_Skins" gives a submenu kept for
// fillSkinsMenu, and anything else gives a disabled command. buildNavigation looks up some of
// these actions by name, so this must run first.
void TForm_Main::buildMenus() {
  for (const Menu &m : menus()) {
    QMenu *menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
    menu->setObjectName(m.name);
    // Both the menu and its menu-bar entry carry the name, so either can be found by it.
    menu->menuAction()->setObjectName(m.name);
    for (const Item &item : m.items) {
      const QString name = QString::fromUtf8(item.name);
      // Only the first character of the caption is tested. For example, {"N1", ""} becomes a
      // separator named "N1".
      if (*item.caption == '\0') {
        addSeparator(menu, name);
      } else if (name == "N_Skins") {
        // The skins entry is a submenu rather than a command, so addCommand does not disable it;
        // its checkable entries are added later by fillSkinsMenu.
        N_Skins = menu->addMenu(QString::fromUtf8(item.caption));
        N_Skins->setObjectName(name);
        N_Skins->menuAction()->setObjectName(name);
      } else {
        addCommand(menu, name, QString::fromUtf8(item.caption));
      }
    }
  }
}

// Makes a fixed tool bar with text beside each icon and adds six buttons. Each button's action
// comes from addCommand with no menu, so it exists only here and starts disabled like the menu
// commands.
void TForm_Main::buildToolBar() {
  ToolBar_Main = addToolBar(QStringLiteral("工具栏"));
  ToolBar_Main->setObjectName("ToolBar_Main");
  ToolBar_Main->setMovable(false);
  ToolBar_Main->setFloatable(false);
  ToolBar_Main->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ToolBar_Main->setIconSize(QSize(24, 24));

  struct Button {
    const char *name, *caption, *glyph;
  };
  const Button buttons[] = {
      {"ToolButton_Show", "显示导航", "导"},        {"ToolButton_Pos", "销售收银", "收"},
      {"ToolButton_GeZiManager", "格子管理", "格"}, {"ToolButton_KeHu", "格主管理", "主"},
      {"ToolButton_Sell", "销售查询统计", "销"},    {"ToolButton_Quit", "退出", "退"},
  };
  // No separator goes before the first button, so the six buttons get five separators between
  // them.
  bool first = true;
  for (const Button &b : buttons) {
    if (!first)
      ToolBar_Main->addSeparator();
    first = false;
    QAction *action = addCommand(nullptr, b.name, QString::fromUtf8(b.caption));
    action->setIcon(CommandIcon(QString::fromUtf8(b.glyph), kToolBarColour));
    ToolBar_Main->addAction(action);
    // widgetForAction returns the button the tool bar made for the action; the guard skips setting
    // the height when there is none.
    if (QWidget *button = ToolBar_Main->widgetForAction(action))
      button->setFixedHeight(kToolButtonHeight);
  }
  // Found by the name addCommand gave it; it becomes a toggle that starts checked.
  QAction *show = command("ToolButton_Show");
  show->setCheckable(true);
  show->setChecked(true);
}

// The left panel holds only the NavigationBar, with no margins. The groups are added in the order
// listed, and within each group the items are counted from 0. ApplyRights hides items by these
// numbers: {Common, 13} is the fourteenth item of RzGroup_Common, "条码打印", whose action is
// N_DaYinTiaoMa. Likewise, {Tools, 5} is "清空数据" with N_Clear. Moving an item shifts the number of
// every item after it.
void TForm_Main::buildNavigation() {
  RzPanel_left = new QWidget;
  RzPanel_left->setObjectName("RzPanel_left");
  RzPanel_left->setFixedWidth(kLeftPanelWidth);
  RzGroupBar_Left = new NavigationBar(RzPanel_left);
  auto *layout = new QVBoxLayout(RzPanel_left);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RzGroupBar_Left);

  // An item either runs a menu command (by its name) or has a command of its
  // own, named after the group and its index.
  struct NavItem {
    // When menuCommand is set, the item shares that menu action, so it is enabled, triggered and
    // hidden together with the menu entry. When it is null, the item gets an action of its own.
    const char *caption, *glyph, *menuCommand;
  };
  struct NavGroup {
    const char *name, *caption;
    // Whether the group starts expanded; RzGroup_FuZhu starts closed.
    bool open;
    QColor colour;
    std::vector<NavItem> items;
  };
  const NavGroup groups[] = {
      {"RzGroup_Common",
       "常用业务",
       true,
       kBusinessColour,
       {{"基础数据", "基", "N_BaseData"},
        {"添加格子", "格", nullptr},
        {"添加格主", "主", nullptr},
        {"办理租格", "租", nullptr},
        {"添加商品", "商", nullptr},
        {"批量上货", "上", nullptr},
        {"批量撤货", "撤", nullptr},
        {"格主商品", "品", nullptr},
        {"格主结算", "结", nullptr},
        {"到期查看", "期", "N_TiXing"},
        {"库存盘点", "盘", "N_PanDian"},
        {"添加会员", "会", "N_FaXinKa"},
        {"会员管理", "员", "N_CardManager"},
        {"条码打印", "码", "N_DaYinTiaoMa"},
        {"系统设置", "设", "N_Config"},
        {"配置列表", "列", nullptr},
        {"导出数据", "导", nullptr}}},
      {"RzGroup_Tools",
       "常用工具",
       true,
       kToolsColour,
       {{"格主短信", "信", nullptr},
        {"会员短信", "短", nullptr},
        {"邮件群发", "邮", "N_SendEmail"},
        {"附件群发", "附", nullptr},
        {"联系格主", "联", nullptr},
        {"清空数据", "清", "N_Clear"}}},
      {"RzGroup_FuZhu",
       "辅助工具",
       false,
       kAuxColour,
       {{"查询网站", "网", "N_NetQuery"},
        {"计算器", "算", "N_JiSuanQi"},
        {"记事本", "记", "N_Pad"},
        {"使用说明", "帮", "N_Help"}}},
  };
  for (const NavGroup &g : groups) {
    const int group = RzGroupBar_Left->addGroup(g.name, QString::fromUtf8(g.caption), g.open);
    int index = 0;
    for (const NavItem &item : g.items) {
      // A shared item, such as "到期查看", uses the action of N_TiXing. An own action is named after
      // the group and the position, so the second item of RzGroup_Common gets "RzGroup_Common_1".
      // The index counts every item, shared ones included, so it always matches the item's
      // position.
      QAction *action = item.menuCommand ? command(item.menuCommand)
                                         : addCommand(nullptr, QStringLiteral("%1_%2").arg(g.name).arg(index),
                                                      QString::fromUtf8(item.caption));
      RzGroupBar_Left->addItem(group, QString::fromUtf8(item.caption),
                               CommandIcon(QString::fromUtf8(item.glyph), g.colour), action);
      ++index;
    }
  }
}

// Makes three labels with minimum widths of 180, 180 and 500, named StatusPanel0 to StatusPanel2
// and kept in statusPanels_ by position. Only the third gets stretch 1, so it takes whatever width
// is left. The event filters send the events of the bar and of each label to this window's
// eventFilter.
void TForm_Main::buildStatusBar() {
  const int widths[] = {180, 180, 500};
  for (int i = 0; i < 3; ++i) {
    statusPanels_[i] = new QLabel(this);
    statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    statusPanels_[i]->setMinimumWidth(widths[i]);
    statusBar()->addWidget(statusPanels_[i], i == 2 ? 1 : 0);
  }
  statusBar()->setObjectName("StatusBar_Main");
  statusBar()->installEventFilter(this);
  for (QLabel *panel : statusPanels_)
    panel->installEventFilter(this);
}

// Clears N_Skins first, so the menu can be filled again. Each skin gets a checkable entry whose
// tag is its position in SkinNames(), and a final "默认" entry gets the tag -1. The exclusive group
// lets at most one entry be checked, and each click reaches OnSkinClick.
void TForm_Main::fillSkinsMenu() {
  N_Skins->clear();
  skinGroup_ = new QActionGroup(N_Skins);
  skinGroup_->setExclusive(true);
  auto addSkin = [this](const QString &caption, int tag) {
    QAction *item = N_Skins->addAction(caption);
    item->setCheckable(true);
    // The tag travels in the action's data; for example, the third name in SkinNames() carries 2.
    item->setData(tag);
    skinGroup_->addAction(item);
  };
  const QStringList names = SkinNames();
  for (int i = 0; i < names.size(); ++i)
    addSkin(names[i], i);
  addSkin(QStringLiteral("默认"), -1);
  connect(skinGroup_, &QActionGroup::triggered, this, &TForm_Main::OnSkinClick);
}

// Checks the clicked entry, applies the skin by its tag, then writes the tag to the configuration
// under SettingKey::Skins. createDataModule reads that key at start-up to apply the same skin. The
// skin is applied before the write, so the screen changes whatever the write does.
void TForm_Main::OnSkinClick(QAction *item) {
  item->setChecked(true);
  const int tag = item->data().toInt();
  ApplySkin(tag);
  RunCommand("storing the skin:", [tag] { SetConfigInt(MyDataModule->db(), SettingKey::Skins.name, tag); });
}
