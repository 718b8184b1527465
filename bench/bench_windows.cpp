// The windows a manager opens, on the five-year shop (bench/FiveYearShop.h;
// "--years 1" or "--years 20" for the one- or twenty-year shop), timed from
// the command to the window's first paint (offscreen), against the window's
// own statements replayed through the SQLCipher C API:
//   start to a painted login window: the program's start-up in a process of
//     its own (this program started again with --start-to-login), against
//     opening the database and its start-up statements;
//   the main window after login, up to the paint of its first activation,
//     which looks up the birthdays and expired leases of the day;
//   every list and manager window through the main window's commands, the
//     owner pickers of "格主结算" and "格主物品", and the settlement and goods
//     windows of the largest owner (10,000 sale lines and 1,000 goods a
//     year);
//   choosing a cubby in the cubby view and an owner in the owner view (the
//     largest one), up to the paint of what they show;
//   the till's search list for a typed part of a goods name, from the end
//     of the typing pause to the list's paint: a word no goods has (the
//     search reads to the end of the goods) and a part of the names of a
//     hundred-odd goods;
//   each statistic of the sales management window over a month, a year and
//     all time, from its button to the paint of its grids, and the pie.
// The statements are those the program ran on its connection while the
// window opened, recorded with their values; the replay reads every column
// of every row, as the program's reader must. Every iteration runs the
// window and its replay one after the other, the order alternating, so a busy
// machine or a warm cache favours neither. Before each run the settings are
// put back as they were, so every opening is a first opening (one that
// writes its layout defaults).
//
// Targets, as the README states them: a window, and a statistic of a month,
// painted within 100 ms; a statistic of a year and the start to the login
// within 300 ms; a statistic of all time within 1 s.
//
// Each figure is printed with its first run, its median, the replay's median
// and their ratio, with the machine's load. At the end the process's memory:
// its peak (every window above opened, the sales management window's
// statistics of all time among them) and what it holds then; then the peak
// with the largest windows open together (the sales management window with
// its statistics of all time, the largest owner's settlement and goods
// windows, the cubby and owner views with his cubby and him chosen, the
// operation log and the stock list), measured from their opening, and what
// is left once they are closed ("--only together" runs that step alone).
//
//   bench_windows [--years 1|5|20] [--only TEXT] [--statements FILE]
// --only runs the cases whose name holds the text (and the start-up only
// when it does); --statements writes each case's statements, as they ran,
// to the file.
#include "app/CommandIcons.h"
#include "app/Form_Main.h"
#include "app/ProgramSteps.h"
#include "app/StartUp.h"
#include "app/TSYApplication.h"
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "common/Login.h"
#include "data/DbFiles.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "devices/CupsSpooler.h"
#include "ui/common/Form_Login.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/cubbies/Form_GeZiView.h"
#include "ui/cubbies/Form_KeHuManager.h"
#include "ui/cubbies/OwnerTree.h"
#include "ui/goods/Form_GeZhuWuPin.h"
#include "ui/reports/LabelPreview.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settlement/Form_SellManager.h"
#include "ui/settlement/Form_XiaoShouKuan.h"
#include "ui/settlement/SellChartPages.h"
#include "ui/settlement/SellStatisticsPage.h"
#include "ui/system/TrayIcon.h"
#include "ui/till/PosSearchList.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr double kWindowLimitMs = 100;
constexpr double kYearLimitMs = 300;
// A statistic of all time: those that list every goods item sold in twenty
// years read hundreds of thousands of rows of sums, which no index spares.
constexpr double kAllTimeLimitMs = 1000;
constexpr double kStartLimitMs = 300;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// ------------------------------------------------------------ the statements of a window

// The statements a connection runs, each as it ran (its values in the
// text), in their order. Statements of triggers are left out: replaying the
// statement runs them again.
class StatementLog {
public:
  void attach(sqlite3 *db) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::traced, this); }
  void detach(sqlite3 *db) { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
  void start() {
    statements_.clear();
    recording_ = true;
  }
  QStringList stop() {
    recording_ = false;
    return statements_;
  }

private:
  static int traced(unsigned, void *context, void *statement, void *text) {
    auto *log = static_cast<StatementLog *>(context);
    const char *sql = static_cast<const char *>(text);
    if (!log->recording_ || (sql && sql[0] == '-' && sql[1] == '-'))
      return 0;
    char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
    log->statements_ << QString::fromUtf8(expanded ? expanded : sql);
    sqlite3_free(expanded);
    return 0;
  }

  QStringList statements_;
  bool recording_ = false;
};

