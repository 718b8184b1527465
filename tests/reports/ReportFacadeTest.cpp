// What a window uses: loading by the names the windows know, the shared
// report's preview and export, and the preview window's export button (a
// workbook saved but not opened is told as an information).

#include "ui/common/DesktopOpen.h"
#include "data/GlobalVar.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "reports/ReportTemplate.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScriptedPrompts.h"
#include "ui/reports/ReportPreview.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace {

const char *const kListTemplate = R"xml(<report version="1" name="物品清单">
  <page paper="A5" orientation="landscape" margins="8"/>
  <title height="8"><text name="Memo21" left="0" top="0" width="190" height="8">统计时间：</text></title>
  <data dataSet="frxDBDataset_WuPinTongJi">
    <row height="6"><text left="0" top="0" width="100" height="6">[frxDBDataset_WuPinTongJi."WuPin"]</text></row>
  </data>
</report>)xml";

// Stands in for the presenter while it lives. The constructor installs itself through
// SetReportPresenter and keeps the presenter it replaced, and the destructor puts that one back,
// so nested instances must end in reverse order, as stack scope ensures. preview renders the
// report itself and records the texts and the printer's paper instead of showing a window, and
// openFile only records the path it is given.
struct RecordingPresenter : ReportPresenter {
  RecordingPresenter() { previous = SetReportPresenter(this); }
  ~RecordingPresenter() override { SetReportPresenter(previous); }

  void preview(Report &report, QPrinter &printer, QWidget *) override {
    previewedTexts.append(report.render().texts());
    // fullRect includes the margins, so the recorded size is the whole sheet in millimetres; for
    // A5 landscape that is about 210 by 148.
    printerPaper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
  }
  void openFile(const QString &path) override { opened.append(path); }

  // The presenter that was current at construction, restored by the destructor.
  ReportPresenter *previous = nullptr;
  QList<QStringList> previewedTexts;
  QSizeF printerPaper;
  QStringList opened;
};

// Each test gets a fresh temporary directory as AppPath, with the list template written at
// Files/baobiao/TongJiKuCun.fr3, so relative template names resolve inside it.
class ReportFacade : public ::testing::Test {
protected:
  void SetUp() override {
    // AppPath is saved before it is replaced so TearDown can restore it; the trailing slash is
    // there because paths are built by appending to AppPath, as the ReportTemplatePath check
    // shows.
    savedAppPath_ = AppPath;
    AppPath = home.path() + "/";
    QDir(home.path()).mkpath("Files/baobiao");
    write("Files/baobiao/TongJiKuCun.fr3", kListTemplate);
    // The report returned by frxReport_BaoBiao is shared beyond a single test, so it is cleared
    // here and again in TearDown to keep one test's template and data from reaching the next.
    frxReport_BaoBiao().clear();
  }
  void TearDown() override {
    frxReport_BaoBiao().clear();
    AppPath = savedAppPath_;
  }

  // An ASSERT inside this void helper ends only the helper, so a file that cannot be opened is
  // recorded as a failure while the test itself runs on.
  void write(const QString &relative, const QByteArray &contents) const {
    QFile file(home.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
  }

  // Builds a one-column WuPin data set with one row per name, in the given order, matching the
  // column the template's row band reads.
  static ReportDataSet goods(const QStringList &names) {
    ReportDataSet data({"WuPin"});
    for (const QString &name : names)
      data.addRow({name});
    return data;
  }

  QTemporaryDir home;

private:
  QString savedAppPath_;
};

} // namespace

