#pragma once
// What every window of the program looks like, whatever the desktop it runs
// on: Qt's own dialogs and buttons ("保存", "取消", "查看：", the print and
// page set-up dialogs, calendars) speak Chinese, the file dialogs are Qt's
// own (the desktop's would speak the desktop's language), and labels,
// fields and buttons share one CJK sans font. Set once, at start-up.

class QApplication;

// Loads Qt's Simplified Chinese translations (qtbase_zh_CN, shipped by the
// Debian package qt6-translations-l10n) from Qt's translations folder, and
// the few file-type names that catalogue lacks.
// False, after a warning, when they are not installed: Qt's texts then stay
// English and the program goes on.
bool LoadQtChineseTranslations();

void ApplyProgramLook(QApplication &app);