// Runs the statements through the C API, reading every column of every row.
void replay(sqlite3 *db, const QStringList &statements) {
  for (const QString &sql : statements) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
      continue;
    while (sqlite3_step(statement) == SQLITE_ROW)
      benchmark::DoNotOptimize(readRow(statement));
    sqlite3_finalize(statement);
  }
}

// ------------------------------------------------------------ first paint

// Notes the first paint of a window that was not open when it was armed
// (a top-level window or a list window in the main window's area; of those,
// one that accept takes, when given), or of a given widget or anything
// inside it; once the events of that paint are done, keeps the time and
// calls back.
class FirstPaint : public QObject {
public:
  FirstPaint() { qApp->installEventFilter(this); }
  ~FirstPaint() override { qApp->removeEventFilter(this); }

  void arm(Clock::time_point start, QWidget *within, std::function<bool(QWidget *)> accept,
           std::function<void(QWidget *)> painted) {
    before_.clear();
    for (QWidget *top : QApplication::topLevelWidgets())
      before_.insert(top);
    for (QMdiArea *area : mdiAreas())
      for (QMdiSubWindow *sub : area->subWindowList())
        before_.insert(sub);
    start_ = start;
    within_ = within;
    accept_ = std::move(accept);
    painted_ = std::move(painted);
    seconds_ = -1;
    armed_ = true;
  }
  bool done() const { return seconds_ >= 0; }
  double seconds() const { return seconds_; }

  // Spins the event loop until the paint is done.
  double wait() {
    QElapsedTimer patience;
    patience.start();
    while (!done()) {
      if (patience.elapsed() > 60000)
        throw std::runtime_error("no window was painted");
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return seconds_;
  }

protected:
  bool eventFilter(QObject *object, QEvent *event) override {
    if (armed_ && event->type() == QEvent::Paint && object->isWidgetType())
      if (QWidget *window = target(static_cast<QWidget *>(object))) {
        armed_ = false;
        // After the rest of this paint: the window as it first shows.
        QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
          seconds_ = since(start_);
          if (painted_)
            painted_(window);
        });
      }
    return false;
  }

private:
  static QList<QMdiArea *> mdiAreas() {
    QList<QMdiArea *> areas;
    for (QWidget *top : QApplication::topLevelWidgets())
      areas += top->findChildren<QMdiArea *>();
    return areas;
  }

  QWidget *target(QWidget *painted) const {
    if (within_)
      return painted == within_ || within_->isAncestorOf(painted) ? within_.data() : nullptr;
    for (QWidget *w = painted; w; w = w->parentWidget()) {
      if (qobject_cast<QMdiSubWindow *>(w) || w->isWindow())
        return before_.contains(w) || (accept_ && !accept_(w)) ? nullptr : w;
    }
    return nullptr;
  }

  QSet<QWidget *> before_;
  QPointer<QWidget> within_;
  std::function<bool(QWidget *)> accept_;
  std::function<void(QWidget *)> painted_;
  Clock::time_point start_;
  double seconds_ = -1;
  bool armed_ = false;
};

// ------------------------------------------------------------ the session

TForm_Main *mainWindow = nullptr;
sqlite3 *rawDb() { return MyDataModule->db().handle(); }

// The settings as the shop had them: every run finds them so.
void keepSettings() { execRaw(rawDb(), "CREATE TEMP TABLE ConfigAtStart AS SELECT * FROM main.Config"); }
void putSettingsBack() {
  execRaw(rawDb(), "BEGIN IMMEDIATE; DELETE FROM main.Config; INSERT INTO main.Config SELECT * FROM "
                   "temp.ConfigAtStart; COMMIT");
  QFile::remove(AppPath + CurrentSession().iniName);
}

