// Reading workbooks: what libxlsxwriter and openpyxl write, the less common
// forms Excel writes (rich text, inline strings, 1904 dates, cells without
// addresses), number formats that show dates, times or numbers, and files that
// are no workbooks at all.

#include "workbooks/XlsxReader.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/TestWorkbook.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// Writes each entry as one file of a new zip, replacing any file already at the path, so a test
// can build a workbook part by part, damaged parts included.
void writeZip(const QString &path, const Entries &entries) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto &[name, data] : entries) {
    // With 0 as the last argument libzip does not free the buffer and reads it only when the
    // archive is closed, so every entry's bytes must still be alive at zip_close; the caller's
    // list outlives that call.
    zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
    // Names are flagged as UTF-8 so a reader takes them byte for byte.
    ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  // Nothing is on disk until zip_close returns 0; a failure here means the file cannot be read
  // back.
  ASSERT_EQ(zip_close(archive), 0);
}

// The package's root relationship: the reader finds xl/workbook.xml through it, not by a fixed
// name.
const QByteArray kPackageRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// Sheet and shared strings are named relative to xl/, styles by an absolute /xl/ path, so both
// forms of target must resolve to parts in the zip.
const QByteArray kWorkbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="/xl/styles.xml"/>
</Relationships>)";

// With date1904 serials count from 1904-01-01 as 0, so 1.5 in the sheet is 1904-01-02 12:00.
const QByteArray kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904="1"/><sheets><sheet name="数据" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// The first text has two runs and a phonetic guide; the second holds an _x000D_ escape, expected
// back as a carriage return.
const QByteArray kSharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><r><rPr><b/></rPr><t>格主</t></r><r><t xml:space="preserve"> 张三</t></r><rPh sb="0" eb="2"><t>ゲシュ</t></rPh></si>
<si><t>第一行_x000D_第二行</t></si>
</sst>)";

// Cell style 1 uses custom format 164, a date with quoted literals; style 2 uses built-in format
// 4, a number. The date format 14 under cellStyleXfs must not reach cells, so C3, which has no s,
// reads as the number 7.
const QByteArray kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="4"/></cellXfs>
</styleSheet>)";

// Row 2's cells have no addresses and take columns A to F in order; row 3 has no row number and
// follows row 2. The str cell keeps its cached result, the e cell is an error, the b cell a false.
const QByteArray kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>
<row r="2"><c t="inlineStr"><is><t>内联</t></is></c><c s="1"><v>1.5</v></c><c s="2"><v>1234.5</v></c><c t="str"><f>A1&amp;"x"</f><v>公式结果</v></c><c t="e"><v>#N/A</v></c><c t="b"><v>0</v></c></row>
<row><c r="C3"><v>7</v></c></row>
</sheetData></worksheet>)";

} // namespace

