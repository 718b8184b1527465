// "导出到Excel" of a list and a data set into a sheet: what the grid shows,
// typed as shown, in a workbook that a second reader (openpyxl) reads back.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWorkbook.h"
#include "ui/common/GridView.h"
#include "ui/workbooks/GridExcelExport.h"
#include "workbooks/DataSetWorkbook.h"
#include "workbooks/WorkbookCell.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test starts from a fresh home and database holding three sales, a fixed clock and a grid of
// six columns over the Sell table, so every expectation below is traced from these rows.
class GridExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    // The tests expect exported money in this one-decimal pattern. 12.34 reads back as 12.3 and
    // 7.25 as 7.3, and the ￥ of the display format shows up in the cell's number format.
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = "0.#";
      s.MoneyDisplayFormat = "￥0.#";
    });
    // With the clock fixed, the export-time line can be expected word for word as "导出时间：2024-6-1
    // 9:05:07". TearDown clears it so no later test sees this time.
    SetClockForTesting([] { return QDateTime(QDate(2024, 6, 1), QTime(9, 5, 7)); });
    // ChengBenJia is the literal 1 for every row. Only the bound columns differ between the sales.
    Query insert(*db,
                 "INSERT INTO Sell (WuPin, WuPinNum, JinE, ShuLiang, ChengBenJia, SellDt, ZhiFuShouDuan) "
                 "VALUES (:WuPin, :WuPinNum, :JinE, :ShuLiang, 1, :SellDt, :Zhi)");
    // Two of the three sales are paid 现金, so a cash filter keeps 茶杯 and 书. Item numbers are texts,
    // so "000001" must keep its leading zeros in the sheet.
    const struct {
      const char *name, *number;
      double amount, quantity;
      const char *at, *payment;
    } sales[] = {{"茶杯", "000001", 12.34, 1, "2024-03-05 08:04:00", "现金"},
                 {"茶壶", "000002", 30, 2, "2024-03-06 10:00:00", "银行卡"},
                 {"书", "WW-008", 7.25, 1.5, "2024-03-07 18:30:00", "现金"}};
    // One prepared query is bound again and run once per sale. The rows take IDs in insertion
    // order, which the grid's ORDER BY ID relies on.
    for (const auto &s : sales)
      insert.bind(":WuPin", QString::fromUtf8(s.name))
          .bind(":WuPinNum", QString::fromUtf8(s.number))
          .bind(":JinE", s.amount)
          .bind(":ShuLiang", s.quantity)
          .bind(":SellDt", QString::fromUtf8(s.at))
          .bind(":Zhi", QString::fromUtf8(s.payment))
          .exec();
    // This is the grid's starting column order. Only 物品名称 has a text footer, and only 金额 and 数量
    // are summed in the footer row.
    grid.setColumns({
        {.field = "WuPin", .title = "物品名称", .footer = GridFooterKind::Text, .footerFormat = "总计："},
        {.field = "WuPinNum", .title = "物品编号"},
        {.field = "JinE", .title = "金额", .kind = GridColumnKind::Money, .footer = GridFooterKind::Sum},
        {.field = "ShuLiang",
         .title = "数量",
         .kind = GridColumnKind::Quantity,
         .footer = GridFooterKind::Sum},
        {.field = "ChengBenJia", .title = "成本价", .kind = GridColumnKind::Money},
        {.field = "SellDt", .title = "销售时间", .kind = GridColumnKind::DateTime},
    });
    grid.setQuery(*db, "SELECT * FROM Sell ORDER BY ID");
  }
  void TearDown() override { SetClockForTesting(nullptr); }

  TestHome home;
  std::unique_ptr<Db> db;
  DataGrid grid;
  // Dialog answers are queued here in advance, and every message or file request the export makes
  // is recorded for the checks.
  ScriptedPrompts prompts;
  // Records each file the export opens once it has written it.
  OpenedFiles files;
};

