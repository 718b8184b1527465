// Label templates and printing: the template files, the drawn label, the
// printed job, and which labels stay queued afterwards.
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "reports/Barcode.h"
#include "reports/LabelPrinter.h"
#include "reports/LabelTemplate.h"
#include "reports/Labels.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/TestHome.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/reports/LabelPreview.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// At 203 dpi one millimetre is about 7.992 dots, so a 40 x 30 mm label renders as qRound(319.68) x
// qRound(239.76) = 320 x 240 pixels.
constexpr double kDpi = 203; // the common thermal label printer
constexpr double kDotsPerMm = kDpi / 25.4;

// Millimetres to dots; toAlignedRect rounds outward, so a box that only partly covers a pixel
// still includes it.
QRect boxPixels(const QRectF &mm) {
  return QRectF(mm.x() * kDotsPerMm, mm.y() * kDotsPerMm, mm.width() * kDotsPerMm, mm.height() * kDotsPerMm)
      .toAlignedRect();
}

// The dark pixels inside the rectangle.
int ink(const QImage &image, const QRect &area) {
  // Any pixel whose grey value is below 128 counts as ink; the area is clipped to the image first,
  // so a box that sticks out is counted only inside it.
  int dark = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

// The rightmost dark column inside the rectangle, -1 when it is blank.
int rightmostInk(const QImage &image, const QRect &area) {
  // Scans columns from the right edge leftwards and returns the first column holding a dark pixel,
  // so the result is the right edge of the drawn ink.
  for (int x = area.right(); x >= area.left(); --x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (qGray(image.pixel(x, y)) < 128)
        return x;
  return -1;
}

// The widths of the dark runs along a row, in order.
QList<int> runWidths(const QImage &image, int y, int left, int right) {
  // A new entry starts at each light-to-dark step and grows while the row stays dark; a row read
  // as dark, dark, light, dark gives {2, 1}.
  QList<int> widths;
  bool inBar = false;
  for (int x = left; x <= right; ++x) {
    const bool dark = qGray(image.pixel(x, y)) < 128;
    if (dark && !inBar)
      widths.append(0);
    if (dark)
      ++widths.last();
    inBar = dark;
  }
  return widths;
}

// The apple's top and bottom lines come from the same helpers the queue uses, and its code is the
// 7-digit number that is drawn as bars.
const LabelRow kApple{LabelTopLine("苹果", "A1"), LabelBottomLine("1234567", "￥12.5"), "1234567"};

// The report folder is not created beforehand, so the write has to make it; every changed field,
// the bold font and the text code style included, must read back equal.
TEST(LabelTemplateTest, RoundTripsThroughItsFile) {
  TestHome home;
  LabelTemplate t = DefaultLabelTemplate(false);
  t.size = QSizeF(50, 25);
  t.top = {QRectF(1, 0.5, 48, 4), {"Noto Sans CJK SC", 8.5, true}};
  t.codeStyle = LabelTemplate::CodeStyle::Text;
  const QString path = home.file("report/TiaoMa.fr3"); // the folder does not exist yet
  ASSERT_TRUE(WriteLabelTemplate(path, t));
  EXPECT_EQ(ReadLabelTemplate(path, DefaultLabelTemplate(false)), t);
}

// Each of these is rejected: an empty file, an XML report, a JSON array and a JSON object with
// another format string; a missing file gives nothing as well.
TEST(LabelTemplateTest, ForeignOrMissingFilesGiveNothing) {
  const LabelTemplate fallback = DefaultLabelTemplate(false);
  const QByteArray foreign[] = {
      "",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.0\"></TfrxReport>",
      "[1, 2]",
      R"({"format": "something else", "width": 40})",
  };
  for (const QByteArray &text : foreign)
    EXPECT_FALSE(LabelTemplateFromJson(text, fallback).has_value()) << text.toStdString();
  EXPECT_FALSE(ReadLabelTemplate("/nonexistent/report/TiaoMa.fr3", fallback).has_value());
}

// Fallback is per value: width -4 and top y "high" are replaced, height 20 and top x 3 and height
// 4 are kept; with an empty font name, size 500 and bold "yes" the whole font equals the
// fallback's; the absent bottom line and the unknown code style come from the fallback too.
TEST(LabelTemplateTest, BadValuesTakeTheFallbackValues) {
  const LabelTemplate fallback = DefaultLabelTemplate(true);
  const auto t = LabelTemplateFromJson(R"({
      "format": "TSYManager label template",
      "width": -4, "height": 20,
      "top": {"x": 3, "y": "high", "width": 1e9, "height": 4, "font": "", "size": 500, "bold": "yes"},
      "codeStyle": "hologram"})",
                                       fallback);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->size, QSizeF(fallback.size.width(), 20));
  EXPECT_EQ(t->top.box, QRectF(3, fallback.top.box.y(), fallback.top.box.width(), 4));
  EXPECT_EQ(t->top.font, fallback.top.font);
  EXPECT_EQ(t->bottom, fallback.bottom);
  EXPECT_EQ(t->codeStyle, fallback.codeStyle);
}

