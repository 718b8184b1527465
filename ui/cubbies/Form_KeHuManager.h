#pragma once
// "客户管理": the shop's list of owners. On the left the owner tree (page
// "分类") and the multi-field search for renting owners (page "查询"); on
// the right the chosen owner's data with his photo, his active leases and
// his goods (the goods list shared with the cubby view). From here owners
// are added, edited and deleted, cubbies rented, renewed, changed, moved and
// ended, sales money settled, rent debt collected, text messages and e-mail
// sent. One instance, opened with ShowChildForm<TForm_KeHuManager>(area);
// the main window passes WM_DATACHANGED on to it.
//
// The page on top decides which tree's node the commands act on; a node
// chosen in it fills the right side (ShowGeZhuNode).

#include "cubbies/OwnerRoutines.h"
#include "ui/common/Form_ChildFormTemplate.h"

#include <QString>

#include <optional>

class DataGrid;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ViewGoodsList;

class TForm_KeHuManager : public TForm_ChildFormTemplate {
  Q_OBJECT
public:
  explicit TForm_KeHuManager(QWidget *parent = nullptr);
  ~TForm_KeHuManager() override;

  // ---- parts, for the main window and the tests
  QTabWidget *pages() const { return PageControl_KeHu; }
  QTreeWidget *ownerTree() const { return TreeView_KeHu; }
  QTreeWidget *resultTree() const { return TreeView_Result; }
  QLineEdit *keywordEdit() const { return LabeledEdit_Parameter_Text; }
  QRadioButton *fuzzyButton() const { return RadioButton_MoHu; }
  QRadioButton *exactButton() const { return RadioButton_JingQue; }
  DataGrid *leaseGrid() const { return DBGridEh_ZuLin; }
  ViewGoodsList *goodsList() const { return goods_; }
  QGroupBox *ownerPanel() const { return Panel_KeHuInfo; }
  QLabel *photo() const { return Image_KeHu; }
  QWidget *leftPanel() const { return Panel_Left; }
  QWidget *topPanel() const { return Panel_MainTop; }
  // A command of the tool bars and menus by its object name.
  QAction *command(const QString &name) const;

  // The owner the panel shows (KeHu.ID, 0 for none), his name, key and QQ.
  qint64 shownOwnerId() const { return shown_.id; }
  const GeZhu &shownOwner() const { return shown_; }

  // The active page's tree and its chosen node.
  QTreeWidget *activeTree() const;

  // ---- commands
  void ToolButton_AddClick();     // "添加", "添加格主"
  void ToolButton_EditClick();    // "编辑", "编辑格主"
  void ToolButton_DeleteClick();  // "删除", "删除格主"
  void ToolButton_RefreshClick(); // "刷新", "刷新列表"
  void ToolButton_ZuGeZiClick();  // "租格子"
  void ToolButton_JieSuanClick(); // "销售款结算"
  void ToolButton_SendMsgClick(); // "发送短信"
  void BitBtn_QueryClick();       // "查询", Enter in the keyword
  void BitBtn_XuZuClick();        // "续租"
  void BitBtn_ChangeClick();      // "修改", "修改租赁信息"
  void N_ChangeBoxClick();        // "换格子"
  void N_TuiGeZiClick();          // "退格子"
  void N_DaZheClick();            // the lease menu's "批量打折"
  void N_GridConfigClick();       // "配置当前客户显示内容"
  void N_QingHuanZuJinClick();    // "清还租金"
  void N_SendMailClick();         // "发送邮件"
  void N_QQClick();               // the QQ button, "开始QQ交谈"
  void DBGridEh_ZuLinCellClick(); // a lease row clicked: that cubby's goods
  void Image_KeHuDblClick();      // the photo double clicked

  // Fills the right side for the node: an owner node shows him, any other
  // node (or none) empties it.
  void ShowGeZhuNode(QTreeWidgetItem *node);

protected:
  void customEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // Building (Form_KeHuManager.cpp).
  void buildLayout();
  void buildToolBar();
  QWidget *buildLeftPanel();
  QWidget *buildOwnerPanel();
  QWidget *buildLeasePanel();
  void buildTreeMenu();
  void buildLeaseMenu();
  QAction *addCommand(QWidget *owner, const char *name, const char *caption,
                      void (TForm_KeHuManager::*handler)());
  QTreeWidget *newTree(const char *name);
  QLineEdit *addField(QWidget *panel, class QFormLayout *form, const char *name, const char *label);
  void applyRights();
  void loadPanelSizes();
  void applyPanelSizes();
  void savePanelSizes();

  // Lists and commands (KeHuManagerCommands.cpp).
  void clearOwner();
  void showOwner(qint64 keHuId);
  void openLeases();
  void reloadLeasesKeepRow();
  bool leaseRowChosen() const;
  QString leaseGeZi() const;
  qint64 leaseId() const;
  // The active tree's chosen owner node, or nullptr.
  QTreeWidgetItem *ownerNode() const;
  GeZhu nodeOwner(const QTreeWidgetItem *node) const;
  // Chooses the node of the caption again after the tree was built anew,
  // else (the caption changed) the first node of the owner.
  void reselect(const QString &caption, std::optional<qint64> ownerId);
  void deleteOwner();

  GeZhu shown_; // the owner of the panel; id 0 when none
  QString shownQQ_;
  QString shownEMail_;
  QString photoPath_;   // the photo folder plus KeHu.PIC
  bool canEdit_ = true; // "编辑" is offered (right 63)
  bool shownOnce_ = false;
  int panelLeft_ = 217;    // "KeHu_Panelleft"
  int panelMainTop_ = 380; // "KeHu_PanelMainTop"

  QToolBar *ToolBar = nullptr;
  QSplitter *Splitter_Main = nullptr;
  QSplitter *Splitter_Right = nullptr;
  QWidget *Panel_Left = nullptr;
  QTabWidget *PageControl_KeHu = nullptr;
  QTreeWidget *TreeView_KeHu = nullptr;
  QLineEdit *LabeledEdit_Parameter_Text = nullptr;
  QRadioButton *RadioButton_MoHu = nullptr;
  QRadioButton *RadioButton_JingQue = nullptr;
  QPushButton *BitBtn_Query = nullptr;
  QTreeWidget *TreeView_Result = nullptr;
  QMenu *PopupMenu_KeHu = nullptr;

  QWidget *Panel_MainTop = nullptr;
  QGroupBox *Panel_KeHuInfo = nullptr;
  QLineEdit *LabeledEdit_Name = nullptr;
  QRadioButton *RadioButton_Nan = nullptr;
  QRadioButton *RadioButton_Nv = nullptr;
  QLineEdit *LabeledEdit_Pwd = nullptr;
  QLineEdit *LabeledEdit_ShenFenZheng = nullptr;
  QLineEdit *LabeledEdit_Phone = nullptr;
  QLineEdit *LabeledEdit_QQ = nullptr;
  QPushButton *BitBtn_QQ = nullptr;
  QLineEdit *LabeledEdit_MSN = nullptr;
  QLineEdit *LabeledEdit_EMail = nullptr;
  QPushButton *BitBtn_Email = nullptr;
  QPlainTextEdit *Memo_BeiZhu = nullptr;
  QLabel *Image_KeHu = nullptr;

  QPushButton *BitBtn_Change = nullptr;
  QPushButton *BitBtn_XuZu = nullptr;
  DataGrid *DBGridEh_ZuLin = nullptr;
  QMenu *PopupMenu_ZuLin = nullptr;

  ViewGoodsList *goods_ = nullptr;
};
