// Workbook cells: which value becomes a number, a date or a text, the number
// formats that show numbers as the program does, and what another program
// (openpyxl) reads back from a workbook written with them.

#include "workbooks/WorkbookCell.h"
#include "common/ExportFile.h"
#include "tests/support/OutsideReaders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

using Kind = WorkbookCell::Kind;

TEST(WorkbookCellTest, DisplayFormatsBecomeNumberFormats) {
  // Each pair maps a display format to the workbook number format expected for it. Text before the
  // digits gives a positive and a negative section with the minus placed after the quoted prefix.
  // A trailing text alone gives a single section, a lone quote is escaped with a backslash, and a
  // format with no digit placeholder gives an empty code.
  const QList<QPair<const char *, const char *>> cases{
      {"", ""},
      {"0.00", "0.00"},
      {"#,##0.00", "#,##0.00"},
      {"0.0#", "0.0#"},
      {"0.##", "General"}, // Excel would show 30 as "30."
      {"#", "0"},          // the program shows a zero as "0"
      {"￥0.#", R"("￥"General;"￥-"General)"},
      {"总计：0.#笔", R"("总计："General"笔";"总计：-"General"笔")"},
      {"累计：#条", R"("累计："0"条";"累计：-"0"条")"},
      {"0.#件", R"(General"件")"},
      {"0.##\"", R"(General\")"},
      {"总计：", ""},
  };
  for (const auto &[display, code] : cases)
    EXPECT_EQ(WorkbookNumberFormat(QString::fromUtf8(display)), QString::fromUtf8(code)) << display;
}

TEST(WorkbookCellTest, ValuesBecomeNumbersDatesOrTexts) {
  struct Case {
    QVariant value;
    const char *format;
    WorkbookValueKind kind;
    Kind expected;
    QVariant content; // the number, the date or the text
  };
  const QDateTime at(QDate(2024, 5, 2), QTime(10, 0, 5));
  // Numeric strings become numbers, but "000123" stays text. Date strings stay text unless
  // DateTime or Date is asked for, and Date drops the time to the start of the day. "1899-12-30
  // 00:00:00" stays text even as a Date, Text forces 42 to "42", and a null value becomes a blank
  // cell.
  const QList<Case> cases{
      {12.5, "￥0.#", WorkbookValueKind::Auto, Kind::Number, 12.5},
      {7.25, "￥0.#", WorkbookValueKind::Auto, Kind::Number, 7.3}, // as shown
      {"12.5", "￥0.#", WorkbookValueKind::Auto, Kind::Number, 12.5},
      {"不是数", "￥0.#", WorkbookValueKind::Auto, Kind::Text, "不是数"},
      {qlonglong(3), "", WorkbookValueKind::Auto, Kind::Number, 3.0},
      {"000123", "", WorkbookValueKind::Auto, Kind::Text, "000123"},
      {"2024-05-02 10:00:05", "", WorkbookValueKind::Auto, Kind::Text, "2024-05-02 10:00:05"},
      {"2024-05-02 10:00:05", "", WorkbookValueKind::DateTime, Kind::DateTime, at},
      {"2024-05-02 10:00:05", "", WorkbookValueKind::Date, Kind::DateTime, at.date().startOfDay()},
      {at, "", WorkbookValueKind::Auto, Kind::DateTime, at},
      {"1899-12-30 00:00:00", "", WorkbookValueKind::Date, Kind::Text, "1899-12-30 00:00:00"},
      {qlonglong(42), "", WorkbookValueKind::Text, Kind::Text, "42"},
      {QVariant(), "￥0.#", WorkbookValueKind::Auto, Kind::Blank, QVariant()},
  };
  for (const Case &c : cases) {
    const WorkbookCell cell = WorkbookCellFor(c.value, QString::fromUtf8(c.format), c.kind);
    const std::string what = c.value.toString().toStdString() + " " + c.format;
    EXPECT_EQ(cell.kind, c.expected) << what;
    // Only the content field that belongs to the expected kind is compared.
    if (c.expected == Kind::Number)
      EXPECT_EQ(cell.number, c.content.toDouble()) << what;
    if (c.expected == Kind::DateTime)
      EXPECT_EQ(cell.dateTime, c.content.toDateTime()) << what;
    if (c.expected == Kind::Text)
      EXPECT_EQ(cell.text, c.content.toString()) << what;
  }
}

TEST(WorkbookCellTest, AnotherProgramReadsTheCellsTyped) {
  QTemporaryDir dir;
  const QString path = dir.filePath("列表.xlsx");
  // The workbook is written to the ExportFile's temporary path and reaches the real path only
  // through commit() below.
  ExportFile file(path);
  ASSERT_TRUE(file.open()) << file.errorString().toStdString();
  {
    lxw_workbook *workbook = workbook_new(QFile::encodeName(file.temporaryPath()).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "列表");
    // Every cell goes through this writer, which is built on the same workbook as the sheet.
    WorkbookCellWriter cells(workbook);
    WorkbookStyle heading;
    heading.bold = true;
    heading.borders = WorkbookStyle::All;
    cells.write(sheet, 0, 0, WorkbookCell::fromText("物品编号"), heading);
    cells.write(sheet, 1, 0, WorkbookCellFor("000123"), {});
    cells.write(sheet, 1, 1, WorkbookCellFor(1234.5, "￥0.#"), {});
    cells.write(sheet, 1, 2, WorkbookCellFor(2.0, "0.#件"), {});
    cells.write(sheet, 1, 3, WorkbookCellFor("2024-05-10 18:00:00", {}, WorkbookValueKind::DateTime), {});
    cells.write(sheet, 1, 4, WorkbookCellFor("2024-05-02 00:00:00", {}, WorkbookValueKind::Date), {});
    cells.write(sheet, 1, 5, WorkbookCellFor(-5.0, "￥0.00"), {});
    // workbook_close is what writes the file, so it must succeed before the commit can move the
    // file into place.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  }
  ASSERT_TRUE(file.commit()) << file.errorString().toStdString();

  const OpenpyxlWorkbook workbook = ReadWithOpenpyxl(path);
  struct Expected {
    const char *type;
    QVariant value;
    const char *format;
  };
  // One entry per column of written row 1. Text carries the "@" format, the two dates carry
  // different formats, and "￥0.00" keeps its fixed digits in both sections while -5 is stored as a
  // plain negative number.
  const QList<Expected> expected{
      {"text", "000123", "@"},
      {"number", 1234.5, R"("￥"General;"￥-"General)"},
      {"number", 2.0, R"(General"件")"},
      {"datetime", QDateTime(QDate(2024, 5, 10), QTime(18, 0)), "yyyy-m-d h:mm:ss"},
      {"datetime", QDateTime(QDate(2024, 5, 2), QTime(0, 0)), "yyyy-m-d"},
      {"number", -5.0, R"("￥"0.00;"￥-"0.00)"},
  };
  for (int i = 0; i < expected.size(); ++i) {
    // openpyxl counts rows and columns from 1, so written row 1, column i is read as row 2, column
    // i + 1.
    const OpenpyxlCell cell = workbook.cell(2, i + 1);
    EXPECT_EQ(cell.type, expected[i].type) << i;
    EXPECT_EQ(cell.value, expected[i].value) << i;
    EXPECT_EQ(cell.numberFormat, QString::fromUtf8(expected[i].format)) << i;
  }
  EXPECT_EQ(workbook.cell(1, 1).value, QVariant("物品编号"));
}

} // namespace
