/*
 * Builds the mass-mail dialog: a headerless owner check tree filled from the database, and two
 * buttons that each start a mail job for the ticked owners. Both buttons go through
 * agreedOwnerIDs, which demands at least one ticked owner and a yes to the question. They then
 * hand a new job, built from the current mail settings and the IDs, to StartMailJob and close the
 * dialog. A failure to fill the tree is reported and leaves the dialog open with whatever the tree
 * holds.
 */
#include "ui/members/Form_FaSongFuJian.h"

#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/WorkbookMailJobs.h"
#include "ui/common/CommandError.h"
#include "ui/cubbies/OwnerTree.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TForm_FaSongFuJian::TForm_FaSongFuJian(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_FaSongFuJian"));
  setWindowTitle(QStringLiteral("邮件群发"));
  // Freed on close, which is why Execute creates it with new and never deletes it.
  setAttribute(Qt::WA_DeleteOnClose);
  setEscapeCloses(true);

  RzCheckTree_GeZhuList = new QTreeWidget(this);
  RzCheckTree_GeZhuList->setObjectName(QStringLiteral("RzCheckTree_GeZhuList"));
  RzCheckTree_GeZhuList->setHeaderHidden(true);
  RzCheckTree_GeZhuList->setProperty("keepLook", true);
  BitBtn_ShangHuo = new QPushButton(QStringLiteral("发送上货通知邮件"), this);
  BitBtn_JinXiaoCun = new QPushButton(QStringLiteral("发送进销存邮件"), this);
  for (QPushButton *button : {BitBtn_ShangHuo, BitBtn_JinXiaoCun})
    button->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn_ShangHuo);
  buttons->addWidget(BitBtn_JinXiaoCun);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(RzCheckTree_GeZhuList, 1);
  layout->addLayout(buttons);
  resize(320, 480);

  connect(BitBtn_ShangHuo, &QPushButton::clicked, this, &TForm_FaSongFuJian::BitBtn_ShangHuoClick);
  connect(BitBtn_JinXiaoCun, &QPushButton::clicked, this, &TForm_FaSongFuJian::BitBtn_JinXiaoCunClick);
  try {
    FillGeZhuCheckTree(MyDataModule->db(), RzCheckTree_GeZhuList);
  } catch (const std::exception &e) {
    ShowCommandError(e, "owner tree:");
  }
}

void TForm_FaSongFuJian::Execute(QWidget *parent) {
  auto *window = new TForm_FaSongFuJian(parent);
  window->exec();
}

QString TForm_FaSongFuJian::agreedOwnerIDs(const QString &question) {
  const QString ids = CheckedGeZhuIDs(RzCheckTree_GeZhuList);
  // No ticked owner ends here with a word, before any question is asked.
  if (ids.isEmpty()) {
    ShowTiShi(QStringLiteral("请选择格主！"));
    return {};
  }
  if (AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return {};
  return ids;
}

void TForm_FaSongFuJian::BitBtn_ShangHuoClick() {
  const QString ids = agreedOwnerIDs(QStringLiteral("确定要发送上货通知邮件？"));
  if (ids.isEmpty())
    return;
  StartMailJob(std::make_unique<TThreadShangHuo>(CurrentMailJobSettings(), ids));
  close();
}

void TForm_FaSongFuJian::BitBtn_JinXiaoCunClick() {
  const QString ids = agreedOwnerIDs(QStringLiteral("确定要发送销售通知邮件？"));
  if (ids.isEmpty())
    return;
  StartMailJob(std::make_unique<TThreadJinXiaoCun>(CurrentMailJobSettings(), ids));
  close();
}
