// The import frame over workbooks that are not as they should be: rows with
// cells that cannot be read, damaged and oversized workbooks, an import the
// operator cancels. Rows go into a table of the test's own through a real
// database; the marks are read back from the saved workbook.

#include "workbooks/WorkbookImport.h"

#include "data/Db.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWorkbook.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <optional>

namespace {

// The one sheet part that every test workbook here puts its rows in.
const QString kSheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
// Passed to every import. A whole-import failure is expected to hand this message back in
// result.error.
const QString kImportError = QStringLiteral("导入测试信息出错！");
// The 导入结果 column of the heading, where the import writes its marks.
constexpr int kResultColumn = 3;

// An inline-text cell. Like every cell built here, it carries no cell reference.
QByteArray text(const char *value) {
  return "<c t=\"inlineStr\"><is><t>" + QByteArray(value) + "</t></is></c>";
}
// A cell naming a shared text by index. An index past the workbook's shared texts makes the cell
// unreadable.
QByteArray shared(int index) { return "<c t=\"s\"><v>" + QByteArray::number(index) + "</v></c>"; }
// A formula with no cached value, so the cell has nothing to read.
const QByteArray kNeverCalculated = "<c><f>B1*2</f></c>";
const QByteArray kErrorValue = "<c t=\"e\"><v>#DIV/0!</v></c>";
QByteArray row(const QByteArray &cells) { return "<row>" + cells + "</row>"; }
// The heading is always row 1, so data rows start at 2.
const QByteArray kHeading = row(text("姓名") + text("备注") + text("导入结果"));

// Returns an empty array when the file cannot be opened. The tests use it to compare a workbook's
// bytes before and after an import.
QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WorkbookImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    db->exec("CREATE TABLE Imported (Row INTEGER, Name TEXT)");
  }

  // A workbook of the sheet "数据" holding these rows from row 1, and the
  // shared texts when there are any.
  QString workbook(const QByteArray &rows, const std::optional<QStringList> &sharedTexts = std::nullopt) {
    // Shared texts are added as a part only when the list is non-empty. An empty list still has
    // the frame name the part, which makes the "named but missing" case.
    const QString path = home.file("导入.xlsx");
    QList<TestZipPart> parts = TestWorkbookFrame({{"数据", kSheetPart}}, sharedTexts.has_value());
    parts << TestSheetPart(kSheetPart, rows);
    if (sharedTexts && !sharedTexts->isEmpty())
      parts << TestZipPart{"xl/sharedStrings.xml", TestSharedStringsXml(*sharedTexts)};
    WriteTestZip(path, parts);
    return path;
  }

  WorkbookImportResult import(const QString &path, const WorkbookImportProgress &progress = {},
                              const QString &sheet = QString()) {
    // Only column 1 is read. The row callback logs each offered row, then inserts it and succeeds
    // only when exactly one row went in.
    return RunWorkbookImport(
        *db, path, {.sheet = sheet, .endColumn = 1, .resultColumn = kResultColumn},
        [this](const XlsxSheet &rows, int r) {
          offered.append(r);
          Query insert(*db, "INSERT INTO Imported (Row, Name) VALUES (:Row, :Name)");
          return insert.bind(":Row", r).bind(":Name", rows.text(r, 1)).exec() == 1;
        },
        kImportError, progress);
  }

  QStringList imported() {
    QStringList names;
    for (Query q(*db, "SELECT Name FROM Imported ORDER BY Row"); q.next();)
      names.append(q.value(0).toString());
    return names;
  }

  TestHome home;
  std::unique_ptr<Db> db;
  // Lists rows in the order the import offered them, so the tests can see which rows were skipped.
  QList<int> offered; // rows given to the row import
};

} // namespace

TEST_F(WorkbookImportTest, AnUnreadableCellFailsItsRowAndTheRowsAfterItGoIn) {
  // Data rows are 2 甲, 3 an uncalculated formula, 4 乙, 5 丙 beside an error value, 6 shared text 7
  // of one, 7 shared text 0 (丁), 8 empty and 9 戊. Rows 3, 5 and 6 fail, and the empty row 8 ends
  // the data.
  const QString path = workbook(kHeading + row(text("甲")) + row(kNeverCalculated) + row(text("乙")) +
                                    row(text("丙") + kErrorValue) + row(shared(7)) + row(shared(0)) +
                                    row({}) + row(text("戊")),
                                QStringList{"丁"});
  const WorkbookImportResult result = import(path);
  EXPECT_EQ(result.result, 4) << "three rows failed";
  EXPECT_EQ(offered, (QList<int>{2, 4, 7})) << "a row with an unreadable cell is not offered";
  EXPECT_EQ(imported(), QStringList({"甲", "乙", "丁"}));

  const XlsxSheet marked = XlsxReader(path).sheet(0);
  QStringList marks;
  // Rows 8 and 9 are expected to carry no mark at all.
  for (int r = 2; r <= 9; ++r)
    marks.append(marked.text(r, kResultColumn));
  EXPECT_EQ(marks,
            QStringList({"导入成功", "导入失败", "导入成功", "导入失败", "导入失败", "导入成功", "", ""}));
  EXPECT_EQ(marked.text(9, 1), "戊") << "the rows after the data stay as they were";
}