// Closes every window a run opened, and lets the event loop delete them.
void closeNewWindows(const QSet<QWidget *> &keep) {
  for (QWidget *top : QApplication::topLevelWidgets())
    if (!keep.contains(top) && top->isVisible())
      top->close();
  if (mainWindow)
    mainWindow->mdiArea()->closeAllSubWindows();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QSet<QWidget *> openNow() {
  QSet<QWidget *> open;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (top->isVisible())
      open.insert(top);
  return open;
}

// ------------------------------------------------------------ memory

// A field of /proc/self/status in MB ("VmHWM": the peak resident size,
// "VmRSS": the resident size now); -1 where it cannot be read.
double statusMb(const char *field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}

void printMemory(const char *when) {
  std::printf("memory %s: peak %.0f MB, now %.0f MB; SQLite's own %.0f MB, at most %.0f MB\n", when,
              statusMb("VmHWM"), statusMb("VmRSS"), double(sqlite3_memory_used()) / (1 << 20),
              double(sqlite3_memory_highwater(0)) / (1 << 20));
  std::fflush(stdout);
}

// Starts the peak afresh from the resident size now (and SQLite's with it),
// so that a step's own peak is measured; false where the system keeps the
// peak of the whole process.
bool restartPeak() {
  sqlite3_memory_highwater(1);
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// ------------------------------------------------------------ the cases

struct WindowCase {
  std::string name;
  double limitMs;
  int iterations;
  // Opens the window. A modal window is closed once painted.
  std::function<void()> open;
  // Where the paint is looked for: in this widget, or in a new window (one
  // that accept takes, when given).
  std::function<QWidget *()> within = nullptr;
  std::function<bool(QWidget *)> accept = nullptr;
  // After the paint, before the new windows close; the statistics stay.
  std::function<void()> close = nullptr;
  bool keepOpen = false;
  double firstMs = 0;
  Figure figure = {};
  QStringList statements = {};
};

StatementLog statementLog;

// One opening from the settings as the shop had them, its statements
// recorded when asked: the seconds to the first paint.
double openOnce(WindowCase &c, FirstPaint &watch, bool record) {
  const QSet<QWidget *> keep = openNow();
  putSettingsBack();
  QWidget *within = c.within ? c.within() : nullptr;
  const Clock::time_point start = Clock::now();
  if (record)
    statementLog.start();
  watch.arm(start, within, c.accept, [](QWidget *window) {
    if (window && window->isModal())
      window->close();
  });
  c.open();
  const double seconds = watch.wait();
  if (record)
    c.statements = statementLog.stop();
  if (c.close)
    c.close();
  if (!c.keepOpen)
    closeNewWindows(keep);
  return seconds;
}

// The window and the replay of its statements in turns, the first one
// first in even iterations, each from the settings as the shop had them.
template <typename Floor, typename Work> void inTurns(WindowCase &c, Floor &&floor, Work &&work) {
  for (int i = 0; i < c.iterations; ++i) {
    if (i % 2 == 0) {
      c.figure.floor.push_back(floor());
      c.figure.work.push_back(work());
    } else {
      c.figure.work.push_back(work());
      c.figure.floor.push_back(floor());
    }
  }
}

void runWindowCase(WindowCase &c, FirstPaint &watch) {
  c.firstMs = openOnce(c, watch, true) * 1e3;
  inTurns(
      c,
      [&] {
        putSettingsBack();
        return secondsOf([&] { replay(rawDb(), c.statements); });
      },
      [&] { return openOnce(c, watch, false); });
}

// The cases to run (those whose name holds it), and where their statements
// go: set from the command line.
QString onlyCases;
std::unique_ptr<QFile> statementsOut;

bool wanted(const std::string &name) {
  return onlyCases.isEmpty() || QString::fromStdString(name).contains(onlyCases);
}

void writeStatements(const WindowCase &c) {
  if (!statementsOut)
    return;
  QByteArray text = "-- " + QByteArray::fromStdString(c.name) + "\n";
  for (const QString &statement : c.statements)
    text += statement.toUtf8() + ";\n";
  statementsOut->write(text + "\n");
  statementsOut->flush();
}

void printCase(const WindowCase &c) {
  writeStatements(c);
  const double work = median(c.figure.work) * 1e3, floor = median(c.figure.floor) * 1e3;
  std::printf("%-44s first %8.1f ms, median %8.1f ms; its SQL %7.1f ms (%4lld statements) = %6.1fx; "
              "target under %g ms: %s\n",
              c.name.c_str(), c.firstMs, work, floor, static_cast<long long>(c.statements.size()),
              floor > 0 ? work / floor : 0.0, c.limitMs, work < c.limitMs ? "met" : "MISSED");
  std::fflush(stdout);
}

QAction *commandOf(const char *name) {
  QAction *action = mainWindow->command(QString::fromLatin1(name));
  if (!action || !action->isEnabled())
    throw std::runtime_error(std::string("no command ") + name);
  return action;
}

WindowCase command(const char *caption, const char *name, double limitMs = kWindowLimitMs) {
  return {std::string(caption) + " (" + name + ")", limitMs, 10, [name] { commandOf(name)->trigger(); }};
}

// ---- the statistics, clicked in the sales management window

TForm_SellManager *salesWindow() {
  for (QMdiSubWindow *sub : mainWindow->mdiArea()->subWindowList())
    if (auto *window = qobject_cast<TForm_SellManager *>(sub->widget()))
      return window;
  return nullptr;
}

void setPeriod(TimeRangeBox *box, const TimeRange &range) {
  box->setMode(range.mode);
  box->setStart(range.start);
  box->setEnd(range.end);
}

const TimeRange kMonth{.mode = TimeRangeMode::Between,
                       .start = QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
                       .end = QDateTime(QDate(2024, 6, 30), QTime(23, 0))};
const TimeRange kYear{.mode = TimeRangeMode::Between,
                      .start = QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                      .end = QDateTime(QDate(2024, 12, 31), QTime(23, 0))};
// All time: "早于" today's end.
const TimeRange kAllTime{.mode = TimeRangeMode::Before,
                         .start = QDateTime(QDate(2025, 1, 2), QTime(23, 0)),
                         .end = QDateTime(QDate(2025, 1, 2), QTime(23, 0))};

std::vector<WindowCase> statisticCases() {
  const struct {
    const char *caption, *button;
    bool ofPeriod;
  } statistics[] = {{"时间段分格子销售统计", "BitBtn_GeZiTongJi", true},
                    {"时间段分格主销售统计", "BitBtn_GeZhuTongJi", true},
                    {"时间段销售排名", "BitBtn_PaiMing", true},
                    {"时间段导购统计", "BitBtn_DaoGou", true},
                    {"全部未结算统计", "BitBtn_WeiJieSuan", false},
                    {"全部已结算统计", "BitBtn_YiJieSuan", false}};
  const struct {
    const char *name;
    TimeRange range;
    double limitMs;
    int iterations;
  } periods[] = {{"a month", kMonth, kWindowLimitMs, 10},
                 {"a year", kYear, kYearLimitMs, 6},
                 {"all time", kAllTime, kAllTimeLimitMs, 4}};
  std::vector<WindowCase> cases;
  for (const auto &s : statistics)
    for (const auto &p : periods) {
      if (!s.ofPeriod && p.range.mode != TimeRangeMode::Before)
        continue;
      const TimeRange range = p.range;
      const char *button = s.button;
      WindowCase c{std::string(s.caption) + ", " + (s.ofPeriod ? p.name : "every line"), p.limitMs,
                   p.iterations, [range, button] {
                     SellStatisticsPage *page = salesWindow()->statisticsPage();
                     setPeriod(page->timeRange(), range);
                     page->button(QString::fromLatin1(button))->click();
                   }};
      c.within = [] { return static_cast<QWidget *>(salesWindow()->statisticsPage()); };
      c.keepOpen = true;
      cases.push_back(c);
    }
  for (const auto &[field, caption] :
       {std::pair{0, "格子号"}, std::pair{2, "客户姓名"}, std::pair{1, "物品名称"}})
    for (const auto &p : periods) {
      const TimeRange range = p.range;
      const int chosen = field;
      WindowCase c{std::string("销售状况统计（按") + caption + "）, " + p.name, p.limitMs, p.iterations,
                   [range, chosen] {
                     SellPiePage *page = salesWindow()->piePage();
                     setPeriod(page->timeRange(), range);
                     page->fieldBox()->setCurrentIndex(chosen);
                     page->BitBtn_TongJiClick();
                   }};
      c.within = [] { return static_cast<QWidget *>(salesWindow()->piePage()); };
      c.keepOpen = true;
      cases.push_back(c);
    }
  return cases;
}

// ---- start-up in a process of its own

// Records, in the started process, every statement of every connection it
// opens.
StatementLog startUpLog;
int recordConnection(sqlite3 *db, const char **, const sqlite3_api_routines *) {
  startUpLog.attach(db);
  return SQLITE_OK;
}

// The program's start-up up to the first paint of its login window: prints
// "painted" then, writes its statements to the file and ends.
class StartToLogin : public ProgramSteps {
public:
  explicit StartToLogin(QString statementsFile) : file_(std::move(statementsFile)) {}
  int runLogin() override {
    TForm_Login login(TForm_Login::StartUpMode);
    FirstPaint watch;
    QEventLoop loop;
    watch.arm(Clock::now(), &login, nullptr, [&](QWidget *) { loop.quit(); });
    login.show();
    loop.exec();
    std::printf("painted\n");
    std::fflush(stdout);
    QFile out(file_);
    if (out.open(QIODevice::WriteOnly))
      out.write(startUpLog.stop().join(QStringLiteral("\n;;\n")).toUtf8());
    return -1;
  }

private:
  QString file_;
};

int startToLogin(int argc, char **argv) {
  const QString statementsFile = QString::fromLocal8Bit(argv[2]);
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&recordConnection));
  startUpLog.start();
  // As main() starts the program; a message box would wait for a press no
  // one makes, so questions get the answer of a closed box.
  TSYApplication app(argc, argv);
  app.setWindowIcon(CommandIcon(kProgramGlyph, ProgramColour()));
  app.setDesktopFileName(QStringLiteral("tsymanager"));
  InstallReportPreview();
  InstallLabelPreview();
  InstallCupsSpooler();
  StartToLogin steps(statementsFile);
  return RunProgram(steps);
}