// The two templates shipped with the program must be exactly the two defaults, the barcode one in
// TiaoMa.fr3 and the number one in BianHao.fr3.
TEST(LabelTemplateTest, ShippedTemplatesAreOurs) {
  const QString folder = QStringLiteral(TSY_RESOURCES_DIR) + "report/";
  struct Case {
    const char *file;
    LabelTemplate::CodeStyle style;
  } cases[] = {{"TiaoMa.fr3", LabelTemplate::CodeStyle::Barcode},
               {"BianHao.fr3", LabelTemplate::CodeStyle::Text}};
  for (const Case &c : cases) {
    const auto t = ReadLabelTemplate(folder + c.file, LabelTemplate{});
    ASSERT_TRUE(t.has_value()) << c.file;
    EXPECT_EQ(t->codeStyle, c.style) << c.file;
    EXPECT_EQ(*t, DefaultLabelTemplate(c.style == LabelTemplate::CodeStyle::Text)) << c.file;
  }
}

// AppPath is set so the paths land under the test home; index 0 chooses TiaoMa.fr3, and both 1 and
// 2 choose BianHao.fr3.
TEST(LabelTemplateTest, SettingChoosesTheFile) {
  TestHome home;
  AppPath = home.path();
  struct Case {
    int index;
    const char *file;
  } cases[] = {{0, "report/TiaoMa.fr3"}, {1, "report/BianHao.fr3"}, {2, "report/BianHao.fr3"}};
  for (const Case &c : cases) {
    ChangeSettings([&](ShopSettings &s) { s.TiaoMaMuBanIndex = c.index; });
    EXPECT_EQ(LabelTemplatePath(UsesNumberLabels()), home.file(c.file)) << c.index;
  }
  // The setting and AppPath are global, so they are put back for the tests that follow.
  ChangeSettings([&](ShopSettings &s) { s.TiaoMaMuBanIndex = 0; });
  AppPath.clear();
}

TEST(LabelRenderTest, BarcodeLabelHasBothLinesAndTheBars) {
  const LabelTemplate t = DefaultLabelTemplate(false);
  const QImage image = RenderLabel(t, kApple, kDpi);
  // 40 x 30 mm at 203 dpi: 320 x 240 pixels.
  ASSERT_EQ(image.size(), QSize(qRound(40 * kDotsPerMm), qRound(30 * kDotsPerMm)));
  EXPECT_GT(ink(image, boxPixels(t.top.box)), 50);
  EXPECT_GT(ink(image, boxPixels(t.bottom.box)), 50);

  // Across the middle of the code box: the symbol's bars, each module the
  // same whole number of dots.
  const QRect code = boxPixels(t.code.box);
  const QList<int> widths = runWidths(image, code.center().y(), code.left(), code.right());
  const BarcodePattern pattern = EncodeBarcode("1234567");
  ASSERT_EQ(widths.size(), pattern.bars.size());
  // The scale comes from the first run; if it is 2 dots for a 1-module bar, then a 3-module bar
  // must be exactly 6 dots, so any bar drawn at a fractional width fails below.
  const int dotsPerModule = widths.first() / pattern.bars.first().width;
  ASSERT_GE(dotsPerModule, 1);
  for (qsizetype i = 0; i < widths.size(); ++i)
    EXPECT_EQ(widths[i], pattern.bars[i].width * dotsPerModule) << i;

  // Nothing outside the three boxes.
  QImage rest = image;
  QPainter blank(&rest);
  for (const LabelItem *item : {&t.top, &t.bottom, &t.code})
    blank.fillRect(boxPixels(item->box).adjusted(-4, -4, 4, 4), Qt::white);
  blank.end();
  EXPECT_EQ(ink(rest, rest.rect()), 0);
}