// Runs the same checks on a workbook written with shared strings and on one whose strings are
// written inline.
TEST(XlsxReader, ReadsWhatLibxlsxwriterWrites) {
  // Shared strings, and the inline strings of the constant-memory mode.
  for (const bool constantMemory : {false, true}) {
    SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("格主.xlsx"));
    // Zero-initialised, so every option but constant_memory keeps its default.
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *owners = workbook_add_worksheet(workbook, "格主信息");
    lxw_worksheet *other = workbook_add_worksheet(workbook, "Sheet2");
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(workbook);
    format_set_num_format(dateTime, "yyyy-m-d h:mm:ss");
    // Year, month, day, hour, minute, second; the first has no time of day.
    lxw_datetime day{2024, 3, 5, 0, 0, 0};
    lxw_datetime moment{2024, 3, 5, 9, 5, 7};

    worksheet_write_string(owners, 0, 0, "姓名", nullptr);
    worksheet_write_string(owners, 0, 1, "电话", nullptr);
    worksheet_write_string(owners, 1, 0, "张三", nullptr);
    worksheet_write_string(owners, 1, 1, "13800000000", nullptr);
    worksheet_write_number(owners, 1, 2, 12.5, nullptr);
    worksheet_write_boolean(owners, 1, 3, 1, nullptr);
    worksheet_write_datetime(owners, 1, 4, &day, date);
    worksheet_write_datetime(owners, 1, 5, &moment, dateTime);
    // The formula is stored with 3 as its cached result, which the reader gives back as the text
    // "3".
    worksheet_write_formula_num(owners, 3, 0, "=1+2", nullptr, 3);
    worksheet_write_string(other, 4, 2, "尾", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    // The reader counts rows and columns from 1, so libxlsxwriter's row 1, column 4 is value(2,
    // 5).
    const XlsxReader reader(dir.filePath("格主.xlsx"));
    ASSERT_EQ(reader.sheetNames(), QStringList({"格主信息", "Sheet2"}));
    const XlsxSheet &sheet = reader.sheet(0);
    // Four rows because the formula sits on 0-based row 3; the empty row between still counts. Six
    // columns because the last date is at 0-based column 5.
    EXPECT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.columnCount(), 6);
    EXPECT_EQ(sheet.value(1, 1), QVariant("姓名"));
    EXPECT_EQ(sheet.value(2, 1), QVariant("张三"));
    // Digits written as a string stay text and are not turned into a number.
    EXPECT_EQ(sheet.value(2, 2), QVariant("13800000000"));
    EXPECT_EQ(sheet.value(2, 3), QVariant(12.5));
    EXPECT_EQ(sheet.value(2, 4), QVariant(true));
    EXPECT_EQ(sheet.value(2, 5), QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
    // The text gives month and day without leading zeros although the format writes mm and dd.
    EXPECT_EQ(sheet.text(2, 5), "2024-3-5");
    EXPECT_EQ(sheet.text(2, 6), "2024-3-5 9:05:07");
    // The row between the data and the formula holds no cells: no value and empty text.
    EXPECT_FALSE(sheet.value(3, 1).isValid());
    EXPECT_EQ(sheet.text(3, 1), "");
    EXPECT_EQ(sheet.text(4, 1), "3");
    // Looked up by name a sheet comes back as a pointer, null for a name the workbook lacks.
    ASSERT_NE(reader.sheet("Sheet2"), nullptr);
    EXPECT_EQ(reader.sheet("Sheet2")->text(5, 3), "尾");
    EXPECT_EQ(reader.sheet("没有"), nullptr);
  }
}

