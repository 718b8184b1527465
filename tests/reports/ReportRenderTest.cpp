// Laying reports out: master and detail rows, scopes of sums, pages, texts
// set by name, formats; and the data sets they read.

#include "common/GridModel.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportText.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// [COUNT(Lines)] and [SUM(...)] in the master row and the detail footer cover only that master's
// detail rows, joined where Lines.KeHuID equals Owners.ID. In the summary they cover the whole
// Lines set, including rows that no master matches. [Line#] counts detail rows within one master.
const char *const kOwnersTemplate = R"xml(<report version="1" name="销售">
  <page width="120" height="100" margins="5 5 5 5" fontSize="8"/>
  <title height="8"><text name="Memo4" left="0" top="0" width="110" height="8">默认标题</text></title>
  <data dataSet="Owners">
    <row height="6"><text left="0" top="0" width="110" height="6">格主：[Owners."Name"] [COUNT(Lines)]笔 [SUM(Lines."JinE"):money]元</text></row>
    <detail dataSet="Lines" key="KeHuID" masterKey="ID">
      <row height="5">
        <text left="0" top="0" width="10" height="5">[Line#]</text>
        <text left="10" top="0" width="50" height="5">[Lines."WuPin"]</text>
        <text left="60" top="0" width="20" height="5">[Lines."ShuLiang"]</text>
        <text left="80" top="0" width="30" height="5">[Lines."JinE":money]</text>
      </row>
      <footer height="5"><text left="0" top="0" width="110" height="5">小计 [SUM(Lines."ShuLiang")] [SUM(Lines."JinE"):money]</text></footer>
    </detail>
  </data>
  <summary height="6"><text left="0" top="0" width="110" height="6">合计：[COUNT(Lines)]笔 [SUM(Lines."JinE"):money]元</text></summary>
</report>)xml";

// Owner 2's lines are split by owner 1's line, so rows must be grouped by key rather than by
// position. The line with a null key matches no owner, and owner 3 has no lines at all.
ReportData ownersAndLines() {
  ReportDataSet owners({"ID", "Name"});
  owners.addRow({1, "张三"});
  owners.addRow({2, "李四"});
  owners.addRow({3, "王五"}); // sold nothing
  ReportDataSet lines({"KeHuID", "WuPin", "ShuLiang", "JinE"});
  lines.addRow({2, "茶杯", 2, 7.25});
  lines.addRow({1, "围巾", 1, 30.0});
  lines.addRow({2.0, "茶壶", 1, 12.5}); // the key as a real still matches
  lines.addRow({QVariant(), "无主", 1, 99.0});
  ReportData data;
  data.set("owners", owners); // names compare without case
  data.set("Lines", lines);
  return data;
}

class ReportRender : public ::testing::Test {
protected:
  void SetUp() override {
    // The money format "0.#" shows money with at most one decimal, and the clock is fixed so that
    // [Date] prints predictably; TearDown restores both.
    savedFormat_ = CurrentSettings()->MoneyFormat;
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
    SetClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)); });
  }
  void TearDown() override {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = savedFormat_; });
    SetClockForTesting(nullptr);
  }

private:
  QString savedFormat_;
};

} // namespace

// Owner 2 sums to 7.25 + 12.5 = 19.75, shown as 19.8, and its quantities to 2 + 1 = 3. The summary
// adds 30 + 7.25 + 12.5 + 99 = 148.75, shown as 148.8 with 4 rows, so the unowned line is counted
// though never printed. The owner without lines is left out by default.
TEST_F(ReportRender, MasterRowsCarryTheirOwnDetailRows) {
  const ReportDocument document = RenderReport(ParseReportTemplate(kOwnersTemplate), ownersAndLines());

  ASSERT_EQ(document.pages.size(), 1);
  EXPECT_EQ(document.texts(), QStringList({
                                  "默认标题",
                                  "格主：张三 1笔 30元",
                                  "1",
                                  "围巾",
                                  "1",
                                  "30",
                                  "小计 1 30",
                                  "格主：李四 2笔 19.8元",
                                  "1",
                                  "茶杯",
                                  "2",
                                  "7.3",
                                  "2",
                                  "茶壶",
                                  "1",
                                  "12.5",
                                  "小计 3 19.8",
                                  "合计：4笔 148.8元",
                              }));
}

