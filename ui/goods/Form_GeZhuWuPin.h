#pragma once
// "<owner>库存信息": every goods item of one owner with the cost value and
// the retail value of its stock, read a page at a time as the list is
// scrolled (a large owner has thousands), its footers those of them all. From it the operator prints labels
// for the chosen goods, deletes them, cuts their retail price, and opens the stock-in or withdrawal window
// for the current one. It opens beside the other windows, stays on top, and frees itself when closed;
// WM_DATACHANGED (sent by the stock window it opened) reloads the list.

#include "goods/GoodsEdit.h"
#include "goods/StockChange.h"
#include "ui/common/Form_GridConfig.h"

#include <QWidget>

class DataGrid;
class QAction;
class QToolBar;

class TForm_GeZhuWuPin : public QWidget {
  Q_OBJECT
public:
  explicit TForm_GeZhuWuPin(const WuPinOwner &owner, QWidget *parent = nullptr);
  ~TForm_GeZhuWuPin() override;

  // The main window's "格主商品": a new window for the owner, shown.
  static TForm_GeZhuWuPin *Open(const WuPinOwner &owner, QWidget *parent = nullptr);

  const WuPinOwner &owner() const { return owner_; }

  void ToolButton_DaYinTiaoMaClick(); // "打印条码"
  void ToolButton_ShanChuClick();     // "批量删除"
  void ToolButton_DaZheClick();       // "批量打折"
  // "上货" and "撤货" for the current row.
  void openStockWindow(StockDirection direction);
  // "刷新列表": the list again, on the same row number.
  void RefreshList();
  // "配置当前客户显示内容".
  void configColumns(const GridConfigRunner &run = {});

  DataGrid *DBGridEh_WuPin = nullptr;
  QToolBar *ToolBar = nullptr;
  QAction *N_ConfigColumns = nullptr;

protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void customEvent(QEvent *event) override;

private:
  void buildGrid();
  void applyRights();
  QString layoutSection() const;

  WuPinOwner owner_;
  bool shown_ = false;
};
