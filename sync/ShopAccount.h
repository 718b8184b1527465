#pragma once
// The shop's account on the online-query server that the program uses now:
// its number and query password. One value, replaced as a whole by its
// owners (the online-account log-in, and the main window from the stored
// account at start-up); the account windows and the upload thread read it.
// A reader gets a copy, so a log-in on the main thread never changes it
// under a pass of the upload thread.
//
// The password is a secret: it goes to the server as a bound parameter and
// nowhere else (never into a message, a status text or the log).

#include <QString>

struct ShopAccount {
  QString bianHao; // empty: no account
  QString pwd;
};

// A copy of the account published last (none before the first). Any thread.
ShopAccount CurrentShopAccount();

// Replaces the account. Any thread.
void PublishShopAccount(ShopAccount account);