// Both the number label template and a code holding Chinese characters must draw the code as type:
// there is ink in the code box, but the dark runs across it do not match the symbol's bar count.
TEST(LabelRenderTest, NumberAsTextWhereBarsCannotGo) {
  struct Case {
    const char *name;
    bool numberLabels;
    QString code;
  } cases[] = {{"number label", true, "1234567"}, {"Chinese number", false, "苹果01"}};
  for (const Case &c : cases) {
    const LabelTemplate t = DefaultLabelTemplate(c.numberLabels);
    const QImage image = RenderLabel(t, {kApple.top, kApple.bottom, c.code}, kDpi);
    const QRect code = boxPixels(t.code.box);
    EXPECT_GT(ink(image, code), 50) << c.name;
    // Type, not bars: the dark runs do not form the symbol.
    const BarcodePattern pattern = EncodeBarcode(c.code);
    EXPECT_NE(runWidths(image, code.center().y(), code.left(), code.right()).size(), pattern.bars.size())
        << c.name;
  }
}

// A text too long for its box shrinks to fit it, on one line: a 13-digit
// goods number on a number label, a long name on the top line.
TEST(LabelRenderTest, TooLongTextsShrinkIntoTheirBoxes) {
  // The number label template, with a 13-digit number as both bottom line and code and a long name
  // as the top line.
  const LabelTemplate t = DefaultLabelTemplate(true);
  const LabelRow label{LabelTopLine("手工薰衣草精油皂礼盒装", "A01"),
                       LabelBottomLine("6901234567890", "￥128.5"), "6901234567890"};
  const QImage image = RenderLabel(t, label, kDpi);
  for (const LabelItem *item : {&t.top, &t.bottom, &t.code}) {
    const QRect box = boxPixels(item->box);
    EXPECT_GT(ink(image, box), 50);
    // Ink up to the box's edges and none beyond them: not cut, not spilled.
    const QRect left(0, box.top(), box.left(), box.height());
    const QRect right(box.right() + 1, box.top(), image.width() - box.right() - 1, box.height());
    EXPECT_EQ(ink(image, left), 0) << item->box.y();
    EXPECT_EQ(ink(image, right), 0) << item->box.y();
  }
  // Shrunk no further than it must: the number still fills most of its box.
  const QRect code = boxPixels(t.code.box);
  // 8 mm is about 64 dots: the number's last digit must end within that distance of the box's
  // right edge.
  EXPECT_GT(rightmostInk(image, code), code.right() - 8 * kDotsPerMm);
}

// The lines are byte columns: a Chinese character must take exactly two
// Latin columns on paper, or the cubby numbers of a sheet do not line up.
TEST(LabelRenderTest, ColumnsLineUpBetweenChineseAndLatinNames) {
  // Every name here is at most 11 bytes, so each top line is padded to 12 columns with the cubby
  // "A1" right-aligned in 4 after it; the right edge of "A1" must then land on the same dot column
  // for all four names, within 1 dot.
  const LabelTemplate t = DefaultLabelTemplate(false);
  const QRect top = boxPixels(t.top.box);
  QList<int> edges;
  for (const char *name : {"苹果", "ab12", "香蕉梨桃子", "x"}) {
    // Bottom line and code are empty, so the only ink in the top box is the top line.
    const QImage image = RenderLabel(t, {LabelTopLine(name, "A1"), "", ""}, kDpi);
    edges.append(rightmostInk(image, top));
  }
  for (int edge : edges)
    EXPECT_NEAR(edge, edges.first(), 1) << edges.first();
}

