// Reading, checking and writing report templates.

#include "reports/ReportTemplate.h"
#include "reports/ReportText.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Tests how report templates are parsed, checked and written. ParseReportTemplate turns XML bytes
// into a ReportTemplate value, or throws ReportTemplateError with text that names the file and
// line. SaveReportTemplate, WriteReportTemplate and LoadReportTemplate carry that value through
// bytes or a file, and equality after a round trip shows that nothing was dropped. ParseReportText
// splits a text object's contents into literal and reference parts, and WriteReportText joins them
// again. The sample below has title, data, summary and page footer bands, a master list with a
// keyed detail, and text, barcode and line objects.
const char *const kSalesTemplate = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="销售记录明细">
  <page paper="A4" orientation="landscape" margins="12 8 12 8" font="Noto Sans CJK SC" fontSize="10"/>
  <title height="20">
    <text name="Memo4" left="0" top="0" width="273" height="10" fontSize="16" bold="true" align="center">销售记录明细</text>
    <text name="Memo24" left="0" top="12" width="273" height="6" valign="bottom"/>
  </title>
  <data dataSet="frxDBDataset_SellKeHu">
    <row height="8">
      <text left="0" top="0" width="273" height="8" frame="bottom">格主：[frxDBDataset_SellKeHuWuPin."客户姓名"]</text>
    </row>
    <detail dataSet="frxDBDataset_SellKeHuWuPin" key="KeHuID" repeat="false">
      <header height="6"><text left="0" top="0" width="60" height="6" frame="all">物品名称</text></header>
      <row height="6">
        <text left="0" top="0" width="60" height="6" frame="left top">[frxDBDataset_SellKeHuWuPin."物品名称"]</text>
        <text left="60" top="0" width="30" height="6" align="right">[frxDBDataset_SellKeHuWuPin."JinE":money]</text>
        <barcode left="90" top="0" width="40" height="6">[frxDBDataset_SellKeHuWuPin."物品编号"]</barcode>
      </row>
      <footer height="6"><text left="60" top="0" width="30" height="6" wrap="true">[SUM(frxDBDataset_SellKeHuWuPin."JinE"):money]</text></footer>
    </detail>
  </data>
  <summary height="8"><line left="0" top="1" width="273" height="0" lineWidth="0.5"/></summary>
  <pageFooter height="6"><text left="0" top="0" width="273" height="6" italic="true">第 [Page#] 页，共 [TotalPages#] 页 [Date]</text></pageFooter>
</report>
)xml";

QByteArray wrap(const QString &inside) {
  return (QStringLiteral("<report version=\"1\">\n") + inside + "\n</report>").toUtf8();
}

// Returns the message of the ReportTemplateError thrown for these bytes, or an empty string if
// parsing succeeds. An empty string never contains a nonempty expected fragment, so a template
// that parses makes its case fail. Any other exception type is not caught here. The name 测试.fr3 is
// what ErrorNamesTheFileAndLine expects at the start of the message.
QString errorOf(const QByteArray &contents) {
  try {
    ParseReportTemplate(contents, QStringLiteral("测试.fr3"));
  } catch (const ReportTemplateError &e) {
    return e.text();
  }
  return QString();
}

} // namespace

TEST(ReportTemplate, ReadsPageBandsListsAndObjects) {
  const ReportTemplate report = ParseReportTemplate(kSalesTemplate);

  EXPECT_EQ(report.name, "销售记录明细");
  // Landscape swaps A4's 210 by 297 into width 297 and height 210.
  EXPECT_EQ(report.page.size, QSizeF(297, 210)); // A4 turned
  EXPECT_EQ(report.page.margins, QMarginsF(12, 8, 12, 8));
  EXPECT_EQ(report.page.fontSize, 10);
  // A band the sample has no element for tests false, as pageHeader does on the next line.
  ASSERT_TRUE(report.title && report.summary && report.pageFooter);
  EXPECT_FALSE(report.pageHeader);

  // One data element gives one section: the row directly under data becomes the master, and detail
  // holds the keyed child list.
  ASSERT_EQ(report.sections.size(), 1);
  const ReportDataSection &section = report.sections[0];
  EXPECT_EQ(section.master.dataSet, "frxDBDataset_SellKeHu");
  // The data element has no attribute for this, so the parsed default is false.
  EXPECT_FALSE(section.master.printIfDetailEmpty);
  ASSERT_TRUE(section.detail);
  EXPECT_EQ(section.detail->key, "KeHuID");
  // repeat="false" on the detail element is what sets repeatHeader.
  EXPECT_FALSE(section.detail->repeatHeader);
  EXPECT_TRUE(section.detail->header && section.detail->footer);

  // Master data set first, then detail, in the order they appear in the document.
  EXPECT_EQ(report.dataSetNames(), QStringList({"frxDBDataset_SellKeHu", "frxDBDataset_SellKeHuWuPin"}));
  // Only named objects are listed, so the unnamed text objects in the data and footer bands do not
  // appear.
  EXPECT_EQ(report.objectNames(), QStringList({"Memo4", "Memo24"}));
  // Lookup ignores case: "memo4" finds Memo4. The refusal test below relies on the same rule when
  // it rejects Memo4 and memo4 together.
  const ReportObject *title = report.findObject("memo4");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->rect, QRectF(0, 0, 273, 10));
  EXPECT_TRUE(title->bold);
  // align="center" with no valign centres on both axes. Memo24 has no align, so it stays left, and
  // its valign gives bottom.
  EXPECT_EQ(title->align, Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(report.findObject("Memo24")->align, Qt::AlignLeft | Qt::AlignBottom);

  const QList<ReportObject> &row = section.detail->row.objects;
  ASSERT_EQ(row.size(), 3);
  // frame takes a space-separated list whose words are combined as flags, e.g. "left top" gives
  // FrameLeft | FrameTop.
  EXPECT_EQ(row[0].frame, FrameLeft | FrameTop);
  EXPECT_EQ(row[2].kind, ReportObject::Kind::Barcode);
  EXPECT_EQ(section.master.row.objects[0].frame, FrameBottom);
  EXPECT_EQ(report.summary->objects[0].kind, ReportObject::Kind::Line);
  // 0.5 is exact in binary, so comparing the double with EXPECT_EQ is reliable.
  EXPECT_EQ(report.summary->objects[0].lineWidth, 0.5);

  // Pairs come from every reference in every band, with format suffixes such as :money removed, so
  // JinE is found under its bare field name.
  const QList<QPair<QString, QString>> fields = report.fieldReferences();
  EXPECT_TRUE(fields.contains(qMakePair(QString("frxDBDataset_SellKeHuWuPin"), QString("客户姓名"))));
  EXPECT_TRUE(fields.contains(qMakePair(QString("frxDBDataset_SellKeHuWuPin"), QString("JinE"))));
}