TEST(XlsxReader, ReadsRichTextInlineStringsAnd1904Dates) {
  QTemporaryDir dir;
  const QString path = dir.filePath("web.xlsx");
  // Parts are written by hand to reach forms neither libxlsxwriter nor openpyxl writes: 1904
  // dates, rich text, cells without addresses.
  writeZip(path, {{"_rels/.rels", kPackageRels},
                  {"xl/workbook.xml", kWorkbook},
                  {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                  {"xl/sharedStrings.xml", kSharedStrings},
                  {"xl/styles.xml", kStyles},
                  {"xl/worksheets/sheet1.xml", kSheet}});

  const XlsxReader reader(path);
  ASSERT_EQ(reader.sheetNames(), QStringList({"数据"}));
  const XlsxSheet &sheet = reader.sheet(0);
  EXPECT_EQ(sheet.text(1, 1), "格主 张三"); // runs joined, the phonetic guide left out
  EXPECT_EQ(sheet.text(1, 2), "第一行\r第二行");
  EXPECT_EQ(sheet.text(2, 1), "内联");
  // s="1" applies format 164, a date, and the 1904 epoch turns 1.5 into noon of January 2.
  EXPECT_EQ(sheet.value(2, 2), QVariant(QDateTime(QDate(1904, 1, 2), QTime(12, 0))));
  EXPECT_EQ(sheet.value(2, 3), QVariant(1234.5));
  // Format 4 groups thousands, yet the text is the plain number.
  EXPECT_EQ(sheet.text(2, 3), "1234.5");
  EXPECT_EQ(sheet.text(2, 4), "公式结果");
  // An error value gives empty text but is marked unreadable, unlike an empty cell.
  EXPECT_EQ(sheet.text(2, 5), "") << "an error value";
  EXPECT_TRUE(sheet.isUnreadable(2, 5));
  EXPECT_EQ(sheet.value(2, 6), QVariant(false));
  // C3 keeps its own column even in a row without a number.
  EXPECT_EQ(sheet.value(3, 3), QVariant(7.0));
  EXPECT_EQ(sheet.rowCount(), 3);
  EXPECT_EQ(sheet.columnCount(), 6);
}

// Numbers and times in the formats another program writes: a scientific or
// currency format shows a number (its "E" is no date), a format with only a
// time shows a time of day, date formats show dates.
TEST(XlsxReader, TellsDatesFromNumbersAndTimesByTheirFormats) {
  struct Case {
    const char *format;
    const char *python; // the value openpyxl writes
    QVariant expected;
  };
  // Shared by the built-in and the locale-prefixed date-time formats, which must read alike.
  const QDateTime may10(QDate(2024, 5, 10), QTime(9, 30));
  const QList<Case> cases{
      {"0.000E+00", "12345.678", 12345.678},
      {"0.00E+00", "-0.00012", -0.00012}, // built in
      {"0.00%", "0.125", 0.125},          // built in
      {R"("￥"General;"￥-"General)", "7.3", 7.3},
      {"[$¥-804]#,##0.00", "99", 99.0},
      {"#,##0.00_);[Red](#,##0.00)", "1234.5", 1234.5},
      {"0.0\\d", "3", 3.0}, // an escaped letter is text
      {"@", "5", 5.0},
      {"h:mm:ss", "datetime.time(13, 45, 30)", QTime(13, 45, 30)}, // built in
      {"h:mm AM/PM", "datetime.time(20, 5)", QTime(20, 5)},
      {"mm:ss", "datetime.time(0, 5, 7)", QTime(0, 5, 7)},
      {"[h]:mm", "datetime.time(12, 0)", QTime(12, 0)},
      {"h\"时\"mm\"分\"", "datetime.time(8, 15)", QTime(8, 15)},
      {"yyyy-m-d", "datetime.datetime(2024, 5, 2)", QDateTime(QDate(2024, 5, 2), QTime(0, 0))},
      {"yyyy\"年\"m\"月\"d\"日\"", "datetime.datetime(2024, 5, 2)",
       QDateTime(QDate(2024, 5, 2), QTime(0, 0))},
      {"m/d/yy h:mm", "datetime.datetime(2024, 5, 10, 9, 30)", may10}, // built in
      {"[$-804]yyyy-mm-dd hh:mm", "datetime.datetime(2024, 5, 10, 9, 30)", may10},
      {"mmm-yy", "datetime.datetime(2024, 5, 1)", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
  };
  // One pair of Python statements per case: the value goes into row i+1, column 1 and the format
  // onto that cell. The format becomes a quoted literal by writing a one-element JSON array and
  // dropping its brackets; for h"时"mm"分" that gives "h\"时\"mm\"分\"", which Python reads back
  // unchanged.
  QString statements;
  for (int i = 0; i < cases.size(); ++i)
    statements += QStringLiteral("c = ws.cell(row=%1, column=1, value=%2)\nc.number_format = %3\n")
                      .arg(i + 1)
                      .arg(QString::fromUtf8(cases[i].python))
                      .arg(QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(cases[i].format)})
                                                 .toJson(QJsonDocument::Compact))
                               .mid(1)
                               .chopped(1));
  QTemporaryDir dir;
  const QString path = dir.filePath("formats.xlsx");
  ASSERT_TRUE(WriteWithOpenpyxl(path, statements));

  // The sheet is copied out of the temporary reader, so it stays usable after the reader is gone.
  const XlsxSheet sheet = XlsxReader(path).sheet(0);
  for (int i = 0; i < cases.size(); ++i)
    EXPECT_EQ(sheet.value(i + 1, 1), cases[i].expected) << cases[i].format;
  // Row 9 holds the h:mm:ss case and row 1 the scientific one, whose text stays plain digits
  // rather than E notation.
  EXPECT_EQ(sheet.text(9, 1), "13:45:30");
  EXPECT_EQ(sheet.text(1, 1), "12345.678");
}

