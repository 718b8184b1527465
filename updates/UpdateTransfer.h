#pragma once
// The update check's transfers, one at a time, each in a thread of its own
// (FetchHttps), reporting back on the thread that made this object: its
// progress as it goes and its result at the end.
//
//   UpdateTransfer transfer;
//   connect(&transfer, &UpdateTransfer::finished, ...);
//   transfer.start(url, folder.filePath(name), kUpdateFileLimits, caFile);
//
// Destroying the object cancels a transfer under way and waits for its end.

#include "updates/UpdateFetch.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

class UpdateTransfer : public QObject {
  Q_OBJECT
public:
  explicit UpdateTransfer(QObject *parent = nullptr);
  ~UpdateTransfer() override;

  bool isRunning() const { return thread_ != nullptr; }

  // Starts a transfer as FetchHttps does; ignored while one runs.
  void start(const QString &url, const QString &targetFile, const FetchLimits &limits, const QString &caFile);
  // Asks the transfer under way to end; finished follows with Cancelled
  // (or with its outcome, when it had just ended).
  void cancel();

signals:
  void progress(const FetchProgress &progress);
  void finished(const FetchResult &result);

private:
  QThread *thread_ = nullptr;
  std::shared_ptr<std::atomic<bool>> cancel_;
};
