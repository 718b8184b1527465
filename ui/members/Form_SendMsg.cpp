/*
 * Runs the text-message dialog. On first show it loads one of three recipient lists, chosen by
 * ListMode, into a check tree, pre-ticks people whose id appears in XuanZhongIDs and fills in
 * DefaultMsg. Send takes the numbers of the ticked people, lets SmsBatches split them, together
 * with the monitor numbers, into batches, and starts SmsGatewayClient with one send URL per batch.
 * The balance query uses the same client with a single URL. The client reports answers through
 * showAnswer and its busy state through setSending. sendingMessage_ records whether the running
 * job is a send or a query, so its answers are worded to match.
 */
#include "ui/members/Form_SendMsg.h"

#include "data/Clock.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/SmsGateway.h"
#include "members/SmsGatewayClient.h"
#include "members/SmsRecipients.h"
#include "ui/common/CommandError.h"
#include "ui/common/Tree.h"
#include "ui/members/PersonInfoBox.h"

#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Auto-tristate on a parent means ticking it ticks all its children, and a partly ticked set of
// children shows it partly checked.
QTreeWidgetItem *checkableNode(QTreeWidgetItem *node, const QString &caption, bool hasChildren) {
  node->setText(0, caption);
  node->setFlags(node->flags() | Qt::ItemIsUserCheckable |
                 (hasChildren ? Qt::ItemIsAutoTristate : Qt::NoItemFlags));
  node->setCheckState(0, Qt::Unchecked);
  return node;
}

} // namespace

// The client is parented to the dialog and goes with it; Execute's window lives on the stack, so
// there is no WA_DeleteOnClose here.
TForm_SendMsg::TForm_SendMsg(QWidget *parent)
    : TForm_DialogTemplate(parent), gateway_(new SmsGatewayClient(this)) {
  setObjectName(QStringLiteral("Form_SendMsg"));
  setWindowTitle(QStringLiteral("短信群发"));
  setEscapeCloses(true);
  buildLayout();
  connect(BitBtn_Send, &QPushButton::clicked, this, &TForm_SendMsg::BitBtn_SendClick);
  connect(BitBtn_Clear, &QPushButton::clicked, this, &TForm_SendMsg::BitBtn_ClearClick);
  connect(BitBtn_YuE, &QPushButton::clicked, this, &TForm_SendMsg::BitBtn_YuEClick);
  // Every edit refreshes the byte count. FormShow sets it once more so it is right even when no
  // default text is loaded.
  connect(Memo_Msg, &QPlainTextEdit::textChanged, this,
          [this] { Label_Count->setText(SmsByteCountText(Memo_Msg->toPlainText())); });
  // Group and top nodes carry no ID and are ignored; only moving the current node, not re-clicking
  // it, refreshes the box.
  connect(RzCheckTree_GeZhuList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
    const TNodeInfo info = NodeInfo(node);
    if (!info.ID.isEmpty())
      ShowRenYuanInfo(info.ID.toLongLong());
  });
  // busyChanged locks the buttons for the length of a job, so a second send or query cannot start
  // while one runs.
  connect(gateway_, &SmsGatewayClient::answered, this, &TForm_SendMsg::showAnswer);
  connect(gateway_, &SmsGatewayClient::busyChanged, this, &TForm_SendMsg::setSending);
}

