/*
 * Runs each FetchHttps call on a new thread with its own cancel flag and result, both shared with
 * that thread, and brings progress and the result back as queued signals; a non-null thread_ marks
 * a transfer under way.
 */
#include "updates/UpdateTransfer.h"

#include <QThread>

UpdateTransfer::UpdateTransfer(QObject *parent) : QObject(parent) {}

UpdateTransfer::~UpdateTransfer() {
  if (!thread_)
    return;
  cancel_->store(true);
  // Waiting keeps the thread from outliving the object its reports are posted to.
  thread_->wait();
  delete thread_;
}

void UpdateTransfer::start(const QString &url, const QString &targetFile, const FetchLimits &limits,
                           const QString &caFile) {
  if (thread_)
    return;
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  auto result = std::make_shared<FetchResult>();
  // The reports are posted to this object: once it is gone, they are dropped.
  const auto report = [this](const FetchProgress &step) {
    QMetaObject::invokeMethod(
        this, [this, step] { emit progress(step); }, Qt::QueuedConnection);
  };
  thread_ = QThread::create([url, targetFile, limits, caFile, cancel = cancel_, result, report] {
    *result = FetchHttps(url, targetFile, limits, caFile, cancel.get(), report);
  });
  connect(thread_, &QThread::finished, this, [this, result] {
    QThread *ended = thread_;
    // thread_ is cleared before finished is emitted, so a slot may start the next transfer.
    thread_ = nullptr;
    ended->wait();
    delete ended;
    emit finished(*result);
  });
  thread_->start();
}

void UpdateTransfer::cancel() {
  if (cancel_)
    cancel_->store(true);
}