// SetLabelOutput swaps printing for a recorder: it counts jobs, keeps the template and labels it
// was given, runs the duringPrint hook while the job is running, and reports printWorks as the
// result.
class LabelPrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    AppPath = home.path();
    // The session's user is "1", so PrintTiaoMa prints user 1's queue; the labels queued under "2"
    // show what it must leave alone.
    CurrentSession().userId = "1";
    ChangeSettings([&](ShopSettings &s) {
      s.PrintLeiXing = 0;
      s.TiaoMaMuBanIndex = 0;
      s.MoneyFormat = "0.#";
    });
    SetLabelOutput([this](const LabelTemplate &t, const QList<LabelRow> &labels) {
      ++jobs;
      printedTemplate = t;
      printedLabels = labels;
      if (duringPrint)
        duringPrint();
      return printWorks;
    });
  }
  void TearDown() override {
    // The output, AppPath, the session and the template setting are all global, so each is reset
    // after every test.
    SetLabelOutput(nullptr);
    AppPath.clear();
    CurrentSession().userId.clear();
    ChangeSettings([&](ShopSettings &s) { s.TiaoMaMuBanIndex = 0; });
  }

  // Queues count labels of one apple with the given goods number under the given user.
  void queue(const QString &userId, const QString &number, int count) {
    AddTiaoMaN(*db, userId, {.name = "苹果", .price = "12.5", .number = number, .cubby = "A1"}, count);
  }
  int queued(const QString &userId) { return ReadTiaoMaQueue(*db, userId).labels.size(); }

  TestHome home;
  std::unique_ptr<Db> db;
  bool printWorks = true;
  std::function<void()> duringPrint;
  int jobs = 0;
  std::optional<LabelTemplate> printedTemplate;
  QList<LabelRow> printedLabels;
};

// Only the one case that does not keep labels and whose print works leaves user 1 with none; in
// every case the output is still handed both labels, the failed ones included.
TEST_F(LabelPrintTest, QueueIsEmptiedOnlyWhenPrintedAndNotKept) {
  struct Case {
    bool keep, works;
    int left;
  } cases[] = {{false, true, 0}, {false, false, 2}, {true, true, 2}, {true, false, 2}};
  for (const Case &c : cases) {
    // The table is emptied so each case starts from two labels for user 1 and three for user 2.
    Query(*db, "Delete from TiaoMaTab").exec();
    queue("1", "1234567", 2);
    queue("2", "7654321", 3);
    printWorks = c.works;
    EXPECT_EQ(PrintTiaoMa(*db, c.keep), c.works);
    EXPECT_EQ(queued("1"), c.left) << "keep " << c.keep << ", printed " << c.works;
    EXPECT_EQ(queued("2"), 3) << "another operator's labels are never touched";
    ASSERT_EQ(printedLabels.size(), 2);
    EXPECT_EQ(printedLabels.first().code, "1234567");
  }
}

// A label queued while the job is running must survive it: only the labels that were sent to the
// printer leave the queue.
TEST_F(LabelPrintTest, LabelsQueuedWhilePrintingStayForTheNextJob) {
  queue("1", "1234567", 2);
  duringPrint = [this] { queue("1", "5555555", 1); };
  ASSERT_TRUE(PrintTiaoMa(*db, false));
  const QList<LabelRow> left = ReadTiaoMaQueue(*db, "1").labels;
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left.first().code, "5555555");
}

// User 1 has nothing queued, so PrintTiaoMa returns false without starting a job.
TEST_F(LabelPrintTest, EmptyQueuePrintsNothing) {
  queue("2", "7654321", 1);
  EXPECT_FALSE(PrintTiaoMa(*db, false));
  EXPECT_EQ(jobs, 0);
}

// Only BianHao.fr3 is written, so index 1 must read the 60 x 40 custom template, while index 0
// finds no TiaoMa.fr3 and must use the barcode default; keeping the labels leaves the queue full
// for the second case.
TEST_F(LabelPrintTest, TemplateFollowsTheSettingAndFallsBackToTheDefault) {
  queue("1", "1234567", 1);
  LabelTemplate custom = DefaultLabelTemplate(true);
  custom.size = QSizeF(60, 40);
  ASSERT_TRUE(WriteLabelTemplate(home.file("report/BianHao.fr3"), custom));
  struct Case {
    int index;
    LabelTemplate expected;
  } cases[] = {{1, custom}, {0, DefaultLabelTemplate(false)}};
  for (const Case &c : cases) {
    ChangeSettings([&](ShopSettings &s) { s.TiaoMaMuBanIndex = c.index; });
    ASSERT_TRUE(PrintTiaoMa(*db, true));
    EXPECT_EQ(printedTemplate, c.expected) << c.index;
  }
}

