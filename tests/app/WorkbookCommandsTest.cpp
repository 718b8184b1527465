// The main window's workbook commands with the operator's answers scripted,
// and the template workbooks the build ships.
#include "app/Form_Main.h"
#include "app/ShippedWorkbookTemplates.h"
#include "cubbies/CubbyWorkbooks.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/TestWorkbook.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_ImportProgress.h"
#include "ui/common/ImportWorker.h"
#include "workbooks/DataSetWorkbook.h"
#include "workbooks/WorkbookImport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WorkbookCommandsTest : public LoggedInWindowTest {
protected:
  // Runs before SetUp, so the window built there already sees the fixed moment of 10:00 on 1 June
  // 2024.
  WorkbookCommandsTest() { now = QDateTime(QDate(2024, 6, 1), QTime(10, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    // The window is built only after the settings change, so it starts with UseNetQuery off.
    window = std::make_unique<TForm_Main>();
  }
  // The window is destroyed first, so it is gone before the base fixture's own tear-down runs.
  void TearDown() override {
    window.reset();
    LoggedInWindowTest::TearDown();
  }

  // Runs a window command by its action name, the same way the operator would from the menu.
  void trigger(const char *command) { window->command(QString::fromLatin1(command))->trigger(); }
  void exec(const char *sql) { Query(module->db(), QString::fromUtf8(sql)).exec(); }
  // Gives the first column of the first row, or a null QVariant when the query yields no row.
  QVariant scalar(const char *sql) {
    Query q(module->db(), QString::fromUtf8(sql));
    return q.next() ? q.value(0) : QVariant();
  }
  // Writes each shipped template, as MakeWorkbookTemplate builds it, into Files/Excel under the
  // test home, which is where the template commands copy from.
  void installTemplates() {
    QDir(home.path()).mkpath("Files/Excel");
    for (const WorkbookTemplate &shipped : ShippedWorkbookTemplates())
      MakeWorkbookTemplate(shipped).save(home.file("Files/Excel/" + shipped.fileName));
  }

  // An owners' workbook of that many rows.
  QString ownersWorkbook(int owners) {
    // A header row, then one row per owner; the number is padded to four digits after 1380000, so
    // owner 3 gets phone 13800000003.
    QList<QVariantList> rows{{"姓名", "性别", "电话"}};
    for (int i = 1; i <= owners; ++i)
      rows.append(
          {QStringLiteral("格主%1").arg(i), "女", QStringLiteral("1380000%1").arg(i, 4, 10, QChar('0'))});
    // The path is always the same, so each call overwrites the previous workbook.
    const QString path = home.file("格主.xlsx");
    WriteTestWorkbook(path, {{"格主信息", rows}});
    return path;
  }
  // Lets a later call show that the file was left byte for byte alone; a file that cannot be
  // opened fails the test and hashes as empty data.
  QByteArray digestOf(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  }
  // The progress window is modal, so while an import runs it is the active modal widget; at any
  // other time this gives null.
  static TForm_ImportProgress *progressWindow() {
    return qobject_cast<TForm_ImportProgress *>(QApplication::activeModalWidget());
  }

  std::unique_ptr<TForm_Main> window;
  // Records the files the commands open for the operator, such as the workbook with its marks
  // after a failed import.
  OpenedFiles files;
};

TEST_F(WorkbookCommandsTest, AnImportSaysHowItWentAndShowsTheMarksWhenRowsFailed) {
  const QString path = home.file("格主.xlsx");
  // A one-row owners' sheet holding only a name imports cleanly: one success box, and nothing is
  // opened.
  WriteTestWorkbook(path, {{"格主信息", {{"姓名"}, {"王五"}}}});
  prompts.answerFile(path);
  trigger("N_DaoRuGeZhu");
  EXPECT_EQ(prompts.texts(), QStringList({"导入格主信息成功！"}));
  EXPECT_EQ(prompts.fileRequests.value(0).caption, "导入格主信息");
  EXPECT_TRUE(files.opened.isEmpty());

  // With cubby A01 already in the shop, the one row fails, the import reports failure, and the
  // workbook is opened to show its marks.
  exec("INSERT INTO GeZi (Num) VALUES ('A01')");
  WriteTestWorkbook(path, {{kGeZiSheet, {{"货架"}, {"[1]A区", "A01"}}}});
  prompts.answerFile(path);
  trigger("N_DaoRuGeZi");
  EXPECT_EQ(prompts.texts().last(), "导入格子信息失败！");
  EXPECT_EQ(files.opened, QStringList({path}));

  // A file named .xlsx that holds plain text cannot be opened as a workbook; mid(2) skips the two
  // boxes of the earlier imports.
  QFile text(home.file("文本.xlsx"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("不是工作簿");
  text.close();
  prompts.answerFile(text.fileName());
  trigger("N_DaoRuHuiYuan");
  EXPECT_EQ(prompts.texts().mid(2), QStringList({kWorkbookOpenFailed, "导入会员信息失败！"}));
}

// The shop's own connection holds the write lock, so the import waits on its
// worker; meanwhile the window thread runs the progress window and a timer,
// and the timer lets go of the lock. Run on the window thread, the import
// would wait for the lock with the timer stopped, and fail.
TEST_F(WorkbookCommandsTest, TheWindowThreadStaysFreeWhileAnImportRuns) {
  prompts.answerFile(ownersWorkbook(3));
  int ticks = 0;
  QString caption;
  QTimer timer;
  // Ticks count only while the progress window is up, so reaching 3 proves the window thread kept
  // running during the import; the third tick releases the lock.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (TForm_ImportProgress *progress = progressWindow()) {
      caption = progress->windowTitle();
      if (++ticks == 3)
        module->db().exec("ROLLBACK");
    }
  });
  timer.start(1);
  // BEGIN IMMEDIATE takes the write lock on the shop's own connection before the command starts.
  module->db().exec("BEGIN IMMEDIATE");
  trigger("N_DaoRuGeZhu");
  timer.stop();
  // If the import finished without the third tick, the transaction is still open and is ended
  // here, so the queries below do not run inside it.
  if (module->db().inTransaction())
    module->db().exec("ROLLBACK");

  EXPECT_GE(ticks, 3);
  EXPECT_EQ(caption, "导入格主信息");
  EXPECT_EQ(prompts.texts(), QStringList({"导入格主信息成功！"}));
  // All three owners were written once the lock was released, and the padded phone of the third
  // shows the row values arrived intact.
  EXPECT_EQ(scalar("SELECT count(*) FROM KeHu WHERE Name LIKE '格主%'").toInt(), 3);
  EXPECT_EQ(scalar("SELECT Phone FROM KeHu WHERE Name = '格主3'").toString(), "13800000003");
}

