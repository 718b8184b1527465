// A workbook read whole, changed and written anew: what the user had in it
// stays, as a second reader (openpyxl) sees it.
#include "workbooks/XlsxWorkbook.h"
#include "tests/support/OutsideReaders.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

// A user's workbook: an instructions sheet, a data sheet with looks, widths,
// a text column, drop-downs and a hidden list sheet; it opens on the data.
void writeUsersWorkbook(const QString &path) {
  // libxlsxwriter counts rows and columns from 0, while XlsxWorkbook and openpyxl count from 1:
  // data row 1 column 1 here is checked as text(2, 2).
  lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet *notes = workbook_add_worksheet(workbook, "说明");
  lxw_worksheet *data = workbook_add_worksheet(workbook, "格子信息");
  lxw_worksheet *lists = workbook_add_worksheet(workbook, "选项");
  lxw_format *heading = workbook_add_format(workbook);
  format_set_bold(heading);
  format_set_bg_color(heading, 0xFFFF00);
  lxw_format *money = workbook_add_format(workbook);
  format_set_num_format(money, "0.00");
  lxw_format *text = workbook_add_format(workbook);
  format_set_num_format(text, "@");
  lxw_format *date = workbook_add_format(workbook);
  format_set_num_format(date, "yyyy-mm-dd");
  worksheet_write_string(notes, 0, 0, "请在第二页填写", nullptr);
  worksheet_write_string(data, 0, 0, "货架", heading);
  worksheet_write_string(data, 0, 1, "格子号", heading);
  worksheet_write_string(data, 1, 0, "[1]A区", nullptr);
  worksheet_write_string(data, 1, 1, "000001", nullptr);
  worksheet_write_number(data, 1, 2, 120.5, money);
  lxw_datetime day{2024, 3, 5, 0, 0, 0};
  // The date is stored as a number with a date format, which openpyxl reads back as a datetime.
  worksheet_write_datetime(data, 1, 3, &day, date);
  // Column B gets width 18 and the text format @; both are checked after the rewrite.
  worksheet_set_column(data, 1, 1, 18, text);
  char up[] = "上货", down[] = "撤货";
  // value_list is a null-terminated array of char pointers, hence the writable arrays and the
  // trailing nullptr.
  char *items[] = {up, down, nullptr};
  lxw_data_validation inlineList{};
  inlineList.validate = LXW_VALIDATION_TYPE_LIST;
  inlineList.value_list = items;
  // Zero-based rows 1 to 500 in column 6 are reported as G2:G501.
  worksheet_data_validation_range(data, 1, 6, 500, 6, &inlineList);
  // The formula carries a leading =, which openpyxl reports without.
  char range[] = "=选项!$A$1:$A$2";
  lxw_data_validation sheetList{};
  sheetList.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
  sheetList.value_formula = range;
  worksheet_data_validation_range(data, 1, 0, 500, 0, &sheetList);
  worksheet_write_string(lists, 0, 0, "[1]A区", nullptr);
  worksheet_write_string(lists, 1, 0, "[2]B区", nullptr);
  worksheet_hide(lists);
  worksheet_activate(data);
  // ASSERT in a void helper returns only from the helper; the failure is still recorded for the
  // test.
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

// Only one cell is added (row 2, column 8, grey fill), and the save goes over the file that was
// read; everything else checked is what the user had.
TEST(XlsxWorkbook, AChangedWorkbookKeepsWhatTheUserHadInIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("格子.xlsx");
  writeUsersWorkbook(path);

  XlsxWorkbook book = XlsxWorkbook::read(path);
  XlsxWorkbookSheet *data = book.sheet("格子信息");
  ASSERT_NE(data, nullptr);
  WorkbookStyle grey;
  grey.fillColor = QColor(192, 192, 192);
  data->setText(2, 8, "导入失败", grey);
  book.save(path);

  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  EXPECT_EQ(back.sheetNames, QStringList({"说明", "格子信息", "选项"}));
  // The active sheet is reported by 0-based index, so 1 is the data sheet.
  EXPECT_EQ(back.active, 1);
  ASSERT_EQ(back.sheets.size(), 3);
  EXPECT_EQ(back.sheets[2].state, "hidden");
  EXPECT_EQ(back.sheets[0].text(1, 1), "请在第二页填写");
  const OpenpyxlSheet &sheet = back.sheets[1];
  EXPECT_TRUE(sheet.cell(1, 1).bold);
  EXPECT_EQ(sheet.cell(1, 1).fill, QColor(255, 255, 0));
  EXPECT_EQ(sheet.cell(2, 2).type, "text");
  EXPECT_EQ(sheet.text(2, 2), "000001");
  EXPECT_EQ(sheet.cell(2, 3).type, "number");
  EXPECT_EQ(sheet.cell(2, 3).value.toDouble(), 120.5);
  EXPECT_EQ(sheet.cell(2, 3).numberFormat, "0.00");
  EXPECT_EQ(sheet.cell(2, 4).type, "datetime");
  EXPECT_EQ(sheet.cell(2, 4).value.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  EXPECT_EQ(sheet.text(2, 8), "导入失败");
  EXPECT_EQ(sheet.cell(2, 8).fill, QColor(192, 192, 192));
  // Width is compared within one unit rather than exactly.
  EXPECT_NEAR(sheet.columnWidths.value(2), 18, 1);
  EXPECT_EQ(sheet.validations,
            (QList<QPair<QString, QString>>{{"G2:G501", "\"上货,撤货\""}, {"A2:A501", "选项!$A$1:$A$2"}}));

  // The text column stays a text column for what is typed later.
  const XlsxReader reader(path);
  // The data sheet is index 1 here; its first column entry must keep a style whose number format
  // is @.
  EXPECT_EQ(reader.style(reader.sheet(1).layout().columns.value(0).style).numberFormat, "@");
}

// Sixty items go to a new hidden sheet as column A; two short items stay in the cell's own list;
// an item holding a comma sends its list to column B of the hidden sheet.
TEST(XlsxWorkbook, AListTooLongForTheCellGoesOnAHiddenSheet) {
  QTemporaryDir dir;
  const QString path = dir.filePath("长列表.xlsx");
  XlsxWorkbook book;
  book.addSheet("格子信息");
  QStringList shelves;
  for (int i = 1; i <= 60; ++i)
    shelves << QStringLiteral("[%1]货架%1").arg(i);
  // kLastWorkbookRow is written out as 1048576 in the sqref.
  book.addListValidation(book.sheets[0], 2, 1, kLastWorkbookRow, shelves);
  book.addListValidation(book.sheets[0], 2, 3, kLastWorkbookRow, {"[1]大号", "[2]小号"});
  book.addListValidation(book.sheets[0], 2, 4, kLastWorkbookRow, {"[1]甲,乙", "[2]丙"});
  book.save(path);

  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  EXPECT_EQ(back.sheetNames, QStringList({"格子信息", "下拉列表"}));
  EXPECT_EQ(back.active, 0);
  ASSERT_EQ(back.sheets.size(), 2);
  EXPECT_EQ(back.sheets[1].state, "hidden");
  EXPECT_EQ(back.sheets[1].text(60, 1), "[60]货架60");
  EXPECT_EQ(back.sheets[1].text(1, 2), "[1]甲,乙") << "an item with a comma cannot go into the cell's list";
  EXPECT_EQ(back.sheets[0].validations, (QList<QPair<QString, QString>>{
                                            {"A2:A1048576", "'下拉列表'!$A$1:$A$60"},
                                            {"C2:C1048576", "\"[1]大号,[2]小号\""},
                                            {"D2:D1048576", "'下拉列表'!$B$1:$B$2"},
                                        }));
}

// A failed save must leave the old bytes and no stray file: two sheets of one name make the save
// throw.
TEST(XlsxWorkbook, AFailedWriteLeavesTheOldFileAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("旧.xlsx");
  writeUsersWorkbook(path);
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray original = before.readAll();
  before.close();

  XlsxWorkbook book = XlsxWorkbook::read(path);
  book.sheets[1].setText(5, 1, QString(40000, QChar(u'长')));
  book.sheets.append(book.sheets[1]); // two sheets of one name: the workbook cannot be written
  EXPECT_THROW(book.save(path), WorkbookError);
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), original);
  // QDir::Hidden is included so a leftover hidden file next to the workbook would show up too.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"旧.xlsx"}));
  // A target folder that does not exist also throws WorkbookError.
  EXPECT_THROW(XlsxWorkbook().save(dir.filePath("没有的文件夹/新.xlsx")), WorkbookError);
}

} // namespace
