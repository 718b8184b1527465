#pragma once
// "格子管理": the shop's map of its cubbies. The shelves as a tree, the
// cubbies of the chosen shelf as icons that show their state, with the
// rental rate in the list's hint and the main window's status bar; for the
// chosen cubby its details and, when it is rented, its lease, its owner and
// the goods in it (the shared goods list). From here the operator adds,
// edits, copies and deletes cubbies, raises rents, and rents, renews,
// changes, moves and ends leases; each dialog is the one of its own window,
// and the view refreshes after it.
//
// A list window: one instance in the main window's MDI area
// (ShowChildForm<TForm_GeZiView>). WM_DATACHANGED reloads the goods list;
// marked as a change of cubbies or leases, the whole view.
// The list is read in one statement, shown through a model of the rows read
// (GeZiListModel: no item made or measured per cubby), and read only when
// the shelf changes or after a command, never on a resize.

#include "cubbies/CubbyView.h"
#include "cubbies/OwnerRoutines.h"
#include "ui/common/Form_ChildFormTemplate.h"

#include <optional>

class GeZiDetailsBox;
class GeZiListModel;
class RememberedSizes;
class OwnerCardBox;
class QAction;
class QListView;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ViewGoodsList;

class TForm_GeZiView : public TForm_ChildFormTemplate {
  Q_OBJECT
public:
  explicit TForm_GeZiView(QWidget *parent = nullptr);
  ~TForm_GeZiView() override;

  // The cubbies of the selected shelf (all of them under the root).
  void FillGeZiList();
  // "刷新", "刷新格子" and after the dialogs: the list, then the shelf tree;
  // the shelf and the cubby stay chosen while they exist.
  void RefreshView();
  // The selected cubby's details, and its lease, owner and goods when it is
  // rented.
  void ShowSelectedGeZi();

  // "大图标" / "小图标".
  void setBigIcons(bool big);
  bool bigIcons() const { return bigIcons_; }

  // The rental hint shown last ("" before the first non-empty list).
  QString rentalHint() const { return rentalHint_; }
  // The shown lease's ID, 0 when the selected cubby shows none.
  qint64 shownZuLinId() const { return shownLease_ ? shownLease_->zuLinId : 0; }
  // The selected cubby's ID and number; 0 and "" with none selected.
  qint64 selectedGeZiId() const;
  QString selectedGeZiNum() const;
  // Selects the cubby of the list with this ID (and shows it); false when
  // the list does not hold it.
  bool selectGeZi(qint64 geZiId);

  // ---- the commands
  void AddGeZiClick();    // "添加"
  void EditGeZiClick();   // "编辑", a double click with right 60
  void DeleteGeZiClick(); // "删除"
  void CopyGeZiClick();   // "复制格子"
  void AddZuJinClick();   // "批量增加租金"
  void ZuGeZiClick();     // "租格子"
  void XuZuClick();       // "续租格子"
  void ChangeZuQiClick(); // "修改租赁信息"
  void ChangeBoxClick();  // "换格子"
  void TuiGeZiClick();    // "退格子"
  void DaZheClick();      // "当前格子物品批量打折"
  void QQChatClick();     // "QQ交谈", the QQ button, a double click on the number

  // Makes the list's menu up for the selected cubby, as it is before it opens.
  void PreparePopupMenu();

  QToolBar *ToolBar_GeZi = nullptr;
  QTreeWidget *TreeView_GeZi = nullptr;
  QListView *ListView_GeZi = nullptr;
  GeZiListModel *geZiList = nullptr;
  QTabWidget *PageControl_GeZiInfo = nullptr;
  ViewGoodsList *goodsList = nullptr;
  GeZiDetailsBox *Panel_GeZiInfo = nullptr;
  OwnerCardBox *Panel_KeHuInfo = nullptr;
  QTreeWidget *ListView_GeZiZuLinInfo = nullptr;
  QMenu *PopupMenu_GeZi = nullptr;

  // Tool bar.
  QAction *ToolButton_Add = nullptr;
  QAction *ToolButton_Edit = nullptr;
  QAction *ToolButton_Delete = nullptr;
  QAction *ToolButton_Copy = nullptr;
  QAction *ToolButton_AddZuJin = nullptr;
  QAction *N_Big = nullptr;
  QAction *N_Small = nullptr;
  // The list's menu.
  QAction *N_ZuGeZi = nullptr;
  QAction *N_Separator = nullptr;
  QAction *N_QQ = nullptr;
  QAction *N_ChangeBox = nullptr;
  QAction *N_TuiGeZi = nullptr;
  QAction *N_XuZu = nullptr;
  QAction *N_ChangeZuQi = nullptr;
  QAction *N_DaZhe = nullptr;
  QAction *N_RefreshGeZi = nullptr;
  QAction *N_CopyGeZi = nullptr;

protected:
  void showEvent(QShowEvent *event) override;
  void customEvent(QEvent *event) override;

private:
  void buildToolBar();
  QWidget *buildInfoPage();
  void buildPopupMenu();
  void applyRights();
  void rememberSizes();
  void applyStoredChoices();
  void storeSizes();
  void FillShelfTree();
  std::optional<qint64> selectedShelf() const;
  void clearShown();
  void showLease(const QString &geZiNum);
  GeZhu shownOwner() const;
  void showCubbyAgain();
  void putHintOnStatusBar();
  // The row of the selected cubby, or -1.
  int selectedRow() const;

  QSplitter *Splitter_Main = nullptr;
  QSplitter *Splitter_Info = nullptr;
  RememberedSizes *sizes_ = nullptr;
  bool bigIcons_ = true;
  bool shown_ = false;
  QString rentalHint_;
  std::optional<ShownLease> shownLease_;
};
