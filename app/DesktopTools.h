#pragma once
// What the main window hands over to the desktop: the program's own help,
// and the desktop's calculator and text editor (web pages: OpenWebPage in
// ui/common/DesktopOpen.h). Nothing goes through a shell.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QMdiArea;
class QWidget;

// "Help/index.html" in the program folder; empty when it is not installed.
QString HelpIndexFile();
// The address of a place in the help, "page#anchor" as app/HelpTopics.h
// gives it: the page's local file with the anchor. The index for an empty
// topic, and for a page that is not installed; invalid when the help is not
// installed at all.
QUrl HelpUrl(const QString &topic);
// Opens the help at the topic (the index for none) in the desktop's
// browser; says so when it is not installed or the desktop cannot open it.
bool OpenHelp(const QString &topic = {});
// The main window's help command: the help at the window the operator is
// working in (app/HelpTopics.h), watched from this call on.
std::function<void()> HelpCommand(QWidget *mainWindow, QMdiArea *listWindows);

// The first of the programs found on the search path; empty when none is.
QString FindDesktopProgram(const QStringList &candidates);
QStringList CalculatorPrograms();
QStringList TextEditorPrograms();

// Starts the calculator or the text editor, or says that the desktop has none.
bool StartCalculator();
bool StartTextEditor();