// The whole way to a real print file: one page per label in the label's size,
// with the lines as text that reads back as printed.
TEST(LabelPdfTest, OnePageOfLabelSizePerLabel) {
  // The page count and page size are read with poppler's pdfinfo, run as a separate process.
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  ASSERT_FALSE(pdfinfo.isEmpty()) << "poppler-utils (installed by scripts/install-deps) is needed";

  TestHome home;
  const QString file = home.file("labels.pdf");
  const LabelTemplate t = DefaultLabelTemplate(false);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  // The page takes its size from the template, one label per page.
  SetLabelPage(printer, t);
  const LabelRow towel{LabelTopLine("金色毛巾", "WW-008"), LabelBottomLine("A01", "￥3"), "A01"};
  ASSERT_TRUE(PrintLabels(printer, t, {kApple, towel, kApple}));

  QProcess info;
  info.start(pdfinfo, {file});
  ASSERT_TRUE(info.waitForFinished());
  const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
  // 40 x 30 mm in points is 40 x 72 / 25.4 = 113.39 by 30 x 72 / 25.4 = 85.04.
  EXPECT_TRUE(infoText.contains(QRegularExpression("Pages:\\s+3\\n"))) << infoText.toStdString();
  // 40 x 30 mm in points.
  EXPECT_TRUE(infoText.contains(QRegularExpression("Page size:\\s+113(\\.\\d+)? x 85(\\.\\d+)? pts")))
      << infoText.toStdString();

  // With arguments 2, 2 the words checked are those of the towel, the second of the three labels.
  const QStringList words = PdfText(file, 2, 2).simplified().split(' ');
  for (const char *word : {"金色毛巾", "WW-008", "A01", "￥3"})
    EXPECT_TRUE(words.contains(QString::fromUtf8(word))) << word << " in " << words.join(' ').toStdString();
}

// A number label's 13-digit goods number, shrunk to its box, reads back
// whole.
TEST(LabelPdfTest, ALongNumberReadsBackWhole) {
  TestHome home;
  const QString file = home.file("numbers.pdf");
  const LabelTemplate t = DefaultLabelTemplate(true);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  SetLabelPage(printer, t);
  const LabelRow soap{LabelTopLine("手工薰衣草精油皂礼盒装", "A01"),
                      LabelBottomLine("6901234567890", "￥128.5"), "6901234567890"};
  ASSERT_TRUE(PrintLabels(printer, t, {soap}));
  const QStringList words = PdfText(file).simplified().split(' ');
  for (const char *word : {"手工薰衣草精油皂礼盒装", "A01", "6901234567890", "￥128.5"})
    EXPECT_TRUE(words.contains(QString::fromUtf8(word))) << word << " in " << words.join(' ').toStdString();
  // The 13-digit number appears twice, once in the bottom line and once as the code, so shrinking
  // must not cut either.
  EXPECT_EQ(words.count("6901234567890"), 2) << "the number line and the number itself";
}

// The folder does not exist, so the PDF cannot be written, and PrintLabels must report that as
// false.
TEST(LabelPdfTest, UnwritableTargetIsAFailedPrint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName("/nonexistent/folder/labels.pdf");
  const LabelTemplate t = DefaultLabelTemplate(false);
  SetLabelPage(printer, t);
  EXPECT_FALSE(PrintLabels(printer, t, {kApple}));
}