TEST_F(GridExportTest, TheWorkbookHoldsWhatTheGridShows) {
  // With 成本价 hidden, only five columns remain, so the sixth heading read below is expected to be
  // empty.
  grid.setColumnVisible(grid.columnOfField("ChengBenJia"), false);
  // Moving 销售时间 to index 1 makes the headings 物品名称, 销售时间, 物品编号, 金额, 数量.
  grid.moveColumnTo(grid.columnOfField("SellDt"), 1);
  grid.model().setRowFilter({{"ZhiFuShouDuan", GridRowCondition::Op::Equal, QStringLiteral("现金")}});
  const QString path = home.file("销售记录.xlsx");
  // The answer has no extension, yet the opened path is 销售记录.xlsx, so the export adds ".xlsx"
  // itself.
  prompts.answerFile(home.file("销售记录"));

  ExportGridToExcel("销售记录", grid);

  EXPECT_EQ(prompts.unexpected(), 0);
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  EXPECT_EQ(prompts.fileRequests[0].caption, "导出到Excel");
  EXPECT_EQ(prompts.fileRequests[0].directory, "销售记录.xlsx");
  EXPECT_FALSE(prompts.fileRequests[0].confirmOverwrite) << "the routine asks its own question";
  EXPECT_EQ(files.opened, QStringList({path}));

  const OpenpyxlWorkbook book = ReadWithOpenpyxl(path);
  EXPECT_EQ(book.sheetNames, QStringList({"销售记录"}));
  const OpenpyxlSheet &sheet = book.sheets.value(0);
  // A sixth column is read on purpose, to prove that the hidden column leaves no heading behind.
  const QStringList titles = {sheet.text(1, 1), sheet.text(1, 2), sheet.text(1, 3),
                              sheet.text(1, 4), sheet.text(1, 5), sheet.text(1, 6)};
  EXPECT_EQ(titles, QStringList({"物品名称", "销售时间", "物品编号", "金额", "数量", ""}));
  EXPECT_TRUE(sheet.cell(1, 1).bold);
  EXPECT_EQ(sheet.text(2, 1), "茶杯");
  EXPECT_EQ(sheet.text(3, 1), "书") << "the filtered rows only";
  // The item number stays a text cell even though it is all digits.
  EXPECT_EQ(sheet.cell(2, 3).type, "text");
  EXPECT_EQ(sheet.text(2, 3), "000001");
  EXPECT_EQ(sheet.cell(2, 4).type, "number");
  EXPECT_DOUBLE_EQ(sheet.cell(2, 4).value.toDouble(), 12.3) << "money in the shop's precision";
  EXPECT_TRUE(sheet.cell(2, 4).numberFormat.contains("￥")) << sheet.cell(2, 4).numberFormat.toStdString();
  // 7.25 is written as 7.3, the value the grid shows, not the stored one.
  EXPECT_DOUBLE_EQ(sheet.cell(3, 4).value.toDouble(), 7.3);
  EXPECT_EQ(sheet.cell(2, 2).type, "datetime");
  EXPECT_EQ(sheet.cell(2, 2).value.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(8, 4)));
  // The footer row, then the export time.
  EXPECT_EQ(sheet.text(4, 1), "总计：");
  EXPECT_TRUE(sheet.cell(4, 1).bold);
  EXPECT_EQ(sheet.cell(4, 1).fill, QColor(255, 255, 0));
  // Only the two cash rows are summed. Either 12.34 + 7.25 = 19.59 or 12.3 + 7.3 = 19.6 reads back
  // as 19.6, and the quantities give 1 + 1.5 = 2.5 without 茶壶's 2.
  EXPECT_DOUBLE_EQ(sheet.cell(4, 4).value.toDouble(), 19.6);
  EXPECT_DOUBLE_EQ(sheet.cell(4, 5).value.toDouble(), 2.5);
  // The export time goes on the row after the footer. Month, day and hour are written without
  // leading zeros.
  EXPECT_EQ(sheet.text(5, 1), "导出时间：2024-6-1 9:05:07");
  EXPECT_TRUE(sheet.cell(5, 1).bold);
  // Five rows in all: the heading, two data rows, the footer and the export time.
  EXPECT_EQ(sheet.lastRow(), 5);
}

TEST_F(GridExportTest, AnEmptyListAsksForNoFile) {
  // No sale has this name, so the grid shows no rows.
  grid.model().setRowFilter({{"WuPin", GridRowCondition::Op::Equal, QStringLiteral("没有")}});
  ExportGridToExcel("销售记录", grid);
  EXPECT_EQ(prompts.texts(), QStringList({"列表没有数据！"}));
  // The warning comes before any file dialog, so no file is asked for.
  EXPECT_TRUE(prompts.fileRequests.isEmpty());
}

TEST_F(GridExportTest, AnExistingFileIsReplacedOnlyWhenTheOperatorSaysSo) {
  const QString path = home.file("旧.xlsx");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // "旧的" is two three-byte UTF-8 characters, so the size check of 6 below proves the old file
    // was left untouched.
    old.write("旧的");
  }
  // The first round picks the existing file and refuses the overwrite.
  prompts.answerFile(path).answer(TiShi_No);
  ExportGridToExcel("旧", grid);
  EXPECT_EQ(prompts.texts(), QStringList({"该文件已存在是否覆盖？"}));
  EXPECT_EQ(QFileInfo(path).size(), 6);
  EXPECT_TRUE(files.opened.isEmpty());

  // The second round accepts it, so the file becomes a real workbook and is opened.
  prompts.answerFile(path).answer(TiShi_Yes);
  ExportGridToExcel("旧", grid);
  EXPECT_EQ(ReadWithOpenpyxl(path).sheets.value(0).text(2, 1), "茶杯");
  EXPECT_EQ(files.opened, QStringList({path}));
}

