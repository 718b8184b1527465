// What comes out of a report: a PDF file, a web page and a workbook, each
// holding the report's texts and rows in order, read back by programs other
// than this one.

#include "data/ShopSettings.h"
#include "reports/Report.h"
#include "tests/support/OutsideReaders.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const char *const kSalesTemplate = R"xml(<report version="1" name="销售记录明细">
  <page paper="A4" orientation="portrait" margins="10"/>
  <title height="18">
    <text name="Memo4" left="0" top="0" width="190" height="10" fontSize="16" bold="true" align="center">标题</text>
    <text name="Memo24" left="0" top="11" width="190" height="6" align="center"/>
  </title>
  <data dataSet="frxDBDataset_SellKeHu">
    <row height="8"><text left="0" top="1" width="190" height="7" bold="true">格主：[frxDBDataset_SellKeHuWuPin."客户姓名"]</text></row>
    <detail dataSet="frxDBDataset_SellKeHuWuPin" key="KeHuID">
      <header height="7">
        <text left="0" top="0" width="10" height="7" frame="all" align="center">序号</text>
        <text left="10" top="0" width="20" height="7" frame="all">格子号</text>
        <text left="30" top="0" width="22" height="7" frame="all">物品编号</text>
        <text left="52" top="0" width="40" height="7" frame="all">物品名称</text>
        <text left="92" top="0" width="38" height="7" frame="all">销售时间</text>
        <text left="130" top="0" width="20" height="7" frame="all" align="right">数量</text>
        <text left="150" top="0" width="40" height="7" frame="all" align="right">金额</text>
      </header>
      <row height="6">
        <text left="0" top="0" width="10" height="6" frame="all" align="center">[Line#]</text>
        <text left="10" top="0" width="20" height="6" frame="all">[frxDBDataset_SellKeHuWuPin."格子号"]</text>
        <text left="30" top="0" width="22" height="6" frame="all">[frxDBDataset_SellKeHuWuPin."物品编号"]</text>
        <text left="52" top="0" width="40" height="6" frame="all">[frxDBDataset_SellKeHuWuPin."物品名称"]</text>
        <text left="92" top="0" width="38" height="6" frame="all">[frxDBDataset_SellKeHuWuPin."销售时间":datetime]</text>
        <text left="130" top="0" width="20" height="6" frame="all" align="right">[frxDBDataset_SellKeHuWuPin."ShuLiang"]</text>
        <text left="150" top="0" width="40" height="6" frame="all" align="right">[frxDBDataset_SellKeHuWuPin."JinE":currency]</text>
      </row>
      <footer height="7">
        <text left="0" top="0" width="130" height="7" frame="all" bold="true">小计</text>
        <text left="130" top="0" width="20" height="7" frame="all" align="right">[SUM(frxDBDataset_SellKeHuWuPin."ShuLiang")]</text>
        <text left="150" top="0" width="40" height="7" frame="all" align="right">[SUM(frxDBDataset_SellKeHuWuPin."JinE"):money]</text>
      </footer>
    </detail>
  </data>
  <pageFooter height="8"><text left="0" top="2" width="190" height="5" align="right">第 [Page#] 页，共 [TotalPages#] 页</text></pageFooter>
</report>)xml";

class ReportExport : public ::testing::Test {
protected:
  void SetUp() override {
    savedFormat_ = CurrentSettings()->MoneyFormat;
    savedDisplayFormat_ = CurrentSettings()->MoneyDisplayFormat;
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = "0.#";
      s.MoneyDisplayFormat = "￥0.#";
    });
    report.setTemplate(ParseReportTemplate(kSalesTemplate));
    report.setText("Memo4", "销售记录明细");
    report.setText("Memo24", "2024-3-1 至 2024-3-31 的销售记录");
    // Names that hold the ideographs whose glyphs the font shares with
    // radicals (金小月毛巾大日二人子一, and 至 and 页 above and below), goods
    // numbers with leading zeros, cubbies whose numbers follow letters.
    setOwners({{1, "金小月", {{"A01", "000123", "毛巾", "2024-03-05 09:05:07", 1, 30.0}}},
               {2,
                "李子一",
                {{"WW-008", "000456", "大日历", "2024-03-10 18:00:00", 2, 7.25},
                 {"WW-008", "000789", "二人茶具", "2024-03-21 08:30:00", 1, 12.5}}}});
  }
  void TearDown() override {
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = savedFormat_;
      s.MoneyDisplayFormat = savedDisplayFormat_;
    });
  }

  struct Line {
    QString cubby;
    QString number;
    QString goods;
    QString soldAt;
    int quantity;
    double amount;
  };
  struct Owner {
    int id;
    QString name;
    QList<Line> lines;
  };

  void setOwners(const QList<Owner> &list) {
    ReportDataSet owners({"KeHuID"});
    ReportDataSet lines(
        {"KeHuID", "客户姓名", "格子号", "物品编号", "物品名称", "销售时间", "ShuLiang", "JinE"});
    for (const Owner &owner : list) {
      owners.addRow({owner.id});
      for (const Line &line : owner.lines)
        lines.addRow({owner.id, owner.name, line.cubby, line.number, line.goods, line.soldAt, line.quantity,
                      line.amount});
    }
    report.setDataSet("frxDBDataset_SellKeHu", owners);
    report.setDataSet("frxDBDataset_SellKeHuWuPin", lines);
  }

  // The non-empty cells of each table row of a web page, unescaped.
  static QList<QStringList> htmlRows(const QString &html) {
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    QList<QStringList> rows;
    for (auto r = row.globalMatch(html); r.hasNext();) {
      QStringList cells;
      const QString inside = r.next().captured(1);
      for (auto c = cell.globalMatch(inside); c.hasNext();) {
        QString text = c.next().captured(1);
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        if (!text.isEmpty())
          cells.append(text);
      }
      rows.append(cells);
    }
    return rows;
  }

  Report report;
  QTemporaryDir dir;