// The preview gets three labels and must show three pages; clicking the "关闭" button closes it
// rejected, with nothing printed.
TEST(LabelPreviewTest, ShowsOnePagePerLabelAndClosingPrintsNothing) {
  QPrinter printer(QPrinter::HighResolution);
  const LabelTemplate t = DefaultLabelTemplate(false);
  SetLabelPage(printer, t);
  LabelPreviewDialog preview(printer, t, {kApple, kApple, kApple});
  auto *pages = preview.findChild<QPrintPreviewWidget *>();
  ASSERT_NE(pages, nullptr);
  pages->updatePreview();
  EXPECT_EQ(pages->pageCount(), 3);
  for (QPushButton *button : preview.findChildren<QPushButton *>())
    if (button->text() == QStringLiteral("关闭"))
      QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(preview.result(), QDialog::Rejected);
  EXPECT_FALSE(preview.printed());
}

// Printed to a PDF file through the print dialog, as an operator without a
// label printer does: each page is the label's paper as its template says,
// not the dialog's default paper.
TEST(LabelPreviewTest, PrintedToAPdfFileOnTheLabelsPaper) {
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  ASSERT_FALSE(pdfinfo.isEmpty()) << "poppler-utils (installed by scripts/install-deps) is needed";
  TestHome home;
  LabelTemplate wide = DefaultLabelTemplate(true);
  wide.size = QSizeF(60, 40);
  // A 40 x 30 and a 60 x 40 template, to show the page follows each template rather than one fixed
  // paper size.
  for (const LabelTemplate &labels : {DefaultLabelTemplate(false), wide}) {
    SCOPED_TRACE(labels.size.width());
    const QString file = home.file("labels.pdf");
    // Removed first, so pdfinfo reads this round's file and not the one from the last round.
    QFile::remove(file);
    // The outer handler runs when the preview opens; it sets up the print dialog handler before
    // clicking "打印", which opens that dialog.
    OnModal([&](QDialog &preview) {
      OnModal<QPrintDialog>([&](QPrintDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        auto *fileName = dialog.findChild<QLineEdit *>("filename");
        ASSERT_TRUE(printers && fileName) << "Qt's print dialog has changed";
        // The last entry of Qt's printer list is taken as printing to a PDF file.
        printers->setCurrentIndex(printers->count() - 1); // the PDF file
        fileName->setText(file);
        dialog.accept();
      });
      for (QPushButton *button : preview.findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("打印"))
          button->click();
    });
    EXPECT_TRUE(PreviewLabels(labels, {kApple, kApple}));
    QProcess info;
    info.start(pdfinfo, {file});
    ASSERT_TRUE(info.waitForFinished());
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression("Pages:\\s+2\\n"))) << infoText.toStdString();
    const auto page = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(infoText);
    ASSERT_TRUE(page.hasMatch()) << infoText.toStdString();
    constexpr double kPointsPerMm = 72 / 25.4;
    // At 72 / 25.4 points per mm, 40 mm is 113.39 pt and 60 mm is 170.08 pt; 0.5 pt allows for
    // rounding.
    EXPECT_NEAR(page.captured(1).toDouble(), labels.size.width() * kPointsPerMm, 0.5) << infoText.toStdString();
    EXPECT_NEAR(page.captured(2).toDouble(), labels.size.height() * kPointsPerMm, 0.5) << infoText.toStdString();
  }
}

// The label window stays on top of the program: its preview, and the
// printer and page dialogs of the preview, open above it instead of behind.
TEST(LabelPreviewTest, OpensAboveTheStayOnTopWindowThatAskedForIt) {
  // A window that stays on top is made active, and the preview must take it as its parent and
  // carry the same hint.
  QWidget labelWindow(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  labelWindow.show();
  QApplication::setActiveWindow(&labelWindow);
  QWidget *opener = nullptr;
  bool onTop = false;
  OnModal([&](QDialog &preview) {
    opener = preview.parentWidget();
    onTop = preview.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    preview.reject();
  });
  // The handler rejects the preview, so PreviewLabels returns false.
  EXPECT_FALSE(PreviewLabels(DefaultLabelTemplate(false), {kApple}));
  EXPECT_EQ(opener, &labelWindow);
  EXPECT_TRUE(onTop);

  QWidget plainWindow;
  // A dialog template over a window without the hint must not get the hint either.
  TForm_DialogTemplate overPlain(&plainWindow);
  EXPECT_FALSE(overPlain.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "only above a window on top";
}

} // namespace