// Backslash separators, a lower-case first folder, forward slashes and an absolute path must all
// find the same template; the loop prints the error text of whichever name fails.
TEST_F(ReportFacade, LoadsByTheNamesTheWindowsUse) {
  for (const QString &name :
       {QStringLiteral("Files\\baobiao\\TongJiKuCun.fr3"), QStringLiteral("files\\baobiao\\TongJiKuCun.fr3"),
        QStringLiteral("Files/baobiao/TongJiKuCun.fr3"), home.filePath("Files/baobiao/TongJiKuCun.fr3")}) {
    Report report;
    EXPECT_TRUE(report.load(name)) << name.toStdString() << ": " << report.errorText().toStdString();
    EXPECT_EQ(report.reportTemplate().name, "物品清单");
  }
  // The path is only computed, not opened, so x.fr3 need not exist; backslashes become slashes and
  // the lower-case first folder comes out as "Files" under AppPath.
  EXPECT_EQ(ReportTemplatePath("files\\baobiao\\x.fr3"), AppPath + "Files/baobiao/x.fr3");
}

// Loading again drops the texts, data sets and export name set since the last load, and a failed
// load leaves the report unloaded, with an error naming the file and an empty render.
TEST_F(ReportFacade, ALoadStartsAfreshAndAFailedOneSaysWhy) {
  Report report;
  ASSERT_TRUE(report.load("Files/baobiao/TongJiKuCun.fr3"));
  // setText returns whether the template has a text object by that name: Memo21 exists here, Memo4
  // does not.
  EXPECT_TRUE(report.setText("Memo21", "统计时间：2024-3-5"));
  EXPECT_FALSE(report.setText("Memo4", "没有这个对象"));
  report.setDataSet("frxDBDataset_WuPinTongJi", goods({"茶杯"}));
  report.setExportFileName("物品盘点导出");
  EXPECT_EQ(report.render().texts(), QStringList({"统计时间：2024-3-5", "茶杯"}));

  // After the reload the title is back to its template text, no rows print because no data set is
  // given, and the export name falls back to the report's name.
  ASSERT_TRUE(report.load("Files/baobiao/TongJiKuCun.fr3"));
  EXPECT_EQ(report.render().texts(), QStringList({"统计时间："}));
  EXPECT_EQ(report.exportFileName(), "物品清单");

  EXPECT_FALSE(report.load("Files/baobiao/没有.fr3"));
  EXPECT_FALSE(report.isLoaded());
  EXPECT_TRUE(report.errorText().contains("没有.fr3"));
  EXPECT_TRUE(report.render().texts().isEmpty());
}

// PrintBaoBiao previews the shared report once through the current presenter, with the printer set
// to the template's paper: A5 is 148 by 210 mm and landscape turns it to 210 by 148.
TEST_F(ReportFacade, PrintBaoBiaoPreviewsTheFilledReportOnItsPaper) {
  RecordingPresenter presenter;
  Report &shared = frxReport_BaoBiao();
  shared.load("Files\\baobiao\\TongJiKuCun.fr3");
  shared.setText("Memo21", "统计时间：2024-3-5");
  shared.setDataSet("frxDBDataset_WuPinTongJi", goods({"茶杯", "茶壶"}));

  PrintBaoBiao();

  ASSERT_EQ(presenter.previewedTexts.size(), 1);
  EXPECT_EQ(presenter.previewedTexts[0], QStringList({"统计时间：2024-3-5", "茶杯", "茶壶"}));
  EXPECT_NEAR(presenter.printerPaper.width(), 210, 0.5); // A5 turned
  EXPECT_NEAR(presenter.printerPaper.height(), 148, 0.5);
}