private:
  QString savedFormat_;
  QString savedDisplayFormat_;
};

} // namespace

// The text another program takes out of the PDF is the text printed: every
// ideograph as itself, digits after letters kept.
TEST_F(ReportExport, PdfTextReadsBackAsPrinted) {
  const QString path = dir.filePath("销售.pdf");
  report.exportPdf(path);
  const QStringList lines = PdfText(path).split('\n');

  // Each expected line is found below the one before, holding its words.
  const QList<QStringList> expected{
      {"销售记录明细"},
      {"2024-3-1 至 2024-3-31 的销售记录"},
      {"格主：金小月"},
      {"序号", "格子号", "物品编号", "物品名称", "销售时间", "数量", "金额"},
      {"1", "A01", "000123", "毛巾", "2024-3-5", "9:05:07", "1", "￥30"},
      {"小计", "1", "30"},
      {"格主：李子一"},
      {"1", "WW-008", "000456", "大日历", "2024-3-10", "18:00:00", "2", "￥7.3"},
      {"2", "WW-008", "000789", "二人茶具", "2024-3-21", "8:30:00", "1", "￥12.5"},
      {"小计", "3", "19.8"},
      {"第 1 页，共 1 页"},
  };
  int at = 0;
  for (const QStringList &words : expected) {
    bool found = false;
    for (; at < lines.size() && !found; ++at) {
      const QStringList tokens = lines[at].simplified().split(' ');
      found = true;
      for (const QString &word : words)
        found = found && (words.size() == 1 ? lines[at].contains(word) : tokens.contains(word));
    }
    EXPECT_TRUE(found) << "not found in order: " << words.join(' ').toStdString() << "\n"
                       << lines.join('\n').toStdString();
  }
}

