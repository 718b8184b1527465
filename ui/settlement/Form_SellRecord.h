#pragma once
// "销售查询": the sale lines of a period at the till, where a cashier finds
// the line a customer brings back and starts its return. Opened modally by
// the till's "销售退货"; on top, maximised, freed when closed.

#include <QDialog>

class DataGrid;
class QLineEdit;
class QPushButton;
class TimeRangeBox;

class TForm_SellRecord : public QDialog {
  Q_OBJECT
public:
  explicit TForm_SellRecord(QWidget *parent = nullptr);
  ~TForm_SellRecord() override;

  // Opens the window modally over the parent and frees it afterwards.
  static void Execute(QWidget *parent = nullptr);

  DataGrid *grid() const { return DBGridEh_Sell; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QLineEdit *keywordEdit() const { return Edit_Key; }
  QPushButton *button(const QString &name) const;

public slots:
  void BitBtn_QueryClick();  // "查询"
  void BitBtn_TuiHuoClick(); // "退货"
  // The grid menu's "配置当前客户显示内容".
  void ConfigColumnsClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  void buildGrid();

  bool shown_ = false;

  TimeRangeBox *GroupBox_Time;
  QLineEdit *Edit_Key;
  QPushButton *BitBtn_Query;
  QPushButton *BitBtn_TuiHuo;
  QPushButton *BitBtn_Close;
  DataGrid *DBGridEh_Sell;
};
