#pragma once
// "会员管理": where members and member categories are kept. It opens on a
// page of the newest members, with a line saying so when the shop has more;
// the category tree on the left chooses the members listed (its top lists
// every member), and so does the keyword search. A member's purchases and
// redemptions show on their pages; the ranking page sums what members bought
// in a period. Cards are issued, edited, topped up, stopped and restarted
// here, balances cleared, members and categories deleted, the list printed
// and exported. Other windows find it by its caption and tell it of their
// changes through WM_DATACHANGED.

#include "ui/common/Form_ChildFormTemplate.h"

class DataGrid;
class Db;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TimeRangeBox;
struct Statement;

class TForm_HuiYuanManager : public TForm_ChildFormTemplate {
  Q_OBJECT
public:
  explicit TForm_HuiYuanManager(QWidget *parent = nullptr);
  ~TForm_HuiYuanManager() override;

  QTreeWidget *tree() const { return TreeView_FenLei; }
  QLineEdit *keywordEdit() const { return Edit_Key; }
  DataGrid *memberGrid() const { return DBGridEh_HuiYuan; }
  QLabel *pageNote() const { return Label_Page; }
  DataGrid *sellGrid() const { return DBGridEh_Sell; }
  DataGrid *duiHuanGrid() const { return DBGridEh_DuiHuan; }
  DataGrid *rankingGrid() const { return DBGridEh_PaiMing; }
  TimeRangeBox *rankingRange() const { return GroupBox_PaiMing; }
  QLineEdit *rankingKeywordEdit() const { return Edit_PaiMingKey; }
  QTabWidget *rightPages() const { return PageControl_Right; }
  QMenu *memberMenu() const { return PopupMenu_HuiYuan; }
  // A tool button or menu item by its name.
  QAction *command(const QString &name) const;

  // ---- commands
  void ToolButton_FaXinKaClick();  // "发新卡"
  void ToolButton_EditClick();     // "编辑"
  void ToolButton_DeleteClick();   // "删除"
  void ToolButton_RefreshClick();  // "刷新"
  void ToolButton_PrintClick();    // "打印会员信息"
  void ToolButton_ChongZhiClick(); // "充值"
  void ToolButton_SendMsgClick();  // "短信群发"
  void N_SelectFenLeiClick();      // "选择分类"
  void N_ClearJiFenClick();        // "积分清零"
  void N_ClearChuZhiClick();       // "储值清零"
  void N_StateClick();             // "停用、启用"
  void N_ExportExcelClick();       // "导出到Excel"
  void N_ExportHtmlClick();        // "导出到网页"
  void N_AddFenLeiClick();         // "添加会员分类"
  void N_EditFenLeiClick();        // "编辑分类信息"
  void N_DeleteFenLeiClick();      // "删除当前分类"
  void N_RefreshFenLeiClick();     // "刷新客户分类"
  void BitBtn_PaiMingClick();      // the ranking's "查询"

protected:
  void customEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Building (Form_HuiYuanManager.cpp).
  void buildLayout();
  void buildToolBar();
  QWidget *buildLeftPages();
  QWidget *buildRightPages();
  QWidget *withPageNote(DataGrid *grid);
  QMenu *buildMemberMenu();
  QMenu *buildTreeMenu();
  QAction *addCommand(QWidget *owner, const char *name, const char *caption,
                      void (TForm_HuiYuanManager::*handler)());
  void applyRights();

  // Lists (HuiYuanManagerLists.cpp).
  void loadTree();
  void treeNodeChosen(QTreeWidgetItem *node);
  void searchMembers(const QString &keyword);
  void memberChosen();
  void showFirstPage();
  void listMembers(const Statement &statement, bool firstPage);
  void updatePageNote();
  void showCurrentCategory();
  qint64 currentMemberId() const;
  QString currentCard() const;
  // The chosen members: the selected rows, or the current one.
  QList<qint64> selectedMemberIds() const;
  bool loadMemberReport();
  void updateStateCaption();

  // Clears points or stored value of the selected members after two
  // questions (HuiYuanManagerCommands.cpp).
  void clearBalances(const QString &what, int (*clear)(Db &, const QList<qint64> &));

  bool canEditMembers_ = false;
  bool firstPage_ = false; // the member list shows the first page

  QToolBar *ToolBar = nullptr;
  QTabWidget *PageControl_Left = nullptr;
  QTreeWidget *TreeView_FenLei = nullptr;
  QMenu *PopupMenu_FenLei = nullptr;
  QLineEdit *Edit_Key = nullptr;
  QTabWidget *PageControl_Right = nullptr;
  DataGrid *DBGridEh_HuiYuan = nullptr;
  QLabel *Label_Page = nullptr;
  QMenu *PopupMenu_HuiYuan = nullptr;
  DataGrid *DBGridEh_Sell = nullptr;
  DataGrid *DBGridEh_DuiHuan = nullptr;
  TimeRangeBox *GroupBox_PaiMing = nullptr;
  QLineEdit *Edit_PaiMingKey = nullptr;
  QPushButton *BitBtn_PaiMing = nullptr;
  DataGrid *DBGridEh_PaiMing = nullptr;
};
