/*
 * Runs the window that mails one owner. Execute builds a window, stores the owner's name and
 * address in the public fields and runs it modally. On the first show those fields fill the title
 * bar and the address box. Send checks the address, then the title and content through
 * MailTitleAndContentGiven, hands a TThreadDanFa built from the current mail settings to
 * StartMailJob and closes without waiting for the job.
 */
#include "ui/members/Form_P2PEmail.h"

#include "data/Prompts.h"
#include "members/OwnerMailJobs.h"
#include "ui/members/MailInputs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_P2PEmail::TForm_P2PEmail(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_P2PEmail"));
  setWindowTitle(QStringLiteral("邮件发送"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // Execute allocates the window with new and never deletes it, so this attribute is what frees it
  // once it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setEscapeCloses(true);

  LabeledEdit_Email = new QLineEdit(this);
  LabeledEdit_Email->setObjectName(QStringLiteral("LabeledEdit_Email"));
  LabeledEdit_Title = new QLineEdit(this);
  LabeledEdit_Title->setObjectName(QStringLiteral("LabeledEdit_Title"));
  Memo_NeiRong = NewMailContentField(this);
  BitBtn_Send = new QPushButton(QStringLiteral("发送"), this);
  BitBtn_Clear = new QPushButton(QStringLiteral("清除"), this);
  // Without this, Enter typed in the address or title field could click the focused button as the
  // dialog's default button.
  BitBtn_Send->setAutoDefault(false);
  BitBtn_Clear->setAutoDefault(false);

  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("邮件："), LabeledEdit_Email);
  fields->addRow(QStringLiteral("标题："), LabeledEdit_Title);
  fields->addRow(QStringLiteral("内容："), Memo_NeiRong);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_Send);
  buttons->addWidget(BitBtn_Clear);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addLayout(buttons);
  resize(460, 340);

  connect(BitBtn_Send, &QPushButton::clicked, this, &TForm_P2PEmail::BitBtn_SendClick);
  connect(BitBtn_Clear, &QPushButton::clicked, this, &TForm_P2PEmail::BitBtn_ClearClick);
}

// The name and address must be set before exec, because showEvent reads them when the window first
// appears.
void TForm_P2PEmail::Execute(const QString &name, const QString &email, QWidget *parent) {
  auto *window = new TForm_P2PEmail(parent);
  window->GeZhuName = name;
  window->GeZhuEMail = email;
  window->exec();
}

void TForm_P2PEmail::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // A later show, such as a restore, would otherwise overwrite an address the operator has since
  // edited.
  if (shown_)
    return;
  shown_ = true;
  setWindowTitle(QStringLiteral("收件人：") + GeZhuName);
  LabeledEdit_Email->setText(GeZhuEMail);
  LabeledEdit_Title->setFocus();
}

void TForm_P2PEmail::BitBtn_SendClick() {
  const QString address = LabeledEdit_Email->text().trimmed();
  if (address.isEmpty()) {
    ShowTiShi(QStringLiteral("请填写邮件发送地址！"));
    LabeledEdit_Email->setFocus();
    return;
  }
  if (!MailTitleAndContentGiven(LabeledEdit_Title, Memo_NeiRong))
    return;
  // The address is sent trimmed, but the title is sent as typed; the job takes ownership of all
  // the data it needs, so closing at once does not cut it short.
  StartMailJob(std::make_unique<TThreadDanFa>(CurrentMailJobSettings(), GeZhuName, address,
                                              Memo_NeiRong->toPlainText(), LabeledEdit_Title->text()));
  close();
}

void TForm_P2PEmail::BitBtn_ClearClick() {
  // The address is kept, so a second mail can go to the same owner.
  LabeledEdit_Title->clear();
  Memo_NeiRong->clear();
}