// A template holding a <script> element is refused. Both PrintBaoBiao and ExportBaoBiao must throw
// ReportTemplateError naming the file and the element, rather than preview or write an empty
// report.
TEST_F(ReportFacade, ARefusedTemplateIsShownInsteadOfAnEmptyReport) {
  RecordingPresenter presenter;
  ScriptedPrompts prompts;
  write("Files/baobiao/DaoGouTongJi.fr3", "<report version=\"1\"><script/></report>");
  frxReport_BaoBiao().load("Files\\baobiao\\DaoGouTongJi.fr3");

  // Thrown for the window to show; the routine shows nothing itself.
  for (const std::function<void()> &use : std::initializer_list<std::function<void()>>{
           [] { PrintBaoBiao(); }, [this] { ExportBaoBiao(home.filePath("导购.htm"), true); }}) {
    try {
      use();
      // Reached only when use() returns normally; a ReportTemplateError skips it, and any other
      // exception escapes the test.
      ADD_FAILURE() << "no error thrown";
    } catch (const ReportTemplateError &error) {
      EXPECT_TRUE(error.text().contains("DaoGouTongJi.fr3"));
      EXPECT_TRUE(error.text().contains("<script>"));
    }
  }

  // Neither routine previewed anything, prompted, or created the export file.
  EXPECT_TRUE(presenter.previewedTexts.isEmpty());
  EXPECT_EQ(prompts.texts(), QStringList());
  EXPECT_FALSE(QFile::exists(home.filePath("导购.htm")));
}

// A web-page export, with true as the second argument, only writes the file. A workbook export,
// with false, also hands the path to openFile, and the one data row lands in the cell read at (2,
// 1), below the title.
TEST_F(ReportFacade, ExportBaoBiaoWritesAWebPageOrOpensAWorkbook) {
  RecordingPresenter presenter;
  Report &shared = frxReport_BaoBiao();
  shared.load("Files/baobiao/TongJiKuCun.fr3");
  shared.setDataSet("frxDBDataset_WuPinTongJi", goods({"茶杯"}));

  const QString page = home.filePath("物品盘点导出.htm");
  ExportBaoBiao(page, true);
  EXPECT_TRUE(QFile::exists(page));
  EXPECT_TRUE(presenter.opened.isEmpty());

  const QString workbook = home.filePath("物品盘点导出.xlsx");
  ExportBaoBiao(workbook, false);
  EXPECT_EQ(presenter.opened, QStringList({workbook}));
  EXPECT_EQ(XlsxReader(workbook).sheet(0).text(2, 1), "茶杯");
}

// The dialog's export proposes the report's export name plus the format's extension as the file
// dialog's directory, adds the extension when the chosen name lacks one, and reports completion.
// An empty answer makes exportAs return false and write nothing.
TEST_F(ReportFacade, PreviewExportAsksForTheFileWithTheProposedName) {
  RecordingPresenter presenter;
  ScriptedPrompts prompts;
  Report report;
  ASSERT_TRUE(report.load("Files/baobiao/TongJiKuCun.fr3"));
  report.setDataSet("frxDBDataset_WuPinTongJi", goods({"茶杯"}));
  report.setExportFileName("张三 销售款结算[2024-3-1 - 2024-3-31]");
  QPrinter printer(QPrinter::HighResolution);
  ReportPreviewDialog dialog(report, &printer);

  const QString chosen = home.filePath("结算"); // the extension is added
  prompts.answerFile(chosen);
  dialog.exportAction(ReportPreviewDialog::Format::Html)->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  EXPECT_EQ(prompts.fileRequests[0].directory, "张三 销售款结算[2024-3-1 - 2024-3-31].htm");
  EXPECT_TRUE(QFile::exists(chosen + ".htm"));
  EXPECT_TRUE(prompts.sawText("导出完成！"));

  // A workbook export is handed to the presenter's openFile once it is written.
  prompts.answerFile(home.filePath("结算.xlsx"));
  EXPECT_TRUE(dialog.exportAs(ReportPreviewDialog::Format::Xlsx));
  EXPECT_EQ(presenter.opened, QStringList({home.filePath("结算.xlsx")}));

  prompts.answerFile(QString()); // cancelled
  EXPECT_FALSE(dialog.exportAs(ReportPreviewDialog::Format::Pdf));
  EXPECT_FALSE(QFile::exists(home.filePath("结算.pdf")));
}