// A goods name too long for its column is printed whole, as the web page
// and the workbook show it: shrunk onto its line, or wrapped over two when
// that keeps it larger.
TEST_F(ReportExport, PdfPrintsALongNameWhole) {
  const QString longName = QStringLiteral("手工薰衣草精油皂（大块装，礼盒包装）");
  const QString longerName = QStringLiteral("云南高山有机普洱熟茶饼（七子饼，二零一八年春茶，三百五十七克）");
  setOwners({{1,
              "金小月",
              {{"A01", "000123", longName, "2024-03-05 09:05:07", 1, 30.0},
               {"A01", "000124", longerName, "2024-03-05 09:06:00", 1, 88.0}}}});
  const QString path = dir.filePath("长名称.pdf");
  report.exportPdf(path);
  const QString text = PdfText(path);
  EXPECT_TRUE(text.contains(longName)) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("…")));
  // The wrapped name: its two lines, each the Chinese run of its row's line.
  static const QRegularExpression chinese(QStringLiteral("[^\\x00-\\x7F]{4,}"));
  const QStringList lines = text.split('\n');
  const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral(".*云南.*")));
  ASSERT_GE(first, 0) << text.toStdString();
  ASSERT_LT(first + 1, lines.size());
  EXPECT_EQ(chinese.match(lines[first]).captured() + chinese.match(lines[first + 1]).captured(), longerName)
      << text.toStdString();
}

// A radical printed as such still reads back as the radical, beside the
// ideograph that looks the same.
TEST_F(ReportExport, PdfTellsARadicalFromItsIdeograph) {
  report.setText("Memo4", "⾦ 与 金");
  const QString path = dir.filePath("部首.pdf");
  report.exportPdf(path);
  const QString text = PdfText(path, 1, 1);
  EXPECT_TRUE(QString(text).remove(' ').contains("⾦与金")) << text.toStdString();
}

TEST_F(ReportExport, WebPageRowsFollowTheReport) {
  const QString path = dir.filePath("销售.htm");
  report.exportHtml(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());

  EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
  // A browser picks the Chinese glyph forms only when the page says it is Chinese.
  EXPECT_TRUE(html.contains("<html lang=\"zh-CN\">"));
  const QStringList heading{"序号", "格子号", "物品编号", "物品名称", "销售时间", "数量", "金额"};
  EXPECT_EQ(htmlRows(html), QList<QStringList>({
                                {"销售记录明细"},
                                {"2024-3-1 至 2024-3-31 的销售记录"},
                                {"格主：金小月"},
                                heading,
                                {"1", "A01", "000123", "毛巾", "2024-3-5 9:05:07", "1", "￥30"},
                                {"小计", "1", "30"},
                                {"格主：李子一"},
                                heading,
                                {"1", "WW-008", "000456", "大日历", "2024-3-10 18:00:00", "2", "￥7.3"},
                                {"2", "WW-008", "000789", "二人茶具", "2024-3-21 8:30:00", "1", "￥12.5"},
                                {"小计", "3", "19.8"},
                                {"第 1 页，共 1 页"},
                            }));
}

