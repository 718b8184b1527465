/*
 * Edits and tests the connection settings of the online-query server. On first showing the stored
 * settings are read. Their ownServer flag decides whether the database panel is visible and which
 * of the two fixed heights the window takes. "测试连接" collects the fields, taking ownServer from the
 * panel's visibility, and hands them to TestAndSaveConnection. Only success closes the dialog with
 * OK.
 */
#include "ui/sync/Form_NetTest.h"

#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "sync/OnlineAccount.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/sync/AccountFields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_NetTest::TForm_NetTest(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_NetTest"));
  setWindowTitle(QStringLiteral("网络测试"));
  setModal(true);
  setEscapeCloses(true);

  Panel_Info = new QWidget(this);
  Panel_Info->setObjectName(QStringLiteral("Panel_Info"));
  auto *panelFields = new QFormLayout(Panel_Info);
  panelFields->setContentsMargins(0, 0, 0, 0);
  LabeledEdit_DBName = AddLabeledEdit(panelFields, QStringLiteral("数据库名："), "LabeledEdit_DBName");
  LabeledEdit_DBID = AddLabeledEdit(panelFields, QStringLiteral("用户名："), "LabeledEdit_DBID");
  LabeledEdit_DBPwd = AddLabeledEdit(panelFields, QStringLiteral("密码："), "LabeledEdit_DBPwd");
  MaskPassword(LabeledEdit_DBPwd, u'*');

  auto *addressFields = new QFormLayout;
  LabeledEdit_IP = AddLabeledEdit(addressFields, QStringLiteral("服务器IP地址："), "LabeledEdit_IP");
  // "(local)" is only the starting text; FormShow replaces it with the stored address.
  LabeledEdit_IP->setText(QStringLiteral("(local)"));
  AlignLabels({panelFields, addressFields});

  BitBtn_Test = new QPushButton(QStringLiteral("测试连接"), this);
  BitBtn_Test->setObjectName(QStringLiteral("BitBtn_Test"));
  BitBtn_Test->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_Test);

  auto *outer = new QVBoxLayout(this);
  outer->addWidget(Panel_Info);
  outer->addLayout(addressFields);
  outer->addStretch();
  outer->addLayout(buttons);
  resize(360, kHeightWithoutPanel);

  connect(BitBtn_Test, &QPushButton::clicked, this, &TForm_NetTest::BitBtn_TestClick);
}

void TForm_NetTest::showEvent(QShowEvent *event) {
  // FormShow runs before the base class's showEvent, so the panel and height are settled first.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  TForm_DialogTemplate::showEvent(event);
}

void TForm_NetTest::FormShow() {
  NetTestForm form;
  // If the stored settings cannot be read, this UseDuLiDB value still decides the panel, and the
  // fields get whatever NetTestForm holds by default.
  form.ownServer = CurrentSettings()->UseDuLiDB;
  try {
    form = StoredNetTestForm(*MyDataModule);
  } catch (const std::exception &error) {
    ShowCommandError(error, "reading the online-query server's settings:");
  }
  Panel_Info->setVisible(form.ownServer);
  // For example, ownServer true gives 213 pixels and false gives 110.
  FixHeight(this, form.ownServer ? kHeightWithPanel : kHeightWithoutPanel);
  LabeledEdit_DBName->setText(form.dbName);
  LabeledEdit_DBID->setText(form.dbId);
  LabeledEdit_DBPwd->setText(form.dbPwd);
  LabeledEdit_IP->setText(form.address);
}

void TForm_NetTest::BitBtn_TestClick() {
  NetTestForm form;
  // isVisibleTo(this) reflects the panel's state relative to the dialog, so it reads the same
  // whether or not the dialog itself is on screen.
  form.ownServer = Panel_Info->isVisibleTo(this);
  form.dbName = LabeledEdit_DBName->text();
  form.dbId = LabeledEdit_DBID->text();
  form.dbPwd = LabeledEdit_DBPwd->text();
  form.address = LabeledEdit_IP->text();
  try {
    TestAndSaveConnection(*MyDataModule, form);
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    // On a refusal or error the dialog stays open so the fields can be corrected.
    return;
  } catch (const std::exception &error) {
    ShowCommandError(error, "testing the online-query server:");
    return;
  }
  ShowTiShi(OnlineAccountTexts::ConnectionSaved);
  accept();
}
