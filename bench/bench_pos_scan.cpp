// The till's scan box on a shop of 100,000 goods ("--years N": the shop of so
// many years of FiveYearShop.h), driven through the real window on the
// offscreen platform, with the search list on (it searches while the
// operator types):
//   scan:   a barcode scanner types a 10-character goods number, one key
//           every 5 ms, then Enter. Timed is the till's own work from the
//           first key to the line in the sale grid: the handling of every
//           key and of Enter, not the idle time between the keys. Compared,
//           in turns, with the same number put into the box at once and
//           entered with one Enter. The painting that follows (of the box
//           after each key, of the grid after Enter) is timed apart: it is
//           the same whichever way the line comes. For scale, the same scan
//           with the search list switched off, and the same keys at the
//           same spacing in a plain line edit.
//   person: a cashier types "牙" through the input method and stops. Timed
//           is the work when the typing pause ends (the search over the
//           goods, the list filled, placed and painted), and, from the
//           key on, how long the list takes to show.
#include "bench/BenchShop.h"
#include "bench/BenchSupport.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "ui/common/GridView.h"
#include "ui/till/Form_Pos.h"
#include "ui/till/PosSearchList.h"
#include "ui/till/PosSellGrid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <random>

namespace {

using namespace bench;

constexpr int kScans = 60;
constexpr int kKeySpacingMs = 5;
constexpr double kScanTarget = 2.0;
constexpr double kScanLimitMs = 5.0;
constexpr int kPersonSearches = 10;
constexpr double kListLimitMs = 100.0;

void processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The work of keys: their handling, and the painting they leave to the
// event loop.
struct Busy {
  double handling = 0, painting = 0;
};

void press(QWidget *target, Qt::Key key, char text, Busy &busy) {
  busy.handling += secondsOf([&] {
    if (text)
      QTest::keyClick(target, text);
    else
      QTest::keyClick(target, key);
  });
  busy.painting += secondsOf(processEvents);
}

// Scanner speed: the keys at their spacing, then Enter.
Busy typeAtScannerSpeed(QLineEdit *box, const QString &number) {
  QElapsedTimer clock;
  clock.start();
  Busy busy;
  for (int i = 0; i < number.size(); ++i) {
    press(box, Qt::Key_unknown, number[i].toLatin1(), busy);
    // Idle until the scanner's next key. A timer of the till that fired
    // now would run in the next key's event processing, and be timed.
    while (clock.elapsed() < (i + 1) * kKeySpacingMs)
      QThread::usleep(200);
  }
  press(box, Qt::Key_Return, 0, busy);
  return busy;
}

// The same number in the box at once, then one Enter.
Busy enterAtOnce(QLineEdit *box, const QString &number) {
  box->setText(number);
  processEvents();
  Busy busy;
  press(box, Qt::Key_Return, 0, busy);
  return busy;
}

int lineCount(TForm_Pos *till) { return till->sellGrid()->rowCount(); }

// What Qt itself spends on the keys of a scan, in a line edit that does
// nothing with them.
double plainLineEditKeys() {
  QLineEdit edit;
  edit.show();
  processEvents();
  std::vector<double> scans;
  for (int i = 0; i < 20; ++i) {
    edit.clear();
    processEvents();
    scans.push_back(typeAtScannerSpeed(&edit, ShopGoodsNum(i)).handling);
  }
  return median(scans);
}

void typeChinese(QLineEdit *box, const QString &text) {
  box->clear();
  processEvents();
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QApplication::sendEvent(box, &typed);
}

// The work when the pause ends: the search, and the list painted.
double listWork(TForm_Pos *till, const QString &text) {
  typeChinese(till->scanBox(), text);
  const double seconds = secondsOf([&] {
    till->searchList()->searchNow();
    processEvents();
  });
  QTest::keyClick(till->scanBox(), Qt::Key_Escape);
  return seconds;
}

// From the key to the list on the screen, the pause included.
double keyToList(TForm_Pos *till, const QString &text) {
  QElapsedTimer clock;
  clock.start();
  typeChinese(till->scanBox(), text);
  const QDeadlineTimer deadline(5000);
  while (!till->searchList()->isVisible() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
  processEvents();
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  QTest::keyClick(till->scanBox(), Qt::Key_Escape);
  return seconds;
}

void setUpTill() {
  CurrentSession().userId = QStringLiteral("1");
  CurrentSession().userName = QStringLiteral("管理员");
  CurrentSession().quanXian = AllRightsString();
  ChangeSettings([&](ShopSettings &s) {
    s.CurHostID = QStringLiteral("LocalHost");
    s.MoneyFormat = QStringLiteral("0.#");
    s.MoneyDisplayFormat = QStringLiteral("￥0.#");
    s.QueryOnChange = true;
    s.ShowKuCun0 = false;
    s.UseKeXian = false;
    s.PrintOnSell = false;
    s.MoRenDaoGou = QStringLiteral("无人导购");
  });
}

} // namespace

int main(int argc, char **argv) {
  ChooseShop(argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir home;
  qputenv("TSYMANAGER_HOME", QFile::encodeName(home.path()));
  QDir().mkpath(home.filePath("data"));
  CopyOfShop(home.filePath("data"), "TSYData.mdb");

  TMyDataModule module(ResolveAppPath());
  MyDataModule = &module;
  try {
    module.DataModuleCreate();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "the data module did not start: %s\n", e.what());
    return 1;
  }
  setUpTill();
  // A few goods a cashier would look for by a word of their name.
  module.db().exec("UPDATE WuPin SET WuPin = '牙刷' || ID WHERE ID % 2500 = 7");

  const double plainKeys = plainLineEditKeys();
  QPointer<TForm_Pos> till = TForm_Pos::Open();
  QApplication::setActiveWindow(till);
  processEvents();

  std::mt19937 random(15);
  Figure scans, painting;
  std::vector<double> searchOff;
  for (int i = 0; i < kScans; ++i) {
    if (i % 10 == 0)
      till->ClearSellTemp();
    // Goods not yet on the sale, so each scan adds a line.
    const int goods = int(random() % (ShopGoods() / kScans / 3)) * kScans * 3 + i * 3;
    Busy byKeys, byEnter;
    const int before = lineCount(till);
    ChangeSettings([&](ShopSettings &s) { s.QueryOnChange = false; });
    searchOff.push_back(typeAtScannerSpeed(till->scanBox(), ShopGoodsNum(goods + 2)).handling);
    ChangeSettings([&](ShopSettings &s) { s.QueryOnChange = true; });
    if (i % 2 == 0) {
      byEnter = enterAtOnce(till->scanBox(), ShopGoodsNum(goods + 1));
      byKeys = typeAtScannerSpeed(till->scanBox(), ShopGoodsNum(goods));
    } else {
      byKeys = typeAtScannerSpeed(till->scanBox(), ShopGoodsNum(goods));
      byEnter = enterAtOnce(till->scanBox(), ShopGoodsNum(goods + 1));
    }
    scans.work.push_back(byKeys.handling);
    scans.floor.push_back(byEnter.handling);
    painting.work.push_back(byKeys.painting);
    painting.floor.push_back(byEnter.painting);
    // Past the typing pause: a search that a scan started would show now.
    QThread::msleep(PosSearchList::kTypingPauseMs + 30);
    processEvents();
    if (lineCount(till) != before + 3 || till->searchList()->isVisible()) {
      std::fprintf(stderr, "scan %d: a line is missing, or the search list rose for a scan\n", i);
      return 1;
    }
  }

  const QString ya = QStringLiteral("牙");
  std::vector<double> works, waits;
  for (int i = 0; i < kPersonSearches; ++i) {
    works.push_back(listWork(till, ya));
    waits.push_back(keyToList(till, ya));
  }
  till->searchList()->QueryWuPinList(ya);
  const int listed = till->searchList()->grid()->rowCount();

  std::printf("\nThe till's scan box on %d goods, through the window (offscreen; load %s):\n", ShopGoods(),
              qPrintable(MachineLoad()));
  printFigure("10 keys at 5 ms, then Enter: to the line", scans, kScanTarget, kScanLimitMs, "one Enter");
  std::printf("%-46s median %8.3f ms\n", "  the same with the search list switched off",
              median(searchOff) * 1e3);
  std::printf("%-46s median %8.3f ms\n", "  the same keys in a plain line edit", plainKeys * 1e3);
  std::printf("%-46s median %8.3f ms (after one Enter: %.3f ms)\n", "  the painting after them",
              median(painting.work) * 1e3, median(painting.floor) * 1e3);
  const double workMs = median(works) * 1e3;
  std::printf(
      "%-46s median %8.3f ms when the %d ms typing pause ends (%d goods listed); target under %.0f ms: "
      "%s\n",
      "\"牙\" typed by a person: list searched, shown", workMs, PosSearchList::kTypingPauseMs, listed,
      kListLimitMs, workMs < kListLimitMs ? "met" : "MISSED");
  std::printf("%-46s median %8.3f ms\n", "  from the key to the list on the screen", median(waits) * 1e3);
  delete till.data();
  MyDataModule = nullptr;
  return 0;
}