TEST_F(ReportExport, WebPageEscapesEveryText) {
  const QString hostile = QStringLiteral("<script>alert(\"x\")</script>&<img src=x onerror=y>");
  ReportTemplate named = report.reportTemplate();
  named.name = "报表</title><script>";
  report.setTemplate(named);
  report.setText("Memo4", hostile);
  setOwners({{7, hostile, {{hostile, hostile, hostile, hostile, 1, 1.0}}}});

  report.exportHtml(dir.filePath("x.htm"));
  QFile file(dir.filePath("x.htm"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  EXPECT_FALSE(html.contains("<script")) << html.toStdString();
  EXPECT_FALSE(html.contains("<img"));
  EXPECT_TRUE(html.contains("<title>报表&lt;/title&gt;&lt;script&gt;</title>"));
  const QList<QStringList> rows = htmlRows(html);
  ASSERT_GE(rows.size(), 3);
  EXPECT_EQ(rows[0], QStringList({hostile}));
  EXPECT_EQ(rows[2], QStringList({"格主：" + hostile}));
}

// Another program reads money, counts and line numbers as numbers, in
// formats that show them as the report does, and sale times as dates; goods
// numbers stay texts.
TEST_F(ReportExport, WorkbookCellsReadBackTyped) {
  const QString path = dir.filePath("销售.xlsx");
  report.exportXlsx(path);
  const OpenpyxlWorkbook workbook = ReadWithOpenpyxl(path);
  ASSERT_EQ(workbook.sheetNames, QStringList({"销售记录明细"}));

  struct Expected {
    QString type;
    QVariant value;
    QString numberFormat;
  };
  const QString money = R"("￥"General;"￥-"General)";
  const QDateTime soldAt(QDate(2024, 3, 10), QTime(18, 0));
  const QList<Expected> tea{
      {"number", 1.0, "General"}, // line number
      {"text", "WW-008", "@"},    // cubby
      {"text", "000456", "@"},    // goods number, leading zeros kept
      {"text", "大日历", "@"},    {"datetime", soldAt, "yyyy-m-d h:mm:ss"},
      {"number", 2.0, "General"}, // quantity
      {"number", 7.3, money},     // the amount as shown, "￥" in the format
  };
  const QList<OpenpyxlCell> row = workbook.rowWith("大日历");
  ASSERT_EQ(row.size(), tea.size());
  for (int i = 0; i < row.size(); ++i) {
    EXPECT_EQ(row[i].type, tea[i].type) << i;
    EXPECT_EQ(row[i].value, tea[i].value) << i;
    EXPECT_EQ(row[i].numberFormat, tea[i].numberFormat) << i;
  }
  // The sums of the second owner: a count and money, both numbers.
  int lastSums = 0;
  for (const OpenpyxlCell &cell : workbook.cells)
    if (cell.value == QVariant("小计"))
      lastSums = cell.row;
  QList<QVariant> sums;
  for (const OpenpyxlCell &cell : workbook.cells)
    if (cell.row == lastSums && cell.type == "number")
      sums.append(cell.value);
  EXPECT_EQ(sums, QList<QVariant>({3.0, 19.8}));

  // The program's own reader takes every cell back as openpyxl does.
  const XlsxSheet sheet = XlsxReader(path).sheet(0);
  for (const OpenpyxlCell &cell : workbook.cells)
    EXPECT_EQ(sheet.value(cell.row, cell.column), cell.value) << cell.row << "," << cell.column;
}

TEST_F(ReportExport, ExportsReplaceAFileWholeAndLeaveNothingBehind) {
  const QString path = dir.filePath("旧.xlsx");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
  }
  report.exportXlsx(path);
  report.exportHtml(dir.filePath("旧.htm"));
  report.exportPdf(dir.filePath("旧.pdf"));
  EXPECT_EQ(XlsxReader(path).sheetCount(), 1);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"旧.htm", "旧.pdf", "旧.xlsx"}));
}

// Exports get the mode of any file the user saves, new or replacing one
// (which had a private mode), so another account opens them in a shared
// folder.
TEST_F(ReportExport, ExportsHaveTheUsersNormalFileMode) {
  struct Umask {
    mode_t saved = ::umask(002);
    ~Umask() { ::umask(saved); }
  } umask;
  const QString own = dir.filePath("own.txt");
  {
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("written by the test");
  }
  auto modeOf = [](const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
  };
  using Export = void (Report::*)(const QString &) const;
  const QList<QPair<QString, Export>> exports{{"销售.xlsx", &Report::exportXlsx},
                                              {"销售.pdf", &Report::exportPdf},
                                              {"销售.htm", &Report::exportHtml}};
  for (const auto &[name, exportTo] : exports) {
    const QString path = dir.filePath(name);
    (report.*exportTo)(path);
    EXPECT_EQ(modeOf(path), modeOf(own)) << name.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    (report.*exportTo)(path);
    EXPECT_EQ(modeOf(path), modeOf(own)) << name.toStdString() << " replacing a private file";
  }
  EXPECT_EQ(modeOf(own), 0664);
}

TEST_F(ReportExport, AFolderThatCannotBeWrittenIsReported) {
  const QString missing = dir.filePath("没有的文件夹/报表");
  using Export = void (Report::*)(const QString &) const;
  for (Export exportTo : {&Report::exportPdf, &Report::exportHtml, &Report::exportXlsx}) {
    try {
      (report.*exportTo)(missing);
      ADD_FAILURE() << "an export into a missing folder succeeded";
    } catch (const ReportExportError &e) {
      EXPECT_TRUE(e.text().contains("没有的文件夹")) << e.text().toStdString();
    }
  }
}
