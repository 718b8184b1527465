#pragma once
// "结算记录查询": the settlements made with owners, of all owners or one, by
// the time they were made; its pop-up menu undoes an owner's newest
// settlement (UndoSettlement.h). Opens beside the other windows, a new one
// at every opening, and frees itself when closed. No query runs before
// "查询".

#include "ui/common/Form_DialogTemplate.h"

class DataGrid;
class QAction;
class QComboBox;
class QPushButton;
class RememberedSizes;
class TimeRangeBox;

class TForm_JieSuanQuery : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_JieSuanQuery(QWidget *parent = nullptr);
  ~TForm_JieSuanQuery() override;

  // A new window, shown beside the others.
  static TForm_JieSuanQuery *Open(QWidget *parent = nullptr);

  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QComboBox *ownerChoice() const { return ComboBox_GeZhu; }
  DataGrid *grid() const { return DBGridEh_Sell; }
  QAction *undoAction() const { return N_FanJieSuan; }
  QPushButton *queryButton() const { return BitBtn_Query; }

public slots:
  void BitBtn_QueryClick();
  void N_FanJieSuanClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FormShow();
  QString layoutSection() const;

  bool shown_ = false;
  RememberedSizes *sizes_ = nullptr;
  TimeRangeBox *GroupBox_Time;
  QComboBox *ComboBox_GeZhu;
  DataGrid *DBGridEh_Sell;
  QAction *N_FanJieSuan;
  QPushButton *BitBtn_Query;
  QPushButton *BitBtn_Close;
};