TEST_F(WorkbookImportTest, ADamagedWorkbookNeverSucceedsWithNothingImported) {
  struct Case {
    const char *what;
    QByteArray rows;
    std::optional<QStringList> sharedTexts;
    int result;
    QString sheet = QString();
  };
  // Whatever code each case returns, nothing may reach the table. Only the -1 cases are also
  // checked for the import's error message.
  const QList<Case> cases{
      {"a name that is a formula never calculated", kHeading + row(kNeverCalculated), std::nullopt, 2},
      {"shared texts named but missing", kHeading + row(shared(0)) + row(shared(1)), QStringList(), 3},
      {"a shared text out of range", kHeading + row(shared(3)), QStringList{"甲"}, 2},
      {"a first row of data without a name", kHeading + row("<c/>" + text("男")) + row(text("乙")),
       std::nullopt, -1},
      {"a heading and nothing else", kHeading, std::nullopt, -1},
      {"no sheet of the import's name", kHeading + row(text("甲")), std::nullopt, -1, "格主信息"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Every case rewrites the same 导入.xlsx before importing it.
    const WorkbookImportResult result = import(workbook(c.rows, c.sharedTexts), {}, c.sheet);
    EXPECT_EQ(result.result, c.result);
    if (c.result == -1) {
      EXPECT_EQ(result.error, kImportError);
    }
    EXPECT_EQ(imported(), QStringList());
  }
}

TEST_F(WorkbookImportTest, AWorkbookThatCannotBeReadLeavesEverythingAsItWas) {
  struct Case {
    const char *what;
    QList<TestZipPart> parts;
    QString error;
  };
  const QByteArray rows = kHeading + row(text("甲"));
  // A hundred sheet names all point at the same sheet part, but only the first, 表1, is read.
  QList<TestZipPart> manySheets;
  {
    QList<QPair<QString, QString>> sheets;
    for (int i = 0; i < 100; ++i)
      sheets.append({QStringLiteral("表%1").arg(i + 1), kSheetPart});
    manySheets = TestWorkbookFrame(sheets, false) << TestSheetPart(kSheetPart, rows);
  }
  // The three cases are a zip without workbook parts, a sheet part cut off after its head, and an
  // oversized shared text. The last must be refused with its own kWorkbookTooLarge message.
  const QList<Case> cases{
      {"a zip that is no workbook", {{"说明.txt", "不是工作簿"}}, kWorkbookOpenFailed},
      {"a sheet cut short",
       TestWorkbookFrame({{"数据", kSheetPart}}, false)
           << TestZipPart{kSheetPart, TestSheetPart(kSheetPart, rows).head},
       kWorkbookOpenFailed},
      {"one shared text of 250 MB",
       TestWorkbookFrame({{"数据", kSheetPart}}, true)
           << TestSheetPart(kSheetPart, kHeading + row(shared(0)))
           << TestZipPart{"xl/sharedStrings.xml", "<sst><si><t>", "格子", 40'000'000, "</t></si></sst>"},
       kWorkbookTooLarge},
  };
  const QString path = home.file("导入.xlsx");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteTestZip(path, c.parts);
    // Taken before the import so the check can prove that no mark was written on failure.
    const QByteArray before = contents(path);
    const WorkbookImportResult result = import(path);
    EXPECT_EQ(result.result, -1);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(imported(), QStringList());
    EXPECT_EQ(contents(path), before);
  }

  // A hundred filler sheets cost nothing: only the sheet of the rows is
  // read, and the marks go into it alone.
  WriteTestZip(path, manySheets);
  const WorkbookImportResult result = import(path);
  EXPECT_EQ(result.result, 1);
  EXPECT_EQ(imported(), QStringList{QStringLiteral("甲")});
  // The reader limited to 表1 is expected to return it as sheet 0, with the mark written into it.
  EXPECT_EQ(XlsxReader(path, {QStringLiteral("表1")}).sheet(0).text(2, kResultColumn),
            QStringLiteral("导入成功"));
}

TEST_F(WorkbookImportTest, ACancelLeavesTheDatabaseAndTheWorkbookAsTheyWere) {
  const QString path = workbook(kHeading + QByteArray(row(text("格主"))).repeated(50));
  const QByteArray before = contents(path);
  // Cancelled from the progress report: at the tenth row, and when the last
  // row is done and the marks are being written.
  for (const int cancelAt : {10, 50}) {
    SCOPED_TRACE(cancelAt);
    offered.clear();
    std::atomic<bool> cancel = false;
    // Once done reaches cancelAt the flag stays set. The same flag is handed to the import through
    // the progress, and the import checks it.
    const WorkbookImportProgress progress{[&](int done, int) { cancel = cancel || done >= cancelAt; },
                                          &cancel};
    const WorkbookImportResult result = import(path, progress);
    EXPECT_EQ(result.result, -1);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.error, QString());
    // Exactly cancelAt rows were offered, so the row after the cancelling report never ran.
    EXPECT_EQ(offered.size(), cancelAt) << "the import stops at the next row";
    EXPECT_EQ(imported(), QStringList());
    // Even when cancelled after all 50 rows, no mark reaches the workbook.
    EXPECT_EQ(contents(path), before);
  }
}

TEST_F(WorkbookImportTest, ProgressIsToldNowAndThenUpToTheRowsDone) {
  const QString path = workbook(kHeading + QByteArray(row(text("格主"))).repeated(1000));
  QList<QPair<int, int>> reports;
  const WorkbookImportResult result = import(path, {[&](int done, int total) {
                                               reports.append({done, total});
                                             }});
  ASSERT_EQ(result.result, 1);
  ASSERT_FALSE(reports.isEmpty());
  EXPECT_EQ(reports.first(), qMakePair(0, 1000));
  EXPECT_EQ(reports.last(), qMakePair(1000, 1000));
  // Fewer than 500 reports for 1000 rows shows progress is reported in steps, not at every row.
  EXPECT_LT(reports.size(), 500) << "not at every row";
  // The done count never goes down from one report to the next.
  for (qsizetype i = 1; i < reports.size(); ++i)
    EXPECT_LE(reports[i - 1].first, reports[i].first);
}