// With printIfDetailEmpty set, the owner with no lines prints with count 0 and sum 0, and as the
// last master it lands right before the summary.
TEST_F(ReportRender, MastersWithoutDetailRowsPrintOnlyWhenAsked) {
  ReportTemplate report = ParseReportTemplate(kOwnersTemplate);
  report.sections[0].master.printIfDetailEmpty = true;
  const QStringList texts = RenderReport(report, ownersAndLines()).texts();
  EXPECT_TRUE(texts.contains("格主：王五 0笔 0元"));
  EXPECT_EQ(texts.indexOf("格主：王五 0笔 0元"), texts.indexOf("合计：4笔 148.8元") - 1);
}

// A replacement text is printed literally: brackets are not expanded as fields and markup
// characters are kept. MEMO4 matches Memo4 regardless of case, and a name that no object has is
// dropped without effect.
TEST_F(ReportRender, TextsSetByNameArePrintedAsGiven) {
  const QString hostile = QStringLiteral("[Owners.\"Name\"] [Page#] <b>&");
  const ReportDocument document = RenderReport(ParseReportTemplate(kOwnersTemplate), ownersAndLines(),
                                               {{"MEMO4", hostile}, {"Memo99", "无此对象"}});
  EXPECT_EQ(document.texts().first(), hostile);
  EXPECT_FALSE(document.texts().contains("无此对象"));
}

// A data set with columns but no rows prints no master rows. A detail set that is missing
// altogether counts as empty, so the summary shows 0 for both the count and the sum.
TEST_F(ReportRender, EmptyAndMissingDataPrintEmptyFields) {
  const ReportTemplate report = ParseReportTemplate(kOwnersTemplate);
  ReportData data;
  data.set("Owners", ReportDataSet({"ID", "Name"}));
  // Lines is not given at all.
  const ReportDocument document = RenderReport(report, data);
  ASSERT_EQ(document.pages.size(), 1);
  EXPECT_EQ(document.texts(), QStringList({"默认标题", "合计：0笔 0元"}));
}