// Every case must fail, with a message that contains its fragment. The cases cover: forbidden
// elements and attributes, a foreign root, a newer version, references beyond the plain forms,
// structural rules, duplicate names, DTD entities, number and range checks, stray text or markup,
// and page rules.
TEST(ReportTemplate, RefusesWhatATemplateMayNotHold) {
  struct Case {
    const char *what;
    QByteArray contents;
    const char *expected;
  };
  // Each fragment only has to identify the rule. For example, width -3 falls outside 0 to 2000. A
  // detail inside a detail is an unknown element, because only one level is read. Margins of 30 on
  // every side of a 50 by 50 page leave 50 - 30 - 30 = -10.
  const QList<Case> cases{
      {"a script", wrap("<script>alert(1)</script>"), "不认识的元素 <script>"},
      {"an unknown attribute", wrap("<title height=\"5\" onload=\"x\"/>"), "不认识属性 onload"},
      {"another program's template", "<TfrxReport Version=\"4.0\"><TfrxReportPage/></TfrxReport>",
       "不是本程序的报表模板"},
      {"a newer format", "<report version=\"2\"/>", "不支持的模板版本"},
      {"an expression",
       wrap("<title height=\"5\"><text left=\"0\" top=\"0\" width=\"9\" height=\"5\">[a.\"x\" + "
            "1]</text></title>"),
       "无法识别的引用"},
      {"a function call",
       wrap("<title height=\"5\"><text left=\"0\" top=\"0\" width=\"9\" height=\"5\">[FormatFloat('0.00', "
            "a.\"x\")]</text></title>"),
       "无法识别的引用"},
      {"an unknown format",
       wrap("<title height=\"5\"><text left=\"0\" top=\"0\" width=\"9\" "
            "height=\"5\">[a.\"x\":eval]</text></title>"),
       "未知的格式“eval”"},
      {"a list without rows", wrap("<data dataSet=\"a\"><header height=\"5\"/></data>"), "缺少 <row>"},
      {"a detail without key",
       wrap("<data dataSet=\"a\"><row height=\"5\"/><detail dataSet=\"b\"><row "
            "height=\"5\"/></detail></data>"),
       "缺少属性 key"},
      {"a detail of a detail",
       wrap("<data dataSet=\"a\"><row height=\"5\"/><detail dataSet=\"b\" key=\"k\"><row height=\"5\"/>"
            "<detail dataSet=\"c\" key=\"k\"><row height=\"5\"/></detail></detail></data>"),
       "不认识的元素 <detail>"},
      {"two objects of one name",
       wrap("<title height=\"5\"><text name=\"Memo4\" left=\"0\" top=\"0\" width=\"9\" height=\"5\"/></title>"
            "<summary height=\"5\"><text name=\"memo4\" left=\"0\" top=\"0\" width=\"9\" "
            "height=\"5\"/></summary>"),
       "重复"},
      {"a second title", wrap("<title height=\"5\"/><title height=\"5\"/>"), "只能有一个"},
      {"an entity declaration", "<!DOCTYPE report [<!ENTITY x \"y\">]><report version=\"1\"/>", "声明或实体"},
      {"a negative size",
       wrap("<title height=\"5\"><text left=\"0\" top=\"0\" width=\"-3\" height=\"5\"/></title>"),
       "应是 0 到 2000 之间的数"},
      {"a size that is no number", wrap("<title height=\"abc\"/>"), "属性 height"},
      {"text outside any object", wrap("<title height=\"5\">hello</title>"), "对象之外不能有文字"},
      {"markup inside a text",
       wrap(
           "<title height=\"5\"><text left=\"0\" top=\"0\" width=\"9\" height=\"5\"><b>x</b></text></title>"),
       "XML 格式错误"},
      {"broken XML", "<report version=\"1\"><title height=\"5\"></report>", "XML 格式错误"},
      {"an unknown paper", wrap("<page paper=\"A0\"/>"), "不认识的纸张"},
      {"margins wider than the paper", wrap("<page width=\"50\" height=\"50\" margins=\"30\"/>"),
       "页边距比纸张还大"},
      {"a font name with markup", wrap("<page font=\"x&lt;/style&gt;\"/>"), "字体名"},
  };
  for (const Case &c : cases) {
    const QString error = errorOf(c.contents);
    // The case name and the actual message are printed on failure. EXPECT keeps going, so one run
    // reports every failing case.
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << c.what << ": " << error.toStdString();
  }
}

