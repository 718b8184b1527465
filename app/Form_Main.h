#pragma once
// The program's main window: the frame of the list windows (an MDI area),
// its menus, tool bar and navigation bar, the status bar, the tray, the
// window messages of the program, the reminders of the first activation and
// the closing question. The subsystems' windows register the commands that
// open them (ui/common/MainCommandTable.h); a menu item no command is
// registered for stays disabled.

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class DataGrid;
class MainMdiArea;
class NavigationBar;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class SyncThreadControl;
class TrayIcon;

// The online-query server the upload reaches: address, database, login and
// password as the globals hold them (MainCommands_Config.cpp).
QStringList OnlineQueryServer();

class TForm_Main : public QMainWindow {
  Q_OBJECT
public:
  // The tray belongs to whoever created it and outlives the window; null
  // where there is none.
  explicit TForm_Main(TrayIcon *tray = nullptr, QWidget *parent = nullptr);
  ~TForm_Main() override;

  QMdiArea *mdiArea() const;
  NavigationBar *navigationBar() const { return RzGroupBar_Left; }
  QWidget *leftPanel() const { return RzPanel_left; }
  QToolBar *toolBar() const { return ToolBar_Main; }
  QMenu *skinsMenu() const { return N_Skins; }
  // A menu item, menu or tool button by its name ("N_JiaoBan",
  // "ToolButton_Show"); nullptr when there is none.
  QAction *command(const QString &name) const;
  QString statusText(int panel) const;
  // The third panel: the state of the background work, the rental rate of
  // the cubby view.
  void setStatusText(const QString &text);
  int upgradePending() const { return UpgradePending; }
  bool reminderShown() const { return ReminderShown; }

  // Hides what the operator's rights and the database's state do not allow.
  void ApplyRights();
  // Passes a window message on to the open list windows that follow it.
  void BroadcastToChildren(int message, qintptr wParam = 0);
  // True when an MDI child with this object name is open.
  bool HasChildForm(const QString &name) const;

  // The navigation groups, in their order.
  static constexpr int RzGroup_Common = 0;
  static constexpr int RzGroup_Tools = 1;
  static constexpr int RzGroup_FuZhu = 2;

protected:
  bool event(QEvent *event) override;
  void customEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Building (MainMenus.cpp).
  void buildMenus();
  void buildToolBar();
  void buildNavigation();
  void buildStatusBar();
  QAction *addCommand(QMenu *menu, const QString &name, const QString &caption);
  QAction *addSeparator(QMenu *menu, const QString &name = {});
  void fillSkinsMenu();
  void OnSkinClick(QAction *item);

  // Commands (MainCommands.cpp): those the subsystems' windows register,
  // and the main window's own.
  void wireCommands();
  // The commands after which the upload follows the settings
  // (MainCommands_Config.cpp).
  void wireConfigCommands();
  // "系统配置" and what follows a save: the background, the upload.
  void N_ConfigClick();
  // After the settings or the connection test: the tray and the upload
  // follow the online query, and a thread made for another server is
  // replaced (MainCommands_Config.cpp). Errors reach the caller.
  void followOnlineQuery(const QStringList &serverBefore);
  void connectCommand(const QString &name, std::function<void()> handler);
  void closeAllChildren();
  void setAllChildren(Qt::WindowState state);
  void ConfigChildGrid();
  void ExportChildGrid();
  // The list the operator clicked last: in a window beside the list
  // windows, else in the active list window. Says noListText when no list
  // window is open and noGridText when its focus is not on a grid.
  DataGrid *clickedListGrid(const QString &noListText, const QString &noGridText, QWidget **window);

  // Life of the window (Form_Main.cpp).
  void FormShow();
  void FormActivate();
  bool FormCloseQuery();
  void FormDestroy();
  void connectOnlineAccount();
  void hideEmptyMenus();

  TrayIcon *tray_;
  std::unique_ptr<SyncThreadControl> SyncThread;
  int UpgradePending = 0;
  bool ReminderShown = false;
  bool shown_ = false;
  bool destroyed_ = false;

  MainMdiArea *RzBackground_Main;
  QWidget *RzPanel_left;
  NavigationBar *RzGroupBar_Left;
  QToolBar *ToolBar_Main;
  QMenu *N_Skins;
  QActionGroup *skinGroup_;
  QLabel *statusPanels_[3];
};
