/*
 * Runs the bulk-mail dialog. On the left is a person-list page holding the owner check tree; on
 * the right are a person box and the mail fields. The constructor fills the tree from the
 * database. Moving to or clicking a node turns its GeZhuNodeID into an owner read, whose name, sex
 * and email the box shows. Send checks title and content, needs either ticked owners or an extra
 * address, asks once, then gives a TThreadQunFa to StartMailJob and closes.
 */
#include "ui/members/Form_SendEmail.h"

#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/OwnerMailJobs.h"
#include "ui/common/CommandError.h"
#include "ui/cubbies/OwnerTree.h"
#include "ui/members/MailInputs.h"
#include "ui/members/PersonInfoBox.h"

#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TForm_SendEmail::TForm_SendEmail(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_SendEmail"));
  setWindowTitle(QStringLiteral("邮件群发"));
  setAttribute(Qt::WA_DeleteOnClose);
  setEscapeCloses(true);
  buildLayout();
  connect(BitBtn_Send, &QPushButton::clicked, this, &TForm_SendEmail::BitBtn_SendClick);
  connect(BitBtn_Clear, &QPushButton::clicked, this, &TForm_SendEmail::BitBtn_ClearClick);
  // Clicking the node that is already current fires only itemClicked, so both signals are needed.
  // Nodes for which GeZhuNodeID gives nothing, such as groups, leave the box unchanged.
  auto showNode = [this](QTreeWidgetItem *node) {
    if (const auto id = GeZhuNodeID(node))
      showOwner(*id);
  };
  connect(RzCheckTree_GeZhuList, &QTreeWidget::currentItemChanged, this, showNode);
  connect(RzCheckTree_GeZhuList, &QTreeWidget::itemClicked, this, showNode);
  // A failed fill is reported, and the dialog still opens with whatever the tree holds.
  try {
    FillGeZhuCheckTree(MyDataModule->db(), RzCheckTree_GeZhuList);
  } catch (const std::exception &e) {
    ShowCommandError(e, "owner tree:");
  }
}

void TForm_SendEmail::buildLayout() {
  // This must run before the constructor's connects, which use the tree and buttons set up here.
  QTabWidget *pages = NewPersonListPage(RzCheckTree_GeZhuList);
  Box_Person = new PersonInfoBox(QStringLiteral("电子邮件："), QStringLiteral("LabeledEdit_EMail"));

  auto *mail = new QGroupBox(QStringLiteral("邮件内容"));
  LabeledEdit_Title = new QLineEdit(mail);
  LabeledEdit_Title->setObjectName(QStringLiteral("LabeledEdit_Title"));
  Memo_NeiRong = NewMailContentField(mail);
  LabeledEdit_Test = new QLineEdit(mail);
  LabeledEdit_Test->setObjectName(QStringLiteral("LabeledEdit_Test"));
  BitBtn_Send = new QPushButton(QStringLiteral("发送"), mail);
  BitBtn_Clear = new QPushButton(QStringLiteral("清除"), mail);
  BitBtn_Send->setAutoDefault(false);
  BitBtn_Clear->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_Send);
  buttons->addWidget(BitBtn_Clear);
  auto *fields = new QFormLayout(mail);
  fields->addRow(QStringLiteral("标题："), LabeledEdit_Title);
  fields->addRow(QStringLiteral("内容："), Memo_NeiRong);
  fields->addRow(QStringLiteral("附加："), LabeledEdit_Test);
  fields->addRow(buttons);

  auto *right = new QVBoxLayout;
  right->addWidget(Box_Person);
  right->addWidget(mail, 1);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(pages);
  layout->addLayout(right, 1);
  resize(720, 500);
}

void TForm_SendEmail::Execute(QWidget *parent) {
  // No delete follows exec: WA_DeleteOnClose frees the window once it closes.
  auto *window = new TForm_SendEmail(parent);
  window->exec();
}

void TForm_SendEmail::showOwner(qint64 id) {
  try {
    // An id with no owner row leaves the box showing the previous owner.
    if (const auto owner = ReadMailOwner(MyDataModule->db(), id))
      Box_Person->showPerson(owner->name, owner->male, owner->email);
  } catch (const std::exception &e) {
    ShowCommandError(e, "owner:");
  }
}

QString TForm_SendEmail::GetCheckedIDs() const { return CheckedGeZhuIDs(RzCheckTree_GeZhuList); }

void TForm_SendEmail::BitBtn_SendClick() {
  if (!MailTitleAndContentGiven(LabeledEdit_Title, Memo_NeiRong))
    return;
  const QString ids = GetCheckedIDs();
  const QString extra = LabeledEdit_Test->text().trimmed();
  // Either source is enough. For example, no ticks but an extra address of "a@b" passes.
  if (ids.isEmpty() && extra.isEmpty()) {
    ShowTiShi(QStringLiteral("请选择邮件发送人！"));
    return;
  }
  // Any answer but Yes, including closing the prompt, cancels without sending.
  if (AskTiShi(QStringLiteral("确定开始发送邮件？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  // The extra address goes first and the ID list second, the reverse of the order in which they
  // were read.
  StartMailJob(std::make_unique<TThreadQunFa>(CurrentMailJobSettings(), extra, ids,
                                              Memo_NeiRong->toPlainText(), LabeledEdit_Title->text()));
  close();
}

void TForm_SendEmail::BitBtn_ClearClick() {
  // The ticks and the extra address stay, so only the text is cleared.
  LabeledEdit_Title->clear();
  Memo_NeiRong->clear();
}
