#pragma once
// "交班": the handover of the open shift. Shows what the shift took in cash
// and by other means, takes how much cash the operator removes and how much
// stays as float for the next shift, closes the shift and restarts the
// program so that the next operator logs in.

#include "ui/common/Form_DialogTemplate.h"

#include <QStringList>

class DataGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TForm_JiaoBan : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_JiaoBan(QWidget *parent = nullptr);
  ~TForm_JiaoBan() override;

  // A window that frees itself when closed, as the menu and the till open it.
  static TForm_JiaoBan *Create(QWidget *parent = nullptr);
  // Shows it modally. A handover restarts the program from inside.
  static void Execute(QWidget *parent = nullptr);

  // Reads the open shift into the fields and lists; without one everything
  // shows zero and the handover is refused.
  void LoadJiaoBan();

  // The handover print-out of the loaded shift, in receipt lines.
  QStringList printOutLines() const;

  QLineEdit *jiaoBanRenEdit() const { return LabeledEdit_JiaoBanRen; }
  QLineEdit *yiLiuJinEEdit() const { return LabeledEdit_YiLiuJinE; }
  QLineEdit *xianJinZongJiEdit() const { return LabeledEdit_XianJinZongJi; }
  QLineEdit *tiZouEdit() const { return LabeledEdit_TiZou; }
  QLineEdit *beiYongJinEdit() const { return LabeledEdit_BeiYongJin; }
  QLineEdit *liuYanEdit() const { return LabeledEdit_LiuYan; }
  DataGrid *cashGrid() const { return DBGridEh_XianJin; }
  DataGrid *nonCashGrid() const { return DBGridEh_FeiXianJin; }
  QTabWidget *pages() const { return PageControl; }
  QPushButton *addButton() const { return BitBtn_Add; }
  QPushButton *printButton() const { return BitBtn_Print; }
  QPushButton *okButton() const { return BitBtn_OK; }
  QPushButton *closeButton() const { return BitBtn_Close; }

public slots:
  void BitBtn_OKClick();
  void BitBtn_AddClick();
  // "打印": the handover print-out on the receipt printer.
  void PrintJiaoBanMingXi();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  void buildGrids();
  QString layoutSection(const DataGrid *grid) const;
  void showZeros();
  void updateFloatLeft();
  bool floatLeftAccepted();
  bool takenAccepted();
  void handOver();
  void deleteCashItem();

  bool shown_ = false;
  QString jiaoBanNum_; // the shift of the last load; empty without one

  QLineEdit *LabeledEdit_JiaoBanRen;
  QLineEdit *LabeledEdit_YiLiuJinE;
  QTabWidget *PageControl;
  DataGrid *DBGridEh_XianJin;
  DataGrid *DBGridEh_FeiXianJin;
  QLineEdit *LabeledEdit_XianJinZongJi;
  QLineEdit *LabeledEdit_TiZou;
  QLineEdit *LabeledEdit_BeiYongJin;
  QLineEdit *LabeledEdit_LiuYan;
  QPushButton *BitBtn_Add;
  QPushButton *BitBtn_Print;
  QPushButton *BitBtn_Cancel;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Close;
};
