#pragma once
// Work that opening a database may do once over years of rows: a version
// that keeps a new table of sums or of search pieces fills it, and the
// planner's statistics of a grown table are counted again. On a large shop
// that takes from seconds to a minute or two before the login window shows,
// so it tells the operator through the notice the start-up installs (its
// progress window): what is being made, and which step of how many.
//
// The start-up runs that work on a thread of its own while its own thread
// goes on with its events (OpeningWorkBeside): the progress window moves and
// repaints, and the desktop does not take the program for hung. The
// connection is lent to that thread for the time of the work; the thread
// that owns it only waits for it and touches no database meanwhile. Each
// table is made in a transaction of its own, so a program ended half-way
// leaves every table either made whole or as it was, and the next start
// begins the work again.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class Db;

// What the progress window says meanwhile: the upgrade's own text.
inline const QString kOpeningWorkText = QStringLiteral("正在升级数据库，请稍等。。。");

// From this many rows to read, the work is told.
inline constexpr qint64 kOpeningWorkToldFromRows = 100000;

// Where the told work is.
struct OpeningProgress {
  QString text;   // kOpeningWorkText while it runs; empty once it has ended
  QString making; // what is being made ("正在生成销售汇总…"); empty outside RunOpeningSteps
  int step = 0;   // which step, from 1,
  int steps = 0;  // of how many
};

// Called on the thread that opened the database: when told work begins,
// at each step after it, and with an empty text when the work has ended.
// Without one (tests, tools) the work is silent.
using OpeningProgressNotice = std::function<void(const OpeningProgress &progress)>;
void SetOpeningProgressNotice(OpeningProgressNotice notice);

// The same for a caller that shows the text alone.
using OpeningNotice = std::function<void(const QString &text)>;
void SetOpeningNotice(OpeningNotice notice);

// About how many rows the table holds: its largest row id, read through
// the table's own key.
qint64 ApproximateRows(Db &db, const QString &table);

// Tells the work while it lives, when it reads at least
// kOpeningWorkToldFromRows rows. Within RunOpeningSteps the window then
// stays until the last step has ended.
class OpeningWork {
public:
  explicit OpeningWork(qint64 rowsToRead);
  ~OpeningWork();
  OpeningWork(const OpeningWork &) = delete;
  OpeningWork &operator=(const OpeningWork &) = delete;

private:
  bool told_ = false;
};

// One step of the opening work: what it makes, as the window says it, and
// the work, which makes each table in one transaction.
struct OpeningStep {
  QString making;
  std::function<void(Db &db)> work;
};

// Runs the steps in order on the connection. The first step that throws
// ends the run, and what it threw comes out here, on the calling thread;
// the tables the steps before it made are kept. While an OpeningWorkBeside
// lives, the steps run on a thread of their own and the calling thread goes
// on with its events until they end.
void RunOpeningSteps(Db &db, const std::vector<OpeningStep> &steps);

// While it lives, the opening work runs beside the event loop of the thread
// that opens the database. Made where nothing else uses that connection
// until the work ends (the start-up, before any window, timer or upload
// that reads the database exists); the calling thread only waits and
// repaints. Where the database library cannot lend a connection to another
// thread, the work stays on the calling one.
class OpeningWorkBeside {
public:
  OpeningWorkBeside();
  ~OpeningWorkBeside();
  OpeningWorkBeside(const OpeningWorkBeside &) = delete;
  OpeningWorkBeside &operator=(const OpeningWorkBeside &) = delete;

private:
  bool previous_;
};
