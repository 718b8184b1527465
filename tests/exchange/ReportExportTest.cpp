// What comes out of a report: a PDF file, a web page and a workbook, each
// holding the report's texts and rows in order.

#include "data/GlobalVar.h"
#include "exchange/Report.h"
#include "exchange/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The expected outputs show that the owner band repeats once per row of frxDBDataset_SellKeHu. Its
// detail rows are the lines with a matching KeHuID, [Line#] counts from 1 for each owner, and the
// footer SUM totals only that owner's lines.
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
        <text left="0" top="0" width="15" height="7" frame="all" align="center">序号</text>
        <text left="15" top="0" width="85" height="7" frame="all">物品名称</text>
        <text left="100" top="0" width="40" height="7" frame="all" align="right">数量</text>
        <text left="140" top="0" width="50" height="7" frame="all" align="right">金额</text>
      </header>
      <row height="6">
        <text left="0" top="0" width="15" height="6" frame="all" align="center">[Line#]</text>
        <text left="15" top="0" width="85" height="6" frame="all">[frxDBDataset_SellKeHuWuPin."物品名称"]</text>
        <text left="100" top="0" width="40" height="6" frame="all" align="right">[frxDBDataset_SellKeHuWuPin."ShuLiang"]</text>
        <text left="140" top="0" width="50" height="6" frame="all" align="right">[frxDBDataset_SellKeHuWuPin."JinE":money]</text>
      </row>
      <footer height="7">
        <text left="0" top="0" width="100" height="7" frame="all" bold="true">小计</text>
        <text left="100" top="0" width="40" height="7" frame="all" align="right">[SUM(frxDBDataset_SellKeHuWuPin."ShuLiang")]</text>
        <text left="140" top="0" width="50" height="7" frame="all" align="right">[SUM(frxDBDataset_SellKeHuWuPin."JinE"):money]</text>
      </footer>
    </detail>
  </data>
  <pageFooter height="8"><text left="0" top="2" width="190" height="5" align="right">第 [Page#] 页，共 [TotalPages#] 页</text></pageFooter>
</report>)xml";

class ReportExport : public ::testing::Test {
protected:
  void SetUp() override {
    // MoneyFormat is a global, so it is saved here and restored in TearDown. "0.#" turns 30.0 into
    // "30" and 7.25 into "7.3".
    savedFormat_ = MoneyFormat;
    MoneyFormat = "0.#";
    report.setTemplate(ParseReportTemplate(kSalesTemplate));
    report.setText("Memo4", "销售记录明细");
    report.setText("Memo24", "2024-3-1 至 2024-3-31 的销售记录");
    // 李四's two lines total quantity 3 and amount 19.75, which the money format shows as 19.8.
    setOwners({{1, "张三", {{"围巾", 1, 30.0}}}, {2, "李四", {{"茶杯", 2, 7.25}, {"茶壶", 1, 12.5}}}});
  }
  void TearDown() override { MoneyFormat = savedFormat_; }

  struct Line {
    QString goods;
    int quantity;
    double amount;
  };
  struct Owner {
    int id;
    QString name;
    QList<Line> lines;
  };

  // The owners dataset holds only IDs. Each line row carries the owner's name, which the owner
  // band reads from the lines dataset.
  void setOwners(const QList<Owner> &list) {
    ReportDataSet owners({"KeHuID"});
    ReportDataSet lines({"KeHuID", "客户姓名", "物品名称", "ShuLiang", "JinE"});
    for (const Owner &owner : list) {
      owners.addRow({owner.id});
      for (const Line &line : owner.lines)
        lines.addRow({owner.id, owner.name, line.goods, line.quantity, line.amount});
    }
    report.setDataSet("frxDBDataset_SellKeHu", owners);
    report.setDataSet("frxDBDataset_SellKeHuWuPin", lines);
  }

  // The non-empty cells of each table row of a web page, unescaped.
  static QList<QStringList> htmlRows(const QString &html) {
    // Without DotMatchesEverything, "." does not cross a newline, so each <tr> and <td> must sit
    // on one line of the page.
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    QList<QStringList> rows;
    for (auto r = row.globalMatch(html); r.hasNext();) {
      QStringList cells;
      const QString inside = r.next().captured(1);
      for (auto c = cell.globalMatch(inside); c.hasNext();) {
        QString text = c.next().captured(1);
        // &amp; is replaced last, so an escaped "&amp;lt;" becomes "&lt;" instead of "<".
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        // Empty cells are dropped, so rows compare by their texts only and not by how many cells
        // they have.
        if (!text.isEmpty())
          cells.append(text);
      }
      rows.append(cells);
    }
    return rows;
  }

  // Noto CJK draws some ideographs and the radicals they stand for with one
  // glyph, and Qt's PDF writer names such a glyph by its lowest code point:
  // text taken back out of the PDF reads "⾦额" where the page shows "金额".
  // The font itself tells which ideograph each of those radicals stands for.
  static QString foldRadicals(const QString &text, const QString &family) {
    // Only the CJK Unified Ideographs block is scanned, and the lowest ideograph is kept for each
    // glyph. Each radical in 0x2E80 to 0x2FDF is then mapped through its glyph, and a radical with
    // no match is left unchanged.
    const QRawFont font = QRawFont::fromFont(QFont(family));
    auto glyphOf = [&font](char32_t c) {
      const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
      // Glyph 0 means the font has no glyph for the character; such entries are skipped when
      // building the table.
      return glyphs.isEmpty() ? 0u : glyphs.first();
    };
    QHash<quint32, QString> ideographOfGlyph;
    for (char32_t c = 0x4E00; c <= 0x9FFF; ++c)
      if (const quint32 glyph = glyphOf(c); glyph && !ideographOfGlyph.contains(glyph))
        ideographOfGlyph.insert(glyph, QString::fromUcs4(&c, 1));
    QString folded;
    for (const QChar c : text) {
      const bool radical = c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF;
      folded += radical ? ideographOfGlyph.value(glyphOf(c.unicode()), QString(c)) : QString(c);
    }
    return folded;
  }

  static QList<QVariantList> sheetRows(const XlsxSheet &sheet) {
    QList<QVariantList> rows;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
      QVariantList values;
      for (int c = 1; c <= sheet.columnCount(); ++c)
        if (sheet.value(r, c).isValid() && !sheet.text(r, c).isEmpty())
          values.append(sheet.value(r, c));
      if (!values.isEmpty())
        rows.append(values);
    }
    return rows;
  }

  Report report;
  QTemporaryDir dir;

private:
  QString savedFormat_;
};

} // namespace

