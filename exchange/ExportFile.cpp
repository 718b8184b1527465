#include "exchange/ExportFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 100;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

ExportFile::~ExportFile() {
  if (!temporary_.isEmpty())
    ::unlink(QFile::encodeName(temporary_).constData());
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
    // umask, which other threads may be using.
    const int fd =
        ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temporary_ = candidate;
      return true;
    }
    if (errno != EEXIST)
      return fail(systemError(errno));
  }
  return fail(systemError(EEXIST));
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
  temporary_.clear();
  return true;
}