TEST_F(WorkbookCommandsTest, CancellingFromTheProgressWindowLeavesTheShopAndTheWorkbookAsTheyWere) {
  // Ten thousand rows keep the import running long enough for the timer to see progress above zero
  // and cancel part-way through.
  const QString path = ownersWorkbook(10000);
  const QByteArray workbookBefore = digestOf(path);
  const int ownersBefore = scalar("SELECT count(*) FROM KeHu").toInt();
  prompts.answerFile(path);
  QString reported, stopping;
  // Once the first rows are reported, the operator presses "取消".
  const auto cancelOnProgress = [&](TForm_ImportProgress &progress) {
    // Waits for a first report and clicks only once: after the click cancelRequested holds, so
    // later ticks do nothing.
    if (progress.progressBar()->value() <= 0 || progress.cancelRequested())
      return;
    reported = progress.textLabel()->text();
    // Reading the label just before and just after the click captures both the row-count text and
    // the stopping text.
    QTest::mouseClick(progress.cancelPushButton(), Qt::LeftButton);
    stopping = progress.textLabel()->text();
  };
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (TForm_ImportProgress *progress = progressWindow())
      cancelOnProgress(*progress);
  });
  // With a zero interval, the timer fires whenever the window thread's event loop is idle,
  // including inside the modal progress window.
  timer.start(0);
  trigger("N_DaoRuGeZhu");
  timer.stop();

  EXPECT_TRUE(reported.startsWith("正在导入第 ")) << reported.toStdString();
  EXPECT_TRUE(reported.endsWith(" / 10000 行…")) << reported.toStdString();
  EXPECT_EQ(stopping, "正在取消导入，请稍候…");
  EXPECT_EQ(prompts.texts(), QStringList({kImportCancelled}));
  // Rows already written are not kept and the workbook is not marked, so neither the count nor the
  // hash changes, and nothing is opened.
  EXPECT_EQ(scalar("SELECT count(*) FROM KeHu").toInt(), ownersBefore);
  EXPECT_EQ(digestOf(path), workbookBefore) << "no row is marked";
  EXPECT_TRUE(files.opened.isEmpty());
}