TEST_F(GridExportTest, AWorkbookThatCannotBeWrittenSaysSoAndOpensNothing) {
  // The folder does not exist, so writing the workbook fails.
  prompts.answerFile(home.file("没有的文件夹/销售.xlsx"));
  ExportGridToExcel("销售", grid);
  EXPECT_EQ(prompts.texts(), QStringList({kWorkbookWriteFailed}));
  EXPECT_EQ(prompts.shown().value(0).icon, TiShi_IconError);
  EXPECT_TRUE(files.opened.isEmpty());
}

// ---------------------------------------------------------------- a data set into a sheet

TEST_F(GridExportTest, ADataSetReplacesOnlyItsSheetOfAnExistingWorkbook) {
  const QString path = home.file("格主.xlsx");
  // The existing workbook has a data sheet 旧数据 with two rows and a 说明 sheet that must survive the
  // export.
  WriteTestWorkbook(path, {{"旧数据", {{"旧"}, {"旧行"}}}, {"说明", {{"请勿删除"}}}}, 1);
  // The column aliases become the sheet's headings. ID is numeric and WuPinNum is text, which sets
  // the cell types checked below.
  Query owners(
      *db, "SELECT ID AS 序号, WuPin AS 姓名, WuPinNum AS 电话, SellDt AS 创建时间 FROM Sell ORDER BY ID");

  // Sheet number 1 is expected to be the first sheet. 格主信息 takes the place of 旧数据 while 说明 stays
  // second.
  EXPECT_TRUE(ExportDataSetToExcel(owners, path, "格主信息", 1));

  const OpenpyxlWorkbook book = ReadWithOpenpyxl(path);
  EXPECT_EQ(book.sheetNames, QStringList({"格主信息", "说明"}));
  EXPECT_EQ(book.active, 1);
  EXPECT_EQ(book.sheets.value(1).text(1, 1), "请勿删除");
  const OpenpyxlSheet &sheet = book.sheets.value(0);
  EXPECT_EQ(sheet.text(1, 2), "姓名");
  EXPECT_TRUE(sheet.cell(1, 2).bold);
  EXPECT_EQ(sheet.cell(2, 1).type, "number");
  EXPECT_EQ(sheet.text(2, 2), "茶杯");
  EXPECT_EQ(sheet.cell(2, 3).type, "text");
  EXPECT_EQ(sheet.text(2, 3), "000001");
  EXPECT_EQ(sheet.cell(2, 4).value.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(8, 4)));
  // The three sales fill rows 2 to 4, so the export time lands on row 5.
  EXPECT_EQ(sheet.text(5, 2), "导出时间：2024-6-1 9:05:07");
  EXPECT_TRUE(sheet.cell(5, 2).bold);
  // Row 3 holds the second sale's ID, so the old "旧行" row did not survive.
  EXPECT_EQ(sheet.text(3, 1), "2") << "the old rows are gone";
  EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(GridExportTest, ADataSetWithoutRowsWritesNothingAndAFailureIsThrownForTheCallerToShow) {
  Query none(*db, "SELECT * FROM Sell WHERE ID < 0");
  // A query with no rows returns false and creates no file.
  EXPECT_FALSE(ExportDataSetToExcel(none, home.file("空.xlsx"), "格主信息", 1));
  EXPECT_FALSE(QFileInfo::exists(home.file("空.xlsx")));

  const QString notAWorkbook = home.file("坏.xlsx");
  QFile bad(notAWorkbook);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a workbook");
  bad.close();
  // Both a missing folder and an existing file that is no workbook fail the same way, with a
  // WorkbookError carrying kWorkbookWriteFailed.
  for (const QString &path : {home.file("没有/进销存.xlsx"), notAWorkbook}) {
    SCOPED_TRACE(path.toStdString());
    Query rows(*db, "SELECT * FROM Sell");
    try {
      ExportDataSetToExcel(rows, path, "进销存统计信息", 1);
      ADD_FAILURE() << "no error thrown";
    } catch (const WorkbookError &error) {
      EXPECT_EQ(error.message(), kWorkbookWriteFailed);
    }
  }
  // "not a workbook" is 14 bytes, so the failed export left the file as written.
  EXPECT_EQ(QFileInfo(notAWorkbook).size(), 14) << "the file stays as it was";
  // Failures here are thrown rather than shown, so no message reached the prompts.
  EXPECT_TRUE(prompts.shown().isEmpty());

  // A new workbook gets the sheets up to the number asked for.
  Query again(*db, "SELECT WuPin FROM Sell");
  // A new workbook asked for sheet 2 gets a default "Sheet1" in front of the named sheet.
  EXPECT_TRUE(ExportDataSetToExcel(again, home.file("新.xlsx"), "第二页", 2));
  EXPECT_EQ(ReadWithOpenpyxl(home.file("新.xlsx")).sheetNames, QStringList({"Sheet1", "第二页"}));
}

} // namespace
