#pragma once
// The folder the files of one update are downloaded into: made for the run
// in the temporary folder as "TSYManager-update-XXXXXX", open to this user
// alone (0700). Whoever works in it holds a lock on it: the program while
// it downloads and until it ends, then the updater, which takes the lock
// once the program is gone (UpdateInstall.h) and removes the folder.
//
// A program killed while it downloaded leaves its folder behind, unlocked,
// and so does an updater that could not install the files; the next check
// takes from it what it would download again (CopyKeptDownload), and
// removes it with RemoveLeftoverUpdateFolders once the server has answered
// and nothing of it is needed any more. A folder that
// someone holds (another copy of the program downloading, an updater at
// work) is left alone, and so is anything of another user.
//
//   RemoveLeftoverUpdateFolders(QDir::tempPath());
//   UpdateFolder folder(QDir::tempPath());
//   ... download into folder.filePath(name) ...
//   folder.handOver();  // kept for the updater; otherwise removed with the object

#include <QString>

inline const QString kUpdateFolderPrefix = QStringLiteral("TSYManager-update-");

class UpdateFolder {
public:
  // Makes and locks a new folder under parent; isValid() says whether that
  // worked.
  explicit UpdateFolder(const QString &parent);
  // Removes the folder with everything in it, unless it was handed over.
  ~UpdateFolder();
  UpdateFolder(const UpdateFolder &) = delete;
  UpdateFolder &operator=(const UpdateFolder &) = delete;

  bool isValid() const { return lock_ >= 0; }
  QString path() const { return path_; }
  QString filePath(const QString &name) const { return path_ + QLatin1Char('/') + name; }

  // The folder is the updater's from now on: it stays, and this process
  // keeps the lock until it ends.
  void handOver();

private:
  QString path_;
  int lock_ = -1;
};

// Locks the folder (not a link to one, and this user's own) without
// waiting: the descriptor that holds the lock, -1 when someone else holds it
// or it is no such folder. Closing the descriptor releases the lock.
int TryLockUpdateFolder(const QString &path);

// Removes every unlocked download folder of an earlier run under parent.
void RemoveLeftoverUpdateFolders(const QString &parent);

// A file of an update that an earlier run downloaded and the updater could
// not install (it keeps its folder, unlocked): the file of that name whose
// SHA-256 (hexadecimal) is the one asked for, copied to target. False when
// no folder of this user that no one holds has it.
bool CopyKeptDownload(const QString &parent, const QString &name, const QByteArray &sha256,
                      const QString &target);
