/*
 * Runs as a separate updater program. It checks its four arguments, then waits until the main
 * program's process has ended and the downloads folder's lock is held. It copies each download
 * beside its target in the program folder and renames the copies over the targets. The downloads
 * folder is then removed, the lock released, and the program restarted when the parameters ask for
 * it. The exit code is 2 for bad arguments, 3 when the program did not end, 1 when the install
 * failed and 0 on success.
 */
#include "exchange/UpdateInstall.h"

#include "exchange/UpdateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 50;

void say(FILE *stream, const QString &text) {
  std::fprintf(stream, "tsy-updater: %s\n", text.toLocal8Bit().constData());
  std::fflush(stream);
}

// Gone, or a zombie that its parent has not collected yet.
bool processEnded(qint64 pid) {
  // Signal 0 only tests whether the process exists; ESRCH means it does not. Any other answer
  // falls through to the state read from /proc.
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
    return true;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return false;
  const QByteArray line = stat.readAll();
  // The state letter follows the ") " after the command name. The last ')' is used because the
  // name itself may contain one.
  const qsizetype afterName = line.lastIndexOf(')');
  return afterName >= 0 && line.mid(afterName + 2, 1) == "Z";
}

// Until the program has ended and its folder's lock is ours; the lock's
// descriptor, or -1 when the time ran out.
int waitForProgramEnd(const UpdaterCommand &command) {
  QElapsedTimer clock;
  clock.start();
  int lock = -1;
  // A lock, once taken, is kept while waiting. The loop returns only when it has both the lock and
  // an ended process, polling every 50 ms until the time limit.
  while (clock.elapsed() < kProgramEndWaitSeconds * qint64(1000)) {
    if (lock < 0)
      lock = TryLockUpdateFolder(command.folder);
    if (lock >= 0 && processEnded(command.processId))
      return lock;
    QThread::msleep(kPollMs);
  }
  if (lock >= 0)
    ::close(lock);
  return -1;
}

bool copyInto(QFile &source, QFile &target) {
  QByteArray chunk;
  // An empty read ends the loop both at end of file and on error; source.error() tells them apart.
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
  if (old.exists() && !old.isFile()) {
    *reason = QStringLiteral("not a file: ") + target;
    return std::nullopt;
  }
  QFile source(download.filePath());
  // The copy is made inside the program folder, so the later rename stays within one file system.
  // Auto-removal is off because the file must outlive this function.
  QTemporaryFile written(
      QDir(programFolder).filePath(QLatin1Char('.') + download.fileName() + QStringLiteral(".XXXXXX")));
  written.setAutoRemove(false);
  if (!source.open(QIODevice::ReadOnly) || !written.open()) {
    *reason = QStringLiteral("cannot write beside ") + target;
    return std::nullopt;
  }
  // A replaced file keeps its permissions; a new one gets read-write for the owner and read for
  // group and others.
  const QFileDevice::Permissions permissions = old.exists()
                                                   ? old.permissions()
                                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther;
  // Data is flushed and synced before the copy counts as staged, so a rename never puts
  // half-written data in place. The download's modification time is copied only on success.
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

void syncFolder(const QString &folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

} // namespace

QStringList UpdaterArguments(const UpdaterCommand &command) {
  return {command.programFile, command.folder, QString::number(command.processId), command.parameters};
}

// Needs exactly four arguments, a positive process id, and a non-empty program file and folder;
// the parameters may be empty. UpdaterArguments produces the same order.
std::optional<UpdaterCommand> ReadUpdaterArguments(const QStringList &arguments) {
  if (arguments.size() != 4)
    return std::nullopt;
  bool isNumber = false;
  const qint64 pid = arguments.at(2).toLongLong(&isNumber);
  if (!isNumber || pid <= 0 || arguments.at(0).isEmpty() || arguments.at(1).isEmpty())
    return std::nullopt;
  return UpdaterCommand{arguments.at(0), arguments.at(1), pid, arguments.at(3)};
}

// A leading '+' asks for a restart. A final digit is dropped and the rest is split on white space,
// so "+ -x 2" gives the arguments ["-x"]. Without '+', there is no restart and no arguments.
RestartRequest ReadRestartParameters(const QString &parameters) {
  RestartRequest request;
  if (!parameters.startsWith(QLatin1Char('+')))
    return request;
  request.restart = true;
  QString rest = parameters.mid(1);
  if (!rest.isEmpty() && rest.back().isDigit())
    rest.chop(1);
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  request.arguments = rest.split(blanks, Qt::SkipEmptyParts);
  return request;
}

// Works in two phases. Every download is staged first; one failure removes the copies made so far
// and returns before any target is touched. Renames then go in name order. A failed rename removes
// the copies not yet renamed, but targets already replaced stay replaced. An empty result means
// success.
QString InstallDownloads(const QString &folder, const QString &programFolder) {
  // Subfolders and symbolic links are skipped, while hidden files are included.
  const QFileInfoList downloads =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
  QList<Staged> staged;
  QString reason;
  for (const QFileInfo &download : downloads) {
    const std::optional<Staged> one = stage(download, programFolder, &reason);
    if (!one) {
      for (const Staged &written : staged)
        QFile::remove(written.temporary);
      return reason;
    }
    staged << *one;
  }
  for (qsizetype i = 0; i < staged.size(); ++i) {
    if (std::rename(QFile::encodeName(staged[i].temporary).constData(),
                    QFile::encodeName(staged[i].target).constData()) != 0) {
      for (qsizetype j = i; j < staged.size(); ++j)
        QFile::remove(staged[j].temporary);
      reason = QStringLiteral("cannot replace ") + staged[i].target;
      break;
    }
  }
  // Syncing the folder makes the renames themselves durable.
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
  if (!failure.isEmpty())
    say(stderr, failure);
  // The downloads are removed even after a failed install, and the lock is released only after
  // that.
  QDir(command->folder).removeRecursively();
  ::close(lock);

  const RestartRequest restart = ReadRestartParameters(command->parameters);
  // The restart is tried whatever the install's outcome, with the program folder as its working
  // directory.
  if (restart.restart && !QProcess::startDetached(command->programFile, restart.arguments, programFolder))
    say(stderr, QStringLiteral("cannot start ") + command->programFile);
  return failure.isEmpty() ? 0 : 1;
}
