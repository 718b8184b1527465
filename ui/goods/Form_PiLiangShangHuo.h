#pragma once
// "批量上货" / "批量撤货": stock-in or withdrawal of many goods at once. The
// operator stages quantities (an owner's goods with 0 each, a scanned number
// one more piece), corrects them in the grid, prints the staged list on the
// receipt printer and the labels, and commits the lot in one transaction.
// The staging lives in the database under his login name until he commits,
// starts again or leaves the window.

#include "ui/common/ScanSheetWindow.h"

#include <QString>

class EditableDataGrid;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_PiLiangShangHuo : public TScanSheetWindow {
  Q_OBJECT
public:
  // direction: "上货" or "撤货".
  explicit TForm_PiLiangShangHuo(const QString &direction, QWidget *parent = nullptr);
  ~TForm_PiLiangShangHuo() override;

  QString direction() const { return direction_; }

  // Stages every goods item of the owner (AddGeZhuWuPin).
  void AddGeZhuWuPin(qint64 keHuId);
  // Enter in the scan field: one more piece of the number.
  void ScanTiaoMa() override;
  void Button_TongJiClick();      // "统计数量": rows of 0 or less go
  void Button_ChongXinClick();    // "批量" + direction: the staging emptied
  void PrintBatchList();          // "打印列表"
  void Button_DaYinTiaoMaClick(); // "打印条码"
  void Button_TiJiaoClick();      // "提交入库"

  bool listPrinted() const { return listPrinted_; }
  bool labelsPrinted() const { return labelsPrinted_; }

  QTreeWidget *TreeView_GeZhu = nullptr;
  EditableDataGrid *DBGridEh_ShangHuoCheHuo = nullptr;
  QPushButton *Button_ChongXin = nullptr;

public slots:
  // Leaving asks first while quantities are staged; a close that goes
  // through empties the staging.
  void reject() override;

private:
  void buildLayout();
  QList<GridColumn> columns() const;
  void fillOwnerTree();
  void ownerChosen(QTreeWidgetItem *node);

  Statement sheetStatement() const override;
  bool checkCell(int row, const QString &field, QVariant &value) override;
  void storeRow(const GridRowEdit &edit) override;
  void firstShown() override;

  QString direction_;
  bool listPrinted_ = false;
  bool labelsPrinted_ = false;
};