void TForm_SendMsg::buildLayout() {
  QTabWidget *pages = NewPersonListPage(RzCheckTree_GeZhuList);
  Box_Person = new PersonInfoBox(QStringLiteral("电话/手机："), QStringLiteral("LabeledEdit_Phone"));

  auto *account = new QGroupBox(QStringLiteral("短信账号"));
  LabeledEdit_ZhangHao = new QLineEdit(account);
  LabeledEdit_ZhangHao->setObjectName(QStringLiteral("LabeledEdit_ZhangHao"));
  LabeledEdit_Pwd = new QLineEdit(account);
  LabeledEdit_Pwd->setObjectName(QStringLiteral("LabeledEdit_Pwd"));
  LabeledEdit_Pwd->setEchoMode(QLineEdit::Password);
  BitBtn_YuE = new QPushButton(QStringLiteral("查询帐户余额"), account);
  auto *accountFields = new QFormLayout(account);
  accountFields->addRow(QStringLiteral("账号："), LabeledEdit_ZhangHao);
  accountFields->addRow(QStringLiteral("密码："), LabeledEdit_Pwd);
  accountFields->addRow(QString(), BitBtn_YuE);

  auto *content = new QGroupBox(QStringLiteral("短信内容"));
  Label_Count = new QLabel(SmsByteCountText(QString()), content);
  Label_Count->setObjectName(QStringLiteral("Label_Count"));
  Memo_Msg = new QPlainTextEdit(content);
  Memo_Msg->setObjectName(QStringLiteral("Memo_Msg"));
  Memo_Msg->setTabChangesFocus(true);
  BitBtn_Send = new QPushButton(QStringLiteral("发送"), content);
  BitBtn_Clear = new QPushButton(QStringLiteral("清除"), content);
  LabeledEdit_Test = new QLineEdit(content);
  LabeledEdit_Test->setObjectName(QStringLiteral("LabeledEdit_Test"));
  auto *monitorLabel = new QLabel(
      QStringLiteral("监测号码（多个号码请用英文的分号“;”隔开，最后一个号码后面无需添加分号）"), content);
  monitorLabel->setWordWrap(true);
  auto *heading = new QHBoxLayout;
  heading->addWidget(new QLabel(QStringLiteral("短信内容（仅限于140个字节）"), content));
  heading->addStretch();
  heading->addWidget(Label_Count);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_Send);
  buttons->addWidget(BitBtn_Clear);
  auto *contentLayout = new QVBoxLayout(content);
  contentLayout->addLayout(heading);
  contentLayout->addWidget(Memo_Msg, 1);
  contentLayout->addLayout(buttons);
  contentLayout->addWidget(monitorLabel);
  contentLayout->addWidget(LabeledEdit_Test);
  for (QPushButton *button : {BitBtn_YuE, BitBtn_Send, BitBtn_Clear})
    button->setAutoDefault(false);

  auto *answer = new QGroupBox(QStringLiteral("返回信息"));
  WebBrowser1 = new QPlainTextEdit(answer);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  WebBrowser1->setReadOnly(true);
  WebBrowser1->setMaximumHeight(90);
  (new QVBoxLayout(answer))->addWidget(WebBrowser1);

  auto *top = new QHBoxLayout;
  top->addWidget(Box_Person, 1);
  top->addWidget(account, 1);
  auto *right = new QVBoxLayout;
  right->addLayout(top);
  right->addWidget(content, 1);
  right->addWidget(answer);

  auto *status = new QStatusBar;
  status->setSizeGripEnabled(false);
  status->addWidget(new QLabel(QStringLiteral("短信返回状态：")));
  StatusPanel_Answer = new QLabel;
  StatusPanel_Answer->setObjectName(QStringLiteral("StatusPanel_Answer"));
  StatusPanel_Answer->setTextFormat(Qt::PlainText); // the gateway's words, never its markup
  status->addWidget(StatusPanel_Answer, 1);

  auto *body = new QHBoxLayout;
  body->addWidget(pages);
  body->addLayout(right, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(status);
  resize(800, 580);
}

// The window lives on the stack and is destroyed when exec returns. The three fields must be set
// before exec, since FormShow reads them on first show. xuanZhongIDs must have commas on both
// ends, e.g. ",12,40,", because addPerson looks for ",<id>,".
void TForm_SendMsg::Execute(int listMode, const QString &defaultMsg, const QString &xuanZhongIDs,
                            QWidget *parent) {
  TForm_SendMsg window(parent);
  window.ListMode = listMode;
  window.DefaultMsg = defaultMsg;
  window.XuanZhongIDs = xuanZhongIDs;
  window.exec();
}

void TForm_SendMsg::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // The list and text are loaded once, so a later show does not reload the tree and lose the
  // ticks.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TForm_SendMsg::FormShow() {
  LoadRenYuanList(ListMode);
  if (!DefaultMsg.isEmpty())
    Memo_Msg->setPlainText(DefaultMsg);
  Label_Count->setText(SmsByteCountText(Memo_Msg->toPlainText()));
}

