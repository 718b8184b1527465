/*
 * Implements the updater. RunUpdaterProgram parses its four arguments and waits in
 * waitForProgramEnd for both the download folder's lock and the program's end. InstallDownloads
 * then stages every download beside its target and renames them into place, undoing everything
 * with putBack on any failure. A failure is recorded by WriteUpdateFailure as a note that the
 * program later reads and deletes with TakeUpdateFailure. The folder's lock is held from the wait
 * until installing and the note are done, and only then is the program restarted as
 * ReadRestartParameters directs.
 */
#include "updates/UpdateInstall.h"

#include "data/ProcessEnd.h"
#include "updates/UpdateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 50;

void say(FILE *stream, const QString &text) {
  std::fprintf(stream, "tsy-updater: %s\n", text.toLocal8Bit().constData());
  std::fflush(stream);
}

// Until the program has ended and its folder's lock is ours; the lock's
// descriptor, or -1 when the time ran out.
int waitForProgramEnd(const UpdaterCommand &command) {
  QElapsedTimer clock;
  clock.start();
  int lock = -1;
  // The lock is tried first and, once held, kept across rounds; the process is checked only while
  // the lock is held, every 50 ms, for at most 300 s.
  while (clock.elapsed() < kProgramEndWaitSeconds * qint64(1000)) {
    if (lock < 0)
      lock = TryLockUpdateFolder(command.folder);
    if (lock >= 0 && ProcessHasEnded(command.processId))
      return lock;
    QThread::msleep(kPollMs);
  }
  if (lock >= 0)
    ::close(lock);
  return -1;
}

bool copyInto(QFile &source, QFile &target) {
  QByteArray chunk;
  // read returns an empty chunk both at the end and on an error, so the source's error state after
  // the loop tells the two apart; a short write fails at once.
  while (!(chunk = source.read(1 << 16)).isEmpty())
    if (target.write(chunk) != chunk.size())
      return false;
  return source.error() == QFileDevice::NoError;
}

struct Staged {
  QString temporary;
  QString target;
};

// The download written beside its target, ready to be renamed over it.
std::optional<Staged> stage(const QFileInfo &download, const QString &programFolder, QString *reason) {
  const QString target = QDir(programFolder).filePath(download.fileName());
  const QFileInfo old(target);
  // A directory or other non-file under the target's name is refused before anything is written.
  if (old.exists() && !old.isFile()) {
    *reason = QStringLiteral("not a file: ") + target;
    return std::nullopt;
  }
  QFile source(download.filePath());
  // The temporary file lives in the program's folder, so the later rename stays within one file
  // system and replaces the target in one step.
  QTemporaryFile written(
      QDir(programFolder).filePath(QLatin1Char('.') + download.fileName() + QStringLiteral(".XXXXXX")));
  written.setAutoRemove(false);
  if (!source.open(QIODevice::ReadOnly) || !written.open()) {
    *reason = QStringLiteral("cannot write beside ") + target;
    return std::nullopt;
  }
  const QFileDevice::Permissions permissions = old.exists()
                                                   ? old.permissions()
                                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther;
  // fsync puts the bytes on disk before the rename can make the new file visible under the
  // target's name.
  const bool ok = copyInto(source, written) && written.flush() && ::fsync(written.handle()) == 0 &&
                  written.setPermissions(permissions);
  if (ok)
    written.setFileTime(download.lastModified(), QFileDevice::FileModificationTime);
  written.close();
  if (!ok) {
    QFile::remove(written.fileName());
    *reason = QStringLiteral("cannot write beside ") + target;
    return std::nullopt;
  }
  return Staged{written.fileName(), target};
}

// A file put in place, and where its old file waits meanwhile (empty for a
// file that is new).
struct Replaced {
  QString target;
  QString keptOld;
};

// Puts every old file back, the last replaced first, and removes the new
// files that had none; what could not be put back, for the log.
QString putBack(const QList<Replaced> &done, const Renamer &rename) {
  QString failed;
  for (qsizetype i = done.size() - 1; i >= 0; --i) {
    const Replaced &replaced = done[i];
    // An empty keptOld marks a file that had no old one, so undoing it means removing it.
    const bool back = replaced.keptOld.isEmpty() ? QFile::remove(replaced.target)
                                                 : rename(replaced.keptOld, replaced.target);
    if (!back)
      failed += QStringLiteral("\ncannot put back ") + replaced.target;
  }
  return failed;
}

void syncFolder(const QString &folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Syncing the folder makes the renames in it durable; a folder that cannot be opened is skipped
  // without a report.
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

} // namespace

