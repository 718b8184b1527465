#pragma once
// "打印条码": the operator's label list. It shows the labels queued for him,
// one row per distinct label with its copies; he adds labels for a goods
// item by its number, replaces or deletes the labels of a goods number,
// empties the list and prints it. It opens beside the other windows, stays
// on top and frees itself when closed; the queue lives in the database, so
// closing the window keeps the labels.
//
// Other windows find the open one by its caption and post it WM_ADDTIAOMA
// with a goods ID (ShowDaYinTiaoMaWith does both ways).

#include "ui/common/Form_DialogTemplate.h"

#include <QString>

#include <functional>

class DataGrid;
class QLineEdit;
struct LabelFields;
struct LabelGoods;
class QPushButton;

class TForm_DaYinTiaoMa : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_DaYinTiaoMa(QWidget *parent = nullptr);
  ~TForm_DaYinTiaoMa() override;

  // The goods number loaded when the window shows.
  void setPresetNumber(const QString &number) { presetNumber_ = number; }

  // Fills the item fields from the goods item with this number; says so
  // when there is none or more than one.
  void LoadWuPinByNum(const QString &number);
  // The list again, on the same row number.
  void RefreshList();

  void BitBtn_TianJiaClick();  // "添加"
  void BitBtn_SaveClick();     // "保存": the selected row's labels replaced by the fields'
  void BitBtn_ShanChuClick();  // "删除": every label of the selected row's number
  void BitBtn_QingKongClick(); // "清空"
  void BitBtn_DaYinClick();    // "打印", then asks whether to empty the list
  void DBGridEh_TiaoMaCellClick();

  QLineEdit *LabeledEdit_BianHao = nullptr;
  QLineEdit *LabeledEdit_Name = nullptr;
  QLineEdit *LabeledEdit_KeHu = nullptr;
  QLineEdit *LabeledEdit_GeZi = nullptr;
  QLineEdit *LabeledEdit_ShuLiang = nullptr;
  QLineEdit *LabeledEdit_DanJia = nullptr;
  DataGrid *DBGridEh_TiaoMa = nullptr;

protected:
  bool enterPressed(QWidget *field) override;
  void showEvent(QShowEvent *event) override;
  void customEvent(QEvent *event) override;

private:
  void buildLayout();
  void clearItemFields();
  void showGoods(const LabelGoods &goods, double quantity);
  LabelFields itemFields() const;
  // Stores the fields' labels as store does, shows a refusal, then shows the
  // list again.
  void storeFields(const std::function<void(const LabelFields &)> &store);
  void focusNumberField();
  QString layoutSection() const;

  QString presetNumber_;
  QString loadedNumber_;
  qint64 ownerId_ = 0;
  bool shown_ = false;
};

// The main window's command: opens the label list unless a window captioned
// "打印条码" is open already (then nothing happens). Returns the new window.
TForm_DaYinTiaoMa *OpenDaYinTiaoMa(QWidget *parent = nullptr);

// Shows the goods item in the label list: the open label window gets its ID
// through WM_ADDTIAOMA; without one a new window opens with its number.
// Returns the window that was given the item or opened.
QWidget *ShowDaYinTiaoMaWith(qint64 wuPinId, const QString &wuPinNum, QWidget *parent = nullptr);