// A program folder of its own for the started process: a copy of the shop
// and the files installed beside the program.
class StartUpHome {
public:
  explicit StartUpHome(const QString &shop) {
    QDir().mkpath(dir_.filePath("data"));
    if (!QFile::copy(shop, dir_.filePath("data/TSYData.mdb")))
      throw std::runtime_error("cannot copy the shop for the start-up");
    const QDir installed(QCoreApplication::applicationDirPath());
    for (const QString &entry : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      QFile::link(installed.filePath(entry), dir_.filePath(entry));
    for (const QString &file : installed.entryList({QStringLiteral("*.mdb")}, QDir::Files))
      QFile::copy(installed.filePath(file), dir_.filePath(file));
  }
  QString path() const { return dir_.path(); }
  QString statementsFile() const { return dir_.filePath(QStringLiteral("start-up.sql")); }
  QString database() const { return dir_.filePath(QStringLiteral("data/TSYData.mdb")); }

private:
  QTemporaryDir dir_;
};

double startOnce(const StartUpHome &home) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TSYMANAGER_HOME"), home.path());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const Clock::time_point start = Clock::now();
  program.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--start-to-login"), home.statementsFile()});
  double seconds = -1;
  while (seconds < 0 && program.waitForReadyRead(60000))
    if (program.readAll().contains("painted"))
      seconds = since(start);
  program.waitForFinished(60000);
  if (seconds < 0)
    throw std::runtime_error("the started program painted no login window");
  return seconds;
}