// ---- the list

void TForm_SendMsg::LoadRenYuanList(int mode) {
  // An unknown mode leaves the tree empty; a read error leaves whatever was added before it.
  RzCheckTree_GeZhuList->clear();
  try {
    switch (mode) {
    case SmsList_GeZhu:
      LoadGeZhuList();
      break;
    case SmsList_HuiYuan:
      LoadHuiYuanList();
      break;
    case SmsList_ShengRiHuiYuan:
      LoadShengRiHuiYuanList();
      break;
    default:
      break;
    }
  } catch (const std::exception &e) {
    ShowCommandError(e, "text message list:");
  }
}

// ID holds the person's id as text and PID the number to send to. For example, id 12 with
// XuanZhongIDs ",5,12," is ticked.
QTreeWidgetItem *TForm_SendMsg::addPerson(QTreeWidgetItem *parent, qint64 id, const QString &name,
                                          const QString &number) {
  auto *node = checkableNode(new QTreeWidgetItem(parent), name, false);
  TNodeInfo info;
  info.ID = QString::number(id);
  info.PID = number;
  SetNodeInfo(node, info);
  if (XuanZhongIDs.contains(',' + info.ID + ','))
    node->setCheckState(0, Qt::Checked);
  return node;
}

// Owners sit flat under one top node; the two member lists below add a level of categories between
// the top node and the people.
void TForm_SendMsg::LoadGeZhuList() {
  auto *top = checkableNode(new QTreeWidgetItem(RzCheckTree_GeZhuList), QStringLiteral("格主列表"), true);
  for (const SmsRecipient &owner : ReadSmsGeZhu(MyDataModule->db()))
    addPerson(top, owner.id, owner.name, owner.number);
  top->setExpanded(true);
}

void TForm_SendMsg::LoadHuiYuanList() {
  auto *top = checkableNode(new QTreeWidgetItem(RzCheckTree_GeZhuList), QStringLiteral("会员列表"), true);
  for (const SmsRecipientGroup &group : ReadSmsHuiYuan(MyDataModule->db())) {
    auto *category = checkableNode(new QTreeWidgetItem(top), group.name, true);
    for (const SmsRecipient &member : group.recipients)
      addPerson(category, member.id, member.name, member.number);
  }
  top->setExpanded(true);
}

void TForm_SendMsg::LoadShengRiHuiYuanList() {
  auto *top = checkableNode(new QTreeWidgetItem(RzCheckTree_GeZhuList), QStringLiteral("会员列表"), true);
  // Which members count as having a birthday is decided against today's date from Now().
  for (const SmsRecipientGroup &group : ReadSmsShengRiHuiYuan(MyDataModule->db(), Now().date())) {
    auto *category = checkableNode(new QTreeWidgetItem(top), group.name, true);
    for (const SmsRecipient &member : group.recipients)
      addPerson(category, member.id, member.name, member.number);
  }
  top->setExpanded(true);
}

void TForm_SendMsg::ShowRenYuanInfo(qint64 id) {
  try {
    // ListMode tells the reader which kind of person the id belongs to, the same mode that filled
    // the tree. An id with no row leaves the box unchanged.
    const auto person = ReadSmsPerson(MyDataModule->db(), ListMode, id);
    if (!person)
      return;
    Box_Person->showPerson(person->name, person->male, person->number);
  } catch (const std::exception &e) {
    ShowCommandError(e, "text message recipient:");
  }
}

// ---- sending

QStringList TForm_SendMsg::checkedBatches() const {
  QStringList numbers;
  // Every node is visited, but only fully checked nodes with an ID, that is people, give a number.
  // A ticked group adds nothing itself; its children are ticked with it.
  for (QTreeWidgetItemIterator it(RzCheckTree_GeZhuList); *it; ++it) {
    const TNodeInfo info = NodeInfo(*it);
    if (!info.ID.isEmpty() && (*it)->checkState(0) == Qt::Checked)
      numbers << info.PID;
  }
  // The monitor numbers go to SmsBatches raw, as typed in the field.
  return SmsBatches(numbers, LabeledEdit_Test->text());
}

