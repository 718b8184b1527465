// The main window's commands: those the subsystems' windows register
// (app/WindowCommands.h), and the main window's own (the program, its list
// windows, the desktop's tools, the help). A command wired nowhere stays
// disabled.
#include "app/DesktopTools.h"
#include "app/Form_Main.h"
#include "app/MainBackground.h"
#include "app/SyncThreadControl.h"
#include "app/WindowCommands.h"
#include "common/Restart.h"
#include "common/Rights.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "devices/CashDrawer.h"
#include "ui/common/CommandError.h"
#include "ui/common/DesktopOpen.h"
#include "ui/common/Form_Ceng.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/MainCommandTable.h"
#include "ui/common/MaintenanceCommands.h"
#include "ui/system/UpgradeDB.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QSettings>

#include <optional>

namespace {

// The windows that open beside the list windows, tried first by the column
// chooser because they are not MDI children.
const char *const kSideListWindows[] = {"TForm_XiaoShouKuan", "TForm_DaoQiTiXing", "TForm_JieSuanQuery",
                                        "TForm_GeZhuWuPin"};

QWidget *openSideListWindow() {
  for (const char *className : kSideListWindows)
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->isVisible() && qstrcmp(top->metaObject()->className(), className) == 0)
        return top;
  return nullptr;
}

// The grid that holds the window's focus (its "active control").
DataGrid *focusedGrid(QWidget *window) {
  for (QWidget *w = window->focusWidget(); w; w = w->parentWidget()) {
    if (auto *grid = qobject_cast<DataGrid *>(w))
      return grid;
    if (w == window)
      break;
  }
  return nullptr;
}

// The maker's home page comes with the installation (program INI), so the
// program never carries an address of its own.
QString homePageAddress() {
  return MyDataModule ? MyDataModule->ini().value(SettingKey::IniHomePage.name).toString().trimmed()
                      : QString();
}

} // namespace

void TForm_Main::connectCommand(const QString &name, std::function<void()> handler) {
  QAction *action = command(name);
  Q_ASSERT_X(action, "connectCommand", qPrintable(name));
  if (!action)
    return;
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] {
    // The window a command opens writes the defaults of its sizes and
    // splits in one commit, not one per setting.
    std::optional<HeldConfigDefaults> held;
    if (MyDataModule)
      held.emplace(MyDataModule->db());
    handler();
  });
  action->setEnabled(true);
}

void TForm_Main::wireCommands() {
  // ---- the subsystems' windows
  MainCommandTable table;
  RegisterWindowCommands(table);
  const CommandPlace place{this, mdiArea()};
  for (const QString &name : table.names())
    connectCommand(name, [command = *table.find(name), place] { command(place); });

  // ---- system
  connectCommand("N_ReLogin", [] { RestartProgram(); });
  connectCommand("N_Lock", [this] { LockScreen(this); });
  connectCommand("N_BeiFenData", [] { N_BeiFenDataClick(*MyDataModule); });
  connectCommand("N_HuiFuData",
                 [] { N_HuiFuDataClick(*MyDataModule, UpgradeAfterRestore(ProgramUpgradeHooks())); });
  connectCommand("N_Quit", [this] { close(); });
  connectCommand("N_Clear", [] { N_ClearClick(*MyDataModule); });
  wireConfigCommands();

  // ---- network, tools, windows, help
  connectCommand("N_NetQuery", [] { OpenWebPage(CurrentSettings()->QueryPage); });
  connectCommand("N_OpenQianXiang", [] { RunCommand("drawer:", [] { OpenQianXiang(); }); });
  connectCommand("N_Pad", [] { StartTextEditor(); });
  connectCommand("N_JiSuanQi", [] { StartCalculator(); });
  connectCommand("N_ExeSQL", [] { N_ExeSQLClick(*MyDataModule); });
  connectCommand("N_CRDB", [] { N_CRDBClick(*MyDataModule); });
  connectCommand("N_MinAll", [this] { setAllChildren(Qt::WindowMinimized); });
  connectCommand("N_MaxAll", [this] { setAllChildren(Qt::WindowMaximized); });
  connectCommand("N_CloseAll", [this] { closeAllChildren(); });
  if (!homePageAddress().isEmpty())
    connectCommand("N_HomePage", [] { OpenWebPage(homePageAddress()); });
  connectCommand("N_Help", HelpCommand(this, mdiArea()));

  // ---- tool bar
  QAction *show = command("ToolButton_Show");
  show->setEnabled(true);
  connect(show, &QAction::toggled, this, [this](bool down) { RzPanel_left->setVisible(down); });
  connectCommand("ToolButton_Quit", [this] { close(); });

  // ---- navigation items of the list windows: "配置列表" and "导出数据"
  connectCommand("RzGroup_Common_15", [this] { ConfigChildGrid(); });
  connectCommand("RzGroup_Common_16", [this] { ExportChildGrid(); });
}

void TForm_Main::setAllChildren(Qt::WindowState state) {
  QMdiSubWindow *current = RzBackground_Main->currentSubWindow();
  for (QMdiSubWindow *sub : RzBackground_Main->subWindowList())
    if (sub != current)
      state == Qt::WindowMinimized ? sub->showMinimized() : sub->showMaximized();
  // The MDI area keeps one window maximised at a time: the one the operator
  // was working in, so it is done last.
  if (current)
    state == Qt::WindowMinimized ? current->showMinimized() : current->showMaximized();
}

void TForm_Main::closeAllChildren() {
  const QList<QMdiSubWindow *> subs = RzBackground_Main->subWindowList();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    (*it)->close();
}

// "配置列表": the column chooser of the list the operator clicked last, in a
// window beside the list windows or else in the active list window.
DataGrid *TForm_Main::clickedListGrid(const QString &noListText, const QString &noGridText,
                                      QWidget **window) {
  *window = openSideListWindow();
  if (!*window) {
    QMdiSubWindow *sub = RzBackground_Main->currentSubWindow();
    if (!sub || !sub->widget()) {
      ShowTiShi(noListText);
      return nullptr;
    }
    *window = sub->widget();
  }
  DataGrid *grid = focusedGrid(*window);
  if (!grid)
    ShowTiShi(noGridText);
  return grid;
}

void TForm_Main::ConfigChildGrid() {
  QWidget *window = nullptr;
  DataGrid *grid = clickedListGrid(QStringLiteral("没有可配置的列表。"),
                                   QStringLiteral("请【先点击一下】要配置的列表然后再配置。"), &window);
  if (!grid)
    return;
  ConfigGridColumns(window->objectName() + "_" + grid->objectName(), *grid);
  HideCostColumns(*grid);
}

// "导出数据": the list the operator clicked last, as it shows.
void TForm_Main::ExportChildGrid() {
  QWidget *window = nullptr;
  DataGrid *grid = clickedListGrid(QStringLiteral("没有可导出数据的列表。"),
                                   QStringLiteral("请【先点击一下】要导出数据的列表然后再导出。"), &window);
  if (grid)
    ExportGridToExcel(QStringLiteral("导出数据"), *grid);
}