// What start-up asks of the database: opening it with its key and the
// statements it ran.
void startUpFloor(const StartUpHome &home, const QStringList &statements) {
  sqlite3 *db = nullptr;
  sqlite3_open_v2(home.database().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                  nullptr);
  sqlite3_key(db, "vadrok", 6);
  replay(db, statements);
  sqlite3_close(db);
}

WindowCase runStartUp(const QString &shop) {
  WindowCase c{"start to a painted login window", kStartLimitMs, 6, nullptr};
  const StartUpHome home(shop);
  c.firstMs = startOnce(home) * 1e3;
  QFile recorded(home.statementsFile());
  if (recorded.open(QIODevice::ReadOnly))
    c.statements = QString::fromUtf8(recorded.readAll()).split(QStringLiteral("\n;;\n"), Qt::SkipEmptyParts);
  inTurns(
      c, [&] { return secondsOf([&] { startUpFloor(home, c.statements); }); },
      [&] { return startOnce(home); });
  return c;
}

// ---- the main window after login

std::unique_ptr<TForm_Main> loggedIn;

// The main window as start-up shows it after the login: made, shown and
// activated, which looks up the day's reminders.
WindowCase mainWindowCase(TrayIcon &tray) {
  WindowCase c{"main window after login, first activation", kWindowLimitMs, 10, [&tray] {
                 loggedIn = std::make_unique<TForm_Main>(&tray);
                 loggedIn->resize(1280, 800);
                 loggedIn->show();
                 QEvent activation(QEvent::WindowActivate); // as the desktop activates it
                 QApplication::sendEvent(loggedIn.get(), &activation);
               }};
  c.accept = [](QWidget *window) { return qobject_cast<TForm_Main *>(window) != nullptr; };
  c.close = [] { loggedIn.reset(); };
  return c;
}

