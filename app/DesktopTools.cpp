/*
 * Hands help and small tools over to the desktop. HelpUrl maps a "page#anchor" topic to a file
 * under Help in the program folder, and OpenHelp passes that address to the desktop. HelpCommand
 * ties this to a WindowInUse that tracks the operator's window. The calculator and the editor are
 * found by trying a fixed list of program names on the search path, and the first one found is
 * started detached.
 */
#include "app/DesktopTools.h"

#include "app/HelpTopics.h"
#include "ui/common/DesktopOpen.h"
#include "data/GlobalVar.h"
#include "data/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

QString HelpIndexFile() {
  const QString file = QDir(AppPath).filePath("Help/index.html");
  return QFileInfo::exists(file) ? file : QString();
}

QUrl HelpUrl(const QString &topic) {
  const QString index = HelpIndexFile();
  if (index.isEmpty())
    return {};
  // For "till.html#TForm_Pos" the page is "till.html" and the anchor is "TForm_Pos". A topic
  // without '#' has an empty anchor.
  const QString page = topic.section(QLatin1Char('#'), 0, 0);
  const QString anchor = topic.section(QLatin1Char('#'), 1);
  // The page name comes from the program's own table; a name that would
  // leave the help folder is no page of it.
  const QString file = QDir(AppPath).filePath(QStringLiteral("Help/") + page);
  // In each of these cases the help falls back to its index rather than failing, so help without
  // that page still opens.
  if (page.isEmpty() || page.contains(QLatin1Char('/')) || !QFileInfo(file).isFile())
    return QUrl::fromLocalFile(index);
  QUrl url = QUrl::fromLocalFile(file);
  if (!anchor.isEmpty())
    url.setFragment(anchor);
  return url;
}

bool OpenHelp(const QString &topic) {
  const QUrl url = HelpUrl(topic);
  // HelpUrl gives an empty, invalid QUrl only when the index file is missing.
  if (!url.isValid()) {
    ShowTiShiIcon(QStringLiteral("没有找到帮助文件：") + QDir(AppPath).filePath("Help/index.html"),
                  TiShi_IconError);
    return false;
  }
  return OpenThroughDesktop(url, QStringLiteral("无法打开帮助：本机没有可以打开网页的程序（浏览器）。"));
}

std::function<void()> HelpCommand(QWidget *mainWindow, QMdiArea *listWindows) {
  // The watcher is parented to the main window and goes with it. The QPointer then turns null, and
  // the command opens the index.
  QPointer<WindowInUse> inUse = new WindowInUse(mainWindow, listWindows);
  return [inUse] { OpenHelp(inUse ? inUse->topic() : QString()); };
}

QString FindDesktopProgram(const QStringList &candidates) {
  for (const QString &name : candidates) {
    const QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty())
      return path;
  }
  return {};
}

// The calculators and editors of the common Linux desktops, the desktop's
// own first.
QStringList CalculatorPrograms() {
  return {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"};
}

QStringList TextEditorPrograms() {
  return {"gnome-text-editor", "gedit",  "kwrite", "kate", "mousepad", "pluma", "xed",
          "featherpad",        "leafpad"};
}

namespace {

bool startFirstOf(const QStringList &candidates, const QString &missingText) {
  const QString program = FindDesktopProgram(candidates);
  if (program.isEmpty()) {
    ShowTiShi(missingText);
    return false;
  }
  // The program starts in the home folder with no arguments, detached from this process. The
  // result says only whether it could be started.
  return QProcess::startDetached(program, {}, QDir::homePath());
}

} // namespace

bool StartCalculator() {
  return startFirstOf(CalculatorPrograms(), QStringLiteral("本机没有安装计算器程序。"));
}

bool StartTextEditor() {
  return startFirstOf(TextEditorPrograms(), QStringLiteral("本机没有安装记事本（文本编辑器）程序。"));
}
