// Workbooks made to freeze or exhaust the program: a small zip that unpacks
// to hundreds of megabytes, sheets that all point at one such part, a part
// that lies about its size, one endless text, millions of empty elements.
// Each is refused as too large (or damaged) in little memory, and a shop's
// largest real workbook still reads.

#include "tests/support/TestWorkbook.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include <functional>

namespace {

const QString kSheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

// The process's peak memory so far, in MB.
long peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// About 250 MB of rows of ten small number cells.
TestZipPart hugeSheet() {
  return TestSheetPart(kSheetPart, {}, "<row>" + QByteArray("<c><v>1</v></c>").repeated(10) + "</row>",
                       1'600'000);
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
       [&] { XlsxReader reader(path); }, true},
      // The same workbook.
      {"one of those sheets: 16,000,000 cells", [] { return QList<TestZipPart>(); },
       [&] { XlsxReader reader(path, QStringList{"表3"}); }, true},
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
       [&] { XlsxReader reader(path); }, true},
      {"a part that says it holds 1 KB",
       [&] {
         TestZipPart sheet = hugeSheet();
         sheet.declaredSize = 1024;
         return oneSheet(sheet);
       },
       [&] { XlsxReader reader(path); }, false},
      {"one shared text of 250 MB",
       [&] {
         return oneSheet(TestSheetPart(kSheetPart, "<row><c t=\"s\"><v>0</v></c></row>"), true)
                << TestZipPart{"xl/sharedStrings.xml", "<sst><si><t>", "格子", 40'000'000, "</t></si></sst>"};
       },
       [&] { XlsxReader reader(path); }, true},
      {"one shared text of a million runs",
       [&] {
         return oneSheet(TestSheetPart(kSheetPart, "<row><c t=\"s\"><v>0</v></c></row>"), true)
                << TestZipPart{"xl/sharedStrings.xml", "<sst><si>",
                               "<r><t>" + QByteArray("格子").repeated(50) + "</t></r>", 1'000'000,
                               "</si></sst>"};
       },
       [&] { XlsxReader reader(path); }, true},
      {"shared texts of 40,000,000 characters",
       [&] {
         return oneSheet(TestSheetPart(kSheetPart, "<row><c t=\"s\"><v>0</v></c></row>"), true)
                << TestZipPart{"xl/sharedStrings.xml", "<sst>",
                               "<si><t>" + QByteArray("格主的名字和电话").repeated(10) + "</t></si>", 500'000,
                               "</sst>"};
       },
       [&] { XlsxReader reader(path); }, true},
      {"20,000,000 empty elements",
       [&] { return oneSheet(TestSheetPart(kSheetPart, {}, "<x/>", 20'000'000)); },
       [&] { XlsxReader reader(path); }, true},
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
    EXPECT_LT(peakMb() - before, 100);
  }
}

// 200,000 rows of 12 columns, texts written in each cell as some programs
// write them, so no text is shared; and as many cell styles as Excel keeps.
TEST(XlsxLimits, AShopsLargestWorkbookStillReads) {
  QTemporaryDir dir;
  const QString path = dir.filePath("会员.xlsx");
  const QByteArray row = "<row>" +
                         QByteArray("<c t=\"inlineStr\"><is><t>会员13800000</t></is></c>").repeated(8) +
                         QByteArray("<c s=\"63999\"><v>13800000000</v></c>").repeated(4) + "</row>";
  const QByteArray style = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                           "applyNumberFormat=\"1\" applyFont=\"1\" applyAlignment=\"1\"/>";
  WriteTestZip(path, TestWorkbookFrame({{"会员信息", kSheetPart}}, false, 0, true)
                         << TestSheetPart(kSheetPart, {}, row, 200'000)
                         << TestZipPart{"xl/styles.xml", "<styleSheet><cellXfs>", style, 64'000,
                                        "</cellXfs></styleSheet>"});
  const long before = peakMb();
  const XlsxReader reader(path);
  const XlsxSheet &sheet = reader.sheet(0);
  EXPECT_EQ(sheet.rowCount(), 200'000);
  EXPECT_EQ(sheet.columnCount(), 12);
  EXPECT_EQ(sheet.text(200'000, 8), "会员13800000");
  EXPECT_EQ(sheet.text(123'456, 12), "13800000000");
  EXPECT_EQ(sheet.styleIndex(123'456, 12), 63'999);
  EXPECT_EQ(reader.styles().size(), 64'000);
  EXPECT_LT(peakMb() - before, 150) << "each cell kept in little more than its text";
}