// ---- the windows of the largest owner

WindowCase largestOwnersSettlement() {
  return {"格主结算 window of the largest owner", kWindowLimitMs, 10, [] {
            TForm_XiaoShouKuan::Open({1, ownerName(1), ownerKey(1)}, mainWindow);
          }};
}

WindowCase largestOwnersGoods() {
  return {"格主物品 window of the largest owner", kWindowLimitMs, 10, [] {
            TForm_GeZhuWuPin::Open({ownerName(1), ownerKey(1), 1}, mainWindow);
          }};
}

// The list and manager windows and dialogs of the main window's commands
// (not the till, which takes the screen from the main window; bench_pos_scan
// measures it).
std::vector<WindowCase> commandCases() {
  return {command("格主结算: owner picker", "RzGroup_Common_8"),
          command("格主物品: owner picker", "RzGroup_Common_7"),
          command("办理租格: owner picker", "RzGroup_Common_3"),
          command("会员管理", "N_CardManager"),
          command("退货记录查询", "N_TuiHuoQuery"),
          command("销售查询统计", "ToolButton_Sell"),
          command("导购员销售统计", "N_DaoGouTongJi"),
          command("销售款结算查询", "N_JieSuanQuery"),
          command("交班记录查询", "N_JiaoBanQuery"),
          command("帐务管理", "N_ZhangWuManager"),
          command("充值记录查询", "N_ChongZhiQuery"),
          command("上货撤货查询", "N_ShangHuoCheHuoQuery"),
          command("盘点记录查询", "N_PanDianQuery"),
          command("库存统计", "N_TongJi"),
          command("物品盘点", "N_PanDian"),
          command("打印条码", "N_DaYinTiaoMa"),
          command("基础数据管理", "N_BaseData"),
          command("会员价设置", "N_JiaGeSheZhi"),
          command("批量上货", "RzGroup_Common_5"),
          command("格子管理", "ToolButton_GeZiManager"),
          command("格主管理", "ToolButton_KeHu"),
          command("到期提醒", "N_TiXing"),
          command("租赁记录查询", "N_ZuLinQuery"),
          command("操作日志查询", "N_RiZhi"),
          command("系统配置", "N_Config")};
}

// ---- choosing in the cubby and owner views

template <class View> View *openView(const char *commandName) {
  commandOf(commandName)->trigger();
  QCoreApplication::processEvents();
  for (QMdiSubWindow *sub : mainWindow->mdiArea()->subWindowList())
    if (auto *view = qobject_cast<View *>(sub->widget()))
      return view;
  throw std::runtime_error(std::string("no view opened by ") + commandName);
}

// A rented cubby of the largest owner (cubbies 1 to 8 are his), the other
// one at every run, so each choice shows another cubby's lease, owner and
// 600-odd goods.
WindowCase cubbyChoice(TForm_GeZiView *view) {
  auto turn = std::make_shared<int>(0);
  WindowCase c{"格子管理: choosing a cubby of the largest owner", kWindowLimitMs, 10,
               [view, turn] {
                 if (!view->selectGeZi(1 + (*turn)++ % 2))
                   throw std::runtime_error("cubby not listed");
               },
               [view] { return static_cast<QWidget *>(view); }};
  c.keepOpen = true;
  return c;
}

QTreeWidgetItem *ownerNode(QTreeWidget *tree, qint64 keHuId) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (GeZhuNodeID(*it) == keHuId)
      return *it;
  return nullptr;
}