bool RenameFile(const QString &from, const QString &to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool WriteUpdateFailure(const QString &programFolder, const UpdateFailure &failure) {
  // QSaveFile writes elsewhere and replaces the note only on commit, so a reader never sees half a
  // note.
  QSaveFile note(QDir(programFolder).filePath(kUpdateFailureNoteName));
  if (!note.open(QIODevice::WriteOnly))
    return false;
  note.write(failure.folder.toUtf8() + '\n' + failure.reason.toUtf8() + '\n');
  return note.commit();
}

std::optional<UpdateFailure> TakeUpdateFailure(const QString &programFolder) {
  QFile note(QDir(programFolder).filePath(kUpdateFailureNoteName));
  if (!note.open(QIODevice::ReadOnly))
    return std::nullopt;
  // Only the first 64 KiB are read, and the note is removed whether or not it parses. The first
  // line is the folder, and everything after it is the reason, which may itself span lines.
  const QString text = QString::fromUtf8(note.read(kUpdateFailureNoteLimit));
  note.close();
  note.remove();
  UpdateFailure failure;
  failure.folder = text.section(QLatin1Char('\n'), 0, 0);
  failure.reason = text.section(QLatin1Char('\n'), 1).trimmed();
  return failure;
}

QStringList UpdaterArguments(const UpdaterCommand &command) {
  return {command.programFile, command.folder, QString::number(command.processId), command.parameters};
}

std::optional<UpdaterCommand> ReadUpdaterArguments(const QStringList &arguments) {
  if (arguments.size() != 4)
    return std::nullopt;
  bool isNumber = false;
  const qint64 pid = arguments.at(2).toLongLong(&isNumber);
  if (!isNumber || pid <= 0 || arguments.at(0).isEmpty() || arguments.at(1).isEmpty())
    return std::nullopt;
  return UpdaterCommand{arguments.at(0), arguments.at(1), pid, arguments.at(3)};
}

RestartRequest ReadRestartParameters(const QString &parameters) {
  RestartRequest request;
  if (!parameters.startsWith(QLatin1Char('+')))
    return request;
  request.restart = true;
  QString rest = parameters.mid(1);
  // One trailing digit, the install method, is cut: "+/afterupgrade0" gives the single argument
  // "/afterupgrade", and "+" alone gives a restart with no arguments.
  if (!rest.isEmpty() && rest.back().isDigit())
    rest.chop(1);
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  request.arguments = rest.split(blanks, Qt::SkipEmptyParts);
  return request;
}

QString InstallDownloads(const QString &folder, const QString &programFolder, const Renamer &rename) {
  // Sorted by name, including hidden files and skipping links and folders; an empty folder
  // installs nothing and succeeds.
  const QFileInfoList downloads =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
  QList<Staged> staged;
  QString reason;
  for (const QFileInfo &download : downloads) {
    const std::optional<Staged> one = stage(download, programFolder, &reason);
    // Nothing in the program's folder has changed yet, so removing the temporary copies written so
    // far is all the undoing needed.
    if (!one) {
      for (const Staged &written : staged)
        QFile::remove(written.temporary);
      return reason;
    }
    staged << *one;
  }
  // Each old file goes aside (".<name>.XXXXXX.old") before its new one takes
  // its name, and stays there until every new file is in place.
  QList<Replaced> done;
  for (const Staged &one : staged) {
    Replaced replaced{one.target,
                      QFileInfo::exists(one.target) ? one.temporary + QStringLiteral(".old") : QString()};
    if (!replaced.keptOld.isEmpty() && !rename(one.target, replaced.keptOld)) {
      reason = QStringLiteral("cannot move aside ") + one.target;
      // Failing to move the old file aside leaves this target untouched; the files already done
      // are undone below.
      break;
    }
    if (!rename(one.temporary, one.target)) {
      // The new file could not take the name, so the old one goes back at once; only if that fails
      // too does the reason say where the old file was left.
      if (!replaced.keptOld.isEmpty() && !rename(replaced.keptOld, one.target))
        reason = QStringLiteral("cannot put back ") + one.target + QStringLiteral(", kept as ") +
                 replaced.keptOld + '\n';
      reason += QStringLiteral("cannot replace ") + one.target;
      break;
    }
    done << replaced;
  }
  if (reason.isEmpty()) {
    for (const Replaced &replaced : done)
      if (!replaced.keptOld.isEmpty())
        QFile::remove(replaced.keptOld);
  } else {
    reason += putBack(done, rename);
    // Targets already renamed into place no longer exist under their temporary names, so these
    // removals only clear the copies not yet used.
    for (const Staged &one : staged)
      QFile::remove(one.temporary);
  }
  syncFolder(programFolder);
  return reason;
}

int RunUpdaterProgram(const QStringList &arguments) {
  const std::optional<UpdaterCommand> command = ReadUpdaterArguments(arguments);
  if (!command) {
    say(stderr,
        QStringLiteral("usage: tsy-updater <program file> <downloads folder> <process id> <parameters>"));
    return 2;
  }
  say(stdout, QStringLiteral("waiting for process %1 to end").arg(command->processId));
  const int lock = waitForProgramEnd(*command);
  if (lock < 0) {
    say(stderr, QStringLiteral("the program did not end; nothing was installed"));
    return 3;
  }
  const QString programFolder = QFileInfo(command->programFile).absolutePath();
  const QString failure = InstallDownloads(command->folder, programFolder);
  if (failure.isEmpty()) {
    QDir(command->folder).removeRecursively();
  } else {
    // The old program starts again on its old files; the downloads stay for
    // the next check, and the program tells the operator at its start.
    say(stderr, failure);
    if (!WriteUpdateFailure(programFolder, {command->folder, failure}))
      say(stderr, QStringLiteral("cannot write ") + QDir(programFolder).filePath(kUpdateFailureNoteName));
  }
  ::close(lock);

  // The lock is released only after installing and writing the note, so a restarted program can
  // take up a folder kept after a failure.
  const RestartRequest restart = ReadRestartParameters(command->parameters);
  if (restart.restart && !QProcess::startDetached(command->programFile, restart.arguments, programFolder))
    say(stderr, QStringLiteral("cannot start ") + command->programFile);
  // Exit codes: 2 for bad arguments, 3 when the program did not end, 1 when installing failed, 0
  // when the files were installed.
  return failure.isEmpty() ? 0 : 1;
}
