#pragma once
// The windows of the update check: the prompt (Form_UpgradeMessage.h), the
// download wizard (Form_UpgradeWizard.h) and the wizard's questions and
// messages through the program's message box, captioned "软件升级精灵".
//
//   auto *upgrader = new TauAutoUpgrader(settings, mainWindow);
//   upgrader->setView(std::make_unique<UpgradeWindows>(*upgrader));

#include "updates/AutoUpgrader.h"

#include <QPointer>

class TForm_UpgradeWizard;

class UpgradeWindows : public UpgradeView {
public:
  explicit UpgradeWindows(TauAutoUpgrader &upgrader);
  ~UpgradeWindows() override;

  bool ShowUpgradeMessage(const QString &message, const QStringList &packages,
                          const QString &homePage) override;
  void openInBrowser(const QUrl &url) override;
  void showWizard() override;
  void showFile(const QString &url, int number, int count) override;
  void showProgress(const UpgradeProgress &progress) override;
  bool askSkipMissing(const QString &url) override;
  void showError(const QString &text) override;
  void showCompleted() override;
  void closeWindows() override;

  TForm_UpgradeWizard *wizard() const;

private:
  TauAutoUpgrader &upgrader_;
  QPointer<TForm_UpgradeWizard> wizard_;
};