// The largest owners (50,000 sale lines, 5,000 goods), one and then the
// other.
WindowCase ownerChoice(TForm_KeHuManager *view) {
  auto turn = std::make_shared<int>(0);
  WindowCase c{"格主管理: choosing one of the largest owners", kWindowLimitMs, 10,
               [view, turn] {
                 QTreeWidgetItem *node = ownerNode(view->ownerTree(), 1 + (*turn)++ % 2);
                 if (!node)
                   throw std::runtime_error("owner not in the tree");
                 view->ownerTree()->setCurrentItem(node);
               },
               [view] { return static_cast<QWidget *>(view); }};
  c.keepOpen = true;
  return c;
}

// ---- the till's search list

// The till's search list over a stand-in for the till: its scan box and the
// sale grid it rises over.
struct TillSearch {
  QWidget till;
  QLineEdit *scanBox = new QLineEdit(&till);
  QWidget *sellGrid = new QWidget(&till);
  PosSearchList *list = new PosSearchList(&till);
  TillSearch() {
    till.resize(1280, 800);
    sellGrid->setGeometry(0, 0, 1280, 600);
    scanBox->setGeometry(10, 610, 400, 30);
    list->attach(scanBox, sellGrid, [](const std::exception &e) { throw std::runtime_error(e.what()); });
    till.show();
  }
};

WindowCase tillSearch(TillSearch &search, const char *what, const QString &typed) {
  WindowCase c{std::string("till search list: ") + what, kWindowLimitMs, 10,
               [&search, typed] {
                 search.list->dismiss();
                 search.scanBox->setText(typed);
                 search.list->textTyped(typed);
                 if (!search.list->searchNow())
                   throw std::runtime_error("the search list did not show");
               },
               [&search] { return static_cast<QWidget *>(search.list); }};
  c.close = [&search] { search.list->dismiss(); };
  c.keepOpen = true;
  return c;
}

// ---- the largest windows open together

// Opens a window (or makes a choice in one) and waits for its first paint
// (of the given widget or of a new window).
// Prints what the process holds after it, so each window's share shows.
void openPainted(FirstPaint &watch, const std::string &what, const std::function<void()> &open,
                 QWidget *within = nullptr) {
  watch.arm(Clock::now(), within, nullptr, nullptr);
  open();
  watch.wait();
  QCoreApplication::processEvents();
  std::printf("  %-52s now %4.0f MB, SQLite's own %3.0f MB\n", what.c_str(), statusMb("VmRSS"),
              double(sqlite3_memory_used()) / (1 << 20));
  std::fflush(stdout);
}

// The heaviest windows of the shop, open side by side as a manager leaves
// them: the sales management window with every statistic of all time and
// the pie, the settlement and goods windows of the largest owner, the cubby
// view and the owner view with his cubby and him chosen, the operation log
// and the stock list. Prints the peak from the first of them to the last,
// and what the process holds once they are closed again.
void largestWindowsTogether(FirstPaint &watch) {
  mainWindow->mdiArea()->closeAllSubWindows();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  printMemory("before the largest windows open together");
  const bool ownPeak = restartPeak();

  openPainted(watch, "销售查询统计 (ToolButton_Sell)", [] { commandOf("ToolButton_Sell")->trigger(); });
  for (WindowCase &c : statisticCases()) {
    if (c.name.find("all time") == std::string::npos && c.name.find("every line") == std::string::npos)
      continue;
    const bool pie = c.name.find("销售状况统计") == 0;
    salesWindow()->pages()->setCurrentIndex(pie ? TForm_SellManager::PiePage : TForm_SellManager::TongJiPage);
    QCoreApplication::processEvents();
    openPainted(watch, c.name, c.open, c.within());
  }
  for (WindowCase c : {largestOwnersSettlement(), largestOwnersGoods()})
    openPainted(watch, c.name, c.open);
  auto *cubbies = openView<TForm_GeZiView>("ToolButton_GeZiManager");
  WindowCase cubby = cubbyChoice(cubbies);
  openPainted(watch, cubby.name, cubby.open, cubbies);
  auto *owners = openView<TForm_KeHuManager>("ToolButton_KeHu");
  WindowCase owner = ownerChoice(owners);
  openPainted(watch, owner.name, owner.open, owners);
  for (WindowCase c : {command("操作日志查询", "N_RiZhi"), command("库存统计", "N_TongJi")})
    openPainted(watch, c.name, c.open);

  std::printf("%d windows open\n", int(mainWindow->mdiArea()->subWindowList().size()));
  printMemory(ownPeak ? "with the largest windows open together (peak since they began to open)"
                      : "with the largest windows open together (peak of the whole process)");
  mainWindow->mdiArea()->closeAllSubWindows();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  printMemory("after the largest windows closed");
}

} // namespace

