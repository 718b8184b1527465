#include "ui/common/ImportWorker.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "ui/common/Form_ImportProgress.h"

#include <QThread>

#include <chrono>
#include <exception>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// A few updates a second are enough for a person and keep the window
// thread's queue short however fast the rows go.
constexpr auto kReportInterval = std::chrono::milliseconds(200);

// Passes the worker's reports on to the window, queued: the first and the
// last at once (the last stays up while the work finishes, e.g. writes the
// marks), the others at most one each interval. Used on the worker only.
class ProgressRelay {
public:
  explicit ProgressRelay(TForm_ImportProgress *window) : window_(window) {}

  void report(int done, int total) {
    const Clock::time_point now = Clock::now();
    if (sent_ && now - lastSent_ < kReportInterval && done != total)
      return;
    sent_ = true;
    lastSent_ = now;
    QMetaObject::invokeMethod(
        window_, [window = window_, done, total] { window->showProgress(done, total); },
        Qt::QueuedConnection);
  }

private:
  TForm_ImportProgress *window_;
  bool sent_ = false;
  Clock::time_point lastSent_;
};

} // namespace

void RunImportWork(QWidget *parent, const ImportWindowTexts &texts, const ImportWork &work) {
  if (!MyDataModule)
    throw DbError(DbError::Kind::Usage, 0, "the data module does not exist");
  // Read here, on the window thread that owns the data module.
  const QString file = MyDataModule->db().path();
  const QByteArray key = MyDataModule->localDBPassword();

  TForm_ImportProgress window(texts.caption, texts.waiting, parent);
  ProgressRelay relay(&window);
  const ImportWorkerProgress progress{[&relay](int done, int total) { relay.report(done, total); },
                                      window.cancelFlag()};
  std::exception_ptr failure;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      Db db;
      db.open(file, key, /*create=*/false);
      work(db, progress);
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  worker->setObjectName(QStringLiteral("import"));
  // Emitted on the worker as it ends, so it reaches the window queued, after
  // every report the work made.
  QObject::connect(worker.get(), &QThread::finished, &window, &TForm_ImportProgress::workEnded);
  worker->start();
  window.exec();
  // The window closes before the work ends only when the program quits
  // under it: the work is stopped then, and waited for.
  if (!worker->isFinished())
    window.requestCancel();
  worker->wait();
  if (failure)
    std::rethrow_exception(failure);
}
