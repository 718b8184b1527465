// Receipts and the drawer kick, byte for byte: the parallel port against a
// real file standing in for the device, raw jobs and drawn documents through
// a recording spooler, and one real call into libcups.
#include "devices/ReceiptPrinter.h"
#include "common/Gbk.h"
#include "data/DeviceError.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/ShopSettings.h"
#include "devices/CashDrawer.h"
#include "devices/PrinterList.h"
#include "devices/PrinterSpooler.h"
#include "devices/ReceiptLines.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

// These bytes start every receipt and make up the whole of a drawer kick.
const QByteArray kKick = QByteArray::fromHex("1b70003cff");
// Expected for port failures and for refused receipt jobs; the drawer has its own text for a
// refused kick job.
const QString kPrintError = QStringLiteral("打印小票出错，请确认小票及是否连接正常，系统设置是否正确！");
const QString kDrawerError = QStringLiteral("打开钱箱出错，请确认小票及是否连接正常，系统设置是否正确！");
// Choosing this printer name sends the output down the parallel-port path; it is also expected as
// the last printer choice.
const QString kPort = QStringLiteral("并口小票打印机");

// What the DeviceError the step throws tells the operator ("" when none).
template <typename Step> QString failureOf(Step step) {
  try {
    step();
  } catch (const DeviceError &error) {
    return error.message();
  }
  return {};
}

// Records every job. Printers in `missing` cannot be opened when asked for
// exactly; asked with the default as fallback they print there, as CUPS does.
class RecordingSpooler : public PrinterSpooler {
public:
  struct Job {
    QString printer;
    PrinterChoice choice;
    QString document;
    QByteArray data; // raw jobs
    QImage page;     // drawn documents
  };

  // The spooler installs itself for its whole lifetime and puts the previous one back in its
  // destructor. As a fixture member it covers exactly one test.
  RecordingSpooler() { previous_ = SetPrinterSpooler(this); }
  ~RecordingSpooler() override { SetPrinterSpooler(previous_); }

  // Only jobs that succeed are recorded, so after a failure jobs shows what actually went out.
  SpoolResult printRaw(const QString &printer, PrinterChoice choice, const QString &document,
                       const QByteArray &data) override {
    const SpoolResult result = resultFor(printer, choice);
    if (result.done())
      jobs << Job{printer, choice, document, data, {}};
    return result;
  }

  // Draws on a 384x400 white page. If draw returns false the job counts as Failed and nothing is
  // recorded.
  SpoolResult printDrawn(const QString &printer, PrinterChoice choice, const QString &document,
                         const std::function<bool(QPainter &)> &draw) override {
    const SpoolResult result = resultFor(printer, choice);
    if (!result.done())
      return result;
    QImage page(384, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    if (!draw(painter))
      return {SpoolResult::Status::Failed, 0, {}};
    painter.end();
    jobs << Job{printer, choice, document, {}, page};
    return {};
  }

  QStringList missing;
  // Done means no forced failure; any other status is returned for every job.
  SpoolResult::Status failure = SpoolResult::Status::Done; // what every job gives when not Done
  QList<Job> jobs;

private:
  // A forced failure comes first, with the number 1280, whatever the printer. Otherwise a missing
  // printer fails with 1030, but only when asked for exactly. Example: "Old-58" in missing with
  // OrDefault gives success.
  SpoolResult resultFor(const QString &printer, PrinterChoice choice) const {
    if (failure != SpoolResult::Status::Done)
      return {failure, 1280, {}};
    if (missing.contains(printer) && choice == PrinterChoice::Exact)
      return {SpoolResult::Status::CannotOpen, 1030, {}};
    return {};
  }

  PrinterSpooler *previous_ = nullptr;
};

class ReceiptTest : public ::testing::Test {
protected:
  // The data module is published through the global MyDataModule. The empty device file lets the
  // port tests write and read back; the tests for a missing device use other names.
  void SetUp() override {
    module = std::make_unique<TMyDataModule>(home.path());
    MyDataModule = module.get();
    QFile device(devicePath());
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  }
  void TearDown() override {
    // The global pointer is cleared in TearDown because the module it points to is destroyed after
    // it, when the fixture members go.
    MyDataModule = nullptr;
    ChangeSettings([&](ShopSettings &s) {
      s.XiaoPiaoPrinterName.clear();
      s.XiaoPiaoPIC.clear();
      s.XiaoPiaoPianYi.clear();
    });
    ChangeSettings([&](ShopSettings &s) { s.JinZhi = 0; });
  }