// Printed from the preview to a PDF file: the pages are the report's paper
// (A5 turned), though Qt's print dialog left its default Letter on the
// printer when the file was chosen.
TEST_F(ReportFacade, PrintedToAPdfFileOnTheReportsPaper) {
  // pdfinfo must be on PATH to read the page size of the written PDF; without it the test fails at
  // the assertion rather than being skipped.
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  ASSERT_FALSE(pdfinfo.isEmpty()) << "poppler-utils (installed by scripts/install-deps) is needed";
  // The real preview presenter is installed for this test only, and the previous one is put back
  // right after preview() returns, before any assertion can end the test.
  ReportPresenter *const before = &CurrentReportPresenter();
  InstallReportPreview();
  Report report;
  ASSERT_TRUE(report.load("Files/baobiao/TongJiKuCun.fr3"));
  report.setDataSet("frxDBDataset_WuPinTongJi", goods({"茶杯"}));
  const QString file = home.filePath("report.pdf");
  // OnModal runs the callback when a ReportPreviewDialog is shown modally, in place of the user.
  // The printer is switched to Letter after the file is chosen, and the PDF must still come out on
  // the report's A5 landscape paper.
  OnModal<ReportPreviewDialog>([&](ReportPreviewDialog &dialog) {
    // What the print dialog does on "Print to File (PDF)", then the print.
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(file);
    dialog.printer()->setPageSize(QPageSize(QPageSize::Letter));
    // print() sends the pages to the dialog's printer, and accept closes the modal dialog so that
    // report.preview() can return.
    dialog.findChild<QPrintPreviewWidget *>()->print();
    dialog.accept();
  });
  report.preview();
  SetReportPresenter(before);
  QProcess info;
  info.start(pdfinfo, {file});
  ASSERT_TRUE(info.waitForFinished());
  const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
  // The two captures are the first page's width and height in points, as pdfinfo prints them.
  const auto page = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(infoText);
  ASSERT_TRUE(page.hasMatch()) << infoText.toStdString();
  // A point is 1/72 inch and an inch is 25.4 mm, so 210 mm is about 595.3 pt and 148 mm about
  // 419.5 pt; the 1 pt tolerance allows for rounding in the PDF.
  constexpr double kPointsPerMm = 72 / 25.4;
  EXPECT_NEAR(page.captured(1).toDouble(), 210 * kPointsPerMm, 1) << infoText.toStdString();
  EXPECT_NEAR(page.captured(2).toDouble(), 148 * kPointsPerMm, 1) << infoText.toStdString();
}

// A saved workbook that no program on the desktop opens: the file is there,
// so the box that says where it is informs rather than reports an error.
TEST_F(ReportFacade, ASavedExportNoProgramOpensIsAnInformation) {
  ReportPresenter *previous = &CurrentReportPresenter();
  InstallReportPreview();
  // The opener always fails, as if no program could open the workbook. It and the presenter are
  // both reset before the assertions, so a failing check cannot leave them installed.
  SetDesktopOpenerForTesting([](const QUrl &) { return false; });
  ScriptedPrompts prompts;
  Report report;
  ASSERT_TRUE(report.load("Files/baobiao/TongJiKuCun.fr3"));
  report.setDataSet("frxDBDataset_WuPinTongJi", goods({"茶杯"}));
  QPrinter printer(QPrinter::HighResolution);
  ReportPreviewDialog dialog(report, &printer);
  const QString workbook = home.filePath("结算.xlsx");
  prompts.answerFile(workbook);
  EXPECT_TRUE(dialog.exportAs(ReportPreviewDialog::Format::Xlsx));
  SetDesktopOpenerForTesting(nullptr);
  SetReportPresenter(previous);

  EXPECT_TRUE(QFile::exists(workbook));
  // Exactly one box is shown, with no icon, and its text ends with the workbook's full path.
  ASSERT_EQ(prompts.shown().size(), 1);
  EXPECT_TRUE(prompts.shown().first().text.startsWith("文件已保存，但本机没有可以打开它的程序"));
  EXPECT_TRUE(prompts.shown().first().text.endsWith(workbook));
  EXPECT_EQ(prompts.shown().first().icon, TiShi_IconNone);
}
