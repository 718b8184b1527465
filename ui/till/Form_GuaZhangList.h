#pragma once
// "挂账列表（双击销售编号完成提取）": the operator's held sales. The numbers
// on the left, the lines of the selected one on the right; a double click
// or Enter on a number takes that sale up, Esc closes without a choice.

#include "ui/common/Form_DialogTemplate.h"

class DataGrid;
class QListWidget;

class TForm_GuaZhangList : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_GuaZhangList(QWidget *parent = nullptr);
  ~TForm_GuaZhangList() override;

  // The number chosen (valid after OK), or 0.
  qint64 chosenSellNum() const { return chosen_; }

  QListWidget *numberList() const { return ListBox_SellNum; }
  DataGrid *linesGrid() const { return DBGridEh_GuaQi; }

protected:
  bool enterPressed(QWidget *field) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void loadNumbers();
  void showLines();
  void choose();
  QString layoutSection() const;

  qint64 chosen_ = 0;
  QListWidget *ListBox_SellNum;
  DataGrid *DBGridEh_GuaQi;
};
