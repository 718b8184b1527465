// The owner view's lists and commands: the chosen owner with his leases and
// goods, the search, the refresh, and the dialogs the commands open.
#include "ui/cubbies/Form_KeHuManager.h"

#include "common/Rights.h"
#include "common/Util.h"
#include "common/WindowMessages.h"
#include "cubbies/OwnerEdit.h"
#include "cubbies/OwnerView.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandBoard.h"
#include "ui/common/CommandError.h"
#include "ui/common/DesktopOpen.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/MaintenanceCommands.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/cubbies/Form_ChangeBox.h"
#include "ui/cubbies/Form_ChangeZuQi.h"
#include "ui/cubbies/Form_KeHuEdit.h"
#include "ui/cubbies/Form_TuiGeZi.h"
#include "ui/cubbies/Form_XuZu.h"
#include "ui/cubbies/Form_ZuGeZi.h"
#include "ui/cubbies/OwnerTree.h"
#include "ui/cubbies/ViewGoodsList.h"
#include "ui/goods/Form_DaZhe.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace {

Db &db() { return MyDataModule->db(); }

const QString kQingXuanBianJi = QStringLiteral("请输选择您要编辑的格主！");
const QString kQingXianXuanGeZhu = QStringLiteral("请先选择格主！");
const QString kQingXuanZuGeZi = QStringLiteral("请输选择要租格子的格主！");
const QString kQingXuanGeZhu = QStringLiteral("请输选择格主！");
const QString kQingXuanShanChu = QStringLiteral("请选择要删除的格主！");
const QString kMeiYouGeZiKeTui = QStringLiteral("暂时没有格子可退！");

bool yes(const QString &question) {
  return AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes;
}

} // namespace

QTreeWidget *TForm_KeHuManager::activeTree() const {
  return PageControl_KeHu->currentIndex() == 0 ? TreeView_KeHu : TreeView_Result;
}

QTreeWidgetItem *TForm_KeHuManager::ownerNode() const {
  QTreeWidgetItem *node = activeTree()->currentItem();
  return GeZhuNodeID(node) ? node : nullptr;
}

GeZhu TForm_KeHuManager::nodeOwner(const QTreeWidgetItem *node) const {
  // The panel shows the node's owner; the name is the stored one, since a
  // debt node's caption carries the debt as well.
  if (node && GeZhuNodeID(node) == shown_.id)
    return shown_;
  GeZhu owner;
  if (const auto id = GeZhuNodeID(node)) {
    owner.id = *id;
    owner.name = GeZhuNodeName(node);
  }
  return owner;
}

// ---- the chosen owner

void TForm_KeHuManager::clearOwner() {
  for (QLineEdit *field : {LabeledEdit_Name, LabeledEdit_Pwd, LabeledEdit_ShenFenZheng, LabeledEdit_Phone,
                           LabeledEdit_QQ, LabeledEdit_MSN, LabeledEdit_EMail})
    field->clear();
  Memo_BeiZhu->clear();
  RadioButton_Nan->setChecked(true);
  Image_KeHu->clear();
  shown_ = GeZhu{};
  shownQQ_.clear();
  shownEMail_.clear();
  photoPath_ = KeHuPicFolder();
  DBGridEh_ZuLin->model().close();
  goods_->SetContext(WuPinOwner{}, QString());
  goods_->CloseList();
}

void TForm_KeHuManager::ShowGeZhuNode(QTreeWidgetItem *node) {
  clearOwner();
  if (const auto id = GeZhuNodeID(node))
    showOwner(*id);
}

