/*
 * Implements the upgrader's view with the prompt functions, one wizard made on demand and the
 * program's message box. The wizard deletes itself when closed and wizard_ is a QPointer, so after
 * a close the forwarding calls do nothing until showWizard makes a new one.
 */
#include "ui/updates/UpgradeWindows.h"

#include "data/Prompts.h"
#include "ui/updates/Form_UpgradeMessage.h"
#include "ui/updates/Form_UpgradeWizard.h"

UpgradeWindows::UpgradeWindows(TauAutoUpgrader &upgrader) : upgrader_(upgrader) {}

// Closes a prompt still open and deletes a wizard still alive; a null QPointer makes the delete do
// nothing.
UpgradeWindows::~UpgradeWindows() {
  CloseUpgradeMessage();
  delete wizard_;
}

TForm_UpgradeWizard *UpgradeWindows::wizard() const { return wizard_; }

bool UpgradeWindows::ShowUpgradeMessage(const QString &message, const QStringList &packages,
                                        const QString &homePage) {
  return ::ShowUpgradeMessage(message, packages, homePage);
}

void UpgradeWindows::openInBrowser(const QUrl &url) { OpenUpgradePage(url); }

// Signals are connected only when a wizard is made, so each wizard has one connection to abort and
// one to wizardClosed; showing an existing wizard only raises it.
void UpgradeWindows::showWizard() {
  if (!wizard_) {
    wizard_ = new TForm_UpgradeWizard;
    wizard_->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(wizard_, &TForm_UpgradeWizard::cancelRequested, &upgrader_, &TauAutoUpgrader::abort);
    QObject::connect(wizard_, &TForm_UpgradeWizard::closedWhenDone, &upgrader_,
                     &TauAutoUpgrader::wizardClosed);
  }
  wizard_->show();
  wizard_->raise();
}

void UpgradeWindows::showFile(const QString &url, int number, int count) {
  if (wizard_)
    wizard_->showFile(url, number, count);
}

void UpgradeWindows::showProgress(const UpgradeProgress &progress) {
  if (wizard_)
    wizard_->showProgress(progress);
}

// Only a "yes" answer skips the missing file.
bool UpgradeWindows::askSkipMissing(const QString &url) {
  return ShowTiShiBox(kUpgradeCaption, UpgradeMissingFileQuestion(url), TiShi_ButtonsYesNo,
                      TiShi_IconQuestion) == TiShi_Yes;
}

void UpgradeWindows::showError(const QString &text) {
  ShowTiShiBox(kUpgradeCaption, text, TiShi_ButtonsOK, TiShi_IconError);
}

void UpgradeWindows::showCompleted() {
  if (wizard_)
    wizard_->showCompleted();
}

// closeQuietly keeps the wizard from asking the upgrader to abort or to go on.
void UpgradeWindows::closeWindows() {
  CloseUpgradeMessage();
  if (wizard_)
    wizard_->closeQuietly();
}
