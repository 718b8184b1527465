// The first start on a large shop that has none of the tables the program
// keeps for speed: the program's own first step (ProgramSteps) makes them
// on a thread of its own while its window thread answers, ticking and
// repainting the progress window that says what is being made.
#include "app/ProgramSteps.h"
#include "data/InstanceLock.h"
#include "data/MyDataModule.h"
#include "data/OpeningWork.h"
#include "data/SellSums.h"
#include "tests/data/SellSumsRows.h"
#include "tests/data/ShopWithoutKeptTables.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/system/Form_ShowInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include <sqlcipher/sqlite3.h>

namespace {

// Every connection opened meanwhile does its work off the window thread
// slowly for its first second and a half: long enough to see the window
// thread answer, whatever the machine.
constexpr int kSlowMs = 1500;

// From the first statement off the window thread.
QElapsedTimer since;

int slowOffTheWindowThread(void *) {
  if (QThread::currentThread() == QCoreApplication::instance()->thread())
    return 0;
  if (!since.isValid())
    since.start();
  if (since.elapsed() < kSlowMs)
    QThread::msleep(2);
  return 0;
}

int slowConnection(sqlite3 *db, const char **, const sqlite3_api_routines *) {
  sqlite3_progress_handler(db, 1000, slowOffTheWindowThread, nullptr);
  return SQLITE_OK;
}

// The progress window's paints, and what it said in them.
class WindowPaints : public QObject {
public:
  WindowPaints() { qApp->installEventFilter(this); }
  ~WindowPaints() override { qApp->removeEventFilter(this); }

  int count = 0;
  QStringList captions, steps;
  QImage shot;

protected:
  bool eventFilter(QObject *object, QEvent *event) override {
    auto *widget = qobject_cast<QWidget *>(object);
    if (event->type() != QEvent::Paint || !widget)
      return false;
    auto *window = qobject_cast<TForm_ShowInfo *>(widget->window());
    if (!window)
      return false;
    ++count;
    const QString step = window->stepPanel()->text();
    if (!captions.contains(window->captionPanel()->text()))
      captions << window->captionPanel()->text();
    if (!steps.contains(step)) {
      steps << step;
      if (shot.isNull() && !step.isEmpty())
        pendingShot_ = window;
    }
    if (pendingShot_ == window && widget == window->progressBar()) {
      pendingShot_ = nullptr;
      QTimer::singleShot(0, window, [this, window] { shot = window->grab().toImage(); });
    }
    return false;
  }

private:
  QWidget *pendingShot_ = nullptr;
};

} // namespace

TEST(OpeningStart, TheFirstStartOnALargeShopRepaintsItsProgressWhileTheTablesAreMade) {
  TestHome home;
  {
    auto db = home.createDatabase();
    MakeShopWithoutKeptTables(*db);
  }
  ScriptedPrompts prompts;
  // No desktop session: the keyring answers at once.
  const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + home.file("no-bus")));
  struct Slowed {
    Slowed() {
      since.invalidate();
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(slowConnection));
    }
    ~Slowed() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(slowConnection)); }
  };
  auto slowed = std::make_unique<Slowed>();

  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);
  WindowPaints paints;
  QElapsedTimer took;
  took.start();
  {
    ProgramSteps steps;
    ASSERT_TRUE(steps.createDataModule());
    const qint64 ms = took.elapsed();
    slowed.reset();
    ticker.stop();

    EXPECT_GE(ms, kSlowMs);
    EXPECT_GE(ticks, ms / 10 / 4) << "the window thread's timer went on ticking through " << ms << " ms";
    EXPECT_GE(paints.count, 20) << "the progress window repainted throughout";
    EXPECT_TRUE(paints.captions.contains(kOpeningWorkText)) << paints.captions.join(' ').toStdString();
    EXPECT_TRUE(paints.steps.contains(QStringLiteral("正在生成销售汇总…（第1步，共4步）")))
        << paints.steps.join(' ').toStdString();
    EXPECT_TRUE(!Form_ShowInfo || !Form_ShowInfo->isVisible()) << "closed when the work has ended";
    EXPECT_EQ(prompts.unexpected(), 0) << prompts.texts().join(' ').toStdString();

    Db &db = MyDataModule->db();
    EXPECT_EQ(KeptTablesPresent(db).size(), SellSumsTableNames().size() + GoodsGramsTableNames().size() + 1);
    EXPECT_EQ(SellSumsRows(db), RebuiltSellSumsRows(db));
  }
  ReleaseInstanceLock();
  if (bus.isEmpty())
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);

  if (!paints.shot.isNull()) {
    QDir().mkpath(TSY_ARTEFACT_DIR);
    paints.shot.save(QDir(TSY_ARTEFACT_DIR).filePath("opening-progress.png"));
  }
}
