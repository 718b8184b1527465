#pragma once
// "上货" / "撤货": stock-in or withdrawal of one item at a time, by its goods
// number. It opens beside the other windows, stays on top and frees itself
// when closed; openers find it by its caption, which is exactly "上货" or
// "撤货", and hand it further items through WM_LOADWUPIN. The movements
// saved while it is open are listed, and their labels can be queued or
// printed from the list.
//
//   TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo, this);   // no item
//   TForm_EditWuPinCount::OpenFor(StockDirection::CheHuo, id, num, this);

#include "goods/SingleStock.h"
#include "ui/common/Form_DialogTemplate.h"

#include <QPointer>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

class TForm_EditWuPinCount : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_EditWuPinCount(StockDirection direction, QWidget *parent = nullptr);

  // Before the window is shown: the item to load first.
  void setPreset(const QString &wuPinNum, qint64 wuPinID);
  // The window that also receives WM_DATACHANGED after each movement.
  void setOpener(QObject *opener) { opener_ = opener; }

  StockDirection direction() const { return direction_; }
  qint64 wuPinID() const { return goods_.id; }
  QList<StockListRow> listRows() const { return rows_; }

  static QString Caption(StockDirection direction);
  // The main window's quick commands: nothing when a window of the
  // direction is open; otherwise a new one with no item.
  static TForm_EditWuPinCount *OpenQuick(StockDirection direction, QWidget *parent = nullptr);
  // The goods lists: the open window of the direction loads the item;
  // otherwise a new one opens with it, the list as its opener.
  static void OpenFor(StockDirection direction, qint64 wuPinID, const QString &wuPinNum, QWidget *opener);

public slots:
  void BitBtn_OKClick();
  // Loads the one item with the number into the fields; on a refusal the
  // item loaded before stays. True when the item was loaded.
  bool LoadWuPinByNum(const QString &wuPinNum);
  void N_ClearListClick();
  void N_PrintTiaoMaClick();
  void N_AddTiaoMaClick();

protected:
  void showEvent(QShowEvent *event) override;
  void customEvent(QEvent *event) override;
  bool enterPressed(QWidget *field) override;

private:
  void buildLayout();
  void buildList();
  QLineEdit *display(const char *name);
  void recompute();
  void focusAndSelect(QLineEdit *field);
  void addListRow(const StockListRow &row);
  void NotifyDataChanged();
  bool queueLabels();

  StockDirection direction_;
  // The loaded item's details in the fields; none when no item is loaded.
  void showGoods();

  StockGoods goods_;
  QString presetNum_;
  bool shown_ = false;
  QPointer<QObject> opener_;
  QList<StockListRow> rows_;

  QLineEdit *LabeledEdit_BianHao;
  QLineEdit *LabeledEdit_Name;
  QLineEdit *LabeledEdit_KeHu;
  QLineEdit *LabeledEdit_GeZi;
  QLineEdit *LabeledEdit_DanJia;
  QLineEdit *LabeledEdit_OldChengBenJia;
  QLineEdit *LabeledEdit_NewChengBenJia;
  QLineEdit *LabeledEdit_WuPinCount;
  QLineEdit *LabeledEdit_OldWuPinCount;
  QLineEdit *LabeledEdit_NewWuPinCount;
  QGroupBox *GroupBox_List;
  QTreeWidget *ListView_List;
  QMenu *PopupMenu_List;
  QAction *N_ClearList;
  QAction *N_PrintTiaoMa;
  QAction *N_AddTiaoMa;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Close;
};
