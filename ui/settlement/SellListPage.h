#pragma once
// The page "销售查询" of the sales management window: the sale lines of a
// period by cubby, owner or keyword, filtered by "查看", with their upkeep
// (clearing, returns), print-outs and exports, receipt reprint and the
// member of a line.

#include "settlement/SellList.h"

#include <QWidget>

class DataGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class TimeRangeBox;

class SellListPage : public QWidget {
  Q_OBJECT
public:
  // window: the sales management window, which "退出" closes.
  explicit SellListPage(QWidget *window);

  DataGrid *grid() const { return DBGridEh_Sell; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QComboBox *geZiBox() const { return ComboBox_GeZi; }
  QComboBox *keHuBox() const { return ComboBox_KeHu; }
  QLineEdit *keywordEdit() const { return Edit_Key; }
  // A tool bar item, an item of "查看" ("N_View0" … "N_View7") or of the
  // list's pop-up menu.
  QAction *command(const QString &name) const;
  // The list came from the cubby query last.
  bool byGeZi() const { return byGeZi_; }

  void fillChoices(const QStringList &cubbies, const QList<OwnerChoice> &owners);
  // Hides what the operator's rights do not allow.
  void applyRights();
  void loadLayout();
  void saveLayout() const;

public slots:
  void BitBtn_QueryByGeZiNumClick();  // "查询" beside "格子号："
  void BitBtn_QueryByKeHuClick();     // "查询" beside "格主姓名："
  void BitBtn_Query_KeyClick();       // "查询" beside the keyword
  void ToolButton_ClearClick();       // "清空"
  void ToolButton_PrintClick();       // "打印"
  void ToolButton_TuiHuoClick();      // "退货"
  void ShowView(const QString &item); // "查看"
  void N_ToExcelClick();              // "导出到Excel"
  void N_ToWebClick();                // "导出成网页"
  void N_BuDaXiaoPiaoClick();         // "补打小票"
  void N_HuiYuanInfoClick();          // "查看会员信息"
  void N_ConfigClick();               // "配置当前客户显示内容"

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QToolBar *buildToolBar(QWidget *window);
  QMenu *buildViewMenu();
  QWidget *buildQueryPanel();
  void buildGrid();
  void runQuery(const Statement &statement);
  bool hasRows() const;
  SellReportScope reportScope() const;
  // Fills the shared report with the list's report; false, and said, when
  // it cannot be (no line is said only when asked).
  bool fillReport(bool sayWhenEmpty);

  bool byGeZi_ = false;
  QToolBar *ToolBar;
  QMenu *viewMenu_;
  TimeRangeBox *GroupBox_Time;
  QComboBox *ComboBox_GeZi;
  QComboBox *ComboBox_KeHu;
  QLineEdit *Edit_Key;
  DataGrid *DBGridEh_Sell;
};
