#pragma once
// "用户管理": adds, edits and deletes the operators and grants their rights
// by ticking a tree of rights. Ticking a group ticks every right in it; a
// group with some of its rights ticked shows partly ticked and is granted
// too. New rights count from the operator's next login. Modal; the rules
// are common/Users.h.

#include "common/Users.h"
#include "ui/common/Form_DialogTemplate.h"

#include <QList>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_UserManager : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_UserManager(QWidget *parent = nullptr);

  QTreeWidget *userList() const { return ListView_Users; }
  QTreeWidget *rightsTree() const { return RzCheckTree_QuanXian; }
  // The tree's node of the row of QuanXian with that ID; nullptr when none.
  QTreeWidgetItem *rightsNode(qint64 quanXianId) const;
  QTabWidget *pages() const { return PageControl_User; }
  // Set after creation and "添加", cleared once a user is picked.
  bool adding() const { return adding_; }

public slots:
  void ToolButton_AddClick();     // "添加"
  void ToolButton_SaveClick();    // "保存"
  void ToolButton_DeleteClick();  // "删除"
  void ToolButton_RefreshClick(); // "刷新"

private:
  void buildLayout();
  void fitToScreen();
  QWidget *buildInfoPage();
  void fillUserList();
  void buildRightsTree();
  void pickUser();
  void showTicks(const QString &rights);
  QString tickedRights() const;
  UserDetails typedDetails() const;
  void clearFields();
  void selectUser(qint64 id);
  qint64 selectedUserId() const;
  QString selectedUserName() const;

  bool adding_ = true;
  QList<RightsNode> tree_;
  QList<QTreeWidgetItem *> nodes_; // the tree's nodes in the order of tree_

  QTreeWidget *ListView_Users;
  QTabWidget *PageControl_User;
  QLineEdit *LabeledEdit_UID;
  QLineEdit *LabeledEdit_Phone;
  QLineEdit *LabeledEdit_QQ;
  QLineEdit *LabeledEdit_MSN;
  QLineEdit *LabeledEdit_EMail;
  QPlainTextEdit *Memo_BeiZhu;
  QTreeWidget *RzCheckTree_QuanXian;
  QToolButton *ToolButton_Add;
  QToolButton *ToolButton_Save;
  QToolButton *ToolButton_Delete;
  QToolButton *ToolButton_Refresh;
  QToolButton *ToolButton_Quit;
};