// Each file must fail with an XlsxError whose text contains the phrase paired with it; a file that
// reads is a failure.
TEST(XlsxReader, RefusesWhatIsNoWorkbook) {
  QTemporaryDir dir;
  {
    QFile text(dir.filePath("文本.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("姓名,电话\n");
  }
  // A valid zip that holds no workbook parts.
  writeZip(dir.filePath("other.xlsx"), {{"hello.txt", "hello"}});
  // The workbook part stops inside its sheets element.
  writeZip(dir.filePath("broken.xlsx"),
           {{"_rels/.rels", kPackageRels}, {"xl/workbook.xml", "<workbook><sheets>"}});
  // Row 0 cannot exist, so C0 is a bad address; the error is expected to name it.
  QByteArray badCell = kSheet;
  badCell.replace("r=\"C3\"", "r=\"C0\"");
  writeZip(dir.filePath("badcell.xlsx"), {{"_rels/.rels", kPackageRels},
                                          {"xl/workbook.xml", kWorkbook},
                                          {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                                          {"xl/worksheets/sheet1.xml", badCell}});
  // Half the sheet XML, cut inside an element, must read as damaged and not as a shorter sheet.
  writeZip(dir.filePath("cut.xlsx"), {{"_rels/.rels", kPackageRels},
                                      {"xl/workbook.xml", kWorkbook},
                                      {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                                      {"xl/worksheets/sheet1.xml", kSheet.left(kSheet.size() / 2)}});

  // The file in the first pair is never written, so the reader meets a missing file.
  const QList<QPair<QString, QString>> cases{
      {"没有.xlsx", "找不到文件"}, {"文本.xlsx", "不是 Excel 工作簿"}, {"other.xlsx", "不是 Excel 工作簿"},
      {"broken.xlsx", "已损坏"},   {"badcell.xlsx", "单元格 C0"},      {"cut.xlsx", "已损坏"},
  };
  for (const auto &[file, expected] : cases) {
    try {
      XlsxReader reader(dir.filePath(file));
      ADD_FAILURE() << file.toStdString() << " was read";
    } catch (const XlsxError &e) {
      EXPECT_TRUE(e.text().contains(expected)) << file.toStdString() << ": " << e.text().toStdString();
    }
  }
}

// What cannot be taken as a value reads as empty and is told apart from an
// empty cell, so an import fails the row rather than taking it as blank.
TEST(XlsxReader, TellsCellsItCannotRead) {
  // Each case is one cell's XML, whether it reads as unreadable, and the value it reads as.
  struct Case {
    const char *cell;
    bool unreadable;
    QVariant value;
  };
  const QList<Case> cases{
      {"<c><f>B1*2</f></c>", true, {}}, // a formula never calculated
      {"<c t=\"str\"><f>B1</f></c>", true, {}},
      {"<c><f>B1*2</f><v>4</v></c>", false, 4.0},
      {"<c t=\"str\"><f>B1</f><v>结果</v></c>", false, "结果"},
      {"<c t=\"e\"><v>#DIV/0!</v></c>", true, {}},
      {"<c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", true, {}},
      {"<c t=\"s\"><v>0</v></c>", false, "甲"},
      {"<c t=\"s\"><v>1</v></c>", true, {}}, // one shared text only
      {"<c t=\"s\"><v>-1</v></c>", true, {}},
      {"<c t=\"s\"><v>甲</v></c>", true, {}},
      {"<c><v> 12.5 </v></c>", false, 12.5},
      {"<c><v>12,5</v></c>", true, {}},
      {"<c t=\"b\"><v>1</v></c>", false, true},
      {"<c t=\"b\"><v>2</v></c>", true, {}},
      {"<c t=\"d\"><v>2024-05-02T09:30:00</v></c>", false, QDateTime(QDate(2024, 5, 2), QTime(9, 30))},
      {"<c t=\"d\"><v>昨天</v></c>", true, {}},
      {"<c t=\"x\"><v>1</v></c>", true, {}},
      {"<c><v></v></c>", false, {}},
      {"<c s=\"1\"/>", false, {}},
  };
  // Each case gets its own row, after a readable inline text in column 1, so case i is at row i+1,
  // column 2 and no row is empty.
  QByteArray rows;
  for (const Case &c : cases)
    rows += "<row><c t=\"inlineStr\"><is><t>行</t></is></c>" + QByteArray(c.cell) + "</row>";
  QTemporaryDir dir;
  const QString path = dir.filePath("坏格.xlsx");
  const QString part = "xl/worksheets/sheet1.xml";
  // The shared strings hold one text, so index 0 is valid and 1 and -1 are out of range.
  WriteTestZip(path, TestWorkbookFrame({{"数据", part}}, true)
                         << TestSheetPart(part, rows)
                         << TestZipPart{"xl/sharedStrings.xml", TestSharedStringsXml({"甲"})});
  const XlsxSheet sheet = XlsxReader(path).sheet(0);
  for (int i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].cell);
    EXPECT_EQ(sheet.isUnreadable(i + 1, 2), cases[i].unreadable);
    // A row is flagged exactly when its case cell is, as column 1 is always readable.
    EXPECT_EQ(sheet.hasUnreadableCell(i + 1), cases[i].unreadable);
    EXPECT_EQ(sheet.value(i + 1, 2), cases[i].value);
    if (cases[i].unreadable) {
      EXPECT_EQ(sheet.text(i + 1, 2), "");
    }
    EXPECT_FALSE(sheet.isUnreadable(i + 1, 1));
  }
  // Every row counts, even those whose case cell reads as empty.
  EXPECT_EQ(sheet.rowCount(), cases.size());

  // Shared texts the workbook names but lacks.
  WriteTestZip(path, TestWorkbookFrame({{"数据", part}}, true)
                         << TestSheetPart(part, "<row><c t=\"s\"><v>0</v></c></row>"));
  EXPECT_TRUE(XlsxReader(path).sheet(0).isUnreadable(1, 1));
}

// An import reads its one sheet: the others, however damaged, are not read.
TEST(XlsxReader, ReadsOnlyTheSheetsAskedFor) {
  // The third sheet's part is cut short, so any read that reaches it fails.
  QTemporaryDir dir;
  const QString path = dir.filePath("三页.xlsx");
  const QList<QPair<QString, QString>> sheets{{"说明", "xl/worksheets/sheet1.xml"},
                                              {"格子信息", "xl/worksheets/sheet2.xml"},
                                              {"坏", "xl/worksheets/sheet3.xml"}};
  // Rewrites the workbook with the given 0-based tab as the one it opens on.
  const auto write = [&](int activeSheet) {
    WriteTestZip(path, TestWorkbookFrame(sheets, false, activeSheet)
                           << TestSheetPart(sheets[0].second, "<row><c><v>1</v></c></row>")
                           << TestSheetPart(sheets[1].second, "<row><c><v>2</v></c></row>")
                           << TestZipPart{sheets[2].second, "<worksheet><sheetData><row>"});
  };
  write(1);
  // Reading every sheet reaches the damaged one and throws.
  EXPECT_THROW(XlsxReader reader(path), XlsxError);
  // Reads only the sheet the workbook opens on, so the damaged one is never read.
  const XlsxReader active = XlsxReader::readActiveSheet(path);
  EXPECT_EQ(active.sheetNames(), QStringList({"格子信息"}));
  EXPECT_EQ(active.sheet(0).value(1, 1), QVariant(2.0));
  // The active sheet is counted among the sheets read: 格子信息 is second of those asked for, so 1.
  EXPECT_EQ(XlsxReader(path, {"说明", "格子信息"}).activeSheet(), 1);
  EXPECT_EQ(XlsxReader(path, {"说明"}).activeSheet(), 0) << "the active sheet was not read";
  // Tab 7 is past the three sheets, so the first sheet counts as active.
  write(7); // a tab the workbook lacks: it opens on its first sheet
  EXPECT_EQ(XlsxReader::readActiveSheet(path).sheetNames(), QStringList({"说明"}));
}

// Columns are letters counted from A as 1 with no zero digit: AA is 26 + 1 = 27 and XFD is 24 ×
// 676 + 6 × 26 + 4 = 16384, the last column. Rows run 1 to 1048576. Lower case is accepted; a
// full-width letter is not.
TEST(XlsxReader, CellReferences) {
  struct Case {
    const char *reference;
    bool valid;
    int row;
    int column;
  };
  const QList<Case> cases{
      {"A1", true, 1, 1},     {"z9", true, 9, 26},
      {"AA10", true, 10, 27}, {"XFD1048576", true, 1048576, 16384},
      {"XFE1", false, 0, 0},  {"A1048577", false, 0, 0},
      {"A0", false, 0, 0},    {"1A", false, 0, 0},
      {"A", false, 0, 0},     {"", false, 0, 0},
      {"Ａ1", false, 0, 0},
  };
  for (const Case &c : cases) {
    // Row and column are checked only when the reference is valid.
    int row = 0;
    int column = 0;
    EXPECT_EQ(ParseCellReference(QString::fromUtf8(c.reference), &row, &column), c.valid) << c.reference;
    if (c.valid) {
      EXPECT_EQ(row, c.row) << c.reference;
      EXPECT_EQ(column, c.column) << c.reference;
    }
  }
}

// A workbook the program changes is written again as the user left it, so
// the reader keeps the looks, the widths, the drop-downs and the active and
// hidden sheets.
TEST(XlsxReader, KeepsWhatTheSheetsShowBesidesTheirValues) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("模板.xlsx"));
  lxw_workbook *workbook = workbook_new(path.constData());
  lxw_worksheet *first = workbook_add_worksheet(workbook, "说明");
  lxw_worksheet *cubbies = workbook_add_worksheet(workbook, "格子信息");
  lxw_worksheet *lists = workbook_add_worksheet(workbook, "列表");
  lxw_format *heading = workbook_add_format(workbook);
  format_set_bold(heading);
  // Colours are 0xRRGGBB, so 0xFF0000 reads back as 255, 0, 0.
  format_set_font_color(heading, 0xFF0000);
  format_set_bg_color(heading, 0xC0C0C0);
  format_set_border(heading, LXW_BORDER_THIN);
  format_set_align(heading, LXW_ALIGN_CENTER);
  lxw_format *money = workbook_add_format(workbook);
  format_set_num_format(money, "\"￥\"0.0");
  worksheet_write_string(first, 0, 0, "请填写第二页", nullptr);
  worksheet_write_string(cubbies, 0, 0, "货架", heading);
  // A blank cell written only for its format must keep that style and be listed among the cells.
  worksheet_write_blank(cubbies, 0, 3, heading);
  worksheet_write_number(cubbies, 1, 5, 120, money);
  // 0-based columns 0 and 1 come back as the span 1 to 2.
  worksheet_set_column(cubbies, 0, 1, 20, nullptr);
  // 0-based row 0 comes back as the height of row 1.
  worksheet_set_row(cubbies, 0, 30, nullptr);
  // The item list is a null-terminated array of non-const strings, hence the char arrays.
  lxw_data_validation inlineList{};
  inlineList.validate = LXW_VALIDATION_TYPE_LIST;
  char up[] = "上货", down[] = "撤货";
  char *items[] = {up, down, nullptr};
  inlineList.value_list = items;
  // 0-based rows 1 to 100 of column 6 are the cells G2:G101.
  worksheet_data_validation_range(cubbies, 1, 6, 100, 6, &inlineList);
  lxw_data_validation sheetList{};
  sheetList.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
  char range[] = "=列表!$A$1:$A$3";
  sheetList.value_formula = range;
  // The list comes from a range on another sheet; the reader keeps the formula without its leading
  // =.
  worksheet_data_validation_range(cubbies, 1, 0, 100, 0, &sheetList);
  worksheet_hide(lists);
  // The sheet activated is expected back as active and with its tab selected.
  worksheet_activate(cubbies);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

  const XlsxReader reader(dir.filePath("模板.xlsx"));
  EXPECT_EQ(reader.activeSheet(), 1);
  EXPECT_FALSE(reader.sheet(0).isHidden());
  EXPECT_TRUE(reader.sheet(2).isHidden());
  const XlsxSheet &sheet = reader.sheet(1);
  EXPECT_TRUE(sheet.layout().tabSelected);

  const XlsxCellStyle title = reader.style(sheet.styleIndex(1, 1));
  EXPECT_TRUE(title.bold);
  EXPECT_EQ(title.fontColor, QColor(255, 0, 0));
  EXPECT_EQ(title.fillColor, QColor(192, 192, 192));
  EXPECT_EQ(title.borders,
            XlsxCellStyle::Left | XlsxCellStyle::Right | XlsxCellStyle::Top | XlsxCellStyle::Bottom);
  EXPECT_EQ(title.align, Qt::AlignHCenter);
  EXPECT_EQ(reader.style(sheet.styleIndex(1, 4)), title) << "a blank cell keeps its look";
  EXPECT_EQ(reader.style(sheet.styleIndex(2, 6)).numberFormat, "\"￥\"0.0");
  // No cell was written there, so it has style 0, the plain look.
  EXPECT_EQ(sheet.styleIndex(3, 3), 0) << "cells without a look of their own";
  EXPECT_FALSE(reader.style(0).bold);
  // Only cells that were written are listed, row by row and then by column.
  EXPECT_EQ(sheet.cellPositions(), (QList<QPair<int, int>>{{1, 1}, {1, 4}, {2, 6}}));

  ASSERT_EQ(sheet.layout().columns.size(), 1);
  EXPECT_EQ(sheet.layout().columns[0].first, 1);
  EXPECT_EQ(sheet.layout().columns[0].last, 2);
  EXPECT_NEAR(sheet.layout().columns[0].width, 20, 1);
  EXPECT_EQ(sheet.layout().rowHeights.value(1), 30);
  ASSERT_EQ(sheet.layout().validations.size(), 2);
  EXPECT_EQ(sheet.layout().validations[0].type, "list");
  EXPECT_EQ(sheet.layout().validations[0].cells, "G2:G101");
  EXPECT_EQ(sheet.layout().validations[0].formula, "\"上货,撤货\"");
  EXPECT_EQ(sheet.layout().validations[1].cells, "A2:A101");
  EXPECT_EQ(sheet.layout().validations[1].formula, "列表!$A$1:$A$3");
}

