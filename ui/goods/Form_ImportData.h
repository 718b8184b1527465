#pragma once
// "数据导入": an owner's goods workbook, staged for review. The window reads
// the workbook into the operator's staging rows (marking each workbook row
// with its result), lists the new goods, the stock-ins and the withdrawals,
// lets the operator delete rows or print labels of stock-ins, and "导入系统"
// imports the three parts (OwnerGoodsImport.h). The reading and each part run
// on a worker behind the progress window (ui/common/ImportWorker.h). It is
// maximised, stays on top and is shown modally by the main window's goods
// import.

#include "goods/OwnerGoodsImport.h"

#include <QDialog>

class DataGrid;
class QAction;
class QMenu;
class QSplitter;

class TForm_ImportData : public QDialog {
  Q_OBJECT
public:
  // Reads the workbook (nothing when it does not exist) for the owner.
  TForm_ImportData(const QString &fileName, const ImportOwner &owner, QWidget *parent = nullptr);
  ~TForm_ImportData() override;

  DataGrid *newGoodsGrid() const { return DBGridEh_WuPin; }
  DataGrid *stockInGrid() const { return DBGridEh_ShangHuo; }
  DataGrid *withdrawalGrid() const { return DBGridEh_CheHuo; }
  QAction *importAction() const { return ToolButton_DaoRu; }
  QAction *refreshAction() const { return ToolButton_ShuaXin; }
  // The context menu of a grid, as the operator would open it there.
  QMenu *contextMenuFor(DataGrid *grid);
  QAction *printLabelsAction() const { return N_DaYinTiaoMa; }
  QAction *deleteAction() const { return N_ShanChu; }

  // Whether the operator cancelled the reading of the workbook: nothing was
  // staged, and the window is not worth opening.
  bool readCancelled() const { return readCancelled_; }

  // "导入系统".
  void importIntoShop();
  // "刷新": reads the three lists again.
  void refreshLists();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void buildLayout();
  void readWorkbook(const QString &fileName);
  void deleteCurrentRow();
  void printStockInLabels();
  // One of the three parts of "导入系统", run on a worker behind the progress
  // window; a failure is shown with the part's message.
  using StagedPart = std::function<int(Db &db, const WorkbookImportProgress &progress)>;
  struct PartResult {
    bool committed = false;
    bool cancelled = false; // the operator asked to stop, before or after the part went in
  };
  PartResult importPart(const QString &waiting, const StagedPart &part, const QString &failure);
  QString layoutSection(const DataGrid *grid) const;

  ImportOwner owner_;
  // The operator, read here on the window's thread for the workers: his
  // login name and the Users.ID of his label queue.
  QString uid_;
  QString labelQueue_;
  DataGrid *menuGrid_ = nullptr;
  bool cleared_ = false;
  bool readCancelled_ = false;

  DataGrid *DBGridEh_WuPin;
  DataGrid *DBGridEh_ShangHuo;
  DataGrid *DBGridEh_CheHuo;
  QSplitter *splitter_;
  QAction *ToolButton_DaoRu;
  QAction *ToolButton_ShuaXin;
  QAction *ToolButton_TuiChu;
  QMenu *PopupMenu_;
  QAction *N_DaYinTiaoMa;
  QAction *N_ShanChu;
};
