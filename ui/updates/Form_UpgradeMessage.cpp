/*
 * Builds the update prompt, lays it out by hand at a fixed width and runs it modally through
 * ShowUpgradeMessage. One prompt is open at a time, tracked by a static guarded pointer that
 * CloseUpgradeMessage also reads. The constructor keeps the first package address and the home
 * page, both trimmed. "自动更新" accepts and "以后再说" rejects, while the download button and a click on
 * the notice go through OpenUpgradePage and leave the prompt open.
 */
#include "ui/updates/Form_UpgradeMessage.h"

#include "ui/common/DesktopOpen.h"
#include "updates/UpdateInfo.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>

namespace {

// A QPointer to a prompt on ShowUpgradeMessage's stack: it turns null when that prompt is
// destroyed, so the next call opens a new one.
QPointer<TForm_UpgradeMessage> &openPrompt() {
  static QPointer<TForm_UpgradeMessage> prompt;
  return prompt;
}

} // namespace

// An empty package list leaves package_ empty, which is no https address, so the download button
// starts disabled.
TForm_UpgradeMessage::TForm_UpgradeMessage(const QString &message, const QStringList &packages,
                                           const QString &homePage)
    : package_(packages.isEmpty() ? QString() : packages.first().trimmed()), homePage_(homePage.trimmed()),
      Label_Message(new QLabel(QStringLiteral("Orvane更新通知：\n") + message, this)),
      Button_AutoUpgrade(new QPushButton(QStringLiteral("自动更新"), this)),
      Button_Later(new QPushButton(QStringLiteral("以后再说"), this)),
      Button_Download(new QPushButton(QStringLiteral("手动下载"), this)) {
  setObjectName(QStringLiteral("Form_UpgradeMessage"));
  setWindowTitle(kUpgradeCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint);

  Label_Message->setObjectName(QStringLiteral("Label_Message"));
  Label_Message->setWordWrap(true);
  Label_Message->setTextFormat(Qt::PlainText);
  Label_Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The filter is installed only for an https home page, so eventFilter never opens any other
  // address.
  if (IsHttpsAddress(homePage_)) {
    Label_Message->setCursor(Qt::PointingHandCursor);
    Label_Message->installEventFilter(this);
  }

  Button_AutoUpgrade->setObjectName(QStringLiteral("Button_AutoUpgrade"));
  Button_Later->setObjectName(QStringLiteral("Button_Later"));
  Button_Download->setObjectName(QStringLiteral("Button_Download"));
  // With autoDefault off, a focused button does not take Enter over from the default button.
  for (QPushButton *button : {Button_AutoUpgrade, Button_Later, Button_Download})
    button->setAutoDefault(false);
  Button_Download->setDefault(true);
  Button_Download->setEnabled(IsHttpsAddress(package_));
  setCancelButton(Button_Later);

  connect(Button_AutoUpgrade, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Later, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Download, &QPushButton::clicked, this, [this] { OpenUpgradePage(QUrl(package_)); });
  layOut();
}

// The label is measured at a fixed width: 440 - 20 - 30 = 390 pixels. Buttons are placed from x =
// 410 leftwards, Download first, each at least 90 wide with 8-pixel gaps, and centred in the
// 50-pixel panel. With 90-wide buttons: Download 320–410, Later 222–312, AutoUpgrade 124–214. The
// window is 18 + label height + 50 high.
void TForm_UpgradeMessage::layOut() {
  // The program's style sheet sets the font the text is measured in.
  ensurePolished();
  const int labelWidth = FormWidth - LabelLeft - LabelRightMargin;
  const int labelHeight = Label_Message->heightForWidth(labelWidth);
  Label_Message->setGeometry(LabelLeft, LabelTop, labelWidth, labelHeight);

  const int panelTop = LabelTop + labelHeight;
  int right = FormWidth - LabelRightMargin;
  for (QPushButton *button : {Button_Download, Button_Later, Button_AutoUpgrade}) {
    const QSize size(std::max(button->sizeHint().width(), 90), button->sizeHint().height());
    right -= size.width();
    button->setGeometry(right, panelTop + (ButtonPanelHeight - size.height()) / 2, size.width(),
                        size.height());
    right -= 8;
  }
  setFixedSize(FormWidth, panelTop + ButtonPanelHeight);
}

// Centring uses the frame geometry, so the title bar is counted, and happens after the base
// showEvent; without a primary screen the position is left as it is.
void TForm_UpgradeMessage::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  (Button_Download->isEnabled() ? Button_Download : Button_Later)->setFocus();
}

// A mouse release on the notice opens the home page and is consumed; everything else goes to the
// base filter.
bool TForm_UpgradeMessage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Label_Message && event->type() == QEvent::MouseButtonRelease) {
    OpenUpgradePage(QUrl(homePage_));
    return true;
  }
  return TForm_DialogTemplate::eventFilter(watched, event);
}

bool ShowUpgradeMessage(const QString &message, const QStringList &packages, const QString &homePage) {
  if (TForm_UpgradeMessage *open = openPrompt()) {
    open->raise();
    open->activateWindow();
    return false;
  }
  // The prompt lives on this stack frame; openPrompt is set before exec so that a call arriving
  // during exec's event loop finds it.
  TForm_UpgradeMessage prompt(message, packages, homePage);
  openPrompt() = &prompt;
  return prompt.exec() == QDialog::Accepted;
}

void CloseUpgradeMessage() {
  // reject ends exec with Rejected, so the waiting ShowUpgradeMessage answers false.
  if (TForm_UpgradeMessage *open = openPrompt())
    open->reject();
}

void OpenUpgradePage(const QUrl &url) {
  OpenThroughDesktop(url, QStringLiteral("无法打开网页：本机没有可以打开网页的程序（浏览器）。"));
}
