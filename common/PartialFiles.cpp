#include "common/PartialFiles.h"

#include "data/GlobalVar.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// One line of the list: the file's absolute name, percent-encoded, so any
// name (a newline in it included) is one line.
QByteArray lineOf(const QString &path) {
  return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/");
}

// The list, open and locked against the program's other threads and copies
// while this lives.
class LockedList {
public:
  explicit LockedList(bool create) {
    const QString path = PartialFilesListPath();
    if (path.isEmpty())
      return;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd_ < 0)
      return;
    int locked;
    do
      locked = ::flock(fd_, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~LockedList() {
    if (fd_ >= 0)
      ::close(fd_); // and the lock goes with it
  }
  LockedList(const LockedList &) = delete;
  LockedList &operator=(const LockedList &) = delete;

  bool isOpen() const { return fd_ >= 0; }

  // The whole lines; a line cut short by a crash is left out.
  QByteArrayList lines() const {
    QByteArray contents;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      contents.append(buffer, n);
      at += n;
    }
    QByteArrayList lines = contents.split('\n');
    lines.removeLast(); // after the last newline
    lines.removeAll(QByteArray());
    return lines;
  }

  void append(const QByteArray &line) {
    if (::lseek(fd_, 0, SEEK_END) >= 0)
      writeAll(line + '\n');
  }

  void rewrite(const QByteArrayList &lines) {
    if (::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 && !lines.isEmpty())
      writeAll(lines.join('\n') + '\n');
  }

private:
  void writeAll(const QByteArray &bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return;
      done += n;
    }
  }

  int fd_ = -1;
};

} // namespace

QString PartialFilesListPath() {
  return AppPath.isEmpty() ? QString() : AppPath + QStringLiteral("data/PartialFiles.lst");
}

void RecordPartialFile(const QString &path) {
  LockedList list(true);
  if (list.isOpen())
    list.append(lineOf(path));
}

void ForgetPartialFile(const QString &path) {
  LockedList list(false);
  if (!list.isOpen())
    return;
  // One line for each time the file was listed: a name listed twice (a
  // leftover whose name came up again) stays listed once.
  QByteArrayList lines = list.lines();
  const qsizetype at = lines.lastIndexOf(lineOf(path));
  if (at < 0)
    return;
  lines.removeAt(at);
  list.rewrite(lines);
}

void RemovePartialFiles() {
  LockedList list(false);
  if (!list.isOpen())
    return;
  for (const QByteArray &line : list.lines())
    ::unlink(QByteArray::fromPercentEncoding(line).constData());
  list.rewrite({});
}
