#pragma once
// The program's log: "TSYManager.log" in the program folder, where a shop's
// failure leaves a trace to send to whoever supports it (the desktop starter
// discards standard error). Once installed, every qDebug, qInfo, qWarning and
// qCritical of every thread is written there, one line each, and still goes
// to standard error:
//
//   2026-12-17 21:50:02.125 [main] warning: redeeming points: no such table: JiFenRecord
//
// A message of several lines (an error carrying its statement) is one entry
// all the same: its line breaks are written as the two characters "\n", so
// every line of the file starts with its time.
//
// The file is bounded: a line that would take it past its size moves it to
// "TSYManager.log.1" (the older ones one number up, the oldest dropped) and
// starts it afresh. A line never carries a password or a key: whatever looks
// like one ("password=...", "密码：...", "PRAGMA key = '...'", an address's
// "user:password@", an Authorization header, an SMTP login) is scrubbed
// before it is written (a quoted value, else the rest of its line, as a
// password may hold blanks), and no caller passes a secret to it.
//
//   InstallProgramLog(folder);   // start-up (app/StartUp.h), once the folder is there
//
// The error path of the windows (ui/common/CommandError.h) writes there the
// detail of every error it shows.

#include <QString>
#include <QtGlobal>

inline const QString kProgramLogName = QStringLiteral("TSYManager.log");

struct ProgramLogLimits {
  qint64 maxBytes = 1024 * 1024; // one file, before it moves aside
  int olderFiles = 3;            // the files kept besides the current one
};

// Writes the log in folder from now on (the message handler of the
// process). A folder that cannot be written leaves standard error alone.
void InstallProgramLog(const QString &folder, ProgramLogLimits limits = {});
// Puts back the handler the installation replaced (tests, the end of main).
void RemoveProgramLog();
// The file written now; empty when none is installed.
QString ProgramLogPath();

// The text with every value that looks like a password, key or login
// secret replaced by "***".
QString ScrubSecrets(const QString &text);
