#include "data/OpeningWork.h"

#include "data/Db.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QObject>

#include <exception>
#include <thread>

#include <sqlcipher/sqlite3.h>

namespace {

OpeningProgressNotice &notice() {
  static OpeningProgressNotice installed;
  return installed;
}

bool &besideEvents() {
  static bool on = false;
  return on;
}

void tell(const OpeningProgress &progress) noexcept {
  if (!notice())
    return;
  try {
    notice()(progress);
  } catch (const std::exception &e) {
    // The work goes on whether or not it could be told.
    qWarning() << "opening work notice:" << e.what();
  }
}

// The steps under way on this thread: the step a told OpeningWork belongs
// to, and whether the window is up, which it stays until the last step.
struct StepsRun {
  OpeningProgress step;
  bool told = false;
  // Hands what is told to the notice, on the thread that opened the database.
  std::function<void(const OpeningProgress &)> deliver;
};

thread_local StepsRun *stepsRun = nullptr;

void runSteps(Db &db, const std::vector<OpeningStep> &steps, StepsRun &run) {
  stepsRun = &run;
  struct Leave {
    ~Leave() { stepsRun = nullptr; }
  } leave;
  const int count = int(steps.size());
  for (int i = 0; i < count; ++i) {
    run.step = {kOpeningWorkText, steps[std::size_t(i)].making, i + 1, count};
    if (run.told)
      run.deliver(run.step);
    steps[std::size_t(i)].work(db);
  }
}

// Runs the steps on a thread of their own; this thread handles its events
// (the window's ticks and paints, what the steps tell) until they end. The
// loop waits for the steps whatever else happens meanwhile: a request to
// quit the program ends it once the work has ended, and the work is never
// left half-way with the connection in another thread's hands.
void runBesideEvents(Db &db, const std::vector<OpeningStep> &steps, StepsRun &run) {
  QObject relay; // lives on this thread: queued calls to it run here, in order
  run.deliver = [to = &relay](const OpeningProgress &progress) {
    QMetaObject::invokeMethod(
        to, [progress] { tell(progress); }, Qt::QueuedConnection);
  };
  bool done = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      runSteps(db, steps, run);
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued after everything the steps told.
    QMetaObject::invokeMethod(
        &relay, [&done] { done = true; }, Qt::QueuedConnection);
  });
  {
    // Joined on every way out: the connection and the steps are this
    // thread's again only when the worker has let them go.
    struct Join {
      std::thread &worker;
      ~Join() { worker.join(); }
    } join{worker};
    while (!done)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (failure)
    std::rethrow_exception(failure);
}

} // namespace

void SetOpeningProgressNotice(OpeningProgressNotice installed) { notice() = std::move(installed); }

void SetOpeningNotice(OpeningNotice installed) {
  if (!installed) {
    notice() = {};
    return;
  }
  notice() = [text = std::move(installed)](const OpeningProgress &progress) { text(progress.text); };
}

qint64 ApproximateRows(Db &db, const QString &table) {
  Query query(db, "SELECT max(rowid) FROM \"" + QString(table).replace('"', QStringLiteral("\"\"")) + '"');
  return query.next() ? query.value(0).toLongLong() : 0;
}

OpeningWork::OpeningWork(qint64 rowsToRead) : told_(rowsToRead >= kOpeningWorkToldFromRows) {
  if (!told_)
    return;
  if (stepsRun) {
    stepsRun->told = true;
    stepsRun->deliver(stepsRun->step);
  } else {
    tell({kOpeningWorkText, {}, 0, 0});
  }
}

OpeningWork::~OpeningWork() {
  // Within steps the window stays up until the last one has ended.
  if (told_ && !stepsRun)
    tell({});
}

void RunOpeningSteps(Db &db, const std::vector<OpeningStep> &steps) {
  StepsRun run;
  // Told however the steps end.
  struct End {
    StepsRun &run;
    ~End() {
      if (run.told)
        tell({});
    }
  } end{run};
  // A connection may go to another thread only where the library
  // serialises its use (sqlite3_threadsafe() is 1 or 2).
  if (besideEvents() && QCoreApplication::instance() && sqlite3_threadsafe() != 0) {
    runBesideEvents(db, steps, run);
  } else {
    run.deliver = [](const OpeningProgress &progress) { tell(progress); };
    runSteps(db, steps, run);
  }
}

OpeningWorkBeside::OpeningWorkBeside() : previous_(besideEvents()) { besideEvents() = true; }

OpeningWorkBeside::~OpeningWorkBeside() { besideEvents() = previous_; }