// Palette colours come by ColorIndex, where 0 names no colour; style colours come by indexed
// number or by theme with tint.
TEST(XlsxReader, ReadsPaletteAndThemeColours) {
  EXPECT_EQ(ExcelColorIndex(6), QColor(255, 255, 0));
  EXPECT_EQ(ExcelColorIndex(15), QColor(192, 192, 192));
  EXPECT_FALSE(ExcelColorIndex(0).isValid());
  const QList<XlsxCellStyle> styles = ParseXlsxCellStyles(R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="0.0&quot;件&quot;"/></numFmts>
<fonts count="2"><font><sz val="11"/></font><font><b val="0"/><i/><color theme="1"/></font></fonts>
<fills count="4"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="solid"><fgColor indexed="22"/><bgColor indexed="64"/></patternFill></fill>
<fill><patternFill patternType="solid"><fgColor theme="4" tint="0.5"/></patternFill></fill></fills>
<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="2" borderId="0"/></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>
<xf numFmtId="164" fontId="1" fillId="2" borderId="0"><alignment horizontal="right" wrapText="1"/></xf>
<xf numFmtId="14" fontId="0" fillId="3" borderId="0"/></cellXfs>
</styleSheet>)");
  ASSERT_EQ(styles.size(), 3);
  // The style without a font, fill or border of its own equals a default-constructed one.
  EXPECT_EQ(styles[0], XlsxCellStyle());
  EXPECT_EQ(styles[1].numberFormat, "0.0\"件\"");
  // b with val="0" is explicitly not bold.
  EXPECT_FALSE(styles[1].bold);
  EXPECT_TRUE(styles[1].italic);
  // Theme colour 1 resolves to black.
  EXPECT_EQ(styles[1].fontColor, QColor(0, 0, 0));
  // A solid fill takes its foreground colour; the background index 64 is not used.
  EXPECT_EQ(styles[1].fillColor, QColor(192, 192, 192)) << "indexed 22 is ColorIndex 15";
  EXPECT_EQ(styles[1].align, Qt::AlignRight);
  EXPECT_TRUE(styles[1].wrap);
  // Built-in format 14 is given as the format string yyyy-m-d, not as its id.
  EXPECT_EQ(styles[2].numberFormat, "yyyy-m-d");
  // Theme 4 with a tint of 0.5 must come out lighter than 4F81BD, the colour it is compared
  // against.
  EXPECT_GT(styles[2].fillColor.lightness(), QColor(0x4F81BD).lightness()) << "a positive tint lightens";
}
