// Workbooks made to freeze or exhaust the program: a small zip that unpacks
// to hundreds of megabytes, sheets that all point at one such part, a part
// that lies about its size, one endless text, millions of empty elements.
// Each is refused as too large (or damaged) in little memory, and a shop's
// largest real workbook still reads.
//
// Reaching a limit means reading up to it, which takes the reader many
// seconds at the program's limits. So the tests read under the program's
// limits cut to a sixteenth, and their workbooks are cut alike: a hostile
// workbook passes a cut limit by as much as the whole one passes the
// program's, and when a sixteenth of the largest workbook reads under the
// cut limits, the whole reads under the program's. What the reader holds
// at a limit grows with the limit, so the memory allowed is cut too.

#include "tests/support/TestWorkbook.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include <functional>

namespace {

const QString kSheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

constexpr int kCut = 16;
// What reading takes whatever the limits: the zip's and the XML reader's
// buffers.
constexpr long kFixedMb = 2;

// The program's limits on what grows with a workbook's rows, cut. The
// limits on a part read whole and on one piece of XML stay the program's
// for a workbook that holds such a part at full size.
XlsxLimits cutLimits(bool wholePartsAtFullSize = false) {
  const XlsxLimits program;
  XlsxLimits limits = program;
  limits.unpackedBytes = program.unpackedBytes / kCut;
  limits.cells = program.cells / kCut;
  limits.textCharacters = program.textCharacters / kCut;
  limits.xmlElements = program.xmlElements / kCut;
  if (!wholePartsAtFullSize) {
    limits.smallPartBytes = program.smallPartBytes / kCut;
    limits.xmlPieceBytes = program.xmlPieceBytes / kCut;
  }
  return limits;
}

// The process's peak memory so far, in MB.
long peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// About 250 MB of rows of ten small number cells, cut.
TestZipPart hugeSheet() {
  return TestSheetPart(kSheetPart, {}, "<row>" + QByteArray("<c><v>1</v></c>").repeated(10) + "</row>",
                       1'600'000 / kCut);
}

QList<QPair<QString, QString>> sheetsAt(int count, const std::function<QString(int)> &part) {
  QList<QPair<QString, QString>> sheets;
  for (int i = 0; i < count; ++i)
    sheets.append({QStringLiteral("表%1").arg(i + 1), part(i)});
  return sheets;
}

} // namespace

