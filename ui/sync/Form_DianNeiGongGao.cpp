/*
 * Edits the shop's notice in a modal dialog. On its first showing the notice is read from the
 * online-query server into the memo, and "提交" sends the memo's text back. Both calls take the
 * server settings, the UseNetQuery setting and the current shop account as they stand at that
 * moment. A refusal or error is shown to the user, leaves the memo as it was and keeps the dialog
 * open.
 */
#include "ui/sync/Form_DianNeiGongGao.h"

#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "sync/OnlineAccount.h"
#include "sync/ServerSettings.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TForm_DianNeiGongGao::TForm_DianNeiGongGao(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_DianNeiGongGao"));
  setWindowTitle(QStringLiteral("店内公告"));
  setModal(true);

  auto *pages = new QTabWidget(this);
  auto *page = new QWidget;
  Memo_GongGao = new QPlainTextEdit(page);
  Memo_GongGao->setObjectName(QStringLiteral("Memo_GongGao"));
  Memo_GongGao->setTabChangesFocus(true);
  auto *pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(new QLabel(QStringLiteral("店内公告："), page));
  pageLayout->addWidget(Memo_GongGao, 1);
  pages->addTab(page, QStringLiteral("店内公告"));

  BitBtn_GengXin = new QPushButton(QStringLiteral("提交"), this);
  BitBtn_GengXin->setObjectName(QStringLiteral("BitBtn_GengXin"));
  BitBtn_Reset = new QPushButton(QStringLiteral("重填"), this);
  BitBtn_Reset->setObjectName(QStringLiteral("BitBtn_Reset"));
  BitBtn_Close = new QPushButton(QStringLiteral("关闭"), this);
  BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  // With auto-default off, none of the three buttons becomes the dialog's default button, so Enter
  // does not press one of them.
  for (QPushButton *button : {BitBtn_GengXin, BitBtn_Reset, BitBtn_Close}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  setCancelButton(BitBtn_Close);

  auto *outer = new QVBoxLayout(this);
  outer->addWidget(pages, 1);
  outer->addLayout(buttons);
  resize(480, 360);

  connect(BitBtn_GengXin, &QPushButton::clicked, this, &TForm_DianNeiGongGao::BitBtn_GengXinClick);
  // "重填" only empties the memo here; nothing is sent until "提交".
  connect(BitBtn_Reset, &QPushButton::clicked, Memo_GongGao, &QPlainTextEdit::clear);
  connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_DianNeiGongGao::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // The notice is read once per dialog, so later showings keep whatever is in the memo.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TForm_DianNeiGongGao::FormShow() {
  try {
    const ShopNoticeView view =
        LoadShopNotice(OnlineQueryServerSettings(), CurrentSettings()->UseNetQuery, CurrentShopAccount());
    Memo_GongGao->setPlainText(view.text);
    // An empty title from the server keeps the "店内公告" title set in the constructor.
    if (!view.title.isEmpty())
      setWindowTitle(view.title);
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
  } catch (const std::exception &error) {
    ShowCommandError(error, "reading the shop notice:");
  }
}

void TForm_DianNeiGongGao::BitBtn_GengXinClick() {
  try {
    // Whatever UpdateShopNotice returns is shown as the message. The memo keeps its text after
    // success or failure, so a failed send can be tried again as it stands.
    ShowTiShi(UpdateShopNotice(OnlineQueryServerSettings(), CurrentSettings()->UseNetQuery,
                               CurrentShopAccount(), Memo_GongGao->toPlainText()));
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
  } catch (const std::exception &error) {
    ShowCommandError(error, "updating the shop notice:");
  }
}