void TForm_KeHuManager::showOwner(qint64 keHuId) {
  std::optional<KeHuRecord> owner;
  try {
    owner = ReadGeZhuById(db(), keHuId);
  } catch (const std::exception &e) {
    ShowCommandError(e, "owner view: reading the owner:");
    return;
  }
  if (!owner)
    return;
  const KeHuInput &f = owner->fields;
  shown_ = GeZhu{owner->id, f.name, owner->pwd};
  shownQQ_ = f.qq;
  shownEMail_ = f.email;
  LabeledEdit_Name->setText(f.name);
  (f.sex == QStringLiteral("男") ? RadioButton_Nan : RadioButton_Nv)->setChecked(true);
  LabeledEdit_Pwd->setText(owner->pwd);
  LabeledEdit_ShenFenZheng->setText(f.shenFenZheng);
  LabeledEdit_Phone->setText(f.phone);
  LabeledEdit_QQ->setText(f.qq);
  LabeledEdit_MSN->setText(f.msn);
  LabeledEdit_EMail->setText(f.email);
  Memo_BeiZhu->setPlainText(f.beiZhu);
  photoPath_ = KeHuPicFolder() + f.pic;
  if (!f.pic.isEmpty() && QFile::exists(photoPath_)) {
    const QPixmap picture(photoPath_);
    if (!picture.isNull())
      Image_KeHu->setPixmap(
          picture.scaled(Image_KeHu->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  openLeases();
  goods_->SetContext(WuPinOwner{shown_.name, shown_.pwd, shown_.id}, QString());
  goods_->ShowOwnerGoods();
}

void TForm_KeHuManager::openLeases() {
  const Statement leases = ActiveZuLinStatement(shown_.pwd);
  RunCommand("owner view: the leases:", [&] { DBGridEh_ZuLin->setQuery(db(), leases.sql, leases.bindings); });
}

void TForm_KeHuManager::reloadLeasesKeepRow() {
  if (DBGridEh_ZuLin->isOpen())
    RunCommand("owner view: reloading the leases:", [&] { RefreshQueryKeepPos(*DBGridEh_ZuLin); });
}

bool TForm_KeHuManager::leaseRowChosen() const {
  return DBGridEh_ZuLin->isOpen() && DBGridEh_ZuLin->currentRow() >= 0;
}

QString TForm_KeHuManager::leaseGeZi() const {
  return DBGridEh_ZuLin->currentValue(QStringLiteral("格子号")).toString();
}

qint64 TForm_KeHuManager::leaseId() const {
  return DBGridEh_ZuLin->currentValue(QStringLiteral("序号")).toLongLong();
}

void TForm_KeHuManager::DBGridEh_ZuLinCellClick() {
  if (leaseRowChosen())
    goods_->ShowCubbyGoods(leaseGeZi());
}

// ---- search and refresh

void TForm_KeHuManager::BitBtn_QueryClick() {
  TreeView_Result->clear();
  QList<GeZhuSearchHit> hits;
  try {
    const GeZhuSearch how = RadioButton_JingQue->isChecked() ? GeZhuSearch::Exact : GeZhuSearch::Fuzzy;
    hits = SearchGeZhu(db(), LabeledEdit_Parameter_Text->text(), how);
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    return;
  } catch (const std::exception &e) {
    ShowCommandError(e, "owner view: searching owners:");
    return;
  }
  DBGridEh_ZuLin->model().close();
  auto *root = new QTreeWidgetItem(TreeView_Result, {QStringLiteral("查询结果")});
  SetTreeNodeImage(root, TreeImage_Folder, TreeImage_OpenFolder);
  for (const GeZhuSearchHit &hit : hits)
    AddGeZhuNode(root, hit.id, hit.name);
  root->setExpanded(true);
}

void TForm_KeHuManager::ToolButton_RefreshClick() {
  const bool onTree = PageControl_KeHu->currentIndex() == 0;
  const QTreeWidgetItem *chosen = TreeView_KeHu->currentItem();
  const QString caption = onTree && chosen ? chosen->text(0) : QString();
  const std::optional<qint64> ownerId = onTree ? GeZhuNodeID(chosen) : std::nullopt;
  {
    // The tree's own choice while it is rebuilt is not the operator's.
    const QSignalBlocker quiet(TreeView_KeHu);
    try {
      FillGeZhuTree(db(), TreeView_KeHu);
    } catch (const std::exception &e) {
      ShowCommandError(e, "owner view: rebuilding the owner tree:");
    }
  }
  if (onTree)
    reselect(caption, ownerId);
  else
    ShowGeZhuNode(TreeView_Result->currentItem());
}

void TForm_KeHuManager::reselect(const QString &caption, std::optional<qint64> ownerId) {
  QTreeWidgetItem *found = nullptr;
  if (!caption.isEmpty()) {
    const auto matches = TreeView_KeHu->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (!matches.isEmpty())
      found = matches.first(); // in tree order
  }
  // An owner whose caption changed with his debt is still the one chosen.
  for (QTreeWidgetItemIterator it(TreeView_KeHu); !found && ownerId && *it; ++it)
    if (GeZhuNodeID(*it) == ownerId)
      found = *it;
  {
    const QSignalBlocker quiet(TreeView_KeHu);
    TreeView_KeHu->setCurrentItem(found);
  }
  ShowGeZhuNode(found);
}

// ---- owners

void TForm_KeHuManager::ToolButton_AddClick() {
  RunCommand("owner view: adding owners:", [&] {
    TForm_KeHuEdit editor(QString(), false, this);
    editor.exec();
  });
  ToolButton_RefreshClick();
}

void TForm_KeHuManager::ToolButton_EditClick() {
  QTreeWidgetItem *node = ownerNode();
  if (!node) {
    ShowTiShi(kQingXuanBianJi);
    return;
  }
  const GeZhu owner = nodeOwner(node);
  QString pwd = owner.pwd;
  bool accepted = false;
  RunCommand("owner view: editing an owner:", [&] {
    if (pwd.isEmpty())
      pwd = GetGeZhuPwd(db(), owner.id);
    // An owner deleted meanwhile: the editor without a key would add one.
    if (pwd.isEmpty()) {
      ShowTiShi(kQingXuanBianJi);
      return;
    }
    TForm_KeHuEdit editor(pwd, !canEdit_, this);
    accepted = editor.exec() == QDialog::Accepted;
  });
  // The tree may have been built anew meanwhile (a lease changed in another
  // window): the node chosen now is the one to show.
  if (accepted)
    ShowGeZhuNode(ownerNode());
}

void TForm_KeHuManager::ToolButton_DeleteClick() {
  QTreeWidgetItem *node = ownerNode();
  if (!node || LabeledEdit_Pwd->text().isEmpty()) {
    ShowTiShi(kQingXuanShanChu);
    return;
  }
  deleteOwner();
}

void TForm_KeHuManager::deleteOwner() {
  QTreeWidgetItem *node = ownerNode();
  const GeZhu owner = nodeOwner(node);
  if (!yes(kDeleteGeZhuAsk1) || !yes(DeleteGeZhuAsk2(owner.name)))
    return;
  if (yes(kDeleteGeZhuBackupAsk)) {
    const bool backedUp = N_BeiFenDataClick(*MyDataModule);
    // The backup released the connection; the lists read again.
    ShowGeZhuNode(node);
    if (!backedUp) {
      ShowTiShi(kDeleteGeZhuNoBackup);
      return;
    }
  }
  try {
    DeleteGeZhu(db(), owner.id, owner.name);
  } catch (const std::exception &e) {
    // Rolled back: the owner and everything of his are as they were.
    MyDataModule->closeLocalDB();
    ShowCommandError(e, "owner view: deleting an owner:");
    return;
  }
  {
    const QSignalBlocker quiet(node->treeWidget());
    delete node;
  }
  clearOwner();
  // His cubbies are free again. The views build their trees anew on this,
  // the owner view too, while the message is shown: no node is held past it.
  PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  ShowTiShi(DeleteGeZhuDone(owner.name));
}

// ---- leases

void TForm_KeHuManager::ToolButton_ZuGeZiClick() {
  QTreeWidgetItem *node = ownerNode();
  if (!node || shown_.id == 0) {
    ShowTiShi(kQingXuanZuGeZi);
    return;
  }
  bool accepted = false;
  RunCommand("owner view: renting:", [&] {
    TForm_ZuGeZi rent(shown_, QString(), this);
    accepted = rent.exec() == QDialog::Accepted;
  });
  if (accepted)
    ToolButton_RefreshClick();
}

void TForm_KeHuManager::BitBtn_XuZuClick() {
  if (!ownerNode() || !leaseRowChosen()) {
    ShowTiShi(kQingXianXuanGeZhu);
    return;
  }
  bool accepted = false;
  RunCommand("owner view: renewing:", [&] {
    TForm_XuZu renew(shown_, leaseGeZi(), this);
    accepted = renew.exec() == QDialog::Accepted;
  });
  if (accepted)
    ToolButton_RefreshClick();
}

void TForm_KeHuManager::BitBtn_ChangeClick() {
  if (!leaseRowChosen())
    return;
  bool accepted = false;
  RunCommand("owner view: changing a lease:", [&] {
    TForm_ChangeZuQi change(leaseId(), leaseGeZi(), this);
    accepted = change.exec() == QDialog::Accepted;
  });
  // A new end takes the owner into "到期格主" or out of it.
  if (accepted)
    ToolButton_RefreshClick();
}

void TForm_KeHuManager::N_ChangeBoxClick() {
  if (!leaseRowChosen())
    return;
  bool accepted = false;
  RunCommand("owner view: moving a lease:", [&] {
    TForm_ChangeBox move(leaseGeZi(), this);
    accepted = move.exec() == QDialog::Accepted;
  });
  // All is read again, as after every lease change: while the dialog said
  // it was done, the main window's message may have read the leases anew,
  // and the row chosen then is no longer the lease that moved.
  if (accepted)
    ToolButton_RefreshClick();
}

void TForm_KeHuManager::N_TuiGeZiClick() {
  if (!DBGridEh_ZuLin->isOpen())
    return;
  if (!leaseRowChosen()) {
    ShowTiShi(kMeiYouGeZiKeTui);
    return;
  }
  bool accepted = false;
  RunCommand("owner view: ending a lease:", [&] {
    TForm_TuiGeZi end(leaseId(), leaseGeZi(), this);
    accepted = end.exec() == QDialog::Accepted;
  });
  // As after renting: his last lease ended takes him out of "在租格主", and
  // the goods list must not stay on the cubby he gave back.
  if (accepted)
    ToolButton_RefreshClick();
}

void TForm_KeHuManager::N_DaZheClick() {
  if (!leaseRowChosen())
    return;
  RunCommand("owner view: the cubby discount:", [&] {
    TForm_DaZhe discount(leaseGeZi(), this);
    discount.exec();
  });
}

void TForm_KeHuManager::N_GridConfigClick() {
  ConfigGridColumns(QStringLiteral("Form_KeHuManager_DBGridEh_ZuLin"), *DBGridEh_ZuLin);
}

// ---- money and messages

void TForm_KeHuManager::ToolButton_JieSuanClick() {
  if (!ownerNode() || shown_.id == 0) {
    ShowTiShi(kQingXuanGeZhu);
    return;
  }
  RunCommand("owner view: settlement:", [&] {
    Board().openSettlement({shown_.id, shown_.name, shown_.pwd}, window());
  });
}

void TForm_KeHuManager::N_QingHuanZuJinClick() {
  if (shown_.id == 0) {
    ShowTiShi(kQingXuanGeZhu);
    return;
  }
  if (!yes(ClearQianKuanAsk(shown_.name)))
    return;
  if (RunCommand("owner view: collecting the rent debt:",
                 [&] { ClearGeZhuQianKuan(db(), shown_.id, ClearQianKuanRemark(shown_.name)); }))
    ToolButton_RefreshClick();
}

void TForm_KeHuManager::ToolButton_SendMsgClick() { Board().textOwners({}, {}, this); }

void TForm_KeHuManager::N_SendMailClick() { Board().mailOwner(shown_.name, shownEMail_, this); }

void TForm_KeHuManager::N_QQClick() { OpenQQChat(LabeledEdit_QQ->text().trimmed()); }

void TForm_KeHuManager::Image_KeHuDblClick() {
  // As the photo is kept: for an owner without one, the photo folder.
  OpenThroughDesktop(QUrl::fromLocalFile(photoPath_.isEmpty() ? KeHuPicFolder() : photoPath_),
                     QStringLiteral("无法打开照片："));
}