TEST(ReportTemplate, ErrorNamesTheFileAndLine) {
  // The <macro> element sits on the third line, after the report and title lines. The message must
  // start with errorOf's file name and that line number.
  const QString error = errorOf("<report version=\"1\">\n<title height=\"5\"/>\n<macro/>\n</report>");
  EXPECT_TRUE(error.startsWith("报表模板 测试.fr3 第 3 行：")) << error.toStdString();

  // The temporary directory starts empty, so this path names no file. The load must throw with the
  // file name rather than return an empty template.
  QTemporaryDir dir;
  try {
    LoadReportTemplate(dir.filePath("没有.fr3"));
    FAIL() << "a missing file loaded";
  } catch (const ReportTemplateError &e) {
    EXPECT_TRUE(e.text().contains("没有.fr3"));
  }
}

TEST(ReportTemplate, WrittenTemplateReadsBackTheSame) {
  const ReportTemplate report = ParseReportTemplate(kSalesTemplate);
  // The parsed sample, written and parsed again, must compare equal, so every field the parser
  // fills must also be written.
  EXPECT_EQ(ParseReportTemplate(SaveReportTemplate(report)), report);

  // The copy sets values the sample leaves unset: an explicit page size instead of a paper name,
  // four different margins, printIfDetailEmpty and a masterKey. The file round trip must keep them
  // all.
  ReportTemplate custom = report;
  custom.page.size = QSizeF(80, 50);
  custom.page.margins = QMarginsF(2, 3, 4, 5);
  custom.sections[0].master.printIfDetailEmpty = true;
  custom.sections[0].detail->masterKey = "ID";
  QTemporaryDir dir;
  const QString path = dir.filePath("custom.fr3");
  WriteReportTemplate(custom, path);
  EXPECT_EQ(LoadReportTemplate(path), custom);
}

// Each expected part is {kind, literal text, data set, field, format}. Bracketed references become
// Field, Sum, Count or a page, date or line counter, and the text between them stays Literal.
TEST(ReportTemplate, ReferenceSyntax) {
  using Kind = ReportTextPart::Kind;
  struct Case {
    QString contents;
    QList<ReportTextPart> parts;
  };
  // A quoted field may hold parentheses, and any text after the colon becomes the format, e.g.
  // 0.##. Brackets that match no reference form, as in "[[备注] a]b", stay one literal.
  const QList<Case> cases{
      {"纯文字", {{Kind::Literal, "纯文字", {}, {}, {}}}},
      {"合计：[SUM(ds.\"JinE\"):money]元",
       {{Kind::Literal, "合计：", {}, {}, {}},
        {Kind::Sum, {}, "ds", "JinE", "money"},
        {Kind::Literal, "元", {}, {}, {}}}},
      {"[ds.\"优惠(天)\"]", {{Kind::Field, {}, "ds", "优惠(天)", {}}}},
      {"[ds.\"单价\":0.##]", {{Kind::Field, {}, "ds", "单价", "0.##"}}},
      {"[COUNT(ds)]笔", {{Kind::Count, {}, "ds", {}, {}}, {Kind::Literal, "笔", {}, {}, {}}}},
      {"[Page#]/[TotalPages#] [Date] [Line#]",
       {{Kind::Page, {}, {}, {}, {}},
        {Kind::Literal, "/", {}, {}, {}},
        {Kind::TotalPages, {}, {}, {}, {}},
        {Kind::Literal, " ", {}, {}, {}},
        {Kind::Date, {}, {}, {}, {}},
        {Kind::Literal, " ", {}, {}, {}},
        {Kind::Line, {}, {}, {}, {}}}},
      {"[[备注] a]b", {{Kind::Literal, "[备注] a]b", {}, {}, {}}}},
  };
  for (const Case &c : cases) {
    const QList<ReportTextPart> parts = ParseReportText(c.contents);
    EXPECT_EQ(parts, c.parts) << c.contents.toStdString();
    // WriteReportText must produce text that parses back to the same parts, including a literal
    // that holds brackets.
    EXPECT_EQ(ParseReportText(WriteReportText(parts)), parts) << c.contents.toStdString();
  }
}
