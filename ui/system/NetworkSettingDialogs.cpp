/*
 * Opens the online-query server's connection-test and login dialogs and returns whether each ended
 * accepted. When a test has installed a replacement function, that function is called instead with
 * the same parent.
 */
#include "ui/system/NetworkSettingDialogs.h"

#include "ui/sync/Form_NetLogin.h"
#include "ui/sync/Form_NetTest.h"

#include <QDialog>

namespace {

// Each override is a function-local static that starts as an empty std::function. An empty one
// tests false, so the real dialog runs until a test sets a function.
NetworkDialogRunner &netTestOverride() {
  static NetworkDialogRunner runner;
  return runner;
}

NetworkDialogRunner &netLoginOverride() {
  static NetworkDialogRunner runner;
  return runner;
}

bool openNetTest(QWidget *parent) {
  TForm_NetTest test(parent);
  return test.exec() == QDialog::Accepted;
}

bool openNetLogin(QWidget *parent) {
  TForm_NetLogin login(parent);
  return login.exec() == QDialog::Accepted;
}

} // namespace

bool RunNetTestDialog(QWidget *parent) {
  return netTestOverride() ? netTestOverride()(parent) : openNetTest(parent);
}

bool RunNetLoginDialog(QWidget *parent) {
  return netLoginOverride() ? netLoginOverride()(parent) : openNetLogin(parent);
}

// Both overrides are replaced in one call; passing an empty function for one of them brings back
// that real dialog.
void SetNetworkDialogsForTesting(NetworkDialogRunner netTest, NetworkDialogRunner netLogin) {
  netTestOverride() = std::move(netTest);
  netLoginOverride() = std::move(netLogin);
}