int main(int argc, char **argv) {
  if (argc >= 3 && qstrcmp(argv[1], "--start-to-login") == 0)
    return startToLogin(argc, argv);

  qputenv("QT_QPA_PLATFORM", "offscreen");
  const int years = YearsArgument(argc, argv);
  for (int i = 1; i + 1 < argc; ++i) {
    if (qstrcmp(argv[i], "--only") == 0)
      onlyCases = QString::fromLocal8Bit(argv[i + 1]);
    if (qstrcmp(argv[i], "--statements") == 0) {
      statementsOut = std::make_unique<QFile>(QString::fromLocal8Bit(argv[i + 1]));
      if (!statementsOut->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    }
  }
  QApplication app(argc, argv);
  const QString shop = CachedYearsShop(years);
  std::printf("%s; load at the start %s\n\n", qPrintable(DescribeShop(SizeOfYears(years))),
              qPrintable(MachineLoad()));
  if (wanted("start to a painted login window"))
    printCase(runStartUp(shop));

  ShopSession session;
  if (!session.open(shop, kShopNow, QString()))
    return 1;
  {
    Query admin(MyDataModule->db(), "SELECT UID, QuanXian FROM Users WHERE ID = 1");
    admin.next();
    CurrentSession().userUid = admin.value(0).toString();
    CurrentSession().quanXian = admin.value(1).toString();
  }
  CurrentSession().userName = CurrentSession().userUid;
  ChangeSettings([&](ShopSettings &s) { s.CurHostID = QStringLiteral("LocalHost"); });
  LoadGlobalConfig();
  CompleteStartUpLogin(*MyDataModule);
  keepSettings();
  statementLog.attach(rawDb());

  FirstPaint watch;
  TrayIcon tray;
  auto run = [&](WindowCase c) {
    if (!wanted(c.name))
      return;
    try {
      runWindowCase(c, watch);
      printCase(c);
    } catch (const std::exception &e) {
      std::printf("%-44s FAILED: %s\n", c.name.c_str(), e.what());
    }
  };
  run(mainWindowCase(tray));

  TForm_Main window(&tray);
  mainWindow = &window;
  window.resize(1280, 800);
  window.show();
  {
    const QSet<QWidget *> keep = {&window};
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activation);
    closeNewWindows(keep);
  }
  for (WindowCase &c : commandCases())
    run(c);
  run(largestOwnersSettlement());
  run(largestOwnersGoods());
  run(cubbyChoice(openView<TForm_GeZiView>("ToolButton_GeZiManager")));
  run(ownerChoice(openView<TForm_KeHuManager>("ToolButton_KeHu")));
  mainWindow->mdiArea()->closeAllSubWindows();
  QCoreApplication::processEvents();
  {
    TillSearch search;
    run(tillSearch(search, "\"牙\" (no goods)", QStringLiteral("牙")));
    run(tillSearch(search, "\"商品1234\" (part of names)", QStringLiteral("商品1234")));
  }

  commandOf("ToolButton_Sell")->trigger();
  QCoreApplication::processEvents();
  salesWindow()->pages()->setCurrentIndex(TForm_SellManager::TongJiPage);
  for (WindowCase &c : statisticCases()) {
    const bool pie = c.name.find("销售状况统计") == 0;
    salesWindow()->pages()->setCurrentIndex(pie ? TForm_SellManager::PiePage : TForm_SellManager::TongJiPage);
    QCoreApplication::processEvents();
    run(c);
  }
  std::printf("\n");
  printMemory("with the sales management window open, after every window above");
  if (wanted("largest windows open together")) {
    try {
      largestWindowsTogether(watch);
    } catch (const std::exception &e) {
      std::printf("largest windows open together FAILED: %s\n", e.what());
    }
  }
  std::printf("load at the end %s\n", qPrintable(MachineLoad()));
  mainWindow->mdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  mainWindow = nullptr;
  return 0;
}
