#include "common/ExportFile.h"

#include "common/PartialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 100;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

ExportFile::~ExportFile() {
  if (temporary_.isEmpty())
    return;
  ::unlink(QFile::encodeName(temporary_).constData());
  ForgetPartialFile(temporary_);
}

bool ExportFile::fail(const QString &what) {
  error_ = what;
  return false;
}

bool ExportFile::open() {
  const QFileInfo target(path_);
  const QString folder = target.absolutePath();
  // The suffix stays, for writers that go by it; the leading dot hides the
  // half-written file from the user's folder view.
  const QString suffix = target.suffix().isEmpty() ? QString() : '.' + target.suffix();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString candidate =
        QDir(folder).filePath(QStringLiteral(".%1-%2%3")
                                  .arg(target.completeBaseName().left(40))
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                  .arg(suffix));
    // Mode 0666 here is what any program asks for a new document; the
    // kernel takes the umask (and the folder's default ACL) off it, so the
    // export gets the user's normal mode without touching the process-wide
    // umask, which other threads may be using. The name is listed before
    // the file exists, so a program killed at any point leaves no unlisted
    // temporary behind.
    RecordPartialFile(candidate);
    const int fd =
        ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary_ = candidate;
      const bool moded = mode_ == Mode::NewFile || takeTargetsMode(fd);
      ::close(fd);
      return moded;
    }
    const int error = errno;
    ForgetPartialFile(candidate); // not made: the name is taken, or the folder refuses
    if (error != EEXIST)
      return fail(systemError(error));
  }
  return fail(systemError(EEXIST));
}

// Done before anything is written into the temporary, so a private
// workbook's contents are never readable by others on the way.
bool ExportFile::takeTargetsMode(int fd) {
  struct stat target {};
  if (::stat(QFile::encodeName(path_).constData(), &target) != 0)
    return true; // nothing to keep: a new file's mode
  if (::fchmod(fd, target.st_mode & 07777) != 0)
    return fail(systemError(errno));
  // The group stays where the user belongs to it; elsewhere the file takes
  // the user's own, as any file he saves there would.
  if (::fchown(fd, uid_t(-1), target.st_gid) != 0 && errno != EPERM)
    return fail(systemError(errno));
  return true;
}

bool ExportFile::write(const QByteArray &contents) {
  QFile file(temporary_);
  if (temporary_.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return fail(file.errorString());
  if (file.write(contents) != contents.size())
    return fail(file.errorString());
  return true;
}

bool ExportFile::commit() {
  if (temporary_.isEmpty())
    return fail(QStringLiteral("没有打开"));
  const QByteArray temporary = QFile::encodeName(temporary_);
  const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return fail(systemError(errno));
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  if (!synced)
    return fail(systemError(syncError));
  if (std::rename(temporary.constData(), QFile::encodeName(path_).constData()) != 0)
    return fail(systemError(errno));
  ForgetPartialFile(temporary_);
  temporary_.clear();
  return true;
}
