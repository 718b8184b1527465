#pragma once
// "销售收银": the till. A cashier rings up a sale here at speed, mostly from
// the keyboard and the barcode scanner: a scanned goods number adds a line
// or raises its quantity, the keys open the line editors, hold and take up
// sales, and Enter on an empty scan box goes to checkout. The window holds
// the sale in progress (its number, default seller and member) and leaves
// every rule about lines, prices, stock and money to the sale operations.
//
// The sale lines live in the operator's rows of the work table, so the
// program opens one till at a time: opening it again raises the one open,
// and a till of the same operator open in another program refuses the
// opening (TillClaim.h).

#include "till/SaleLines.h"
#include "till/TillClaim.h"

#include <QMainWindow>
#include <QPointer>

#include <exception>

class DataGrid;
class PosSearchList;
class PosSellGrid;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTimer;
class RememberedSizes;
struct SavedSell;

class TForm_Pos : public QMainWindow {
  Q_OBJECT
public:
  // The open till raised to the front, or a new one shown (it frees itself
  // when closed). Null, after saying why, when the operator's lines belong
  // to a till of another program: nothing is changed then.
  static TForm_Pos *Open(QWidget *owner = nullptr);
  // The open till, or null.
  static TForm_Pos *Instance();

  ~TForm_Pos() override;

  // ---- the sale in progress
  const TillSale &sale() const { return sale_; }
  // The total as the amount column's footer shows it, as a number text.
  QString total() const { return total_; }

  // ---- parts the operator works with
  QLineEdit *scanBox() const { return Edit_TiaoMa; }
  PosSellGrid *sellGrid() const { return DBGridEh_Sell; }
  PosSearchList *searchList() const { return Panel_WuPinList; }
  QPushButton *button(const QString &name) const;
  QString infoText() const;
  QString lastSellText() const;
  QString clockText() const;

  // ---- operations of the window
  void AddWuPinToSell(const QString &wuPinNum);
  void RefreshSellList();
  void ClearSellTemp();
  void ResetSell();
  void EditSellColumn(const QString &field);
  void LoadSellerList();
  void ShowPosInfo(const QString &text, int colorCode);
  void ClearPosInfo();

  // ---- commands (buttons and keys)
  void BitBtn_JieZhangClick();  // "结账(Enter)"
  void GuaQiSell();             // "挂单(F2)"
  void QuGuaQiSell();           // "取单(F3)"
  void BitBtn_QuXiaoClick();    // "取消(F4)"
  void BitBtn_QianXiangClick(); // "开钱箱(F5)"
  void BitBtn_DeleteClick();    // "删除(Del)"
  void BitBtn_ZengPinClick();   // "置为赠品"
  void BitBtn_ChaZhaoClick();   // "查找(Home)": the goods picker beside the till
  // Members (PosMembers.cpp).
  void BitBtn_ShuaKaClick();   // "刷卡(F6)"
  void BitBtn_FaXinKaClick();  // "发新卡"
  void BitBtn_ChongZhiClick(); // "会员充值"
  void BitBtn_JiFenClick();    // "积分兑换"
  void BitBtn_JiaoBanClick();  // "交班"
  void BitBtn_TuiHuoClick();   // "销售退货"
  void BitBtn_LiKaiClick();    // "离开(F11)"
  void BitBtn_SheZhiClick();   // "设置": the till's own settings

  // The window's own key handling, seen before its controls. True when the
  // key was taken.
  bool handleKey(QWidget *target, const QKeyEvent *key);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void customEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // The claim on the operator's lines is held for the window's whole life.
  TForm_Pos(TillClaim claim, QWidget *owner);

  // Building (PosLayout.cpp).
  void buildLayout();
  QWidget *buildListArea();
  QWidget *buildBottomPanel();
  QWidget *buildButtonPanel();
  void buildStatusBar();
  void buildSellGrid();
  QPushButton *addButton(QWidget *parent, const QString &name, const QString &caption,
                         void (TForm_Pos::*handler)(), bool live = true);

  // Scan box and search list (PosKeys.cpp).
  bool scanBoxKey(const QKeyEvent *key);
  bool escapePressed(QWidget *target);
  bool functionKey(int key);
  bool editKey(const QString &text);
  void scanTextChanged(const QString &text);
  void hideSearchList();
  void focusScanBox();

  // Line edits (PosLineEdits.cpp).
  bool checkEditedValue(const QString &field, const QString &text);
  void storeEditedValue(int row, const QString &field, const QString &text);
  void storeDiscount(qint64 lineId, const QString &text);
  void storeSeller(qint64 lineId, const QString &seller);
  void storeNote(qint64 lineId, const QString &note);
  void cellClicked(const QModelIndex &index);
  qint64 currentLineId() const;

  // The member of the sale (PosMembers.cpp).
  void setSaleMember(const SaleMember &member);
  void removeSaleMember();
  void reloadSaleMemberBalance();

  // After a checkout (PosCheckout.cpp).
  void sellSaved(const SavedSell &saved);
  void previewNextSellNum();

  void updateClock();
  void showFailure(const std::exception &error);
  Db &db() const;

  TillClaim claim_;
  TillSale sale_;
  QString total_ = QStringLiteral("0");
  QString lastSellSummary_;
  bool previousSellDone_ = false;
  RememberedSizes *sizes_ = nullptr;

  QLabel *Label_Top;
  QFrame *Panel_List;
  PosSellGrid *DBGridEh_Sell;
  QFrame *Panel_ListBottom;
  QLineEdit *Edit_TiaoMa;
  QFrame *Panel_AnNiu;
  PosSearchList *Panel_WuPinList;
  QLabel *Label_Ver;
  QLabel *Label_Time;
  QLabel *Label_Info;
  QLabel *Label_ShangBi;
  QTimer *Timer_Clock;
  QList<QPushButton *> buttons_;
};