TEST_F(ReportExport, PdfHoldsTheTextsAndRowsInOrder) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  ASSERT_FALSE(pdftotext.isEmpty())
      << "pdftotext (poppler-utils, installed by scripts/install-deps) is needed";
  const QString path = dir.filePath("销售.pdf");
  report.exportPdf(path);

  QProcess process;
  // -layout keeps each report row on one text line, and "-" sends the text to standard output.
  process.start(pdftotext, {"-layout", "-enc", "UTF-8", path, "-"});
  ASSERT_TRUE(process.waitForFinished(30000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  // Radicals are folded using the font family the report template lays out with.
  const QStringList lines = foldRadicals(QString::fromUtf8(process.readAllStandardOutput()),
                                         report.reportTemplate().page.fontFamily)
                                .split('\n');

  // Each expected line is found below the one before, holding its words.
  const QList<QStringList> expected{
      {"销售记录明细"},
      {"2024-3-1 至 2024-3-31 的销售记录"},
      {"格主：张三"},
      {"序号", "物品名称", "数量", "金额"},
      {"1", "围巾", "1", "30"},
      {"小计", "1", "30"},
      {"格主：李四"},
      {"1", "茶杯", "2", "7.3"},
      {"2", "茶壶", "1", "12.5"},
      {"小计", "3", "19.8"},
      {"第 1 页，共 1 页"},
  };
  // at carries over between entries, so each search starts after the line the previous entry
  // matched.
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

TEST_F(ReportExport, WebPageRowsFollowTheReport) {
  const QString path = dir.filePath("销售.htm");
  report.exportHtml(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());

  EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
  // Unlike the PDF check, the page must repeat the column heading for the second owner, and rows
  // must match exactly.
  EXPECT_EQ(htmlRows(html), QList<QStringList>({
                                {"销售记录明细"},
                                {"2024-3-1 至 2024-3-31 的销售记录"},
                                {"格主：张三"},
                                {"序号", "物品名称", "数量", "金额"},
                                {"1", "围巾", "1", "30"},
                                {"小计", "1", "30"},
                                {"格主：李四"},
                                {"序号", "物品名称", "数量", "金额"},
                                {"1", "茶杯", "2", "7.3"},
                                {"2", "茶壶", "1", "12.5"},
                                {"小计", "3", "19.8"},
                                {"第 1 页，共 1 页"},
                            }));
}

TEST_F(ReportExport, WebPageEscapesEveryText) {
  // The same text is placed in the report name, the title memo, the owner name and the goods name.
  const QString hostile = QStringLiteral("<script>alert(\"x\")</script>&<img src=x onerror=y>");
  ReportTemplate named = report.reportTemplate();
  named.name = "报表</title><script>";
  report.setTemplate(named);
  report.setText("Memo4", hostile);
  setOwners({{7, hostile, {{hostile, 1, 1.0}}}});

  report.exportHtml(dir.filePath("x.htm"));
  QFile file(dir.filePath("x.htm"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  EXPECT_FALSE(html.contains("<script")) << html.toStdString();
  EXPECT_FALSE(html.contains("<img"));
  EXPECT_TRUE(html.contains("<title>报表&lt;/title&gt;&lt;script&gt;</title>"));
  const QList<QStringList> rows = htmlRows(html);
  ASSERT_GE(rows.size(), 3);
  // Row 1 is the date-range memo, so the owner heading is row 2.
  EXPECT_EQ(rows[0], QStringList({hostile}));
  EXPECT_EQ(rows[2], QStringList({"格主：" + hostile}));
}

TEST_F(ReportExport, WorkbookHoldsTheRowsWithNumbersAsNumbers) {
  const QString path = dir.filePath("销售.xlsx");
  report.exportXlsx(path);

  const XlsxReader workbook(path);
  ASSERT_EQ(workbook.sheetNames(), QStringList({"销售记录明细"}));
  // The workbook holds formatted numbers (7.3 rather than 7.25) as doubles, while the line number
  // and the labels stay text.
  EXPECT_EQ(sheetRows(workbook.sheet(0)), QList<QVariantList>({
                                              {"销售记录明细"},
                                              {"2024-3-1 至 2024-3-31 的销售记录"},
                                              {"格主：张三"},
                                              {"序号", "物品名称", "数量", "金额"},
                                              {"1", "围巾", 1.0, 30.0},
                                              {"小计", 1.0, 30.0},
                                              {"格主：李四"},
                                              {"序号", "物品名称", "数量", "金额"},
                                              {"1", "茶杯", 2.0, 7.3},
                                              {"2", "茶壶", 1.0, 12.5},
                                              {"小计", 3.0, 19.8},
                                              {"第 1 页，共 1 页"},
                                          }));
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
  // Hidden files are listed too, so any leftover temporary file from the three exports would fail
  // this check.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"旧.htm", "旧.pdf", "旧.xlsx"}));
}

TEST_F(ReportExport, AFolderThatCannotBeWrittenIsReported) {
  const QString missing = dir.filePath("没有的文件夹/报表");
  using Export = void (Report::*)(const QString &) const;
  // All three exports share the same const signature, so one loop can call each through a member
  // pointer. Each must throw ReportExportError naming the missing folder.
  for (Export exportTo : {&Report::exportPdf, &Report::exportHtml, &Report::exportXlsx}) {
    try {
      (report.*exportTo)(missing);
      ADD_FAILURE() << "an export into a missing folder succeeded";
    } catch (const ReportExportError &e) {
      EXPECT_TRUE(e.text().contains("没有的文件夹")) << e.text().toStdString();
    }
  }
}
