#pragma once
// "网络数据管理": the new goods, stock-ins and withdrawals that owners
// entered on the shop's web pages, listed from the online-query server for
// one owner or all, taken into the shop ("导入系统"), printed, exported, and
// deleted on the server without being taken in. The rules are in
// sync/WebImport.h. A list window: one instance in the main window's MDI
// area; nothing is read from the server until an owner is chosen.

#include "sync/WebImport.h"
#include "sync/WebListTables.h"
#include "ui/common/Form_ChildFormTemplate.h"

#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class QAction;
class QComboBox;
class QMenu;
class QSplitter;
class QToolButton;
class RemoteServer;

class TForm_NetDataManager : public TForm_ChildFormTemplate {
  Q_OBJECT
public:
  explicit TForm_NetDataManager(QWidget *parent = nullptr);
  ~TForm_NetDataManager() override;

  // The owner choice: "全部格主", then every owner by name.
  QComboBox *ComboBox_GeZhu = nullptr;
  DataGrid *DBGridEh_WuPin = nullptr;    // the new goods
  DataGrid *DBGridEh_ShangHuo = nullptr; // the stock-ins
  DataGrid *DBGridEh_CheHuo = nullptr;   // the withdrawals
  QSplitter *splitter = nullptr;         // Panel_New, Panel_ShangHuo, Panel_CheHuo
  QAction *N_DaYinTiaoMa = nullptr;      // "打印条码"
  QAction *N_ShanChu = nullptr;          // "删除选中的物品"

  // The pop-up menu as it opens over the grid.
  QMenu *contextMenuFor(DataGrid *grid);

  void ToolButton_DaoRuClick();   // "导入系统"
  void ToolButton_ShuaXinClick(); // "刷新"
  void ToolButton_PrintClick();   // "打印"
  void ToolButton_ExportClick();  // "导出到Excel"
  void N_DaYinTiaoMaClick();      // "打印条码" of the chosen stock-ins
  void N_ShanChuClick();          // "删除选中的物品" of the grid under the menu

private:
  QWidget *buildToolBar();
  void buildLists();
  void fillOwners();
  // Reads the lists of the chosen owner from the server, connecting first
  // when there is no open connection (or always, with reconnect); the grids
  // stay on their row numbers. False when nothing could be read.
  bool loadLists(bool reconnect);
  // The group's import with its message on failure; false when it failed.
  bool importGroup(const QString &failure, const std::function<WebImportDone()> &group,
                   QStringList *passedOver);
  WebList listOf(const DataGrid *grid) const;
  QString layoutSection(const DataGrid *grid) const;

  std::unique_ptr<RemoteServer> server_;
  WebListTables tables_;
  WebLists lists_;
  bool ownerChosen_ = false;
  std::optional<qint64> owner_; // none: every owner
  DataGrid *menuGrid_ = nullptr;
  QMenu *PopupMenu_ = nullptr;
};
