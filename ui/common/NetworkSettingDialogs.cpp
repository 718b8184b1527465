/*
 * Opens the network test and login dialogs through replaceable runners. Each entry point calls the
 * runner stored by SetNetworkDialogsForTesting when that runner converts to true. Otherwise it
 * falls back to a function that only shows a not-installed message and returns false. The two
 * runners live in function-local statics, so they exist on first use whatever the order of static
 * initialisation.
 */
#include "ui/common/NetworkSettingDialogs.h"

#include "data/Prompts.h"

namespace {

NetworkDialogRunner &netTestOverride() {
  static NetworkDialogRunner runner;
  return runner;
}

NetworkDialogRunner &netLoginOverride() {
  static NetworkDialogRunner runner;
  return runner;
}

// The online services' windows are not part of this build yet.
bool notInstalled() {
  ShowTiShi(QStringLiteral("网络查询窗口尚未安装"));
  return false;
}

bool openNetTest(QWidget *) { return notInstalled(); }

bool openNetLogin(QWidget *) { return notInstalled(); }

} // namespace

bool RunNetTestDialog(QWidget *parent) {
  return netTestOverride() ? netTestOverride()(parent) : openNetTest(parent);
}

bool RunNetLoginDialog(QWidget *parent) {
  return netLoginOverride() ? netLoginOverride()(parent) : openNetLogin(parent);
}

// Passing a runner that converts to false puts that dialog back on its fallback.
void SetNetworkDialogsForTesting(NetworkDialogRunner netTest, NetworkDialogRunner netLogin) {
  netTestOverride() = std::move(netTest);
  netLoginOverride() = std::move(netLogin);
}