// On a page 60 mm high with 5 mm margins, the 6 mm page footer leaves a body bottom of 49. A 7 mm
// row must move whole to the next page rather than cross that line, and the 20 rows take more than
// three pages.
TEST_F(ReportRender, BandsStayWholeAndHeadersRepeatOnEveryPage) {
  const ReportTemplate report = ParseReportTemplate(R"xml(<report version="1">
    <page width="100" height="60" margins="5 5 5 5"/>
    <title height="10"><text left="0" top="0" width="90" height="10">清单</text></title>
    <pageHeader height="4"><text left="0" top="0" width="90" height="4">页眉</text></pageHeader>
    <data dataSet="Goods">
      <header height="5"><text left="0" top="0" width="90" height="5">物品名称</text></header>
      <row height="7"><text left="0" top="0" width="90" height="7">[Goods."WuPin"]</text></row>
      <footer height="5"><text left="0" top="0" width="90" height="5">共[COUNT(Goods)]笔</text></footer>
    </data>
    <pageFooter height="6"><text left="0" top="1" width="90" height="5">第 [Page#] 页，共 [TotalPages#] 页</text></pageFooter>
  </report>)xml");
  ReportDataSet goods({"WuPin"});
  for (int i = 1; i <= 20; ++i)
    goods.addRow({QStringLiteral("物品%1").arg(i)});
  ReportData data;
  data.set("Goods", goods);

  const ReportDocument document = RenderReport(report, data);
  const int pages = int(document.pages.size());
  ASSERT_GT(pages, 3);
  const double bodyBottom = 60 - 5 - 6;
  QStringList rows;
  for (int page = 0; page < pages; ++page) {
    QStringList texts;
    for (const ReportItem &item : document.pages[page].items) {
      texts.append(item.text);
      // The page footer is exempt because it sits below the body bottom; its text is the only text
      // that starts with "第 ".
      if (!item.text.startsWith("第 ")) {
        EXPECT_LE(item.rect.bottom(), bodyBottom + 0.001)
            << item.text.toStdString() << " on page " << page + 1;
      }
      if (item.text.startsWith("物品") && item.text != "物品名称")
        rows.append(item.text);
    }
    // The title appears on the first page only, while the page header, the column header and the
    // page line with its total appear on every page.
    EXPECT_EQ(texts.count("清单"), page == 0 ? 1 : 0);
    EXPECT_EQ(texts.count("页眉"), 1);
    EXPECT_EQ(texts.count("物品名称"), 1) << "page " << page + 1;
    EXPECT_TRUE(texts.contains(QStringLiteral("第 %1 页，共 %2 页").arg(page + 1).arg(pages)));
  }
  // Every row comes out once, in data order, across all pages, and the data footer prints only
  // once, after the last row.
  ASSERT_EQ(rows.size(), 20);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(rows[i], QStringLiteral("物品%1").arg(i + 1));
  EXPECT_EQ(document.texts().count("共20笔"), 1);
}

// The body is 60 - 10 = 50 mm. The first owner takes 6 + 5 + 6 × 5 = 41, leaving 9: room for the
// next owner's 6 mm row but not for that row plus its 5 mm header and 5 mm first line (16 mm). Its
// row therefore moves to the next page together with its first line. With no masterKey given, the
// lines still group under the owner with the same Name.
TEST_F(ReportRender, AMasterRowStaysWithItsFirstDetailRow) {
  const ReportTemplate report = ParseReportTemplate(R"xml(<report version="1">
    <page width="100" height="60" margins="5"/>
    <data dataSet="Owners">
      <row height="6"><text left="0" top="0" width="90" height="6">格主：[Owners."Name"]</text></row>
      <detail dataSet="Lines" key="Name">
        <header height="5"><text left="0" top="0" width="90" height="5">物品名称</text></header>
        <row height="5"><text left="0" top="0" width="90" height="5">[Lines."WuPin"]</text></row>
      </detail>
    </data>
  </report>)xml");
  ReportDataSet owners({"Name"});
  owners.addRow({"甲"});
  owners.addRow({"乙"});
  ReportDataSet lines({"Name", "WuPin"});
  for (int i = 1; i <= 6; ++i) // leaves room for the next owner's row, not for its first line
    lines.addRow({"甲", QStringLiteral("甲%1").arg(i)});
  lines.addRow({"乙", "乙1"});
  ReportData data;
  data.set("Owners", owners);
  data.set("Lines", lines);

  const ReportDocument document = RenderReport(report, data);
  // Returns the zero-based page on which a text first appears, or -1.
  auto pageOf = [&document](const QString &text) {
    for (int page = 0; page < document.pages.size(); ++page)
      for (const ReportItem &item : document.pages[page].items)
        if (item.text == text)
          return page;
    return -1;
  };
  EXPECT_EQ(pageOf("甲6"), 0);
  EXPECT_EQ(pageOf("格主：乙"), 1);
  EXPECT_EQ(pageOf("乙1"), 1);
}

TEST_F(ReportRender, AnotherPaperKeepsTheMargins) {
  const ReportTemplate report = ParseReportTemplate(kOwnersTemplate);
  // The template's own page is 120 by 100; on a 200 by 150 sheet the 5 mm margins stay, so the
  // title still starts at (5, 5).
  const ReportDocument document = RenderReport(report, ownersAndLines(), {}, QSizeF(200, 150));
  EXPECT_EQ(document.pageSize, QSizeF(200, 150));
  EXPECT_EQ(document.pages[0].items[0].rect.topLeft(), QPointF(5, 5));
}

TEST_F(ReportRender, ValuesShowInTheirFormatsAndGoToWorkbooksTyped) {
  using Kind = WorkbookCell::Kind;
  // value and format go in, shown is the expected text, and kind, cell and numberFormat describe
  // the expected workbook cell. numberFormat is compared only for Number and DateTime cells, and
  // text only for Text cells.
  struct Case {
    QVariant value;
    const char *format;
    const char *shown;
    Kind kind;
    QVariant cell; // the number or date the workbook cell holds
    const char *numberFormat;
  };
  const QDateTime at(QDate(2024, 3, 5), QTime(9, 5, 7));
  // "money" follows the money format "0.#": 7.25 becomes 7.3 and -0.04 becomes 0 with no minus
  // sign, and the cell holds the rounded number. Strings that parse as numbers or dates become
  // typed cells, but one with a leading zero or one that does not parse stays text. 0.1 + 0.2
  // shows as 0.3, yet the cell keeps the full double.
  const QList<Case> cases{
      {7.25, "money", "7.3", Kind::Number, 7.3, "General"},
      {-0.04, "money", "0", Kind::Number, 0.0, "General"},
      {12.5, "currency", "￥12.5", Kind::Number, 12.5, R"("￥"General;"￥-"General)"},
      {2.456, "0.##", "2.46", Kind::Number, 2.46, "General"},
      {1234.5, "#,##0.00", "1,234.50", Kind::Number, 1234.5, "#,##0.00"},
      {3.0, "", "3", Kind::Number, 3.0, ""},
      {0.1 + 0.2, "", "0.3", Kind::Number, 0.1 + 0.2, ""},
      {qlonglong(42), "", "42", Kind::Number, 42.0, ""},
      {"2024-03-05 09:05:07", "date", "2024-3-5", Kind::DateTime, at.date().startOfDay(), "yyyy-m-d"},
      {"2024-03-05 09:05:07", "datetime", "2024-3-5 9:05:07", Kind::DateTime, at, "yyyy-m-d h:mm:ss"},
      {QDateTime(QDate(2024, 12, 1), QTime(0, 0)), "", "2024-12-1 0:00:00", Kind::DateTime,
       QDateTime(QDate(2024, 12, 1), QTime(0, 0)), "yyyy-m-d h:mm:ss"},
      {"不是数", "money", "不是数", Kind::Text, QVariant(), ""},
      {"12.5", "money", "12.5", Kind::Number, 12.5, "General"}, // money kept as text is still money
      {"000123", "", "000123", Kind::Text, QVariant(), ""},     // a goods number stays a text
      {"不是日期", "datetime", "不是日期", Kind::Text, QVariant(), ""},
      {QVariant(), "money", "", Kind::Blank, QVariant(), ""},
  };
  for (const Case &c : cases) {
    // Labels each failure with the case's format and value.
    const QString what = QStringLiteral("%1 %2").arg(c.format, c.value.toString());
    EXPECT_EQ(FormatReportValue(c.value, c.format), QString::fromUtf8(c.shown)) << what.toStdString();
    const WorkbookCell cell = ReportCellValue(c.value, c.format);
    EXPECT_EQ(cell.kind, c.kind) << what.toStdString();
    if (c.kind == Kind::Number)
      EXPECT_EQ(cell.number, c.cell.toDouble()) << what.toStdString();
    if (c.kind == Kind::DateTime)
      EXPECT_EQ(cell.dateTime, c.cell.toDateTime()) << what.toStdString();
    if (c.kind == Kind::Text)
      EXPECT_EQ(cell.text, QString::fromUtf8(c.shown)) << what.toStdString();
    if (c.kind == Kind::Number || c.kind == Kind::DateTime)
      EXPECT_EQ(cell.numberFormat, QString::fromUtf8(c.numberFormat)) << what.toStdString();
  }
}

// [Date] uses the fixed clock and prints without leading zeros. [Line#] is empty outside a data
// band and counts from 1 inside one. The set registered as "a" with column "x" is read as A."X",
// so set and column names both match without case.
TEST_F(ReportRender, PageNumbersDateAndLineNumbersComeFromTheReport) {
  const ReportTemplate report = ParseReportTemplate(R"xml(<report version="1">
    <page width="100" height="60" margins="5"/>
    <title height="6"><text left="0" top="0" width="90" height="6">[Date] 第[Page#]/[TotalPages#]页 [Line#]</text></title>
    <data dataSet="A"><row height="5"><text left="0" top="0" width="90" height="5">[Line#]:[A."X"]</text></row></data>
  </report>)xml");
  ReportDataSet a({"x"});
  a.addRow({"甲"});
  a.addRow({"乙"});
  ReportData data;
  data.set("a", a);
  EXPECT_EQ(RenderReport(report, data).texts(), QStringList({"2024-3-5 第1/1页 ", "1:甲", "2:乙"}));
}

// fromQuery keeps the SELECT's column order and rows, and its column names match without case.
// NULL stays a null QVariant, while an unknown column or a row past the end gives an invalid one.
TEST(ReportData, TakesTheRowsOfAQueryOrOfAListAsShown) {
  QTemporaryDir dir;
  Db db;
  db.open(dir.filePath("t.db"), "key");
  db.exec("CREATE TABLE WuPin (ID INTEGER PRIMARY KEY, WuPin TEXT, DanJia REAL, BeiZhu TEXT)");
  db.exec("INSERT INTO WuPin (WuPin, DanJia, BeiZhu) VALUES ('茶杯', 7.5, NULL), ('围巾', 30, '手工'), "
          "('茶壶', 12, '')");

  Query query(db, "SELECT WuPin, DanJia, BeiZhu FROM WuPin ORDER BY ID");
  const ReportDataSet fromQuery = ReportDataSet::fromQuery(query);
  EXPECT_EQ(fromQuery.columns(), QStringList({"WuPin", "DanJia", "BeiZhu"}));
  ASSERT_EQ(fromQuery.rowCount(), 3);
  EXPECT_EQ(fromQuery.value(0, "wupin"), QVariant("茶杯"));
  EXPECT_EQ(fromQuery.value(1, "DanJia"), QVariant(30.0));
  EXPECT_TRUE(fromQuery.value(0, "BeiZhu").isNull());
  EXPECT_FALSE(fromQuery.value(0, "没有").isValid());
  EXPECT_FALSE(fromQuery.value(3, "WuPin").isValid());

  GridModel list;
  list.setQuery(db, "SELECT * FROM WuPin");
  // Sorted by DanJia descending the rows are 30, 12, 7.5, and fromGridModel takes them in that
  // shown order. The filter below 20 keeps 12 and 7.5, so 茶壶 comes first.
  list.sort(list.columnOfField("DanJia"), Qt::DescendingOrder);
  const ReportDataSet shown = ReportDataSet::fromGridModel(list);
  EXPECT_EQ(shown.columns(), QStringList({"ID", "WuPin", "DanJia", "BeiZhu"}));
  ASSERT_EQ(shown.rowCount(), 3);
  EXPECT_EQ(shown.value(0, "WuPin"), QVariant("围巾"));
  EXPECT_EQ(shown.value(2, "WuPin"), QVariant("茶杯"));
  const ReportDataSet kept = ReportDataSet::fromGridModel(
      list, [&list](int row) { return list.value(row, "DanJia").toDouble() < 20; });
  ASSERT_EQ(kept.rowCount(), 2);
  EXPECT_EQ(kept.value(0, "WuPin"), QVariant("茶壶"));
}
