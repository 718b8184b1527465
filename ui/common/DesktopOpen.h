#pragma once
// Addresses handed over to the desktop: web pages and the help to its
// browser, chat links to the messenger's scheme handler. A desktop that has
// nothing to open an address with (no browser, no handler for the scheme)
// would otherwise do nothing at all: the operator is told instead.

#include "data/Prompts.h"

#include <QString>
#include <QUrl>

#include <functional>

// Opens the address through the desktop. When the desktop cannot, shows
// failureText with the address under it and returns false; the box bears
// failureIcon (a TiShiIcon): the error icon, or none where what was asked
// for is done all the same (a saved file the desktop cannot open). A local
// file goes to xdg-open; when it finds no program for the file the text is
// shown once it has said so, after this has returned.
bool OpenThroughDesktop(const QUrl &url, const QString &failureText, int failureIcon = TiShi_IconError);

// The address as a web page: http or https with a host. Anything else (a
// file, a command, a bare word) gives an invalid URL.
QUrl WebPageUrl(const QString &address);

// Opens the address in the desktop's browser; says so and returns false
// when it is not a web page address or the desktop cannot open it.
bool OpenWebPage(const QString &address);

// Opens a chat with the QQ account through the desktop's handler of the
// messenger's URL scheme (QQChatUrl, common/Util.h); says so when the desktop
// has none. Nothing for an empty or malformed number.
void OpenQQChat(const QString &number);

// Tests stand in for the desktop: the opener says whether the desktop took
// the address. nullptr restores the desktop.
void SetDesktopOpenerForTesting(std::function<bool(const QUrl &)> opener);
