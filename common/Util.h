#pragma once
// Small text, number, file and desktop routines used across the program.

#include <QDateTime>
#include <QString>
#include <QUrl>

// The characters of the text that are '.' or a digit, in order: reads an
// amount back from a displayed text such as "￥12.50" (the sign is lost).
QString GetNumStr(const QString &text);
// The characters that are '-', '.' or a digit, in order; "0" for the empty
// text, and the empty text for a text without any of them.
QString GetNumberStr(const QString &text);

// The whole part of x (cut toward zero), plus one when the fraction is at
// least one half; a negative x is only cut (-2.5 gives -2). Binary noise is
// cut first, so 1.15 * 10 counts as 11.5. Out-of-range values saturate; NaN
// gives 0.
qint64 RoundEx(double x);

// A new GUID in braces, upper case ("{8-4-4-4-12}"); empty when none can be
// made.
QString GetGUIDStr();

// The date and time as 14 digits, "yyyyMMddHHmmss" (picture file names).
QString GetTimeStampStr();
QString GetTimeStampStr(const QDateTime &at);

// Waits ms milliseconds while the event loop keeps running, so handlers can
// run in between.
void Delay(int ms);

// True when the text holds a single quote or a percent sign: input refused
// before it reaches a search.
bool HasInvalidChar(const QString &text);

// Removes everything inside the folder (subfolders with their contents;
// symbolic links themselves, never what they point to); the folder stays.
// Refuses the empty path and the filesystem root. True when the folder
// exists and is now empty.
bool ClearDir(const QString &folder);

// A text made fit to be a file's base name: no folder separators, no
// characters that file systems or archives refuse, no control characters,
// no leading dots, at most 80 characters; "未命名" for what is left empty.
QString SafeFileBaseName(const QString &text);

// False when the file does not exist; otherwise true when it cannot be opened
// for reading and writing, or another open of it holds a lock (a process
// writing it, the database engine).
bool IsFileInUse(const QString &fileName);

// The messenger's chat address for a QQ number; an empty URL for anything
// but digits.
QUrl QQChatUrl(const QString &number);
