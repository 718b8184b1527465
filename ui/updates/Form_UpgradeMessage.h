#pragma once
// The prompt of the update check, "软件升级精灵": the maker's notice under
// "Orvane更新通知：" and three buttons. "自动更新" downloads the update,
// "以后再说" (also Esc, and the window's close button) leaves it for the
// next start, "手动下载" (the default button) opens the complete
// installation package in the desktop's browser and leaves the prompt open.
// Clicking the notice opens the maker's web page. Only https addresses are
// opened; "手动下载" is disabled without one.
//
// The prompt has no owner window, opens in the middle of the screen and
// stays above every other window. Its text is as wide as the window less
// its left position and 30 pixels, and the window as high as the text needs
// above the button row.

#include "ui/common/Form_DialogTemplate.h"

#include <QStringList>

class QLabel;
class QUrl;
class QPushButton;

inline const QString kUpgradeCaption = QStringLiteral("软件升级精灵");

class TForm_UpgradeMessage : public TForm_DialogTemplate {
  Q_OBJECT
public:
  static constexpr int FormWidth = 440;
  static constexpr int LabelLeft = 20;
  static constexpr int LabelTop = 18;
  static constexpr int LabelRightMargin = 30;
  static constexpr int ButtonPanelHeight = 50;

  TForm_UpgradeMessage(const QString &message, const QStringList &packages, const QString &homePage);

  QLabel *messageLabel() const { return Label_Message; }
  QPushButton *upgradeButton() const { return Button_AutoUpgrade; }
  QPushButton *laterButton() const { return Button_Later; }
  QPushButton *downloadButton() const { return Button_Download; }

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void layOut();

  QString package_;
  QString homePage_;
  QLabel *Label_Message;
  QPushButton *Button_AutoUpgrade;
  QPushButton *Button_Later;
  QPushButton *Button_Download;
};

// Shows the prompt and waits for the operator: true when the prompt was
// closed with "自动更新". One prompt at a time: while one is open, another
// call only brings it to the front and answers false.
bool ShowUpgradeMessage(const QString &message, const QStringList &packages, const QString &homePage);
// Closes the prompt that is open, as "以后再说" does.
void CloseUpgradeMessage();

// Opens an address of the update in the desktop's browser, or says that
// the desktop has none.
void OpenUpgradePage(const QUrl &url);