  QString devicePath() const { return home.file("lp0"); }
  QByteArray deviceBytes() const {
    QFile device(devicePath());
    // A file that cannot be opened reads as "<no device>", so a comparison fails visibly instead
    // of matching empty output.
    return device.open(QIODevice::ReadOnly) ? device.readAll() : QByteArray("<no device>");
  }

  // Both setups point lptDevice at the test file, so only printerName decides between the port and
  // the spooler.
  XiaoPiaoSetup portSetup(int jinZhi) const {
    XiaoPiaoSetup setup;
    setup.printerName = kPort;
    setup.jinZhi = jinZhi;
    setup.lptDevice = devicePath();
    return setup;
  }
  XiaoPiaoSetup printerSetup(const QString &printer, int jinZhi = 2) const {
    XiaoPiaoSetup setup;
    setup.printerName = printer;
    setup.jinZhi = jinZhi;
    setup.lptDevice = devicePath();
    return setup;
  }

  // Parent folders such as Files/ are created first. The logo is solid red so its edges can be
  // found by pixel colour.
  QString writeLogo(const QString &name, int width, int height) const {
    QImage logo(width, height, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QDir().mkpath(QFileInfo(home.file(name)).path());
    EXPECT_TRUE(logo.save(home.file(name), "PNG"));
    return home.file(name);
  }

  TestHome home;
  ScriptedPrompts prompts;
  RecordingSpooler spooler;
  std::unique_ptr<TMyDataModule> module;
};

using ReceiptPrinter = ReceiptTest;
using ReceiptDrawer = ReceiptTest;

// -------------------------------------------------------------- parallel port

TEST_F(ReceiptPrinter, ParallelPortGetsKickLinesAndFeed) {
  struct Case {
    int jinZhi;
    QByteArray feed;
  };
  const QByteArray crlf("\r\n");
  // For JinZhi 2 and 1 the feed is one more CRLF than JinZhi; 0 and -1 add none.
  for (const Case &c : {Case{2, crlf.repeated(3)}, Case{1, crlf.repeated(2)}, Case{0, {}}, Case{-1, {}}}) {
    // Truncating the device between cases means each one compares only its own output.
    QFile(devicePath()).resize(0);
    EXPECT_NO_THROW(PrintXiaoPiao({"AB"}, portSetup(c.jinZhi)));
    EXPECT_EQ(deviceBytes().toHex(' '), (kKick + "AB\r\n" + c.feed).toHex(' ')) << "JinZhi " << c.jinZhi;
  }
  EXPECT_TRUE(prompts.shown().isEmpty());
  EXPECT_TRUE(spooler.jobs.isEmpty());
}

TEST_F(ReceiptPrinter, ChineseGoesOutAsGbkInThirtyTwoColumns) {
  // The label and value take 12 of the 32 columns here, so the expected bytes put 20 spaces
  // between them.
  const QString line = XiaoPiaoAmountLine(QStringLiteral("应收："), QStringLiteral("￥57.8"));
  ASSERT_NO_THROW(PrintXiaoPiao({line}, portSetup(0)));
  const QByteArray expected = kKick + QByteArray::fromHex("d3a6cad5a3ba") + QByteArray(20, ' ') +
                              QByteArray::fromHex("a3a4") + "57.8\r\n";
  EXPECT_EQ(deviceBytes().toHex(' '), expected.toHex(' '));
}

// Even with a logo file set, the parallel port receives plain bytes and no spooler job is made.
TEST_F(ReceiptPrinter, ParallelPortWinsOverTheLogo) {
  XiaoPiaoSetup setup = portSetup(0);
  setup.logoFile = writeLogo("logo.png", 8, 8);
  ASSERT_NO_THROW(PrintXiaoPiao({"AB"}, setup));
  EXPECT_EQ(deviceBytes(), kKick + "AB\r\n");
  EXPECT_TRUE(spooler.jobs.isEmpty());
}

TEST_F(ReceiptPrinter, MissingPortDeviceIsReportedAndNotCreated) {
  XiaoPiaoSetup setup = portSetup(2);
  setup.lptDevice = home.file("no-such-lp");
  // Writing to a device file that does not exist fails; the file is not created as a side effect.
  EXPECT_EQ(failureOf([&] { PrintXiaoPiao({"AB"}, setup); }), kPrintError);
  EXPECT_TRUE(prompts.shown().isEmpty()) << "the window shows it";
  EXPECT_FALSE(QFile::exists(setup.lptDevice));
}

// The settings as the program holds them: globals and the INI device key.
TEST_F(ReceiptPrinter, CopiesFollowTheSettingsAndEachKicksTheDrawer) {
  // This path reads the globals and the INI key Config/XiaoPiaoLPTDevice instead of a setup passed
  // in. Each copy starts with its own kick.
  ChangeSettings([&](ShopSettings &s) {
    s.XiaoPiaoPrinterName = kPort;
    s.JinZhi = 0;
  });
  module->ini().setValue("Config/XiaoPiaoLPTDevice", devicePath());
  EXPECT_NO_THROW(PrintXiaoPiaoCopies({"AB"}, 2));
  EXPECT_EQ(deviceBytes(), kKick + "AB\r\n" + kKick + "AB\r\n");

  // A dead printer ends the run at the first copy: one error, not one per copy.
  module->ini().setValue("Config/XiaoPiaoLPTDevice", home.file("unplugged"));
  EXPECT_EQ(failureOf([] { PrintXiaoPiaoCopies({"AB"}, 3); }), kPrintError);
  EXPECT_TRUE(prompts.shown().isEmpty());
}

// ------------------------------------------------------------------- raw jobs

TEST_F(ReceiptPrinter, RawJobEndsLinesWithLfCrAndFallsBackToTheDefault) {
  // Raw jobs end lines with LF CR, unlike the port's CRLF. JinZhi 2 adds three more LF CR pairs,
  // and the job may fall back to the default printer.
  ASSERT_NO_THROW(PrintXiaoPiao({"AB", QStringLiteral("找零")}, printerSetup("XP-58", 2)));
  ASSERT_EQ(spooler.jobs.size(), 1);
  const auto &job = spooler.jobs[0];
  EXPECT_EQ(job.printer, "XP-58");
  EXPECT_EQ(job.choice, PrinterChoice::OrDefault);
  EXPECT_EQ(job.document, QStringLiteral("打印小票"));
  const QByteArray expected = kKick + "AB\n\r" + QByteArray::fromHex("d5d2c1e3") + "\n\r" + "\n\r\n\r\n\r";
  EXPECT_EQ(job.data.toHex(' '), expected.toHex(' '));
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ReceiptPrinter, RawJobFailuresAreReportedByKind) {
  struct Case {
    SpoolResult::Status status;
    QString text;
  };
  // For CannotOpen the spooler's number, 1280 here, is added to the message; Failed gives the
  // general print error.
  const Case cases[] = {
      {SpoolResult::Status::CannotOpen, QStringLiteral("打开打印机错误！1280")},
      {SpoolResult::Status::Failed, kPrintError},
  };
  for (const Case &c : cases) {
    spooler.failure = c.status;
    EXPECT_EQ(failureOf([&] { PrintXiaoPiao({"AB"}, printerSetup("XP-58")); }), c.text);
  }
  EXPECT_TRUE(prompts.shown().isEmpty());
}

// ------------------------------------------------------------- under the logo

TEST_F(ReceiptPrinter, LogoFromTheSettingsDrawsTheReceiptAfterAKickJob) {
  // The settings produce two jobs: a raw kick asked for exactly, then the drawn receipt. The
  // offset of 50 puts the logo's red at x 50 with white at x 49.
  writeLogo("Files/logo.png", 40, 30);
  ChangeSettings([&](ShopSettings &s) { s.XiaoPiaoPrinterName = "XP-58"; });
  ChangeSettings([&](ShopSettings &s) { s.XiaoPiaoPIC = "Files/logo.png"; }); // under the program folder
  ChangeSettings([&](ShopSettings &s) {
    s.XiaoPiaoPianYi = "50";
    s.JinZhi = 2;
  });
  ASSERT_NO_THROW(PrintXiaoPiao({"AB"}));

  ASSERT_EQ(spooler.jobs.size(), 2);
  EXPECT_EQ(spooler.jobs[0].document, QStringLiteral("打开钱箱"));
  EXPECT_EQ(spooler.jobs[0].choice, PrinterChoice::Exact) << "the drawer is never kicked on another printer";
  EXPECT_EQ(spooler.jobs[0].data, kKick);
  const auto &receipt = spooler.jobs[1];
  EXPECT_EQ(receipt.document, QStringLiteral("打印小票"));
  EXPECT_EQ(receipt.choice, PrinterChoice::OrDefault);
  EXPECT_EQ(receipt.page.pixelColor(50, 0), QColor(Qt::red));
  EXPECT_EQ(receipt.page.pixelColor(49, 0), QColor(Qt::white));
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ReceiptPrinter, GoneLogoPrinterStillPrintsOnTheDefault) {
  // The exact kick fails with 1030 while the receipt still prints on the default, so only one job
  // is recorded and the kick's error is thrown afterwards.
  spooler.missing << "Old-58";
  XiaoPiaoSetup setup = printerSetup("Old-58");
  setup.logoFile = writeLogo("logo.png", 8, 8);
  // The kick's failure is told once the receipt went out.
  EXPECT_EQ(failureOf([&] { PrintXiaoPiao({"AB"}, setup); }), QStringLiteral("打开打印机错误！1030"));
  ASSERT_EQ(spooler.jobs.size(), 1);
  EXPECT_EQ(spooler.jobs[0].document, QStringLiteral("打印小票"));
}

TEST_F(ReceiptPrinter, UnreadableLogoIsAPrintError) {
  // The file exists but is not a picture. The kick goes out, and the receipt fails with the
  // general print error.
  QFile broken(home.file("logo.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  XiaoPiaoSetup setup = printerSetup("XP-58");
  setup.logoFile = broken.fileName();
  EXPECT_EQ(failureOf([&] { PrintXiaoPiao({"AB"}, setup); }), kPrintError);
  ASSERT_EQ(spooler.jobs.size(), 1) << "only the kick went out";

  // Kick and receipt both failed: both are told, in their order.
  spooler.missing << "Old-58";
  setup.printerName = "Old-58";
  EXPECT_EQ(failureOf([&] { PrintXiaoPiao({"AB"}, setup); }),
            QStringLiteral("打开打印机错误！1030\n") + kPrintError);
  EXPECT_TRUE(prompts.shown().isEmpty());
}

// ---------------------------------------------------------------- the drawer

TEST_F(ReceiptDrawer, KickGoesToThePortOrAsAJobToTheNamedPrinter) {
  EXPECT_NO_THROW(OpenQianXiang(portSetup(2)));
  EXPECT_EQ(deviceBytes(), kKick) << "the kick alone, no feed";
  EXPECT_TRUE(spooler.jobs.isEmpty());

  // Toward a named printer the kick is a raw job asked for exactly, so it never falls back to
  // another printer.
  EXPECT_NO_THROW(OpenQianXiang(printerSetup("XP-58")));
  ASSERT_EQ(spooler.jobs.size(), 1);
  EXPECT_EQ(spooler.jobs[0].printer, "XP-58");
  EXPECT_EQ(spooler.jobs[0].choice, PrinterChoice::Exact);
  EXPECT_EQ(spooler.jobs[0].document, QStringLiteral("打开钱箱"));
  EXPECT_EQ(spooler.jobs[0].data, kKick);
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ReceiptDrawer, FailuresAreReportedByWay) {
  struct Case {
    const char *name;
    std::function<XiaoPiaoSetup()> setup;
    SpoolResult::Status status;
    QString text;
  };
  // Failures are worded by path: a missing printer gives the open error with 1030, a refused job
  // gives the drawer text, and an unplugged port gives the print-error text.
  const Case cases[] = {
      {"gone printer", [&] { return printerSetup("Old-58"); }, SpoolResult::Status::Done,
       QStringLiteral("打开打印机错误！1030")},
      {"job refused", [&] { return printerSetup("XP-58"); }, SpoolResult::Status::Failed, kDrawerError},
      {"unplugged port",
       [&] {
         XiaoPiaoSetup s = portSetup(2);
         s.lptDevice = home.file("unplugged");
         return s;
       },
       SpoolResult::Status::Done, kPrintError},
  };
  // Old-58 stays missing for every case, while failure is set per case; Done leaves only the
  // missing-printer rule in effect.
  spooler.missing << "Old-58";
  for (const Case &c : cases) {
    spooler.failure = c.status;
    EXPECT_EQ(failureOf([&] { OpenQianXiang(c.setup()); }), c.text) << c.name;
  }
}

// --------------------------------------------------------------- real CUPS

TEST(ReceiptCups, ReceiptPrinterChoicesEndWithTheParallelPort) {
  // This asks the real CUPS client for the printer list; the test expects the list to end with the
  // parallel-port choice.
  const QStringList choices = XiaoPiaoPrinterChoices();
  ASSERT_FALSE(choices.isEmpty());
  EXPECT_EQ(choices.last(), kPort);
}

// --------------------------------------------------------- print-out layout

TEST(ReceiptLines, HeadAmountsAndFooter) {
  ChangeSettings([&](ShopSettings &s) {
    s.PiaoTitle = QStringLiteral("小格子");
    s.PiaoWei.clear();
  });
  QStringList lines{XiaoPiaoTitle(QStringLiteral("购物小票"))};
  AppendXiaoPiaoFooter(lines);
  // With an empty footer, AppendXiaoPiaoFooter adds nothing, not even the rule line.
  EXPECT_EQ(lines, QStringList{QStringLiteral("小格子购物小票")}) << "no footer, no rule";

  ChangeSettings([&](ShopSettings &s) { s.PiaoWei = QStringLiteral("谢谢惠顾\r\n欢迎再来"); });
  AppendXiaoPiaoFooter(lines, '*');
  // With a footer, a rule of 32 of the given character comes first, then the footer as one entry
  // with its CRLF kept inside.
  EXPECT_EQ(lines,
            (QStringList{QStringLiteral("小格子购物小票"), QString(32, '*'), CurrentSettings()->PiaoWei}));

  for (const auto &[label, value] : {std::pair{QStringLiteral("找零："), QStringLiteral("￥0.5")},
                                     std::pair{QStringLiteral("Total:"), QStringLiteral("12")}}) {
    // Each line is padded to 32 GBK columns; "Total:" and "12" take 8 of them, leaving 24 spaces.
    const QString line = XiaoPiaoAmountLine(label, value);
    EXPECT_EQ(GbkWidth(line), 32) << line.toStdString();
    EXPECT_TRUE(line.startsWith(label) && line.endsWith(value)) << line.toStdString();
  }
  // The title and footer are settings, so they are cleared for the tests that follow.
  ChangeSettings([&](ShopSettings &s) {
    s.PiaoTitle.clear();
    s.PiaoWei.clear();
  });
}

} // namespace
