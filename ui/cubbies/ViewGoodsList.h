#pragma once
// The goods list that the cubby view ("格子管理") and the owner view
// ("客户管理") both carry: a multi-select grid of goods with its tool bar,
// quick find and menu. From it the operator adds, edits, deletes and moves
// goods, queues and prints labels, opens the stock-in and withdrawal
// window, cuts prices, sets promotions, exports the list and prints it.
//
// The view's road:
//   ViewGoodsList *goods = new ViewGoodsList(GoodsListHost::GeZiView, this);
//   goods->Prepare(objectName());                  // when the view is shown
//   goods->SetContext(owner, geZi);                // a rented cubby (or owner) chosen
//   goods->ShowCubbyGoods(geZi) / ShowOwnerGoods() // fill the list
//   goods->CloseList();                            // nothing chosen
//   goods->ReloadKeepRow();                        // WM_DATACHANGED
//   goods->SaveLayout();                           // when the view is destroyed
//
// The two views differ only in the report and web-page template, the
// caption of the select-all item while all are selected and the name that
// heads export titles and file names (the cubby number or the owner name).
// Every command catches what the operations throw and shows it; the list
// never lets a database error reach the view.

#include "data/Statement.h"
#include "goods/GoodsEdit.h"
#include "goods/StockChange.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class DataGrid;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

enum class GoodsListHost { GeZiView, KeHuManager };

class ViewGoodsList : public QWidget {
  Q_OBJECT
public:
  explicit ViewGoodsList(GoodsListHost host, QWidget *parent = nullptr);
  ~ViewGoodsList() override;

  // When the view is shown: the grid layout under formName + "_" + the
  // grid's name, the member price captions, the rights, the formats.
  void Prepare(const QString &formName);
  // When the view is destroyed: the layout under the same section.
  void SaveLayout();

  // The list's context: the current owner (an empty name means that no
  // rented cubby or owner is chosen) and, in the cubby view, the cubby.
  void SetContext(const WuPinOwner &owner, const QString &geZi);
  const WuPinOwner &owner() const { return owner_; }
  QString geZi() const { return geZi_; }

  // Fills the list: the goods in the cubby, or every goods item of the
  // context's owner (by his key). The find box is emptied.
  void ShowCubbyGoods(const QString &geZi);
  void ShowOwnerGoods();
  // Empties and closes the list (no rented cubby or owner chosen).
  void CloseList();
  bool isListOpen() const;
  // The statement again, back on the same row number (WM_DATACHANGED and
  // after the commands).
  void ReloadKeepRow();

  DataGrid *grid() const { return DBGridEh_WuPin; }
  QToolBar *toolBar() const { return ToolBar_WuPin; }
  QLineEdit *quickFind() const { return RzEdit_QuickFind; }
  // The grid's menu, for a view that adds items of its own to it.
  QMenu *menu() const { return PopupMenu_WuPin; }
  // A command of the tool bar or menu by its object name ("N_SelectAll").
  QAction *command(const QString &name) const;

  // ---- the commands, as the tool bar and menu run them
  void AddGoods();                                // "添加新物品"
  void EditCurrent();                             // double click on a row
  void DeleteChosen();                            // "批量删除", "删除选中物品"
  void ToggleSelectAll();                         // "选择全部物品" / "取消选择"
  void MoveChosen();                              // "选中物品换格子"
  void QueueLabels();                             // "当前物品添加到条码待打印列表"
  void PrintLabels();                             // "打印条码"
  void OpenStockWindow(StockDirection direction); // "上货", "撤货"
  void CutPrices();                               // "批量给物品零售价打折"
  void SetPromotion();                            // "批量设置促销折扣和时间"
  void ExportToExcel();                           // "导出", "导出到Excel"
  void ExportWebPage();                           // "导出成网页"
  void PrintReport();                             // "打印报表"
  void ConfigColumns();                           // "配置当前客户显示内容"
  // The find box changed: a text worth a search (IsGoodsSearchKeyword)
  // finds the owner's goods in every cubby, at most kMaxSearchRows of them;
  // a shorter one shows the cubby's or the owner's list again.
  void QuickFind(const QString &text);

  // Tests answer the file dialog of "导出成网页" with this; empty: asked.
  void setWebPageFileChooser(std::function<QString(const QString &suggested)> chooser);

  // The line under the grid saying that a quick find shows only its first
  // rows; hidden otherwise.
  QLabel *moreRowsLabel() const { return Label_More; }

protected:
  // WM_DATACHANGED from the stock window the list opened: reload.
  void customEvent(QEvent *event) override;

signals:
  // A label window was opened or given the goods (the owner view brings it
  // to the front).
  void labelWindowShown(QWidget *window);

private:
  void buildToolBar();
  void buildGrid();
  void buildMenu();
  void applyRights();
  QString layoutSection() const;
  QString exportName() const;
  QString reportTemplate() const;
  QString reportDataSet() const;
  QString selectAllCaption() const;
  void resetSelectAll();
  // Fills the grid with a quick find's first rows.
  void showFound(const Statement &statement);
  void showContextList();
  bool loadReport();
  QString exportTitle() const;

  GoodsListHost host_;
  WuPinOwner owner_;
  QString geZi_;
  QString formName_;
  std::function<QString(const QString &)> chooseWebPageFile_;

  DataGrid *DBGridEh_WuPin = nullptr;
  QToolBar *ToolBar_WuPin = nullptr;
  QLineEdit *RzEdit_QuickFind = nullptr;
  QMenu *PopupMenu_WuPin = nullptr;
  QLabel *Label_More = nullptr;

  // The cubby's or the owner's list, which an empty or too short find text
  // shows again; whether the grid shows it now.
  std::optional<Statement> context_;
  bool showingContext_ = false;
  // The keyword the grid shows the quick find of; empty when it shows none.
  QString foundKeyword_;
};