TEST_F(WorkbookCommandsTest, ATemplateIsCopiedFilledAndOpened) {
  installTemplates();
  // With no shelves or models in the shop, the command warns first; answering No stops it before
  // any file is asked for.
  prompts.answer(TiShi_No);
  trigger("N_GeZiMoBan");
  EXPECT_EQ(prompts.texts(), QStringList({"最好先初始化货架号、格子型号等基本信息然后再导出模版。"}));
  EXPECT_TRUE(prompts.fileRequests.isEmpty());

  exec("INSERT INTO HuoJia (Text) VALUES ('A区')");
  exec("INSERT INTO XingHao (Text) VALUES ('大号')");
  const QString path = home.file("我的格子模板.xlsx");
  // The answer has no extension, and the file is saved under the same name with .xlsx added.
  prompts.answerFile(home.file("我的格子模板"));
  trigger("N_GeZiMoBan");
  EXPECT_EQ(prompts.texts().last(), "格子模版导出成功！");
  EXPECT_EQ(prompts.fileRequests.last().caption, "导出格子模版");
  EXPECT_FALSE(prompts.fileRequests.last().confirmOverwrite);
  EXPECT_EQ(files.opened, QStringList({path}));
  // The first validation of the first sheet lists the shelf written with its [1] prefix before the
  // name.
  EXPECT_EQ(ReadWithOpenpyxl(path).sheets.value(0).validations.value(0).second, "\"[1]A区\"");

  // Removing the shipped member template from Files/Excel makes the copy fail, which is reported
  // as a copy error.
  QFile::remove(home.file("Files/Excel/会员信息导入模板.xlsx"));
  prompts.answerFile(home.file("会员.xlsx"));
  trigger("N_HuiYuanMoBan");
  EXPECT_EQ(prompts.texts().last(), "文件拷贝出错！");

  // Shelves that cannot be read: one box, and no file is asked for.
  exec("DROP TABLE HuoJia");
  // The counts are taken before the trigger, so only this run's boxes and file requests are
  // compared.
  const qsizetype shown = prompts.texts().size();
  const qsizetype asked = prompts.fileRequests.size();
  trigger("N_GeZiMoBan");
  EXPECT_EQ(prompts.texts().mid(shown), QStringList({kCommandFailed}));
  EXPECT_EQ(prompts.fileRequests.size(), asked);
}

TEST_F(WorkbookCommandsTest, TheOwnerListIsExportedAndLoggedOrItsFailureShownOnce) {
  exec("INSERT INTO KeHu (Name, Phone, CreateDt) VALUES ('王五', '0571', '2024-03-05 08:00:00')");
  const QString path = home.file("格主信息.xlsx");
  prompts.answerFile(path);
  trigger("N_DaoChuKeHuInfo");
  EXPECT_EQ(prompts.texts(), QStringList({"格主信息导出完成！"}));
  EXPECT_EQ(scalar("SELECT MiaoShu FROM RiZhi ORDER BY ID DESC LIMIT 1").toString(),
            "导出格主信息到Excel 操作员：管理员");
  const OpenpyxlWorkbook book = ReadWithOpenpyxl(path);
  EXPECT_EQ(book.sheetNames, QStringList({"格主信息"}));
  EXPECT_EQ(book.sheets.value(0).text(2, 2), "王五");
  // Row 2 is the first data row; column 2 holds the name, and column 4 holds the phone as text
  // with its leading zero kept.
  EXPECT_EQ(book.sheets.value(0).text(2, 4), "0571");

  // A folder that does not exist: one box, nothing logged, the program goes on.
  const QVariant lastLog = scalar("SELECT max(ID) FROM RiZhi");
  prompts.answerFile(home.file("没有的文件夹/格主信息.xlsx"));
  trigger("N_DaoChuKeHuInfo");
  // mid(1) skips the success box of the first export.
  EXPECT_EQ(prompts.texts().mid(1), QStringList({kWorkbookWriteFailed}));
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
  EXPECT_EQ(scalar("SELECT max(ID) FROM RiZhi"), lastLog);
}

TEST_F(WorkbookCommandsTest, ExportingDataWithoutAListSaysSo) {
  // With no list window open, the command has nothing to export and says so in one box.
  trigger("RzGroup_Common_16");
  EXPECT_EQ(prompts.texts(), QStringList({"没有可导出数据的列表。"}));
}

// The imports write their results where the templates put "导入结果".
TEST(ShippedWorkbookTemplates, TheBuildShipsThemAndTheirResultColumnsFitTheImports) {
  // For each sheet the imports read, the column number of the 导入结果 header in row 1; sheets with
  // other names are not checked.
  const QMap<QString, int> resultColumns = {
      {"格主信息", 9}, {"格子信息", 8}, {"会员信息", 12}, {"新物品", 9}, {"上货撤货", 10}};
  for (const WorkbookTemplate &shipped : ShippedWorkbookTemplates()) {
    // Looks beside the test binary, where the build places Files/Excel, so a template the build
    // failed to ship fails here.
    const QString built = QCoreApplication::applicationDirPath() + "/Files/Excel/" + shipped.fileName;
    ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
    const OpenpyxlWorkbook book = ReadWithOpenpyxl(built);
    for (const OpenpyxlSheet &sheet : book.sheets)
      if (resultColumns.contains(sheet.name))
        EXPECT_EQ(sheet.text(1, resultColumns[sheet.name]), "导入结果") << sheet.name.toStdString();
  }
}

} // namespace
