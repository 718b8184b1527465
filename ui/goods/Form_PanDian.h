#pragma once
// "库存盘点": the operator counts the goods of one owner or one cubby on his
// worksheet (loaded from the owner or cubby trees, counted by scanning or by
// typing counts), computes the gains and losses and sets the stock to what
// he counted. Every apply of one opening shares the batch number shown.
// The worksheet outlives the dialog; the computed mark does not, so after
// reopening the gains and losses are computed again before applying.

#include "ui/common/ScanSheetWindow.h"

#include <QString>

class EditableDataGrid;
class QAction;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_PanDian : public TScanSheetWindow {
  Q_OBJECT
public:
  explicit TForm_PanDian(QWidget *parent = nullptr);
  ~TForm_PanDian() override;

  QString piHao() const { return piHao_; }
  // The gains and losses were computed since the worksheet was last loaded
  // or zeroed.
  bool computed() const { return computed_; }

  void loadOwner(qint64 keHuId);
  void loadCubby(const QString &geZi);
  void ScanTiaoMa() override;     // Enter in "扫描盘点："
  void Button_JiSuanClick();      // "计算盘盈盘亏"
  void N_ZhiLingClick();          // "盘点数量置零"
  void Button_XiuGaiClick();      // "修改实际库存"
  void Button_QingKongClick();    // "清空盘点结果" / "清空盘点记录"
  void Button_PrintClick();       // "打印盘点结果" / "打印报表"
  void Button_ExportExcelClick(); // "导出到Excel"
  void Button_ExportWebClick();   // "导出到Web"

  QTabWidget *PageControl_Left = nullptr;
  QTreeWidget *TreeView_GeZhu = nullptr;
  QTreeWidget *TreeView_GeZi = nullptr;
  QLineEdit *Edit_PiHao = nullptr;
  EditableDataGrid *DBGridEh_WuPin = nullptr;
  QToolButton *Button_JiSuan = nullptr;
  QToolButton *Button_ExportExcel = nullptr;
  QMenu *PopupMenu_WuPin = nullptr;
  QAction *N_ExportExcel = nullptr;

private:
  QWidget *buildToolBar();
  QWidget *buildTrees();
  void buildPopupMenu();
  void fillOwnerTree();
  void fillCubbyTree(); // when its page is first shown
  void nodeChosen(QTreeWidgetItem *node);
  bool needsComputed();

  Statement sheetStatement() const override;
  bool checkCell(int row, const QString &field, QVariant &value) override;
  void storeRow(const GridRowEdit &edit) override;
  void firstShown() override;

  QString piHao_;
  bool computed_ = false;
  bool cubbiesFilled_ = false;
};
