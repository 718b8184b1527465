#pragma once
// The updater's work: the small program tsy-updater, beside the program,
// that puts the downloaded files of an update in place once the program has
// ended. The program starts it (never through a shell) with
//
//   tsy-updater <program file> <downloads folder> <process id> <parameters>
//
// and ends. The updater then
//   1. waits until the process has ended and it holds the folder's lock
//      (UpdateFolder.h), at most kProgramEndWaitSeconds: a program still
//      running after that keeps its files, and the folder is left to the
//      next check;
//   2. writes every file of the folder beside the program's file of the
//      same name in the program's folder (".<name>.XXXXXX", with the old
//      file's permissions, rw-r--r-- for a new file, and the download's
//      date), and only when all are written puts each in place, keeping its
//      old file aside until all are in: all files or none, since a failure
//      at any point puts every old file back;
//   3. removes the folder; after a failure it keeps it (the next update
//      check takes the files from it rather than download them again) and
//      leaves a note (kUpdateFailureNoteName) in the program's folder, so
//      the program tells the operator at its next start;
//   4. starts the program again when the parameters ask for it, the old one
//      after a failure.
//
// The parameters are the update check's: "+" + the program's restart
// parameters + the install method digit ("+/afterupgrade0"). The "+" asks
// for the restart; the restart parameters, split at blanks, are the
// program's arguments; the digit is the method (0 and 1 both put the files
// in place).

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

inline constexpr int kProgramEndWaitSeconds = 300;
inline const QString kUpdaterFileName = QStringLiteral("tsy-updater");

struct UpdaterCommand {
  QString programFile;
  QString folder;
  qint64 processId = 0;
  QString parameters;
};

// The updater's arguments (its own name not included), and back; nullopt
// for arguments that are not four with a process id.
QStringList UpdaterArguments(const UpdaterCommand &command);
std::optional<UpdaterCommand> ReadUpdaterArguments(const QStringList &arguments);

struct RestartRequest {
  bool restart = false;
  QStringList arguments;
};
RestartRequest ReadRestartParameters(const QString &parameters);

// Renames a file over another (rename(2)); tests put a failing one in.
using Renamer = std::function<bool(const QString &from, const QString &to)>;
bool RenameFile(const QString &from, const QString &to);

// Step 2 for every file of the folder; the reason of a failure, for the
// log, or empty.
QString InstallDownloads(const QString &folder, const QString &programFolder,
                         const Renamer &rename = RenameFile);

// The note of an update that could not be installed: where its downloads
// are kept, and why (for the log).
struct UpdateFailure {
  QString folder;
  QString reason;
};
inline const QString kUpdateFailureNoteName = QStringLiteral(".tsy-update-failed");
inline constexpr qint64 kUpdateFailureNoteLimit = 64 * 1024;
bool WriteUpdateFailure(const QString &programFolder, const UpdateFailure &failure);
// The note, removed as it is read; nullopt when the last update left none.
std::optional<UpdateFailure> TakeUpdateFailure(const QString &programFolder);

// The whole updater over its arguments; its exit code (0: installed).
int RunUpdaterProgram(const QStringList &arguments);