QString TForm_SendMsg::gatewayAddress() {
  // The address is empty when there is no data module or no address in the settings; the prompt is
  // shown here, so callers only have to stop.
  const QString address = MyDataModule ? SmsGatewayAddress(MyDataModule->ini()) : QString();
  if (address.isEmpty())
    ShowTiShi(QStringLiteral("没有设置短信网关的地址，请联系软件供应商！"));
  return address;
}

void TForm_SendMsg::BitBtn_SendClick() {
  // The old answer is cleared first, so it cannot be taken for this send's result.
  StatusPanel_Answer->clear();
  // The account and password only have to be non-blank here; they are sent untrimmed.
  if (LabeledEdit_ZhangHao->text().trimmed().isEmpty() || LabeledEdit_Pwd->text().trimmed().isEmpty()) {
    ShowTiShi(QStringLiteral("请填写用户名和密码！"));
    return;
  }
  if (Memo_Msg->toPlainText().isEmpty()) {
    ShowTiShi(QStringLiteral("请填写短信内容！"));
    return;
  }
  SendToChecked();
}

void TForm_SendMsg::SendToChecked() {
  const QStringList batches = checkedBatches();
  // When SmsBatches gives no batch, nothing is sent and no prompt appears.
  if (batches.isEmpty())
    return;
  const QString gateway = gatewayAddress();
  if (gateway.isEmpty())
    return;
  QList<QUrl> requests;
  // Each batch gets its own URL with the same account, password and text.
  for (const QString &batch : batches)
    requests << SmsSendUrl(gateway, LabeledEdit_ZhangHao->text(), LabeledEdit_Pwd->text(), batch,
                           Memo_Msg->toPlainText());
  // The flag changes only when start accepts the requests, so a refused start leaves the flag of
  // the job still running.
  if (gateway_->start(requests))
    sendingMessage_ = true;
}

// Unlike Send, the query does not check the account fields first. A query marks the job as not a
// send, so a NotConfirmed answer reads as a missing balance answer.
void TForm_SendMsg::BitBtn_YuEClick() {
  const QString gateway = gatewayAddress();
  if (!gateway.isEmpty() &&
      gateway_->start({SmsBalanceUrl(gateway, LabeledEdit_ZhangHao->text(), LabeledEdit_Pwd->text())}))
    sendingMessage_ = false;
}

void TForm_SendMsg::BitBtn_ClearClick() {
  // The answer box keeps its text; only the message and status line are cleared.
  Memo_Msg->clear();
  StatusPanel_Answer->clear();
}

void TForm_SendMsg::showAnswer(const QString &panelText, const QString &pageText, SmsOutcome outcome) {
  // setSending reads this when the job ends to decide whether to add the unconfirmed-batches note.
  lastOutcome_ = outcome;
  StatusPanel_Answer->setText(panelText);
  switch (outcome) {
  case SmsOutcome::Answered:
    WebBrowser1->setPlainText(pageText);
    break;
  case SmsOutcome::NotSent:
    WebBrowser1->setPlainText(kSmsNotSent);
    break;
  case SmsOutcome::NotConfirmed:
    // The gateway may have sent the message: sending it again could
    // send (and charge) it twice.
    WebBrowser1->setPlainText(sendingMessage_ ? kSmsNotConfirmed : kSmsBalanceNotAnswered);
    break;
  }
}

void TForm_SendMsg::setSending(bool busy) {
  // When a job ends, the buttons come back on.
  for (QPushButton *button : {BitBtn_Send, BitBtn_Clear, BitBtn_YuE})
    button->setEnabled(!busy);
  // The last batch's answer is shown; an earlier batch without one is not
  // passed over in silence.
  if (!busy && sendingMessage_ && lastOutcome_ == SmsOutcome::Answered && gateway_->unconfirmed() > 0)
    WebBrowser1->appendPlainText(kSmsBatchesNotConfirmed.arg(gateway_->unconfirmed()));
}
