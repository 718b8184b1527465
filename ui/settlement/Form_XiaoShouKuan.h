#pragma once
// "销售款结算:" + owner name: pays one owner the money of the goods the shop
// sold for him up to a cut-off, less the commission and his rent debt. Shows
// the period's statistics and sale lines, his all-time figures and his
// settlement history; prints the settlement on the receipt printer and as
// reports. Opens beside the other windows, a new one at every opening, and
// frees itself when closed. The rules live in SaveSettlement.h.

#include "settlement/SaveSettlement.h"
#include "ui/common/Form_DialogTemplate.h"

class DataGrid;
class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RememberedSizes;
class QSplitter;
class QTabWidget;
class QTimeEdit;
class QTimer;
enum class SettlementReportKind;
struct SettlementReportFacts;

class TForm_XiaoShouKuan : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_XiaoShouKuan(const GeZhu &owner, QWidget *parent = nullptr);
  ~TForm_XiaoShouKuan() override;

  // A new window for the owner, shown beside the others.
  static TForm_XiaoShouKuan *Open(const GeZhu &owner, QWidget *parent = nullptr);

  const GeZhu &owner() const { return owner_; }
  const SettlementDraft &draft() const { return draft_; }
  QDateTime cutOff() const;
  void setCutOff(const QDateTime &cutOff);

  QLabel *lastSettlementLabel() const { return Label_LastDt; }
  // The pages, in this order.
  enum Page { TongJiPage, MingXiPage, JinXiaoCunPage, LiShiPage };
  QTabWidget *pages() const { return PageControl; }
  DataGrid *statisticsGrid() const { return DBGridEh_TongJi; }
  DataGrid *linesGrid() const { return DBGridEh_MingXi; }
  DataGrid *allTimeGrid() const { return DBGridEh_JinXiaoCun; }
  DataGrid *historyGrid() const { return DBGridEh_LiShiJieSuanJiLu; }
  DataGrid *contentGrid() const { return DBGridEh_JieSuanNeiRong; }
  QLineEdit *rateEdit() const { return LabeledEdit_TiCheng; }
  QLineEdit *commissionEdit() const { return LabeledEdit_TiChengJinE; }
  QLineEdit *debtEdit() const { return LabeledEdit_QianKuan; }
  QLineEdit *payoutEdit() const { return LabeledEdit_FanHuan; }
  QPlainTextEdit *remarkEdit() const { return Memo_BeiZhu; }
  QPushButton *settleButton() const { return BitBtn_OK; }
  QPushButton *closeButton() const { return BitBtn_Cancel; }
  QAction *gridConfigAction() const { return N_GridConfig; }
  QAction *linesExcelAction() const { return N_ToExcel; }
  QPushButton *excelButton() const { return BitBtn_ToExcel; }

  // The receipt print-outs as they would print now.
  QStringList settlementPrintoutLines() const;
  QStringList allTimePrintoutLines() const;

public slots:
  void BitBtn_QueryClick();
  void BitBtn_SetEndDtClick();
  void LabeledEdit_TiChengChange();
  void BitBtn_OKClick();
  void BitBtn_PosPrintClick();
  void N_PosPrintClick();
  void BitBtn_JSPrintClick();
  void N_PrintJieSuanDetailClick();
  void N_ToWebClick();
  void N_ToExcelClick();
  void N_GridConfigClick();
  void DBGridEh_LiShiJieSuanJiLuCellClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  QWidget *buildStatisticsPage();
  QWidget *buildLinesPage();
  QWidget *buildAllTimePage();
  QWidget *buildHistoryPage();
  void setColumns();
  QString layoutSection(const DataGrid *grid) const;
  void FormShow();
  void FormDestroy();
  void LoadAllJinXiaoCun();
  void LoadJieSuanHistory();
  void showAmounts(const SettlementAmounts &amounts);
  // The rate field as a rate (SettlementRate), when it is a percentage
  // (kPercentRange) or blank; nothing otherwise.
  std::optional<double> typedRate() const;
  SettlementReportFacts reportFacts() const;
  bool fillReport(SettlementReportKind kind, const QString &emptyMessage);

  GeZhu owner_;
  SettlementDraft draft_;
  SettlementAmounts amounts_; // as the fields show them
  bool shown_ = false;
  RememberedSizes *sizes_ = nullptr;
  // Typing a cut-off queries once the typing pauses, not at every keystroke.
  QTimer *cutOffTimer_;

  QLabel *Label_LastDt;
  QDateEdit *DateTimePicker_EndDate;
  QTimeEdit *DateTimePicker_EndTime;
  QPushButton *BitBtn_SetEndDt;
  QPushButton *BitBtn_Query;
  QPushButton *BitBtn_PosPrint;
  QPushButton *BitBtn_Cancel;
  QTabWidget *PageControl;
  DataGrid *DBGridEh_TongJi;
  DataGrid *DBGridEh_MingXi;
  DataGrid *DBGridEh_JinXiaoCun;
  DataGrid *DBGridEh_LiShiJieSuanJiLu;
  DataGrid *DBGridEh_JieSuanNeiRong;
  QSplitter *Splitter_LiShi;
  QLineEdit *LabeledEdit_TiCheng;
  QLineEdit *LabeledEdit_TiChengJinE;
  QLineEdit *LabeledEdit_QianKuan;
  QLineEdit *LabeledEdit_FanHuan;
  QPlainTextEdit *Memo_BeiZhu;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_JSPrint;
  QPushButton *BitBtn_ToExcel;
  QPushButton *BitBtn_ToWeb;
  QAction *N_PrintJieSuanDetail;
  QAction *N_ToExcel;
  QAction *N_ToWeb;
  QAction *N_GridConfig;
  QAction *N_PosPrint;
};
