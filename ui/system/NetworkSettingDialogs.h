#pragma once
// The online-query server's dialogs that the settings window opens from its
// two network check boxes: the connection test (TForm_NetTest) and the login
// to the shop's account on the server (TForm_NetLogin). Each is modal and
// says whether it ended with OK.

#include <QWidget>

#include <functional>

bool RunNetTestDialog(QWidget *parent);
bool RunNetLoginDialog(QWidget *parent);

// Tests answer for the dialogs: each function is called in place of its
// dialog. nullptr restores the dialogs.
using NetworkDialogRunner = std::function<bool(QWidget *parent)>;
void SetNetworkDialogsForTesting(NetworkDialogRunner netTest, NetworkDialogRunner netLogin);