TEST(XlsxLimits, HostileWorkbooksAreRefusedInLittleMemory) {
  QTemporaryDir dir;
  const QString path = dir.filePath("炸弹.xlsx");
  const XlsxLimits limits = cutLimits();
  const long before = peakMb();

  struct Case {
    const char *what;
    std::function<QList<TestZipPart>()> parts;
    std::function<void()> read;
    bool tooLarge; // or damaged
  };
  const auto oneSheet = [](const TestZipPart &sheet, bool sharedStrings = false) {
    return TestWorkbookFrame({{"表1", kSheetPart}}, sharedStrings) << sheet;
  };
  const QList<Case> cases{
      {"twenty sheets on one part of 250 MB",
       [] { return TestWorkbookFrame(sheetsAt(20, [](int) { return kSheetPart; }), false) << hugeSheet(); },
       [&] { XlsxReader reader(path, limits); }, true},
      // The same workbook.
      {"one of those sheets: 16,000,000 cells", [] { return QList<TestZipPart>(); },
       [&] { XlsxReader reader(path, QStringList{"表3"}, limits); }, true},
      {"a hundred sheets",
       [] {
         QList<TestZipPart> parts = TestWorkbookFrame(
             sheetsAt(100, [](int i) { return QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1); }),
             false);
         for (int i = 0; i < 100; ++i)
           parts << TestSheetPart(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                                  "<row><c><v>1</v></c></row>");
         return parts;
       },
       [&] { XlsxReader reader(path, limits); }, true},
      {"a part that says it holds 1 KB",
       [&] {
         TestZipPart sheet = hugeSheet();
         sheet.declaredSize = 1024;
         return oneSheet(sheet);
       },
       [&] { XlsxReader reader(path, limits); }, false},
      {"one shared text of 250 MB",
       [&] {
         return oneSheet(TestSheetPart(kSheetPart, "<row><c t=\"s\"><v>0</v></c></row>"), true)
                << TestZipPart{"xl/sharedStrings.xml", "<sst><si><t>", "格子", 40'000'000 / kCut,
                               "</t></si></sst>"};
       },
       [&] { XlsxReader reader(path, limits); }, true},
      {"one shared text of a million runs",
       [&] {
         return oneSheet(TestSheetPart(kSheetPart, "<row><c t=\"s\"><v>0</v></c></row>"), true)
                << TestZipPart{"xl/sharedStrings.xml", "<sst><si>",
                               "<r><t>" + QByteArray("格子").repeated(50) + "</t></r>", 1'000'000 / kCut,
                               "</si></sst>"};
       },
       [&] { XlsxReader reader(path, limits); }, true},
      {"shared texts of 40,000,000 characters",
       [&] {
         return oneSheet(TestSheetPart(kSheetPart, "<row><c t=\"s\"><v>0</v></c></row>"), true)
                << TestZipPart{"xl/sharedStrings.xml", "<sst>",
                               "<si><t>" + QByteArray("格主的名字和电话").repeated(10) + "</t></si>",
                               500'000 / kCut, "</sst>"};
       },
       [&] { XlsxReader reader(path, limits); }, true},
      {"20,000,000 empty elements",
       [&] { return oneSheet(TestSheetPart(kSheetPart, {}, "<x/>", 20'000'000 / kCut)); },
       [&] { XlsxReader reader(path, limits); }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (const QList<TestZipPart> parts = c.parts(); !parts.isEmpty()) // else the workbook before
      WriteTestZip(path, parts);
    try {
      c.read();
      ADD_FAILURE() << "was read";
    } catch (const XlsxError &error) {
      EXPECT_EQ(error.isTooLarge(), c.tooLarge) << error.text().toStdString();
      if (c.tooLarge) {
        EXPECT_EQ(error.text(), kWorkbookTooLarge);
      }
    }
    EXPECT_LT(peakMb() - before, kFixedMb + 100 / kCut);
  }
}

// 200,000 rows of 12 columns, texts written in each cell as some programs
// write them, so no text is shared; and as many cell styles as Excel keeps,
// at full size. The styles take the reader as much memory whatever the
// rows, so what the rows take is what reading the workbook takes beyond
// reading its styles alone.
TEST(XlsxLimits, AShopsLargestWorkbookStillReads) {
  QTemporaryDir dir;
  const QString stylesOnly = dir.filePath("样式.xlsx");
  const QString path = dir.filePath("会员.xlsx");
  const QByteArray row = "<row>" +
                         QByteArray("<c t=\"inlineStr\"><is><t>会员13800000</t></is></c>").repeated(8) +
                         QByteArray("<c s=\"63999\"><v>13800000000</v></c>").repeated(4) + "</row>";
  const QByteArray style = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                           "applyNumberFormat=\"1\" applyFont=\"1\" applyAlignment=\"1\"/>";
  const auto write = [&](const QString &file, int rows) {
    WriteTestZip(file, TestWorkbookFrame({{"会员信息", kSheetPart}}, false, 0, true)
                           << TestSheetPart(kSheetPart, {}, row, rows)
                           << TestZipPart{"xl/styles.xml", "<styleSheet><cellXfs>", style, 64'000,
                                          "</cellXfs></styleSheet>"});
  };
  constexpr int kRows = 200'000 / kCut;
  write(stylesOnly, 1);
  write(path, kRows);
  const XlsxLimits limits = cutLimits(true);
  XlsxReader(stylesOnly, limits);
  const long before = peakMb();
  const XlsxReader reader(path, limits);
  const XlsxSheet &sheet = reader.sheet(0);
  EXPECT_EQ(sheet.rowCount(), kRows);
  EXPECT_EQ(sheet.columnCount(), 12);
  EXPECT_EQ(sheet.text(kRows, 8), "会员13800000");
  EXPECT_EQ(sheet.text(kRows / 2, 12), "13800000000");
  EXPECT_EQ(sheet.styleIndex(kRows / 2, 12), 63'999);
  EXPECT_EQ(reader.styles().size(), 64'000);
  EXPECT_LT(peakMb() - before, 150 / kCut) << "each cell kept in little more than its text";
}
