#pragma once
// Starting the program with the desktop ("开机自动运行"): an XDG autostart
// entry, $XDG_CONFIG_HOME/autostart/TSYManager.desktop (~/.config when the
// variable is unset), which the desktop session runs at login.
//
// The entry is the program's own desktop entry (app/desktop/tsymanager.desktop,
// built into the program) with an Exec that starts this very program on its
// program folder: through the installed starter (bin/tsymanager, which
// brings the shipped files up to date first) when the program runs from an
// installation, else the program file itself (a build tree, scripts/run).
// A program folder named by TSYMANAGER_HOME goes with it.
//
//   SetAutoStart(true);    // "开机自动运行" ticked and saved
//   SetAutoStart(false);   // unticked: the entry goes

#include <QString>
#include <QStringList>

inline const QString kAutoStartFailed =
    QStringLiteral("开机自动运行设置失败，请检查用户配置文件夹（~/.config/autostart）能否写入！");

// The entry's file.
QString AutoStartEntryFile();
bool HasAutoStart();

// Writes the entry (through a temporary file, replacing one another copy of
// the program wrote) or removes it. Throws Refusal(kAutoStartFailed) when the
// file cannot be written or removed.
void SetAutoStart(bool on);

// The command that starts this program on its folder.
QStringList ProgramStartCommand();
// The desktop entry with its Exec line replaced by one that runs the
// command, each argument quoted as desktop entries quote them.
QString AutoStartEntryText(const QString &desktopEntry, const QStringList &command);
